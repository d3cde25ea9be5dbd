/*
 * Writes a module-definition file for one image to standard output. DefineDef binds the options
 * and returns a callable around WriteDefinition, which inspects the file's exports, builds the
 * whole text in memory and only then writes it. Each failure found before that point returns with
 * standard output still empty. Notes and errors go to standard error, so redirected output holds
 * nothing but the definition.
 */
#include "cli/DefCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "cli/ExitStatus.h"
#include "cli/StandardOutput.h"
#include "cli/ViewOption.h"
#include "inspect/ModuleDefinition.h"
#include "inspect/ReadableNames.h"
#include "platform/CommandLine.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

namespace {

struct TDefSettings {
  std::string File;
  bool Comments = false;
  std::string View;
};

// Takes the settings after parsing and returns the exit status. The file's name matters as well as
// its content: its last component becomes the LIBRARY name.
int WriteDefinition(const TDefSettings& Settings) {
  if (Settings.File == "-") {
    // The LIBRARY line names the DLL that programs will load: an image on a pipe has no name.
    std::cerr << "lintwell-cli: -: standard input has no file name for the LIBRARY line: name "
                 "the file\n";
    return kExitFileFailed;
  }
  const std::u16string Name = platform::FileNameFromBytes(Settings.File);
  // Kept to the end: the process ends without taking it apart.
  static inspect::TInspection Inspection;
  // Exports mode, with the view picked by --view. Assigning to the static object replaces its
  // content, and the text below is built from it.
  Inspection = inspect::Inspect(Name, inspect::TInspectMode::imExports,
                                inspect::ReadableNameOptions(), nullptr, ViewChoice(Settings.View));
  if (Inspection.Outcome != inspect::TInspectionOutcome::ioListed) {
    std::cerr << "lintwell-cli: " << Settings.File << ": "
              << platform::Utf16ToUtf8(Inspection.Failure) << '\n';
    return kExitFileFailed;
  }
  // Either a second view or a reason why that view could not be read shows that the file has one.
  // The note changes neither the text nor the exit status.
  if (Inspection.EcView != nullptr || !Inspection.EcViewFailure.empty()) {
    std::cerr << "lintwell-cli: note: " << Settings.File
              << " is ARM64X: this is its native view (--view ec writes its EC view's)\n";
  }
  // Only the last component is used, so a path such as "build/out/a.dll" gives the library name
  // "a.dll".
  const std::u16string Library = platform::LastPathComponent(Name);
  std::u16string Failure;
  const std::string Definition =
      inspect::ModuleDefinition(Inspection, Library, Settings.Comments, &Failure);
  // Tested before any output is opened, so a definition that could not be built leaves no partial
  // text behind.
  if (!Failure.empty()) {
    std::cerr << "lintwell-cli: " << Settings.File << ": " << platform::Utf16ToUtf8(Failure)
              << '\n';
    return kExitFileFailed;
  }
  TOutput Out;
  Out.Write(Definition);
  Out.Close();
  if (!inspect::CanNameLibrary(Library)) {
    // The exports are written all the same, for a reader; the file is no import library's.
    std::cerr << "lintwell-cli: " << Settings.File
              << ": the LIBRARY line cannot be written: no .def file can hold a name with both "
                 "quote characters or a control character\n";
    // The text has already gone out by now, but the failed status tells a build script not to use
    // it.
    return StatusAfterOutput(Out, kExitFileFailed);
  }
  return StatusAfterOutput(Out, kExitOk);
}

}  // namespace

TRun DefineDef(CLI::App& Command) {
  // Shared with the returned lambda, because the parser fills the fields only after this function
  // has ended.
  auto Settings = std::make_shared<TDefSettings>();
  Command.add_flag("--comments", Settings->Comments,
                   "Follow each mangled name with its readable form as a comment");
  AddViewOption(Command, Settings->View);
  Command.add_option("FILE", Settings->File, "The DLL (or EXE) whose exports to write")->required();
  return [Settings] { return WriteDefinition(*Settings); };
}

}  // namespace lintwell::cli
