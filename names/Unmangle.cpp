#include "names/Unmangle.h"

#include "names/Borland.h"
#include "names/Itanium.h"
#include "names/Microsoft.h"
#include "names/RewriteMemo.h"
#include "platform/Undecorator.h"

namespace lintwell::names {

bool MayBeMangled(std::u16string_view Name) {
  return (!Name.empty() && (Name[0] == u'@' || Name[0] == u'?')) || LooksItaniumMangled(Name);
}

TNameMangling UnmangleSymbolAfresh(std::u16string_view Name, std::u16string& Text) {
  // Only a name that starts with "@", "?" or "_Z" can be unmangled: any other start (even a
  // character the 8-bit form renders as "?") leaves the name as it is.
  if (!MayBeMangled(Name)) {
    Text = Name;
    return TNameMangling::nmNone;
  }
  if (LooksItaniumMangled(Name)) {
    if (UnmangleItaniumSymbol(Name, Text)) return TNameMangling::nmItanium;
    Text = Name;
    return TNameMangling::nmNone;
  }
  // A "?" name is Microsoft's: the Borland probe would only find its first byte "?".
  if (Name[0] == u'?') {
    if (UndecorateMicrosoftSymbol(Name, Text, platform::kUndnameNameOnly)) {
      return TNameMangling::nmMicrosoft;
    }
    Text = Name;
    return TNameMangling::nmNone;
  }
  Text.clear();
  const TBorlandUnmangleResult Borland = UnmangleBorlandSymbol(Name, Text);
  if (Borland == TBorlandUnmangleResult::brMangled) return TNameMangling::nmBorland;
  Text = Name;
  return TNameMangling::nmNone;
}

TNameMangling UnmangleSymbol(std::u16string_view Name, std::u16string& Text) {
  if (!MayBeMangled(Name)) {
    Text = Name;
    return TNameMangling::nmNone;
  }
  return TRewriteMemo::ThisThread().Recall(Name, Text, &UnmangleSymbolAfresh);
}

}  // namespace lintwell::names
