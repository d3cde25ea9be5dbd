#include "cli/NamedFile.h"

#include "platform/Utf8.h"

namespace lintwell::cli {

inspect::TInspection InspectNamed(const std::string& Path, inspect::TInspectMode Mode,
                                  const inspect::TRunOptions& Options) {
  if (Path == "-") return inspect::InspectStandardInput(Mode, Options);
  return inspect::Inspect(platform::FileNameFromBytes(Path), Mode, Options);
}

}  // namespace lintwell::cli
