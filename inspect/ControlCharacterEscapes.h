#pragma once

#include <string>
#include <string_view>

namespace lintwell::inspect {

// A control character (C0, DEL, C1): shown on a terminal it may move the cursor or rewrite the
// screen, so a line of text written for one never holds it raw.
constexpr bool IsControlCharacter(char16_t C) { return C < 0x20 || (C >= 0x7F && C <= 0x9F); }

// Text with each control character written as "\xHH" (its code in two upper-case hex digits),
// as the text listing shows it.
void AppendEscapingControls(std::u16string& Out, std::u16string_view Text);

}  // namespace lintwell::inspect
