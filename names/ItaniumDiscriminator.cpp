// The one function that LLVM's Itanium parser header declares but leaves to its library. No
// build links that library's Itanium part (Linux takes only the Microsoft demangler's objects
// from it), so every build gets the function from here.
#include <llvm/Demangle/ItaniumDemangle.h>

namespace llvm::itanium_demangle {

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

}  // namespace

// Steps over the discriminator that follows a local entity's name, which the text leaves out:
//   "_" digit             (0 to 9)
//   "__" digits "_"       (10 and above)
//   digits                (at the end of the name only)
// Anything else is left in place for the parser to judge.
const char* parse_discriminator(const char* First, const char* Last) {
  if (First == Last) return First;
  if (*First == '_') {
    const char* At = First + 1;
    if (At == Last) return First;
    if (IsDigit(*At)) return At + 1;
    if (*At != '_') return First;
    ++At;
    while (At != Last && IsDigit(*At)) ++At;
    return At != Last && *At == '_' ? At + 1 : First;
  }
  if (!IsDigit(*First)) return First;
  const char* At = First + 1;
  while (At != Last && IsDigit(*At)) ++At;
  return At == Last ? Last : First;
}

}  // namespace llvm::itanium_demangle
