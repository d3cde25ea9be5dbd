#pragma once

#include <initializer_list>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace lintwell::cli {

// "--format text|tsv|csv" into Format (text by default): Help says what each form gives. A table
// form excludes the JSON flags given.
void AddFormatOption(CLI::App& Command, std::string& Format,
                     std::initializer_list<CLI::Option*> JsonFlags, const std::string& Help);

}  // namespace lintwell::cli
