#include "names/Signature.h"

#include "names/Itanium.h"
#include "names/Microsoft.h"

namespace lintwell::names {

std::u16string SignatureOf(std::u16string_view Name, TNameMangling Scheme) {
  std::u16string Text;
  switch (Scheme) {
    case TNameMangling::nmMicrosoft:
      // Windows' undecorator hands back a name it cannot read as it is.
      if (!UndecorateMicrosoftSymbol(Name, Text, 0) || Text == Name) Text.clear();
      break;
    case TNameMangling::nmItanium:
      if (!DemangleItaniumSymbol(Name, Text)) Text.clear();
      break;
    case TNameMangling::nmBorland:
    case TNameMangling::nmNone:
      break;
  }
  return Text;
}

}  // namespace lintwell::names
