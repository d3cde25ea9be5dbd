// lintwell-cli: lists what PE files export or import, as the viewer shows it, and unmangles
// names. Scriptable: one listing per file, JSON or JSON lines on request, exit status 0 when
// every file was listed, 1 when any could not be (or the listing could not be written), 2 for
// bad usage. A listing saved with --save goes beside the program or, when that folder cannot be
// written (an installed program), to the user's data folder; standard error says where.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/JsonReport.h"
#include "inspect/FileListing.h"
#include "inspect/SavedList.h"
#include "lintwell/Version.h"
#include "platform/CommandLine.h"
#include "platform/FileMapping.h"
#include "platform/FileSearch.h"
#include "platform/HeapTuning.h"
#include "platform/UserDataFolder.h"
#include "platform/Utf8.h"
#include "reader/Unmangle.h"

namespace {

using lintwell::platform::FileNameFromBytes;
using lintwell::platform::FileNameToBytes;
using lintwell::platform::Utf16ToUtf8;
using lintwell::platform::Utf8ToUtf16;
namespace inspect = lintwell::inspect;

constexpr int kExitOk = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kCommands[] = {"exports", "imports", "unmangle"};

enum class TFormat { fmText, fmJson, fmJsonLines };

struct TListSettings {
  std::vector<std::string> Files;
  bool NoUnmangle = false;
  bool NoForwarders = false;
  bool Count = false;
  bool Save = false;
  bool Json = false;
  bool JsonLines = false;
  bool Recursive = false;
};

void ReportFailure(std::string_view File, const std::string& Why) {
  std::cerr << "lintwell-cli: " << File << ": " << Why << '\n';
}

// Standard output, every write checked. Once a write fails nothing more is written; the run
// then ends quietly when the reader has gone (a pipe into "head"), or with an error otherwise.
class TOutput {
 public:
  bool Write(std::string_view Bytes) {
    if (FError != 0) return false;
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size()) {
      Fail();
    }
    return FError == 0;
  }
  bool Flush() {
    if (FError == 0 && std::fflush(stdout) != 0) Fail();
    return FError == 0;
  }
  // Flushes and closes standard output: a file system may report a failed write only then.
  void Close() {
    if (FError == 0 && std::fclose(stdout) != 0) Fail();
  }
  bool Failed() const { return FError != 0; }
  // Whether the failure is the reader's leaving, which ends the run without a word.
  bool ReaderGone() const { return FError == EPIPE; }
  int Error() const { return FError; }

 private:
  void Fail() { FError = errno != 0 ? errno : EIO; }
  int FError = 0;
};

// A control character as the text output shows it: a line always holds one entry.
bool IsControl(char16_t C) { return C < 0x20 || (C >= 0x7F && C <= 0x9F); }

// Appends Line in UTF-8 with every control character (C0, DEL, C1: line breaks among them)
// written as \xNN. Lines of printable ASCII, nearly all of them, are copied in one pass.
void AppendTextLine(std::string& Out, std::u16string_view Line) {
  if (std::all_of(Line.begin(), Line.end(), [](char16_t C) { return C >= 0x20 && C < 0x7F; })) {
    Out.append(Line.begin(), Line.end());
    return;
  }
  std::size_t Done = 0;
  for (std::size_t I = 0; I < Line.size(); ++I) {
    if (!IsControl(Line[I])) continue;
    lintwell::platform::AppendUtf8(Out, Line.substr(Done, I - Done));
    constexpr char kHex[] = "0123456789ABCDEF";
    Out += "\\x";
    Out += kHex[(Line[I] >> 4) & 0xF];
    Out += kHex[Line[I] & 0xF];
    Done = I + 1;
  }
  lintwell::platform::AppendUtf8(Out, Line.substr(Done));
}

// Writes each file's listing as it is done, in the chosen form, and keeps the exit status.
class TListingWriter {
 public:
  TListingWriter(inspect::TInspectMode Mode, const TListSettings& Settings, TFormat Format,
                 bool Headers, TOutput& Out)
      : FMode(Mode), FSettings(Settings), FFormat(Format), FHeaders(Headers), FOut(Out) {}

  // Reports one file; Path is the name as given (bytes), Name the one it was opened by.
  void Add(std::string_view Path, const std::u16string& Name,
           const inspect::TInspection& Inspection) {
    const bool Listed = Inspection.Outcome == inspect::TInspectionOutcome::ioListed;
    if (!Listed) {
      ReportFailure(Path, Utf16ToUtf8(Inspection.Failure));
      FExit = kExitFileFailed;
    }
    switch (FFormat) {
      case TFormat::fmJson:
        WriteJson(Path, Inspection);
        break;
      case TFormat::fmJsonLines:
        WriteJsonLine(Path, Inspection);
        break;
      case TFormat::fmText:
        WriteText(Path, Inspection, Listed);
        break;
    }
    if (FSettings.Save && Listed) Save(Path, Name, Inspection);
  }

  // Ends the JSON document.
  void Finish() {
    if (FFormat != TFormat::fmJson) return;
    FOut.Write(FFiles == 0 ? "{\n  \"mode\": \"" + std::string(lintwell::cli::ModeName(FMode)) +
                                 "\",\n  \"files\": []\n}\n"
                           : "\n  ]\n}\n");
  }

  int Exit() const { return FExit; }

 private:
  void WriteJson(std::string_view Path, const inspect::TInspection& Inspection) {
    // The document is written a file at a time: what was listed before a failure is out.
    std::string Text = FFiles == 0
                           ? "{\n  \"mode\": \"" + std::string(lintwell::cli::ModeName(FMode)) +
                                 "\",\n  \"files\": [\n    "
                           : ",\n    ";
    ++FFiles;
    const std::string File =
        lintwell::cli::DumpJson(lintwell::cli::FileReport(Path, Inspection), 2);
    // Indented to its place in the document; JSON strings hold no raw line breaks.
    Text.reserve(Text.size() + File.size() + File.size() / 8);
    for (const char C : File) {
      Text += C;
      if (C == '\n') Text += "    ";
    }
    FOut.Write(Text);
  }

  void WriteJsonLine(std::string_view Path, const inspect::TInspection& Inspection) {
    nlohmann::ordered_json Line = {{"mode", lintwell::cli::ModeName(FMode)}};
    Line.update(lintwell::cli::FileReport(Path, Inspection));
    // Each line goes out as soon as its file is done, for readers that follow the stream.
    FOut.Write(lintwell::cli::DumpJson(Line, -1) + '\n');
    FOut.Flush();
  }

  void WriteText(std::string_view Path, const inspect::TInspection& Inspection, bool Listed) {
    std::string Out;
    if (FHeaders) {
      Out += "==> ";
      Out += Path;
      Out += " <==\n";
    }
    // Written a block at a time: a huge listing never needs a second copy of itself.
    constexpr std::size_t kBlock = 1 << 20;
    std::u16string Line;
    for (const inspect::TListedEntry& Entry : Inspection.Entries) {
      Line.clear();
      Entry.AppendText(Line);
      AppendTextLine(Out, Line);
      Out += '\n';
      if (Out.size() >= kBlock) {
        if (!FOut.Write(Out)) return;
        Out.clear();
      }
    }
    if (FSettings.Count && Listed) {
      Out += Utf16ToUtf8(inspect::FormatCount(Inspection.StatusFormat, Inspection.Entries.size()));
      Out += '\n';
    }
    FOut.Write(Out);
  }

  void Save(std::string_view Path, const std::u16string& Name,
            const inspect::TInspection& Inspection) {
    if (Inspection.Entries.empty()) {
      // No list file is written for an empty list.
      std::cerr << "lintwell-cli: " << Path << ": nothing listed, nothing saved\n";
      return;
    }
    std::vector<std::u16string> Lines;
    Lines.reserve(Inspection.Entries.size());
    for (const inspect::TListedEntry& Entry : Inspection.Entries) Lines.push_back(Entry.Text());
    const inspect::TSaveOutcome Outcome = inspect::SaveListWhereWritable(
        lintwell::platform::ProgramFolder(), lintwell::platform::UserDataFolder(), Name,
        inspect::ModeText(FMode), Lines);
    if (!Outcome.Saved) {
      ReportFailure(Path, "could not save " + FileNameToBytes(Outcome.FileName));
      FExit = kExitFileFailed;
      return;
    }
    // Standard output carries the listing: where it was saved goes to standard error.
    std::cerr << "lintwell-cli: saved " << FileNameToBytes(Outcome.FileName)
              << (Outcome.InUserFolder ? " (the program's folder cannot be written)\n" : "\n");
  }

  inspect::TInspectMode FMode;
  const TListSettings& FSettings;
  TFormat FFormat;
  bool FHeaders;
  TOutput& FOut;
  std::size_t FFiles = 0;
  int FExit = kExitOk;
};

// Last keeps the last file's listing: the process ends without taking it apart.
int ListFiles(inspect::TInspectMode Mode, const TListSettings& Settings,
              std::optional<inspect::TInspection>& Last) {
  inspect::TRunOptions Options;
  Options.SetResolveMangledNames(!Settings.NoUnmangle);
  Options.SetIdentifyForwarders(!Settings.NoForwarders);
  const TFormat Format = Settings.JsonLines ? TFormat::fmJsonLines
                         : Settings.Json    ? TFormat::fmJson
                                            : TFormat::fmText;
  bool Headers = Settings.Files.size() > 1;
  if (Settings.Recursive) {
    for (const std::string& File : Settings.Files) {
      if (File != "-" && lintwell::platform::IsFolder(FileNameFromBytes(File))) Headers = true;
    }
  }
  TOutput Out;
  TListingWriter Writer(Mode, Settings, Format, Headers, Out);
  // Files under a folder that are not PE images, passed over without a word.
  std::size_t PassedOver = 0;
  for (const std::string& File : Settings.Files) {
    if (Out.Failed()) break;
    Last.reset();
    if (File == "-") {
      Writer.Add(File, u"-", Last.emplace(inspect::InspectStandardInput(Mode, Options)));
      continue;
    }
    const std::u16string Name = FileNameFromBytes(File);
    if (!Settings.Recursive || !lintwell::platform::IsFolder(Name)) {
      Writer.Add(File, Name, Last.emplace(inspect::Inspect(Name, Mode, Options)));
      continue;
    }
    lintwell::platform::ForEachFileUnder(
        Name,
        [&](const std::u16string& Found) {
          Last.reset();
          const inspect::TInspection& Inspection =
              Last.emplace(inspect::Inspect(Found, Mode, Options));
          if (Inspection.Status == lintwell::reader::TPeImageStatus::stNotPE) {
            ++PassedOver;
          } else {
            Writer.Add(FileNameToBytes(Found), Found, Inspection);
          }
          return !Out.Failed();
        },
        [&](const std::u16string& Folder, int Code) {
          Last.reset();
          inspect::TInspection& Unreadable = Last.emplace();
          Unreadable.Status = lintwell::reader::TPeImageStatus::stError;
          Unreadable.Failure = lintwell::platform::DescribeOpenError(Code);
          Writer.Add(FileNameToBytes(Folder), Folder, Unreadable);
        });
  }
  Writer.Finish();
  Out.Close();
  if (PassedOver > 0) {
    std::cerr << "lintwell-cli: passed over " << PassedOver
              << (PassedOver == 1 ? " file that is not a PE image\n"
                                  : " files that are not PE images\n");
  }
  if (Out.Failed() && !Out.ReaderGone()) {
    std::cerr << "lintwell-cli: cannot write the listing: " << std::strerror(Out.Error()) << '\n';
    return kExitFileFailed;
  }
  return Writer.Exit();
}

const char* ManglingName(lintwell::reader::TNameMangling Mangling) {
  switch (Mangling) {
    case lintwell::reader::TNameMangling::nmBorland:
      return "nmBorland";
    case lintwell::reader::TNameMangling::nmMicrosoft:
      return "nmMicrosoft";
    case lintwell::reader::TNameMangling::nmItanium:
      return "nmItanium";
    case lintwell::reader::TNameMangling::nmNone:
      break;
  }
  return "nmNone";
}

// One line per name: the scheme that applied, a tab, the readable text.
int UnmangleNames(const std::vector<std::string>& Names) {
  std::string Text;
  for (const std::string& Name : Names) {
    std::u16string Readable;
    const auto Mangling = lintwell::reader::UnmangleSymbol(Utf8ToUtf16(Name), Readable);
    Text += ManglingName(Mangling);
    Text += '\t';
    AppendTextLine(Text, Readable);
    Text += '\n';
  }
  TOutput Out;
  Out.Write(Text);
  Out.Close();
  if (Out.Failed() && !Out.ReaderGone()) {
    std::cerr << "lintwell-cli: cannot write the listing: " << std::strerror(Out.Error()) << '\n';
    return kExitFileFailed;
  }
  return kExitOk;
}

// Edits that turn A into B (insert, delete, replace a character), ignoring ASCII case.
std::size_t EditDistance(std::string_view A, std::string_view B) {
  auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; };
  std::vector<std::size_t> Row(B.size() + 1);
  for (std::size_t J = 0; J <= B.size(); ++J) Row[J] = J;
  for (std::size_t I = 1; I <= A.size(); ++I) {
    std::size_t Diagonal = Row[0];
    Row[0] = I;
    for (std::size_t J = 1; J <= B.size(); ++J) {
      const std::size_t Above = Row[J];
      Row[J] = std::min(
          {Row[J] + 1, Row[J - 1] + 1, Diagonal + (Lower(A[I - 1]) == Lower(B[J - 1]) ? 0 : 1)});
      Diagonal = Above;
    }
  }
  return Row[B.size()];
}

// For a first argument that is no command (nor an option): says so, naming the nearest command
// when one is close, and gives the usage exit status; none for a known command.
std::optional<int> RejectUnknownCommand(const std::vector<std::string>& Arguments) {
  if (Arguments.size() < 2 || Arguments[1].empty() || Arguments[1][0] == '-') return std::nullopt;
  const std::string& Given = Arguments[1];
  for (const char* Command : kCommands) {
    if (Given == Command) return std::nullopt;
  }
  const char* Nearest = nullptr;
  std::size_t Best = 0;
  for (const char* Command : kCommands) {
    const std::size_t Distance = EditDistance(Given, Command);
    if (Nearest == nullptr || Distance < Best) {
      Nearest = Command;
      Best = Distance;
    }
  }
  std::cerr << "lintwell-cli: unknown command \"" << Given << "\"";
  // Close: a third of the command's letters or fewer changed ("export", "Imports", "unmangel").
  if (Best <= std::string_view(Nearest).size() / 3) {
    std::cerr << "; did you mean \"" << Nearest << "\"?\n";
  } else {
    std::cerr << "; the commands are exports, imports and unmangle\n";
  }
  std::cerr << "Run with --help for more information.\n";
  return kExitUsage;
}

CLI::App* AddListing(CLI::App& App, const char* Name, const char* Description,
                     TListSettings& Settings, const std::string& Version) {
  CLI::App* Command = App.add_subcommand(Name, Description);
  Command->set_version_flag("--version", Version);
  Command->add_flag("--no-unmangle", Settings.NoUnmangle, "Show mangled names as stored");
  Command->add_flag("--no-forwarders", Settings.NoForwarders, "Leave out forwarder notes");
  Command->add_flag("--count", Settings.Count, "Add the count line after each listing");
  Command->add_flag("--save", Settings.Save,
                    "Also write each listing to the Logs folder beside the program (in the "
                    "user's data folder when that cannot be written) and tell where");
  CLI::Option* Json = Command->add_flag(
      "--json", Settings.Json, "Print one JSON document with every entry and what is known of it");
  Command
      ->add_flag("--json-lines", Settings.JsonLines,
                 "Print one JSON object per file, a line each, as each file is done")
      ->excludes(Json);
  Command->add_flag("--recursive,-r", Settings.Recursive,
                    "List every PE file under a folder given (other files are passed over)");
  Command->add_option("FILE", Settings.Files, "PE files to read (\"-\": standard input)")
      ->required();
  return Command;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App App{"Lists what Windows PE files (EXE, DLL, driver) export or import.", "lintwell-cli"};
  const std::string Version = std::string("lintwell-cli ") + LINTWELL_VERSION_TEXT;
  App.set_version_flag("--version", Version);
  App.require_subcommand(1);
  // "/name" is a file (on Windows, at the root of the current drive), never an option.
  App.allow_windows_style_options(false);
  TListSettings Settings;
  CLI::App* Exports =
      AddListing(App, "exports", "Exported function names, sorted ignoring case, one per line",
                 Settings, Version);
  CLI::App* Imports =
      AddListing(App, "imports", "Imported functions as library-->function, sorted by name",
                 Settings, Version);
  std::vector<std::string> Names;
  CLI::App* Unmangle =
      App.add_subcommand("unmangle", "Readable form of each mangled name: scheme, a tab, the text");
  Unmangle->set_version_flag("--version", Version);
  Unmangle->add_option("NAME", Names, "Names as stored in export or import tables")->required();
  lintwell::platform::PrepareHeapForLargeLists();
  lintwell::platform::UseBinaryStandardStreams();
  lintwell::platform::ReportClosedPipesAsErrors();
  const std::vector<std::string> Arguments = lintwell::platform::ProgramArguments(argc, argv);
  if (const std::optional<int> Rejected = RejectUnknownCommand(Arguments)) return *Rejected;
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
  std::fflush(stderr);
  std::_Exit(Exit);
}
