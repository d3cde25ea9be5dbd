/*
 * Prints the readable form of names given as arguments, one line each: the scheme word, a tab,
 * then the name. The lines are gathered in one string and written at the end through TOutput, so a
 * failed write decides the exit status. As in the listing commands, the settings are shared
 * between the parser and the returned callable.
 */
#include "cli/UnmangleCommand.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/StandardOutput.h"
#include "cli/TextLine.h"
#include "names/Microsoft.h"
#include "names/Unmangle.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

namespace {

struct TUnmangleSettings {
  std::vector<std::string> Names;
  bool Full = false;
};

// The whole declaration of a Microsoft name, as the undecorator writes it without flags; the
// name as stored when it gives none.
std::u16string FullDeclaration(const std::u16string& Name) {
  std::u16string Text;
  if (!names::UndecorateMicrosoftSymbol(Name, Text, 0)) Text = Name;
  return Text;
}

int UnmangleNames(const TUnmangleSettings& Settings) {
  std::string Text;
  for (const std::string& Name : Settings.Names) {
    const std::u16string Stored = platform::Utf8ToUtf16(Name);
    std::u16string Readable;
    const auto Mangling = names::UnmangleSymbol(Stored, Readable);
    // The scheme is known only after the first unmangling, so the fuller Microsoft text replaces
    // its result here; other schemes ignore the flag.
    if (Settings.Full && Mangling == names::TNameMangling::nmMicrosoft) {
      Readable = FullDeclaration(Stored);
    }
    Text += names::WordsOf(Mangling).Json;
    Text += '\t';
    // Escaping turns a tab inside a name into \x09, so the first tab of a line is the separator.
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
  auto Settings = std::make_shared<TUnmangleSettings>();
  Command.add_flag("--full", Settings->Full,
                   "Microsoft names: the whole declaration (access, type, calling convention, "
                   "parameters), not the name only");
  Command.add_option("NAME", Settings->Names, "Names as stored in export or import tables")
      ->required();
  return [Settings] { return UnmangleNames(*Settings); };
}

}  // namespace lintwell::cli
