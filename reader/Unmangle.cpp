#include "reader/Unmangle.h"

#include "platform/Undecorator.h"
#include "reader/BorlandUnmangler.h"
#include "reader/ItaniumNames.h"
#include "reader/MsvcUndecorator.h"

namespace lintwell::reader {

bool MayBeMangled(std::u16string_view Name) {
  return (!Name.empty() && (Name[0] == u'@' || Name[0] == u'?')) || LooksItaniumMangled(Name);
}

TNameMangling UnmangleSymbol(std::u16string_view Name, std::u16string& Text) {
  if (LooksItaniumMangled(Name)) {
    if (UnmangleItaniumSymbol(Name, Text)) return TNameMangling::nmItanium;
    Text = Name;
    return TNameMangling::nmNone;
  }
  // Only a name whose first character is "@" or "?" can be unmangled: any other first
  // character (even one the 8-bit form renders as "?") leaves the name as it is.
  if (Name.empty() || (Name[0] != u'@' && Name[0] != u'?')) {
    Text = Name;
    return TNameMangling::nmNone;
  }
  Text.clear();
  const TBorlandUnmangleResult Borland = UnmangleBorlandSymbol(Name, Text);
  if (Borland == TBorlandUnmangleResult::brMangled) return TNameMangling::nmBorland;
  if (Borland == TBorlandUnmangleResult::brMsvcDecorated &&
      UndecorateMsvcSymbol(Name, Text, platform::kUndnameNameOnly)) {
    return TNameMangling::nmMicrosoft;
  }
  Text = Name;
  return TNameMangling::nmNone;
}

}  // namespace lintwell::reader
