#include <gtest/gtest.h>

#include <string>

#include "names/Signature.h"
#include "names/Unmangle.h"

namespace lintwell::names {
namespace {

struct TSignatureCase {
  std::u16string Name;
  TNameMangling Scheme;
  std::u16string Signature;
};

TEST(SignatureTest, WholeDeclarationInTheNamesScheme) {
  const TSignatureCase Cases[] = {
      {u"?Foo@Bar@@QAEXXZ", TNameMangling::nmMicrosoft, u"public: void __thiscall Bar::Foo(void)"},
      {u"?bar@baz@qux@@YAHPBD@Z", TNameMangling::nmMicrosoft,
       u"int __cdecl qux::baz::bar(char const *)"},
      {u"?x@@3HA", TNameMangling::nmMicrosoft, u"int x"},
      {u"_Z3fooi", TNameMangling::nmItanium, u"foo(int)"},
      {u"_ZNK3Foo3getEv", TNameMangling::nmItanium, u"Foo::get() const"},
      {u"_ZNSt6vectorIiSaIiEE9push_backERKi", TNameMangling::nmItanium,
       u"std::vector<int, std::allocator<int> >::push_back(int const&)"},
      {u"_Z3maxIiET_S0_S0_", TNameMangling::nmItanium, u"int max<int>(int, int)"},
      // Data and special names read the same in full as in the listing.
      {u"_ZTVSt9exception", TNameMangling::nmItanium, u"vtable for std::exception"},
      // A 32-bit __stdcall suffix is no part of the name.
      {u"_Z1fii@8", TNameMangling::nmItanium, u"f(int, int)"},
      // The Borland parser reads no argument types: no signature.
      {u"@Unit@Proc$qqrv", TNameMangling::nmBorland, u""},
      {u"ExitProcess", TNameMangling::nmNone, u""},
      {u"_Z", TNameMangling::nmItanium, u""},
      {u"_Zjunk", TNameMangling::nmItanium, u""},
      {u"?broken", TNameMangling::nmMicrosoft, u""},
  };
  for (const TSignatureCase& Case : Cases) {
    EXPECT_EQ(SignatureOf(Case.Name, Case.Scheme), Case.Signature)
        << std::string(Case.Name.begin(), Case.Name.end());
  }
}

// The listing's readable form stays the name alone.
TEST(SignatureTest, ListingKeepsTheNameOnly) {
  std::u16string Text;
  EXPECT_EQ(UnmangleSymbol(u"_Z3maxIiET_S0_S0_", Text), TNameMangling::nmItanium);
  EXPECT_EQ(Text, u"max<int>");
}

}  // namespace
}  // namespace lintwell::names
