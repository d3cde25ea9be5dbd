/*
 * Holds option rules for the parser: how many values one use may take, and a folder check.
 */
#include "cli/OptionRules.h"

#include <CLI/CLI.hpp>

#include "platform/FileSearch.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

void TakeOneValuePerUse(CLI::App& Command) {
  for (CLI::Option* Option : Command.get_options()) {
    // Positionals are skipped so that they can still take many words, and flags because they
    // expect no value.
    if (!Option->get_positional() && Option->get_expected_max() > 0) {
      Option->allow_extra_args(false);
    }
  }
}

const CLI::Validator& ExistingFolder() {
  static const CLI::Validator Folder(
      [](std::string& Value) -> std::string {
        // An empty string tells CLI11 the value is accepted; any other text is the error.
        if (platform::IsFolder(platform::FileNameFromBytes(Value))) return {};
        return Value + " is not a folder";
      },
      "FOLDER");
  return Folder;
}

}  // namespace lintwell::cli
