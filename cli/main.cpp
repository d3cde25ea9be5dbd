// lintwell-cli: lists what PE files export or import, as the viewer shows it, and unmangles
// names. Scriptable: one listing per file, JSON on request, exit status 0 when every file was
// listed, 1 when any could not be, 2 for bad usage.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/JsonReport.h"
#include "inspect/Inspection.h"
#include "inspect/SavedList.h"
#include "platform/CommandLine.h"
#include "platform/FileSearch.h"
#include "platform/HeapTuning.h"
#include "platform/Utf8.h"
#include "reader/Unmangle.h"

namespace {

using lintwell::platform::Utf16ToUtf8;
using lintwell::platform::Utf8ToUtf16;
namespace inspect = lintwell::inspect;

constexpr int kExitOk = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;

struct TListSettings {
  std::vector<std::string> Files;
  bool NoUnmangle = false;
  bool NoForwarders = false;
  bool Count = false;
  bool Save = false;
  bool Json = false;
};

void ReportFailure(const std::string& File, const std::string& Why) {
  std::cerr << "lintwell-cli: " << File << ": " << Why << '\n';
}

void Print(const std::string& Text) { std::fwrite(Text.data(), 1, Text.size(), stdout); }

// Last keeps the last file's listing: the process ends without taking it apart.
int ListFiles(inspect::TInspectMode Mode, const TListSettings& Settings,
              std::optional<inspect::TInspection>& Last) {
  inspect::TRunOptions Options;
  Options.SetResolveMangledNames(!Settings.NoUnmangle);
  Options.SetIdentifyForwarders(!Settings.NoForwarders);
  int Exit = kExitOk;
  nlohmann::ordered_json Files = nlohmann::ordered_json::array();
  const bool Headers = Settings.Files.size() > 1 && !Settings.Json;
  for (const std::string& File : Settings.Files) {
    const std::u16string Name = Utf8ToUtf16(File);
    Last.reset();
    const inspect::TInspection& Inspection = Last.emplace(inspect::Inspect(Name, Mode, Options));
    const bool Listed = Inspection.Outcome == inspect::TInspectionOutcome::ioListed;
    if (!Listed) {
      ReportFailure(File, Utf16ToUtf8(Inspection.Failure));
      Exit = kExitFileFailed;
    }
    if (Settings.Json) {
      Files.push_back(lintwell::cli::FileReport(File, Inspection));
    } else {
      std::string Out = Headers ? "==> " + File + " <==\n" : "";
      // Written a block at a time: a huge listing never needs a second copy of itself.
      constexpr std::size_t kBlock = 1 << 20;
      std::u16string Line;
      for (const inspect::TListedEntry& Entry : Inspection.Entries) {
        Line.clear();
        Entry.AppendText(Line);
        lintwell::platform::AppendUtf8(Out, Line);
        Out += '\n';
        if (Out.size() >= kBlock) {
          Print(Out);
          Out.clear();
        }
      }
      if (Settings.Count && Listed) {
        Out +=
            Utf16ToUtf8(inspect::FormatCount(Inspection.StatusFormat, Inspection.Entries.size()));
        Out += '\n';
      }
      Print(Out);
    }
    std::vector<std::u16string> Lines;
    if (Settings.Save && Listed) {
      for (const inspect::TListedEntry& Entry : Inspection.Entries) Lines.push_back(Entry.Text());
    }
    if (Settings.Save && Listed &&
        !inspect::SaveList(lintwell::platform::ProgramFolder(), Name, inspect::ModeText(Mode),
                           Lines)) {
      ReportFailure(File, "could not save " + Utf16ToUtf8(inspect::SavedListFileName(
                                                  lintwell::platform::ProgramFolder(), Name,
                                                  inspect::ModeText(Mode))));
      Exit = kExitFileFailed;
    }
  }
  if (Settings.Json) {
    const nlohmann::ordered_json Document = {
        {"mode", Mode == inspect::TInspectMode::imExports ? "exports" : "imports"},
        {"files", std::move(Files)}};
    Print(Document.dump(2) + '\n');
  }
  return Exit;
}

const char* ManglingName(lintwell::reader::TNameMangling Mangling) {
  switch (Mangling) {
    case lintwell::reader::TNameMangling::nmBorland:
      return "nmBorland";
    case lintwell::reader::TNameMangling::nmMicrosoft:
      return "nmMicrosoft";
    case lintwell::reader::TNameMangling::nmNone:
      break;
  }
  return "nmNone";
}

// One line per name: the scheme that applied, a tab, the readable text.
int UnmangleNames(const std::vector<std::string>& Names) {
  std::string Out;
  for (const std::string& Name : Names) {
    std::u16string Text;
    const auto Mangling = lintwell::reader::UnmangleSymbol(Utf8ToUtf16(Name), Text);
    Out += ManglingName(Mangling);
    Out += '\t';
    Out += Utf16ToUtf8(Text);
    Out += '\n';
  }
  Print(Out);
  return kExitOk;
}

CLI::App* AddListing(CLI::App& App, const char* Name, const char* Description,
                     TListSettings& Settings) {
  CLI::App* Command = App.add_subcommand(Name, Description);
  Command->add_flag("--no-unmangle", Settings.NoUnmangle, "Show mangled names as stored");
  Command->add_flag("--no-forwarders", Settings.NoForwarders, "Leave out forwarder notes");
  Command->add_flag("--count", Settings.Count, "Add the count line after each listing");
  Command->add_flag("--save", Settings.Save,
                    "Also write each listing to the Logs folder beside the program");
  Command->add_flag("--json", Settings.Json,
                    "Print one JSON document with every entry and what is known of it");
  Command->add_option("FILE", Settings.Files, "PE files to read")->required();
  return Command;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App App{"Lists what Windows PE files (EXE, DLL, driver) export or import.", "lintwell-cli"};
  App.set_version_flag("--version", std::string("lintwell-cli ") + LINTWELL_VERSION);
  App.require_subcommand(1);
  TListSettings Settings;
  CLI::App* Exports = AddListing(
      App, "exports", "Exported function names, sorted ignoring case, one per line", Settings);
  CLI::App* Imports = AddListing(
      App, "imports", "Imported functions as library-->function, sorted by name", Settings);
  std::vector<std::string> Names;
  CLI::App* Unmangle =
      App.add_subcommand("unmangle", "Readable form of each mangled name: scheme, a tab, the text");
  Unmangle->add_option("NAME", Names, "Names as stored in export or import tables")->required();
  lintwell::platform::PrepareHeapForLargeLists();
  lintwell::platform::UseBinaryStandardStreams();
  const std::vector<std::string> Arguments = lintwell::platform::ProgramArguments(argc, argv);
  std::vector<const char*> ArgumentPointers;
  for (const std::string& Argument : Arguments) ArgumentPointers.push_back(Argument.c_str());
  try {
    App.parse(static_cast<int>(ArgumentPointers.size()), ArgumentPointers.data());
  } catch (const CLI::ParseError& Error) {
    const int Code = App.exit(Error);
    return Error.get_exit_code() == 0 ? Code : kExitUsage;
  }
  if (Unmangle->parsed()) return UnmangleNames(Names);
  (void)Exports;
  std::optional<inspect::TInspection> Last;
  const int Exit = ListFiles(
      Imports->parsed() ? inspect::TInspectMode::imImports : inspect::TInspectMode::imExports,
      Settings, Last);
  // A large listing takes longer to free than to print; the system reclaims it at once.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(Exit);
}
