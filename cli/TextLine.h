#pragma once

#include <string>
#include <string_view>

namespace lintwell::cli {

// Appends Line in UTF-8 with every control character (C0, DEL, C1: line breaks among them)
// written as \xNN, so that a line of the text output always holds one entry.
void AppendTextLine(std::string& Out, std::u16string_view Line);

}  // namespace lintwell::cli
