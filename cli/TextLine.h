#pragma once

#include <string>
#include <string_view>

namespace lintwell::cli {

// Appends Line in UTF-8 with every control character (C0, DEL, C1: line breaks among them)
// written as \xNN, so that a line of the text output always holds one entry.
void AppendTextLine(std::string& Out, std::u16string_view Line);

// AppendTextLine's fast path, for a line of printable ASCII only (0x20 to 0x7E: nearly every
// line): such a line has no control character to escape, and its UTF-8 form is its units as
// bytes, so it is narrowed onto Out in one pass, without the encoder or a string in between.
// False, with Out as it was, for any other line.
bool AppendPrintableAscii(std::string& Out, std::u16string_view Line);

// AppendTextLine's plain path: every line, unit by unit through the escaping and the encoder.
void AppendEscapedLine(std::string& Out, std::u16string_view Line);

}  // namespace lintwell::cli
