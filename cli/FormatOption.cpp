/*
 * Defines --format on a command, limited to three words and barred beside the given JSON flags.
 */
#include "cli/FormatOption.h"

#include <CLI/CLI.hpp>

namespace lintwell::cli {

void AddFormatOption(CLI::App& Command, std::string& Format,
                     std::initializer_list<CLI::Option*> JsonFlags, const std::string& Help) {
  // default_str sets only the default shown in the help; Format itself is not assigned.
  CLI::Option* Option = Command.add_option("--format", Format, Help)
                            ->check(CLI::IsMember({"text", "tsv", "csv"}))
                            ->default_str("text");
  for (CLI::Option* Json : JsonFlags) Option->excludes(Json);
}

}  // namespace lintwell::cli
