/*
 * Offers --view with just two accepted words and maps the stored word to the inspection's choice;
 * a string left untouched, as when the option is absent, gives the default.
 */
#include "cli/ViewOption.h"

#include <CLI/CLI.hpp>

namespace lintwell::cli {

void AddViewOption(CLI::App& Command, std::string& View) {
  Command
      .add_option("--view", View,
                  "For an ARM64X file: native (what ARM64 processes load) or ec (what x64 and "
                  "ARM64EC processes load) alone")
      ->check(CLI::IsMember({"native", "ec"}));
}

inspect::TViewChoice ViewChoice(const std::string& View) {
  if (View == "native") return inspect::TViewChoice::vcNative;
  if (View == "ec") return inspect::TViewChoice::vcEc;
  return inspect::TViewChoice::vcDefault;
}

}  // namespace lintwell::cli
