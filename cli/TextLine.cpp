#include "cli/TextLine.h"

#include <algorithm>

#include "inspect/EscapedControls.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

// Lines of printable ASCII, nearly all of them, are copied in one pass.
void AppendTextLine(std::string& Out, std::u16string_view Line) {
  if (std::all_of(Line.begin(), Line.end(), [](char16_t C) { return C >= 0x20 && C < 0x7F; })) {
    Out.append(Line.begin(), Line.end());
    return;
  }
  std::size_t Done = 0;
  for (std::size_t I = 0; I < Line.size(); ++I) {
    if (!inspect::IsControlCharacter(Line[I])) continue;
    platform::AppendUtf8(Out, Line.substr(Done, I - Done));
    constexpr char kHex[] = "0123456789ABCDEF";
    Out += "\\x";
    Out += kHex[(Line[I] >> 4) & 0xF];
    Out += kHex[Line[I] & 0xF];
    Done = I + 1;
  }
  platform::AppendUtf8(Out, Line.substr(Done));
}

}  // namespace lintwell::cli
