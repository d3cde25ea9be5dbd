#include "inspect/ControlCharacterEscapes.h"

namespace lintwell::inspect {

void AppendEscapingControls(std::u16string& Out, std::u16string_view Text) {
  constexpr char16_t kHex[] = u"0123456789ABCDEF";
  for (const char16_t C : Text) {
    if (!IsControlCharacter(C)) {
      Out += C;
      continue;
    }
    Out += u"\\x";
    Out += kHex[(C >> 4) & 0xF];
    Out += kHex[C & 0xF];
  }
}

}  // namespace lintwell::inspect
