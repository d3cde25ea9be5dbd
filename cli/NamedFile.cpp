/*
 * Chooses the source of a single inspection: "-" reads standard input up to a size limit, any
 * other name is converted from bytes and inspected without a shared library search.
 */
#include "cli/NamedFile.h"

#include "platform/Utf8.h"

namespace lintwell::cli {

inspect::TInspection InspectNamed(const std::string& Path, inspect::TInspectMode Mode,
                                  const inspect::TRunOptions& Options, inspect::TViewChoice View) {
  if (Path == "-") {
    return inspect::InspectStandardInput(Mode, Options, platform::kStandardInputLimit, View);
  }
  return inspect::Inspect(platform::FileNameFromBytes(Path), Mode, Options, nullptr, View);
}

}  // namespace lintwell::cli
