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

int WriteDefinition(const TDefSettings& Settings) {
  const std::u16string Name = platform::FileNameFromBytes(Settings.File);
  // Kept to the end: the process ends without taking it apart.
  static inspect::TInspection Inspection;
  Inspection = inspect::Inspect(Name, inspect::TInspectMode::imExports,
                                inspect::ReadableNameOptions(), ViewChoice(Settings.View));
  if (Inspection.Outcome != inspect::TInspectionOutcome::ioListed) {
    std::cerr << "lintwell-cli: " << Settings.File << ": "
              << platform::Utf16ToUtf8(Inspection.Failure) << '\n';
    return kExitFileFailed;
  }
  if (Inspection.EcView != nullptr || !Inspection.EcViewFailure.empty()) {
    std::cerr << "lintwell-cli: note: " << Settings.File
              << " is ARM64X: this is its native view (--view ec writes its EC view's)\n";
  }
  TOutput Out;
  Out.Write(
      inspect::ModuleDefinition(Inspection, platform::LastPathComponent(Name), Settings.Comments));
  Out.Close();
  return StatusAfterOutput(Out, kExitOk);
}

}  // namespace

TRun DefineDef(CLI::App& Command) {
  auto Settings = std::make_shared<TDefSettings>();
  Command.add_flag("--comments", Settings->Comments,
                   "Follow each mangled name with its readable form as a comment");
  AddViewOption(Command, Settings->View);
  Command.add_option("FILE", Settings->File, "The DLL (or EXE) whose exports to write")->required();
  return [Settings] { return WriteDefinition(*Settings); };
}

}  // namespace lintwell::cli
