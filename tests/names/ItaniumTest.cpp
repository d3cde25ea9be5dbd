/*
 * Checks which names UnmangleSymbol reads as Itanium C++ manglings, those that start with _Z, and
 * the exact text it gives for them. Four tables of cases run through one parameterised test body,
 * which takes either the success or the refusal branch depending on the expected text. Separate
 * tests build long names with Repeat and Doubling to pin down where reading must stop and where it
 * must still work. All of them rely on the same contract: a refused name returns nmNone and is
 * itself copied to the output.
 */
#include <gtest/gtest.h>

#include <string>

#include "names/Itanium.h"
#include "names/Unmangle.h"

namespace lintwell::names {
namespace {

// One row of the tables below. As an empty Text selects the refusal checks, a row cannot expect a
// name that is read successfully but gives no text.
struct TItaniumCase {
  std::u16string Name;
  std::u16string Text;  // empty: the name stays as it is
};

class ItaniumNameTest : public ::testing::TestWithParam<TItaniumCase> {};

TEST_P(ItaniumNameTest, GivesTheNameOrTheWholeTextOrLeavesTheNameAlone) {
  // Starting from a non-empty string shows that the output is replaced in both outcomes: text that
  // was appended to, or left untouched on refusal, would fail the comparison.
  std::u16string Text = u"stale";
  const TNameMangling Mangling = UnmangleSymbol(GetParam().Name, Text);
  if (GetParam().Text.empty()) {
    EXPECT_EQ(Mangling, TNameMangling::nmNone);
    EXPECT_EQ(Text, GetParam().Name);
  } else {
    EXPECT_EQ(Mangling, TNameMangling::nmItanium);
    EXPECT_EQ(Text, GetParam().Text);
  }
}

// The full spelling of the abbreviation Ss, kept here for the rows where a member follows it. The
// space in "> >" is part of the expected text.
constexpr char16_t kString[] =
    u"std::basic_string<char, std::char_traits<char>, std::allocator<char> >";

// The text drops a function's own parameters, return type and const, so _ZNK3Foo3barEv gives
// Foo::bar. An enclosing function keeps its parameter list: in _ZZ1fvEN1S1gEv the part 1fv becomes
// f(), and the nested name after the E adds S::g.
INSTANTIATE_TEST_SUITE_P(
    Functions, ItaniumNameTest,
    ::testing::Values(TItaniumCase{u"_Z3foov", u"foo"},
                      TItaniumCase{u"_ZNK3Foo3barEv", u"Foo::bar"},
                      TItaniumCase{u"_ZNSt6vectorIiSaIiEE9push_backERKi",
                                   u"std::vector<int, std::allocator<int> >::push_back"},
                      TItaniumCase{u"_ZSt4swapIiEvRT_S1_", u"std::swap<int>"},
                      // A standard abbreviation is written out as a scope, kept short as a type.
                      TItaniumCase{u"_ZNKSs6lengthEv", std::u16string(kString) + u"::length"},
                      TItaniumCase{u"_ZNKSt4hashISsEclESs", u"std::hash<std::string>::operator()"},
                      TItaniumCase{u"_ZNKSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE4sizeEv",
                                   u"std::__cxx11::basic_string<char, std::char_traits<char>, "
                                   u"std::allocator<char> >::size"},
                      TItaniumCase{u"_ZZ1fvEN1S1gEv", u"f()::S::g"},
                      TItaniumCase{u"_Z3foov.cold", u"foo (.cold)"},
                      // 32-bit __stdcall functions carry the size of their arguments.
                      TItaniumCase{u"_Z1fii@8", u"f"}, TItaniumCase{u"_ZN1T1hEi@8", u"T::h"},
                      // Names are UTF-8 in the file.
                      TItaniumCase{u"_Z5caf\u00E9v", u"caf\u00E9"},
                      // Lambdas with template parameters of each kind, as clang names them.
                      TItaniumCase{u"_ZNK1aMUlTyT_E_clIiEEDaS0_",
                                   u"a::'lambda'<typename $T>($T)::operator()<int>"},
                      TItaniumCase{u"_ZNK1bMUlTnivE_clILi3EEEDav",
                                   u"b::'lambda'<int $N>()::operator()<3>"},
                      TItaniumCase{u"_ZNK1cMUlTpTyDpT_E_clIJidEEEDaS1_",
                                   u"c::'lambda'<typename ...$T>($T...)::operator()<int, double>"},
                      TItaniumCase{u"_ZNK1dMUlTtTyE1WIT_EE_clI1QEEDaS2_",
                                   u"d::'lambda'<template<typename $T> typename $TT>(W<$TT>)::"
                                   u"operator()<Q>"}));

// The variant digit of a constructor or destructor leaves no trace: C1 and C2 both give the class
// name, D0 the name after a tilde. That last part repeats neither template arguments nor an ABI
// tag, hence vector<...>::vector and failure[abi:cxx11]::failure. The space in "operator<< <"
// keeps the operator apart from its template arguments.
INSTANTIATE_TEST_SUITE_P(
    OperatorsConstructorsDestructors, ItaniumNameTest,
    ::testing::Values(TItaniumCase{u"_ZN3FooaSERKS_", u"Foo::operator="},
                      TItaniumCase{u"_ZN3FoocviEv", u"Foo::operator int"},
                      TItaniumCase{u"_ZN3FooclEv", u"Foo::operator()"},
                      TItaniumCase{u"_ZN3FooixEi", u"Foo::operator[]"},
                      TItaniumCase{u"_Znwm", u"operator new"},
                      TItaniumCase{u"_ZStlsISt11char_traitsIcEERSt13basic_ostreamIcT_ES5_c",
                                   u"std::operator<< <std::char_traits<char> >"},
                      TItaniumCase{u"_ZN3FooC1Ev", u"Foo::Foo"},
                      TItaniumCase{u"_ZN3FooD0Ev", u"Foo::~Foo"},
                      TItaniumCase{u"_ZNSt6vectorIiSaIiEEC2Ev",
                                   u"std::vector<int, std::allocator<int> >::vector"},
                      TItaniumCase{u"_ZNSsC1ERKSs", std::u16string(kString) + u"::basic_string"},
                      TItaniumCase{u"_ZNSt8ios_base7failureB5cxx11C1EPKcRKSt10error_code",
                                   u"std::ios_base::failure[abi:cxx11]::failure"},
                      TItaniumCase{u"_ZNSt8ios_base7failureB5cxx11D0Ev",
                                   u"std::ios_base::failure[abi:cxx11]::~failure"}));

// Thunks and transaction clones name their target with its parameter list and const, unlike a
// plain function. The thunk's offsets, such as n16, are not shown. A construction vtable encodes
// the complete class first and prints it last: Sd0_Si is iostream, offset 0, istream, and reads
// istream-in-iostream.
INSTANTIATE_TEST_SUITE_P(
    DataTablesAndThunks, ItaniumNameTest,
    ::testing::Values(TItaniumCase{u"_ZN3FooIiE1xE", u"Foo<int>::x"},
                      TItaniumCase{u"_ZNSt14numeric_limitsIeE5trapsE",
                                   u"std::numeric_limits<long double>::traps"},
                      TItaniumCase{u"_ZZ1fvE1x", u"f()::x"},
                      TItaniumCase{u"_ZTVSt9exception", u"vtable for std::exception"},
                      TItaniumCase{u"_ZTISt9exception", u"typeinfo for std::exception"},
                      TItaniumCase{u"_ZTSSt9exception", u"typeinfo name for std::exception"},
                      TItaniumCase{u"_ZTCSd0_Si",
                                   u"construction vtable for std::istream-in-std::iostream"},
                      TItaniumCase{u"_ZGVZ1fvE1x", u"guard variable for f()::x"},
                      TItaniumCase{u"_ZThn16_NSt9strstreamD1Ev",
                                   u"non-virtual thunk to std::strstream::~strstream()"},
                      TItaniumCase{u"_ZTv0_n24_NSt9strstreamD1Ev",
                                   u"virtual thunk to std::strstream::~strstream()"},
                      TItaniumCase{u"_ZGTtNKSt9exception4whatEv",
                                   u"transaction clone for std::exception::what() const"}));

// Near misses: a length without its identifier, a missing closing E, characters left over after a
// complete name, an @ suffix without digits or with more than digits. The last row is built from
// single characters because a string made from a literal would end at the zero, leaving the valid
// name _Z1fv.
INSTANTIATE_TEST_SUITE_P(
    Unchanged, ItaniumNameTest,
    ::testing::Values(TItaniumCase{u"_Z", u""}, TItaniumCase{u"_Z1", u""},
                      TItaniumCase{u"_Zfoo", u""}, TItaniumCase{u"_Z3foovX", u""},
                      TItaniumCase{u"_ZN3Foo3bar", u""}, TItaniumCase{u"_Z1fii@", u""},
                      TItaniumCase{u"_Z1fii@8x", u""}, TItaniumCase{u"_z3foov", u""},
                      // The object-file form of a 32-bit name: no DLL exports it so.
                      TItaniumCase{u"__Z3foov", u""},
                      TItaniumCase{std::u16string{u'_', u'Z', u'1', u'f', u'v', 0, u'x'}, u""}));

// Names made to exhaust a reader: each is refused, whatever its length.
std::u16string Repeat(std::u16string_view Part, std::size_t Times) {
  // Zero repetitions give an empty string. Callers compute Times by unsigned subtraction, so a
  // limit too small for the fixed parts would wrap to a huge count.
  std::u16string Out;
  for (std::size_t I = 0; I < Times; ++I) Out += Part;
  return Out;
}

// Each level names the one before it twice: the text doubles with every one of them.
std::u16string Doubling(std::size_t Levels) {
  // One base-36 digit numbers each back-reference, so Levels can be at most 37 before the index
  // runs off this string.
  constexpr std::u16string_view kDigits = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Here S_ is the bare template name A, so the first parameter is A<A, A> and becomes S0_.
  // Doubling(3) then appends S_IS0_S0_E, which becomes S1_, and S_IS1_S1_E.
  std::u16string Name = u"_ZTIFv1AIS_S_E";
  // Writing the test as I + 1 < Levels avoids the wrap that Levels - 1 would have at zero; zero
  // and one both give the single-level name.
  for (std::size_t I = 0; I + 1 < Levels; ++I) {
    const std::u16string Previous = u"S" + std::u16string(1, kDigits[I]) + u"_";
    Name += u"S_I" + Previous + Previous + u"E";
  }
  // Closes the function type opened by F in the prefix.
  return Name + u"E";
}

TEST(ItaniumNameBoundTest, SharedNamesAreReadWhileTheirTextStaysSmall) {
  std::u16string Text;
  ASSERT_EQ(UnmangleSymbol(Doubling(3), Text), TNameMangling::nmItanium);
  EXPECT_EQ(Text,
            u"typeinfo for void (A<A, A>, A<A<A, A>, A<A, A> >, A<A<A<A, A>, A<A, A> >, "
            u"A<A<A, A>, A<A, A> > >)");
  // Twenty levels would print megabytes.
  EXPECT_EQ(UnmangleSymbol(Doubling(20), Text), TNameMangling::nmNone);
  // Text still held the three-level result, so this also shows that a refusal overwrites an
  // earlier success.
  EXPECT_EQ(Text, Doubling(20));
}

TEST(ItaniumNameBoundTest, HostileNamesOfSixtyFourKilobytesStayAsTheyAre) {
  const std::size_t Size = kItaniumNameLimit;
  // The repeat counts allow for the fixed characters around each run: the first name is 4 + (Size
  // - 5) + 1 = Size long. The one with the 30000-letter identifier has a fixed length of 64,013
  // characters, yet its 17,000 back-references would print about 510 million.
  const std::u16string Names[] = {
      // Nesting: pointers, templates, expressions, braced initialisers, local names.
      u"_Z1f" + Repeat(u"P", Size - 5) + u"i",
      u"_Z1f" + Repeat(u"1AI", Size / 3 - 2) + u"i" + Repeat(u"E", 2),
      u"_Z1fIXadsr" + Repeat(u"ps", Size / 2 - 8) + u"1AEEEv",
      u"_Z1fIXtl1A" + Repeat(u"di1x", Size / 4 - 4) + u"LI0EEEEv",
      Repeat(u"_ZZ", Size / 3) + u"1fvE",
      // A lambda's template parameters: packs of packs, template template parameters, and
      // parameters whose type is another lambda's.
      u"_ZUl" + Repeat(u"Tp", Size / 2 - 4) + u"TyEv",
      u"_ZUl" + Repeat(u"TtTy", Size / 4 - 2) + u"EEv",
      u"_ZUl" + Repeat(u"TnUl", Size / 4 - 2) + u"Ev",
      // A name repeated by back-references until its text would be gigabytes.
      u"_Z1f" + std::u16string(u"N") + Repeat(u"1a", 10) + u"E" + Repeat(u"S_", Size / 2 - 12),
      // Many parameters, and one very long source name used again and again.
      u"_Z1f" + Repeat(u"i", Size - 4),
      u"_Z1fN" + std::u16string(u"30000") + Repeat(u"a", 30000) + u"1bE" + Repeat(u"S_", 17000),
      // Beyond the limit: not read at all.
      u"_Z1f" + Repeat(u"i", Size)};
  for (std::size_t I = 0; I < std::size(Names); ++I) {
    const std::u16string& Name = Names[I];
    // Adds the index to a failure message, which tells the entries apart more easily than their
    // long runs of repeated characters.
    SCOPED_TRACE(I);
    std::u16string Text;
    const TNameMangling Mangling = UnmangleSymbol(Name, Text);
    EXPECT_EQ(Mangling, TNameMangling::nmNone);
    EXPECT_EQ(Text, Name);
  }
}

TEST(ItaniumNameBoundTest, LongRealNamesAreRead) {
  // A template nested forty deep, as expression templates make them.
  std::u16string Text;
  // Forty E's close the template argument lists and the extra one closes the function type.
  EXPECT_EQ(UnmangleSymbol(u"_ZTIFv" + Repeat(u"1AI", 40) + u"i" + Repeat(u"E", 40) + u"E", Text),
            TNameMangling::nmItanium);
  // The innermost closing bracket follows int directly and the other 39 each get a space before
  // them, forty in all.
  EXPECT_EQ(Text, u"typeinfo for void (" + Repeat(u"A<", 40) + u"int>" + Repeat(u" >", 39) + u")");
  // A name of 10,000 characters.
  const std::u16string Part = Repeat(u"a", 9990);
  // The identifier's length is written in decimal before it, so 9990 must match the size of Part.
  EXPECT_EQ(UnmangleSymbol(u"_Z9990" + Part + u"v", Text), TNameMangling::nmItanium);
  EXPECT_EQ(Text, Part);
}

}  // namespace
}  // namespace lintwell::names
