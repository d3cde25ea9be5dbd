#include "cli/UnmangleCommand.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/SchemeWord.h"
#include "cli/StandardOutput.h"
#include "cli/TextLine.h"
#include "platform/Utf8.h"
#include "reader/Unmangle.h"

namespace lintwell::cli {

namespace {

int UnmangleNames(const std::vector<std::string>& Names) {
  std::string Text;
  for (const std::string& Name : Names) {
    std::u16string Readable;
    const auto Mangling = reader::UnmangleSymbol(platform::Utf8ToUtf16(Name), Readable);
    Text += SchemeWord(Mangling);
    Text += '\t';
    AppendTextLine(Text, Readable);
    Text += '\n';
  }
  TOutput Out;
  Out.Write(Text);
  Out.Close();
  return StatusAfterOutput(Out, kExitOk);
}

}  // namespace

TRun DefineUnmangle(CLI::App& Command) {
  auto Names = std::make_shared<std::vector<std::string>>();
  Command.add_option("NAME", *Names, "Names as stored in export or import tables")->required();
  return [Names] { return UnmangleNames(*Names); };
}

}  // namespace lintwell::cli
