#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "names/Borland.h"
#include "names/Microsoft.h"
#include "names/RewriteMemo.h"
#include "names/Unmangle.h"
#include "platform/NameBytes.h"
#include "tests/support/TempFile.h"

namespace lintwell::names {
namespace {

using enum TBorlandUnmangleResult;
using enum TBorlandSymbolKind;
using enum TBorlandSymbolFlag;

struct TBorlandCase {
  std::u16string Name;
  TBorlandUnmangleResult Result;
  std::u16string Text;
  TBorlandSymbolKind Kind = bkData;
  TBorlandSymbolFlags Flags = {};
  std::int32_t AfterFirstDot = 1;
};

class BorlandTest : public ::testing::TestWithParam<TBorlandCase> {};

TEST_P(BorlandTest, ParsesNameKindFlagsAndPosition) {
  const TBorlandCase& C = GetParam();
  std::u16string Text = u"stale";
  TBorlandSymbolKind Kind = bkData;
  TBorlandSymbolFlags Flags;
  std::int32_t AfterFirstDot = 0;
  ASSERT_EQ(UnmangleBorlandSymbol(C.Name, Text, Kind, Flags, AfterFirstDot), C.Result);
  EXPECT_EQ(Text, C.Text);
  if (C.Result == brMangled) {
    EXPECT_EQ(Kind, C.Kind);
    EXPECT_EQ(Flags, C.Flags);
    EXPECT_EQ(AfterFirstDot, C.AfterFirstDot);
  }
  if (C.Result == brMicrosoftDecorated) return;  // the Microsoft cases below go on from here
  std::u16string Shown;
  const TNameMangling Mangling = UnmangleSymbol(C.Name, Shown);
  EXPECT_EQ(Mangling, C.Result == brMangled ? TNameMangling::nmBorland : TNameMangling::nmNone);
  EXPECT_EQ(Shown, C.Result == brMangled ? C.Text : C.Name);
}

const TBorlandSymbolFlags kQ{bfQualified};
const TBorlandSymbolFlags kQD{bfQualified, bfDoubleAt};

INSTANTIATE_TEST_SUITE_P(
    Cases, BorlandTest,
    ::testing::Values(
        TBorlandCase{u"", brMalformed, u""}, TBorlandCase{u"@", brMalformed, u""},
        TBorlandCase{u"@@Foo", brMalformed, u""}, TBorlandCase{u"Foo", brPlain, u""},
        TBorlandCase{u"_Foo", brPlain, u""}, TBorlandCase{u"1Foo", brMalformed, u""},
        TBorlandCase{u".Foo", brMalformed, u""}, TBorlandCase{u"\u00E9Foo", brMalformed, u""},
        TBorlandCase{u"@Foo", brMangled, u"Foo"},
        TBorlandCase{u"@Unit@Proc$qqrv", brMangled, u"Unit.Proc", bkFunction, kQ, 6},
        TBorlandCase{u"@Unit@TFoo@Bar$qqrv", brMangled, u"Unit.TFoo.Bar", bkFunction, kQ, 6},
        TBorlandCase{u"@Unit@TFoo@$bctr$qqrv", brMangled, u"Unit.TFoo", bkConstructor, kQ, 6},
        TBorlandCase{u"@Unit@TFoo@$bdtr$qqrv", brMangled, u"Unit.TFoo", bkDestructor, kQ, 6},
        TBorlandCase{u"@Unit@TFoo@$bxyz", brMangled, u"Unit.TFoo", bkData, kQ, 6},
        TBorlandCase{u"@Unit@TFoo@$xyz", brMangled, u"Unit.TFoo", bkFunction, kQ, 6},
        TBorlandCase{u"@Unit@TFoo@", brMangled, u"Unit.TFoo", bkClassTable, kQ, 6},
        TBorlandCase{u"@Unit@@Proc$qqrv", brMangled, u"Unit.Proc", bkFunction, kQD, 6},
        TBorlandCase{u"@Unit@@", brMangled, u"Unit.", bkData, kQD, 6},
        TBorlandCase{u"@A@1", brMangled, u"A.1", bkData, kQ, 3},
        TBorlandCase{u"@A@-x", brMangled, u"A.", bkData, kQ, 3},
        TBorlandCase{u"@$xp$14System@TObject", brMangled, u"System.TObject", bkTypeInfo, kQ, 8},
        TBorlandCase{u"@$xp$5AB", brMangled, u"AB", bkTypeInfo},
        TBorlandCase{u"@$xp$", brMangled, u"", bkTypeInfo},
        TBorlandCase{u"@$xp$Z", brMangled, u"", bkTypeInfo},
        TBorlandCase{u"@$xp$0Z", brMangled, u"", bkTypeInfo},
        // Counts beyond 32 bits copy to the end of the name.
        TBorlandCase{u"@$xp$2147483648A@B", brMangled, u"A.B", bkTypeInfo, kQ, 3},
        TBorlandCase{u"@$xp$99999999999999999999999AB", brMangled, u"AB", bkTypeInfo},
        TBorlandCase{u"@$xq$1A", brMalformed, u""}, TBorlandCase{u"@$XP$1A", brMalformed, u""},
        TBorlandCase{u"@$x", brMalformed, u""},
        // U+00E9 is 0xC3 0xA9: the copy stops after 0xC3, and the cut UTF-8 falls back to the
        // ANSI code page. U+00B7 (0xC2 0xB7) is copied whole.
        TBorlandCase{u"@Unit@Caf\u00E9$qqrv", brMangled, u"Unit.Caf\u00C3", bkData, kQ, 6},
        TBorlandCase{u"@Unit@A\u00B7B$q", brMangled, u"Unit.A\u00B7B", bkFunction, kQ, 6},
        // A lone surrogate sends the whole name through the ANSI code page ("?").
        TBorlandCase{std::u16string{u'@', u'F', 0xD800, u'x'}, brMangled, u"F"},
        // A zero character ends the name.
        TBorlandCase{std::u16string{u'@', u'F', 0, u'@', u'G'}, brMangled, u"F"},
        TBorlandCase{u"?Foo@Bar@@QAEXXZ", brMicrosoftDecorated, u""}));

TEST(BorlandTest, LongNamesAreNeverCut) {
  const std::u16string Part(100000, u'a');
  std::u16string Text;
  EXPECT_EQ(UnmangleBorlandSymbol(u"@" + Part + u"@" + Part + u"$qqrv", Text), brMangled);
  EXPECT_EQ(Text, Part + u"." + Part);
  EXPECT_EQ(UnmangleBorlandSymbol(u"@$xp$999999" + Part, Text), brMangled);
  EXPECT_EQ(Text, Part);
  std::u16string High(100000, u'\u00FF');
  High[0] = u'@';
  EXPECT_EQ(UnmangleBorlandSymbol(High, Text), brMalformed);  // 0xC3 0xBF: 0xC3 then stop
}

struct TMicrosoftCase {
  std::u16string Name;
  std::u16string Text;  // empty: not undecorated, the name stays as it is
};

class MicrosoftNameTest : public ::testing::TestWithParam<TMicrosoftCase> {};

TEST_P(MicrosoftNameTest, GivesTheQualifiedNameOrLeavesTheNameAlone) {
  std::u16string Text;
  const TNameMangling Mangling = UnmangleSymbol(GetParam().Name, Text);
  if (GetParam().Text.empty()) {
    EXPECT_EQ(Mangling, TNameMangling::nmNone);
    EXPECT_EQ(Text, GetParam().Name);
  } else {
    EXPECT_EQ(Mangling, TNameMangling::nmMicrosoft);
    EXPECT_EQ(Text, GetParam().Text);
  }
}

// The name-only form as the Windows undecorator writes it (checked against the Windows build
// under Wine): special members and tables, pointers and template arguments as it spells them,
// names the parse of LLVM 14 gets wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, MicrosoftNameTest,
    ::testing::Values(
        TMicrosoftCase{u"?Foo@Bar@@QAEXXZ", u"Bar::Foo"},
        TMicrosoftCase{u"??0Foo@@QAE@XZ", u"Foo::Foo"},
        TMicrosoftCase{u"??1Foo@@QAE@XZ", u"Foo::~Foo"},
        TMicrosoftCase{u"??4Foo@@QAEAAV0@ABV0@@Z", u"Foo::operator="},
        TMicrosoftCase{u"??_7Foo@@6B@", u"Foo::`vftable'"},
        TMicrosoftCase{u"??_7Foo@@6BBar@@@", u"Foo::`vftable'"}, TMicrosoftCase{u"?x@@3HA", u"x"},
        TMicrosoftCase{u"??$max@H@std@@YAHHH@Z", u"std::max<int>"},
        TMicrosoftCase{u"??2@YAPAXI@Z", u"operator new"},
        TMicrosoftCase{u"??8Foo@@QBE_NABV0@@Z", u"Foo::operator=="},
        TMicrosoftCase{u"??5Foo@@QAEAAV0@H@Z", u"Foo::operator>>"},
        TMicrosoftCase{u"??BFoo@@QBEHXZ", u"Foo::operator int"},
        TMicrosoftCase{u"?bar@baz@qux@@YAHPBD@Z", u"qux::baz::bar"},
        TMicrosoftCase{u"?get@?$vector@HV?$allocator@H@std@@@std@@QBEHH@Z",
                       u"std::vector<int,std::allocator<int> >::get"},
        TMicrosoftCase{u"??_C@_05CJBACGMB@hello?$AA@", u"`string'"},
        TMicrosoftCase{u"??_FFoo@@QAEXXZ", u"Foo::`default constructor closure'"},
        TMicrosoftCase{u"??_DFoo@@QAEXXZ", u"Foo::`vbase destructor'"},
        TMicrosoftCase{u"??_EFoo@@UAEPAXI@Z", u"Foo::`vector deleting destructor'"},
        TMicrosoftCase{u"??_GFoo@@UAEPAXI@Z", u"Foo::`scalar deleting destructor'"},
        TMicrosoftCase{u"??_8strstream@@7Bistream@@@", u"strstream::`vbtable'"},
        TMicrosoftCase{u"??Bios_base@std@@QEBAPEAXXZ", u"std::ios_base::operator void * __ptr64"},
        TMicrosoftCase{u"??Ba@@QAEPBDXZ", u"a::operator char const * "},
        TMicrosoftCase{
            u"??1?$vector@PEAUnapi_value__@@V?$allocator@PEAUnapi_value__@@@std@@@std@@QEAA@"
            u"XZ",
            u"std::vector<napi_value__ * __ptr64,std::allocator<napi_value__ * __ptr64> >::"
            u"~vector<napi_value__ * __ptr64,std::allocator<napi_value__ * __ptr64> >"},
        TMicrosoftCase{
            u"??A?$CDynamicArray@PAUSEnumBinContext@@PAPAU1@@@QAEAAPAUSEnumBinContext@@I@Z",
            u"CDynamicArray<SEnumBinContext *,SEnumBinContext * *>::operator[]"},
        // C++/CX handles ("P$AA").
        TMicrosoftCase{u"??BType@Platform@@SA?AVTypeName@Interop@Xaml@UI@Windows@@P$AAV01@@Z",
                       u"Platform::Type::operator Windows::UI::Xaml::Interop::TypeName"},
        TMicrosoftCase{u"??0?$a@H@@QAE@XZ", u"a<int>::a<int>"},
        TMicrosoftCase{u"??$?0H@a@@QAE@H@Z", u"a::a<int>"},
        // Operators that are templates, with back-referenced arguments.
        TMicrosoftCase{
            u"??$?6DU?$char_traits@D@std@@@std@@YAAEAV?$basic_ostream@DU?$char_traits@D@std@@"
            u"@0@AEAV10@PEBD@Z",
            u"std::operator<<<char,std::char_traits<char> >"},
        // A function template counts among the names its signature refers back to.
        TMicrosoftCase{
            u"??$getline@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@YAAEAV?$basic_istream@"
            u"DU?$char_traits@D@std@@@1@AEAV21@AEAV?$basic_string@DU?$char_traits@D@std@@V?$"
            u"allocator@D@2@@1@@Z",
            u"std::getline<char,std::char_traits<char>,std::allocator<char> >"},
        // A local static: the function it belongs to by its name only.
        TMicrosoftCase{
            u"?_C@?1??_Nullstr@?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@"
            u"CAPEBDXZ@4DB",
            u"`std::basic_string<char,std::char_traits<char>,std::allocator<char> >::_Nullstr'"
            u"::`2'::_C"},
        // Types inside template arguments.
        TMicrosoftCase{u"?f@?$a@PEAPEAD$$QAH$$CBH@@QEAAXXZ",
                       u"a<char * __ptr64 * __ptr64,int &&,int const>::f"},
        TMicrosoftCase{
            u"?f@?$a@P6AXHD@Z$$A6AXXZP8b@@AEXXZ@@QAEXXZ",
            u"a<void (__cdecl*)(int,char),void __cdecl(void),void (__thiscall b::*)(void)>::f"},
        TMicrosoftCase{
            u"?f@?$a@P8b@@BEXXZP8b@@EBAXXZP8b@@EAAXXZ@@QAEXXZ",
            u"a<void (__thiscall b::*)(void)const ,void (__cdecl b::*)(void)const __ptr64,"
            u"void (__cdecl b::*)(void) __ptr64>::f"},
        TMicrosoftCase{u"?f@?$a@PAY02HQAHPDH$0?0$0BA@W4e@@@@QAEXXZ",
                       u"a<int (*)[3],int * const,int const volatile *,-1,16,e>::f"},
        // A back-referenced template argument is written as its first use, without the class
        // keyword LLVM's own text of it holds.
        TMicrosoftCase{u"??_7?$a@Ub@@U?$c@Ud@@@@U2@@@6B@", u"a<b,c<d>,c<d> >::`vftable'"},
        TMicrosoftCase{
            u"??_7?$js_function_t@XUjs_receiver_t@@U?$js_typedarray_span_of_t@Usn_crypto_"
            u"stream_chacha20_xor_state@@$00@@U?$js_typedarray_span_t@Ujs_typedarray_element_"
            u"any@@@@U3@@@6B@",
            u"js_function_t<void,js_receiver_t,js_typedarray_span_of_t<sn_crypto_stream_"
            u"chacha20_xor_state,1>,js_typedarray_span_t<js_typedarray_element_any>,js_"
            u"typedarray_span_t<js_typedarray_element_any> >::`vftable'"},
        // RTTI descriptors.
        TMicrosoftCase{u"??_R0?AVFoo@@@8", u"Foo `RTTI Type Descriptor'"},
        TMicrosoftCase{u"??_R0PEAVFoo@@@8", u"Foo * __ptr64 `RTTI Type Descriptor'"},
        TMicrosoftCase{u"??_R1A@?0A@EA@Foo@@8",
                       u"Foo::`RTTI Base Class Descriptor at (0,-1,0,64)'"},
        TMicrosoftCase{u"??_R4Foo@@6B@", u"Foo::`RTTI Complete Object Locator'"},
        // Bytes after the symbol are ignored.
        TMicrosoftCase{u"?a@@3HAextra", u"a"},
        // "long" would lose the name: the name itself is shown.
        TMicrosoftCase{u"?long@@3JA", u"?long@@3JA"}, TMicrosoftCase{u"_imp__CreateFileW@28", u""},
        TMicrosoftCase{u"plainCname", u""},
        // An undecorated text longer than the buffer is a failure, not a cut.
        TMicrosoftCase{u"?" + std::u16string(600, u'a') + u"@@3HA", u""},
        TMicrosoftCase{u"?" + std::u16string(500, u'a') + u"@@3HA", std::u16string(500, u'a')},
        // A text that fills the buffer to its last character may have been cut: none.
        TMicrosoftCase{u"?" + std::u16string(510, u'a') + u"@@3HA", std::u16string(510, u'a')},
        TMicrosoftCase{u"?" + std::u16string(511, u'a') + u"@@3HA", u""},
        TMicrosoftCase{u"?f@?$a@PAY03$$CBD@@QAEXXZ", u"a<char const (*)[4]>::f"},
        TMicrosoftCase{u"?f@?$a@AAY03$$CBD@@QAEXXZ", u"a<char const (&)[4]>::f"},
        // A name that starts "?$" reads as a template name with its arguments, the rest
        // ignored: the guards of thread-safe local statics.
        TMicrosoftCase{u"?$TSS0@?1??f@@YAXXZ@4HA", u"TSS0"},
        TMicrosoftCase{u"?$TSS0@?1??GetInstance@Foo@@SAAEAV2@XZ@4HA", u"TSS0"},
        TMicrosoftCase{u"?$S1@?1??f@@YAXXZ@4IA", u"S1"}, TMicrosoftCase{u"?$a@H@@4HA", u"a<int>"},
        TMicrosoftCase{u"?$a@@3HA", u"a<void>"},
        // Local statics of extern "C" functions, which are decorated without a signature.
        TMicrosoftCase{u"?f@@9", u"f"}, TMicrosoftCase{u"?x@?1??f@a@@9@4HA", u"`a::f'::`2'::x"},
        TMicrosoftCase{u"?x@?1??$f@H@@9@4HA", u"`f<int>'::`2'::x"}));

#ifndef _WIN32
// Names the Windows undecorator under Wine hands back unchanged, though they are well formed:
// function templates whose signature counts their own name, anonymous namespaces, dynamic
// initializers, "<" in a name. The Linux stand-in reads them.
INSTANTIATE_TEST_SUITE_P(
    StandIn, MicrosoftNameTest,
    ::testing::Values(
        TMicrosoftCase{u"??$conj@M@std@@YA?AV?$complex@M@1@AEBV21@@Z", u"std::conj<float>"},
        TMicrosoftCase{u"?f@?A0x12345678@@YAXXZ", u"`anonymous namespace'::f"},
        TMicrosoftCase{u"??__Ex@@YAXXZ", u"`dynamic initializer for 'x''"},
        TMicrosoftCase{u"?Do@<CrtImplementationDetails>@@YAXXZ", u"<CrtImplementationDetails>::Do"},
        // Identifiers beyond ASCII (the wide entry's text is not ASCII).
        TMicrosoftCase{u"?caf\u00E9@@3HA", u"caf\u00E9"},
        TMicrosoftCase{u"?f@caf\u00E9@@QEAAXXZ", u"caf\u00E9::f"},
        // Names it refuses: Wine's undecorator hands them back, the same text.
        TMicrosoftCase{u"?", u""}, TMicrosoftCase{u"??", u""},
        TMicrosoftCase{u"?f@@garbage", u""}));
#endif

// std::string as a declaration spells it.
const std::u16string kString =
    u"class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> >";

// The whole declaration, as the undecorator writes it without flags; an empty text: it gives
// none, and the name is shown as it is.
class MicrosoftDeclarationTest : public ::testing::TestWithParam<TMicrosoftCase> {};

TEST_P(MicrosoftDeclarationTest, IsWrittenAsTheSystemWritesIt) {
  std::u16string Text;
  const bool Read = UndecorateMicrosoftSymbol(GetParam().Name, Text, 0);
  // The system's undecorator hands back a name it cannot read; the stand-in gives no text.
  const std::u16string Shown = Read ? Text : GetParam().Name;
  EXPECT_EQ(Shown, GetParam().Text.empty() ? GetParam().Name : GetParam().Text);
}

// Checked against the Windows build under Wine.
INSTANTIATE_TEST_SUITE_P(
    Cases, MicrosoftDeclarationTest,
    ::testing::Values(
        // Members: access, static and virtual, this-qualifiers, special members.
        TMicrosoftCase{u"?Foo@Bar@@QAEXXZ", u"public: void __thiscall Bar::Foo(void)"},
        TMicrosoftCase{u"??0a@@QAE@XZ", u"public: __thiscall a::a(void)"},
        TMicrosoftCase{u"??1a@@UAE@XZ", u"public: virtual __thiscall a::~a(void)"},
        TMicrosoftCase{u"??4a@@QAEAAV0@ABV0@@Z",
                       u"public: class a & __thiscall a::operator=(class a const &)"},
        TMicrosoftCase{u"??4a@@QAE@XZ", u"public: void __thiscall a::operator=(void)"},
        TMicrosoftCase{u"??Ba@@QAEPBDXZ", u"public: __thiscall a::operator char const * (void)"},
        TMicrosoftCase{u"??Ba@@QEBAPEBDXZ",
                       u"public: __cdecl a::operator char const * __ptr64 (void)const __ptr64"},
        TMicrosoftCase{u"?f@a@@SAXXZ", u"public: static void __cdecl a::f(void)"},
        TMicrosoftCase{u"?f@a@@MAEXXZ", u"protected: virtual void __thiscall a::f(void)"},
        TMicrosoftCase{u"?f@a@@CAXXZ", u"private: static void __cdecl a::f(void)"},
        TMicrosoftCase{u"?f@a@@QDEXXZ", u"public: void __thiscall a::f(void)const volatile "},
        TMicrosoftCase{u"?f@a@@QEGBAXXZ", u"public: void __cdecl a::f(void)const __ptr64& "},
        TMicrosoftCase{u"?f@a@@QEHAAXXZ", u"public: void __cdecl a::f(void) __ptr64&& "},
        TMicrosoftCase{
            u"??_Ea@@UAEPAXI@Z",
            u"public: virtual void * __thiscall a::`vector deleting destructor'(unsigned "
            u"int)"},
        TMicrosoftCase{u"??_Ma@@YGXPAXIHP6EX0@Z@Z",
                       u"void __stdcall a::`eh vector destructor iterator'(void *,unsigned int,int,"
                       u"void (__thiscall*)(void *))"},
        // Calling conventions, parameters and types.
        TMicrosoftCase{u"??2@YAPEAX_K@Z", u"void * __ptr64 __cdecl operator new(unsigned __int64)"},
        TMicrosoftCase{u"?f@@YGXXZ", u"void __stdcall f(void)"},
        TMicrosoftCase{u"?f@@YIXXZ", u"void __fastcall f(void)"},
        TMicrosoftCase{u"?f@@YAXHZZ", u"void __cdecl f(int,...)"},
        TMicrosoftCase{u"?f@@YAXZZ", u"void __cdecl f(...)"},
        TMicrosoftCase{u"?f@@YAX_N_J_K_W_S_U@Z",
                       u"void __cdecl f(bool,__int64,unsigned __int64,wchar_t,char16_t,char32_t)"},
        TMicrosoftCase{u"?f@@YAXW4e@@Tu@@PAUa@@@Z", u"void __cdecl f(enum e,union u,struct a *)"},
        TMicrosoftCase{u"?f@@YA?BVa@@XZ", u"class a const __cdecl f(void)"},
        TMicrosoftCase{u"?f@@YAX$$QAH@Z", u"void __cdecl f(int &&)"},
        TMicrosoftCase{u"?f@@YAXPEBQEAH@Z", u"void __cdecl f(int * __ptr64 const * __ptr64)"},
        TMicrosoftCase{u"?f@@YAXQEIAH@Z", u"void __cdecl f(int * __ptr64 __restrict const)"},
        TMicrosoftCase{u"?f@@YAXPFAH@Z", u"void __cdecl f(int __unaligned *)"},
        // Pointers to functions, arrays and members, as parameters and return types.
        TMicrosoftCase{u"?signal@@YAP6AXH@ZHP6AXH@Z@Z",
                       u"void (__cdecl*__cdecl signal(int,void (__cdecl*)(int)))(int)"},
        TMicrosoftCase{u"?f@@YAXP8a@@AEXXZ@Z", u"void __cdecl f(void (__thiscall a::*)(void))"},
        TMicrosoftCase{u"?f@@YAXPAP6AXXZ@Z", u"void __cdecl f(void (__cdecl**)(void))"},
        TMicrosoftCase{u"?f@@YAXAAY02H@Z", u"void __cdecl f(int (&)[3])"},
        TMicrosoftCase{u"?f@@YAAEAY02HXZ", u"int (& __ptr64__cdecl f(void))[3]"},
        TMicrosoftCase{u"?f@@YAPQa@@HXZ", u"int a::* __cdecl f(void)"},
        // Data: a pointer's own const comes from the symbol, not from its type.
        TMicrosoftCase{u"?x@@3HB", u"int const x"},
        TMicrosoftCase{u"?x@a@@0HA", u"private: static int a::x"},
        TMicrosoftCase{u"?x@@3QAHA", u"int * x"},
        TMicrosoftCase{u"?x@@3PBDB", u"char const * const x"},
        TMicrosoftCase{u"?x@@3PADB", u"char * const x"},
        TMicrosoftCase{u"?x@@3PBDA", u"char const * x"},
        TMicrosoftCase{u"?x@@3PEBDEB", u"char const * __ptr64 const __ptr64 x"},
        TMicrosoftCase{u"?_Clocptr@_Locimp@locale@std@@0PEAV123@EA",
                       u"private: static class std::locale::_Locimp * __ptr64 __ptr64 "
                       u"std::locale::_Locimp::_Clocptr"},
        // "E" ends the type here (unsigned char), not a __ptr64 of the symbol's.
        TMicrosoftCase{u"?_Byte_reverse_table@details@Concurrency@@3QBEB",
                       u"unsigned char const * const Concurrency::details::_Byte_reverse_table"},
        TMicrosoftCase{u"?x@@3P6AXXZEA", u"void (__cdecl* __ptr64 x)(void)"},
        TMicrosoftCase{u"?x@@3PAP6AXXZA", u"void (__cdecl** x)(void)"},
        TMicrosoftCase{u"?x@@3PAY02HA", u"int (* x)[3]"},
        TMicrosoftCase{u"?x@@3PQa@@HQ1@", u"int a::* x"}, TMicrosoftCase{u"?x@@3AAHA", u"int & x"},
        // Tables, descriptors, strings, thunks.
        TMicrosoftCase{u"??_7a@@6B@", u"const a::`vftable'"},
        TMicrosoftCase{u"??_7a@@6Bb@@@", u"const a::`vftable'{for `b'}"},
        TMicrosoftCase{
            u"??_8?$basic_fstream@DU?$char_traits@D@std@@@std@@7B?$basic_istream@DU?$char_"
            u"traits@D@std@@@1@@",
            u"const std::basic_fstream<char,struct std::char_traits<char> >::`vbtable'{for "
            u"`std::basic_istream<char,struct std::char_traits<char> >'}"},
        TMicrosoftCase{u"??_R4Foo@@6B@", u"const Foo::`RTTI Complete Object Locator'"},
        TMicrosoftCase{u"??_R0PEAVFoo@@@8", u"class Foo * __ptr64 `RTTI Type Descriptor'"},
        TMicrosoftCase{u"??_R1A@?0A@EA@Foo@@8",
                       u"Foo::`RTTI Base Class Descriptor at (0,-1,0,64)'"},
        TMicrosoftCase{u"??_R2Foo@@8", u"Foo::`RTTI Base Class Array'"},
        TMicrosoftCase{u"??_C@_05CJBACGMB@hello?$AA@", u"`string'"},
        TMicrosoftCase{u"?f@a@@W7AEXXZ",
                       u"[thunk]:public: virtual void __thiscall a::f`adjustor{8}' (void)"},
        TMicrosoftCase{
            u"?f@a@@$4PPPPPPPM@A@AEXXZ",
            u"[thunk]:public: virtual void __thiscall a::f`vtordisp{4294967292,0}' (void)"},
        TMicrosoftCase{
            u"?f@a@@$R4BA@PPPPPPPM@A@A@AEXXZ",
            u"[thunk]:public: virtual void __thiscall a::f`vtordispex{16,4294967292,0,0}' "
            u"(void)"},
        TMicrosoftCase{u"??_9a@@$BA@AE", u"[thunk]: __thiscall a::`vcall'{0,{flat}}' }'"},
        // Templates: class keywords inside their arguments, back-references written as their
        // first use, also when that use is written later (the name, after the return type) or
        // earlier (a parameter's, before the return type).
        TMicrosoftCase{u"??_7?$a@Ub@@U?$c@Ud@@@@U2@@@6B@",
                       u"const a<struct b,struct c<struct d>,struct c<struct d> >::`vftable'"},
        TMicrosoftCase{
            u"?f@?$a@P6AXHD@Z$$A6AXXZP8b@@AEXXZ@@QAEXXZ",
            u"public: void __thiscall a<void (__cdecl*)(int,char),void __cdecl(void),void "
            u"(__thiscall b::*)(void)>::f(void)"},
        TMicrosoftCase{
            u"?assign@?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@QAEAAV12@"
            u"PBG0@Z",
            u"public: class std::basic_string<unsigned short,struct std::char_traits<"
            u"unsigned short>,class std::allocator<unsigned short> > & __thiscall "
            u"std::basic_string<unsigned short,struct std::char_traits<unsigned short>,"
            u"class std::allocator<unsigned short> >::assign(unsigned short const *,"
            u"unsigned short const *)"},
        TMicrosoftCase{
            u"??$?5DU?$char_traits@D@std@@@std@@YAAEAV?$basic_istream@DU?$char_traits@D@std@"
            u"@@0@AEAV10@AEAC@Z",
            u"class std::basic_istream<char,struct std::char_traits<char> > & __ptr64 "
            u"__cdecl std::operator>><char,struct std::char_traits<char> >(class "
            u"std::basic_istream<char,struct std::char_traits<char> > & __ptr64,signed char "
            u"& __ptr64)"},
        TMicrosoftCase{
            u"??$getline@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@YAAEAV?$basic_istream@"
            u"DU?$char_traits@D@std@@@0@AEAV10@AEAV?$basic_string@DU?$char_traits@D@std@@V?$"
            u"allocator@D@2@@0@@Z",
            u"class std::basic_istream<char,struct std::char_traits<char> > & __ptr64 "
            u"__cdecl std::getline<char,struct std::char_traits<char>,class "
            u"std::allocator<char> >(class std::basic_istream<char,struct "
            u"std::char_traits<char> > & __ptr64,class std::basic_string<char,struct "
            u"std::char_traits<char>,class std::allocator<char> > & __ptr64)"},
        // Local statics: their function in full. Its back-references count the static's own
        // name first ("23" is std::basic_filebuf<...>, "1" std).
        TMicrosoftCase{u"?x@?1??f@a@@QAEXXZ@4HA",
                       u"int `public: void __thiscall a::f(void)'::`2'::x"},
        TMicrosoftCase{
            u"?_C@?1??_Nullstr@?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@"
            u"CAPEBDXZ@4DB",
            u"char const `private: static char const * __ptr64 __cdecl "
            u"std::basic_string<char,struct std::char_traits<char>,class "
            u"std::allocator<char> >::_Nullstr(void)'::`2'::_C"},
        TMicrosoftCase{u"?_Stinit@?1??_Init@?$basic_filebuf@DU?$char_traits@D@std@@@std@@IEAAXPEAU_"
                       u"iobuf@@W4_Initfl@23@@Z@4HA",
                       u"int `protected: void __cdecl std::basic_filebuf<char,struct "
                       u"std::char_traits<char> >::_Init(struct _iobuf * __ptr64,enum "
                       u"std::basic_filebuf<char,struct std::char_traits<char> >::_Initfl) "
                       u"__ptr64'::`2'::_Stinit"},
        TMicrosoftCase{
            u"?_R2@?BN@???$_Fabs@N@std@@YANABV?$complex@N@1@PAH@Z@4NB",
            u"double const `double __cdecl std::_Fabs<double>(class std::complex<double> "
            u"const &,int *)'::`29'::_R2"},
        // Bytes after the symbol are ignored; names it does not read stay as they are.
        TMicrosoftCase{u"?x@@3HAextra", u"int x"}, TMicrosoftCase{u"?f@@$$J0YAXXZ", u""},
        TMicrosoftCase{u"?f@@garbage", u""},
        TMicrosoftCase{
            u"?ThrowModuleLoadException@<CrtImplementationDetails>@@YAXP$AAVString@System@"
            u"@@Z",
            u""},
        // A declaration longer than the name-only form's 512 characters is written whole.
        TMicrosoftCase{u"?" + std::u16string(507, u'a') + u"@@3HA",
                       u"int " + std::u16string(507, u'a')},
        TMicrosoftCase{u"?" + std::u16string(3000, u'a') + u"@@3HA",
                       u"int " + std::u16string(3000, u'a')},
        TMicrosoftCase{
            u"??0?$pair@V?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@V12@@"
            u"std@@QEAA@AEBU01@@Z",
            u"public: __cdecl std::pair<" + kString + u"," + kString + u" >::pair<" + kString +
                u"," + kString + u" >(struct std::pair<" + kString + u"," + kString +
                u" > const & __ptr64) __ptr64"},
        // Arrays of const elements, referred to or pointed at.
        TMicrosoftCase{u"?f@@YAXAEAY03$$CBD@Z", u"void __cdecl f(char const (& __ptr64)[4])"},
        TMicrosoftCase{u"?f@@YAXAEAY03$$CDD@Z",
                       u"void __cdecl f(char const volatile (& __ptr64)[4])"},
        TMicrosoftCase{u"?f@@YAXAEAY103$$CBVa@@@Z",
                       u"void __cdecl f(class a const (& __ptr64)[1][4])"},
        TMicrosoftCase{u"?f@@YAXQAY03$$CBD@Z", u"void __cdecl f(char const (* const)[4])"},
        TMicrosoftCase{u"?f@@YAAAY03$$CBDXZ", u"char const (&__cdecl f(void))[4]"},
        TMicrosoftCase{u"?x@@3PAY03$$CBDB", u"char const (* const x)[4]"},
        TMicrosoftCase{u"?f@?$a@PAY03$$CBD@@QAEXXZ",
                       u"public: void __thiscall a<char const (*)[4]>::f(void)"},
        // "?$": a template name and its arguments alone, class types with their kind.
        TMicrosoftCase{u"?$TSS0@?1??f@@YAXXZ@4HA", u"TSS0"},
        TMicrosoftCase{u"?$a@Vb@@H@ns@@3HA", u"a<class b,int>"},
        // Extern "C" functions without a signature, and their local statics.
        TMicrosoftCase{u"?f@@9", u"f"}, TMicrosoftCase{u"?x@?1??f@@9@4HA", u"int `f'::`2'::x"},
        TMicrosoftCase{u"?x@?1??f@a@@9@4HA", u"int `a::f'::`2'::x"},
        TMicrosoftCase{u"?x@?1??f@@9@4PEBDEB", u"char const * __ptr64 const __ptr64 `f'::`2'::x"},
        TMicrosoftCase{u"?x@?1??f@@9@4V?$a@H@@A", u"class a<int> `f'::`2'::x"}));

#ifndef _WIN32
// Well-formed names Wine's undecorator hands back (or misreads: the template's own name
// counted in a function template's signature); the Linux stand-in reads them.
INSTANTIATE_TEST_SUITE_P(
    StandIn, MicrosoftDeclarationTest,
    ::testing::Values(
        TMicrosoftCase{u"??__Ex@@YAXXZ", u"void __cdecl `dynamic initializer for 'x''(void)"},
        TMicrosoftCase{u"?f@@YQXXZ", u"void __vectorcall f(void)"},
        TMicrosoftCase{u"?f@@YAX$$T@Z", u"void __cdecl f(std::nullptr_t)"},
        TMicrosoftCase{u"?Do@<CrtImplementationDetails>@@YAXXZ",
                       u"void __cdecl <CrtImplementationDetails>::Do(void)"},
        TMicrosoftCase{
            u"??$conj@M@std@@YA?AV?$complex@M@1@AEBV21@@Z",
            u"class std::complex<float> __cdecl std::conj<float>(class std::complex<float> "
            u"const & __ptr64)"},
        TMicrosoftCase{
            u"??$getline@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@YAAEAV?$basic_istream@"
            u"DU?$char_traits@D@std@@@1@AEAV21@AEAV?$basic_string@DU?$char_traits@D@std@@V?$"
            u"allocator@D@2@@1@@Z",
            u"class std::basic_istream<char,struct std::char_traits<char> > & __ptr64 "
            u"__cdecl std::getline<char,struct std::char_traits<char>,class "
            u"std::allocator<char> >(class std::basic_istream<char,struct "
            u"std::char_traits<char> > & __ptr64,class std::basic_string<char,struct "
            u"std::char_traits<char>,class std::allocator<char> > & __ptr64)"},
        // C++/CX handles: the system's undecorator writes no sound text for them.
        TMicrosoftCase{u"??BType@Platform@@SA?AVTypeName@Interop@Xaml@UI@Windows@@P$AAV01@@Z",
                       u""}));
#endif

// Names whose reading grows exponentially with their length (back-referenced template names
// rendered inside one another) are refused and stay as they are. The first was found by
// fuzzing: LLVM's demangler alone spends seconds and a gigabyte on it.
TEST(MicrosoftNameTest, RunawayNamesStayUnchanged) {
  std::ifstream In(lintwell::testing::FixtureDirectory() / "slow-microsoft-name.bin",
                   std::ios::binary);
  const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  ASSERT_EQ(Bytes.size(), 3781u);
  // 252 bytes, nine times a template of nine times a template...: about 10^7 characters.
  std::string Nested = "V?$a@H@@";
  for (int Level = 0; Level < 7; ++Level) {
    std::string Inner = "V?$a@" + Nested;
    for (int I = 0; I < 9; ++I) Inner += "V1@";
    Nested = Inner + "@@";
  }
  std::vector<std::u16string> Names{platform::DecodeNameBytes(Bytes),
                                    u"?" + std::u16string(65535, u'a') + u"@@3HA"};
#ifndef _WIN32
  // The system's undecorator reads this one in full, slowly.
  Names.push_back(platform::DecodeNameBytes("?x@@3" + Nested + "A"));
#endif
  for (const std::u16string& Name : Names) {
    std::u16string Text;
    EXPECT_EQ(UnmangleSymbol(Name, Text), TNameMangling::nmNone);
    EXPECT_EQ(Text, Name);
    // The whole declaration too: no text, or the name handed back.
    const bool Read = UndecorateMicrosoftSymbol(Name, Text, 0);
    EXPECT_EQ(Read ? Text : Name, Name);
  }
}

// The Borland probe decides a name by its first character before converting it to bytes: the
// same as the first byte of the conversion, whatever the rest of the name holds (a lone
// surrogate sends a name through the code page, where a character it lacks becomes "?").
TEST(BorlandProbeTest, TheFirstCharacterDecidesAsTheFirstByteDoes) {
  for (const std::u16string& Name :
       {std::u16string(u""), std::u16string(u"?f@@YAXXZ"), std::u16string(u"@Unit@f$qqrv"),
        std::u16string(u"_f"), std::u16string(u"Zf"), std::u16string(u"1f"), std::u16string(u"$f"),
        std::u16string(u".f"), std::u16string(u"\u00E9f"), std::u16string(u"\u4E00f"),
        std::u16string{u'\u4E00', 0xD800}, std::u16string{u'?', 0xD800},
        std::u16string{u'a', 0xDC00}, std::u16string{u'@', 0xD800}, std::u16string{0xD800}}) {
    const TBorlandUnmangleResult Plain = ResultOfFirstByte(platform::EncodeNameBytes(Name));
    if (const std::optional<TBorlandUnmangleResult> Early = ResultOfFirstCharacter(Name)) {
      EXPECT_EQ(*Early, Plain);
    } else {
      EXPECT_TRUE(Plain == brMangled || (!Name.empty() && Name[0] >= 0x80));
    }
    std::u16string Text;
    const TBorlandUnmangleResult Result = UnmangleBorlandSymbol(Name, Text);
    if (Plain != brMangled) {
      EXPECT_EQ(Result, Plain);
    }
  }
}

// A name read once is answered from memory after: the same scheme and text as a fresh reading,
// for every scheme and for names that stay as they are; a memo that is full answers all the
// same, reading afresh.
TEST(RewriteMemoTest, RemembersWhatAFreshReadingGives) {
  const std::vector<std::u16string> Names{u"?Foo@Bar@@QAEXXZ",
                                          u"?f@@garbage",
                                          u"?long@@3JA",
                                          u"@Unit@TFoo@Bar$qqrv",
                                          u"@",
                                          u"_ZNSt6vectorIiSaIiEE9push_backERKi",
                                          u"_Zgarbage",
                                          u"_Z5caf\u00E9v",
                                          u"?caf\u00E9@@3HA",
                                          u"plain",
                                          u"",
                                          u"?$TSS0@?1??f@@YAXXZ@4HA"};
  for (const std::size_t Capacity : {TRewriteMemo::kDefaultCapacity, std::size_t{40}}) {
    TRewriteMemo Memo(Capacity);
    for (int Round = 0; Round < 2; ++Round) {
      for (const std::u16string& Name : Names) {
        std::u16string Fresh, Recalled;
        const TNameMangling Expected = UnmangleSymbolAfresh(Name, Fresh);
        EXPECT_EQ(Memo.Recall(Name, Recalled, &UnmangleSymbolAfresh), Expected);
        EXPECT_EQ(Recalled, Fresh);
        std::u16string Shared;
        EXPECT_EQ(UnmangleSymbol(Name, Shared), Expected);
        EXPECT_EQ(Shared, Fresh);
      }
    }
    EXPECT_LE(Memo.Held(), Capacity);
  }
}

// A fake undecorator module, to drive the binding through its states.
struct TFakeModule {
  static inline int Obtains = 0;
  static inline int Lookups = 0;
  static inline bool Available = false;
  static inline bool HasWide = true;
  static inline bool HasAnsi = true;
  static inline const char* Answer = "answer";

  static void Reset() {
    Obtains = Lookups = 0;
    Available = false;
    HasWide = HasAnsi = true;
    Answer = "answer";
  }
  static platform::TModuleHandle Obtain() {
    ++Obtains;
    return Available ? &Obtains : nullptr;
  }
  static std::uint32_t LINTWELL_UNDECORATOR_CALL Wide(const char16_t*, char16_t* Out,
                                                      std::uint32_t Length, std::uint32_t) {
    if (Answer == nullptr) return 0;
    std::uint32_t I = 0;
    for (; Answer[I] != 0 && I < Length; ++I) Out[I] = static_cast<char16_t>(Answer[I]);
    if (I < Length) Out[I] = 0;
    return I;
  }
  static std::uint32_t LINTWELL_UNDECORATOR_CALL Ansi(const char*, char* Out, std::uint32_t Length,
                                                      std::uint32_t) {
    if (Answer == nullptr) return 0;
    std::strncpy(Out, "ansi", Length);
    return 4;
  }
  static void* Lookup(platform::TModuleHandle, const char* Entry) {
    ++Lookups;
    if (std::strcmp(Entry, "UnDecorateSymbolNameW") == 0 && HasWide)
      return reinterpret_cast<void*>(&Wide);
    if (std::strcmp(Entry, "UnDecorateSymbolName") == 0 && HasAnsi)
      return reinterpret_cast<void*>(&Ansi);
    return nullptr;
  }
};

class UndecoratorBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { TFakeModule::Reset(); }
  TUndecoratorBinding Binding{&TFakeModule::Obtain, &TFakeModule::Lookup};
  std::u16string Text;
};

TEST_F(UndecoratorBindingTest, MissingModuleIsTriedAgainOnTheNextCall) {
  EXPECT_FALSE(Binding.Undecorate(u"?x", Text, 0));
  TFakeModule::Available = true;
  EXPECT_TRUE(Binding.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(Text, u"answer");
  EXPECT_TRUE(Binding.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(TFakeModule::Obtains, 2);
  EXPECT_EQ(TFakeModule::Lookups, 2);
}

TEST_F(UndecoratorBindingTest, FailedLookupsAreRememberedAndTheAnsiEntryStandsIn) {
  TFakeModule::Available = true;
  TFakeModule::HasWide = false;
  EXPECT_TRUE(Binding.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(Text, u"ansi");
  EXPECT_TRUE(Binding.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(TFakeModule::Lookups, 2);

  TUndecoratorBinding Empty{&TFakeModule::Obtain, &TFakeModule::Lookup};
  TFakeModule::HasAnsi = false;
  EXPECT_FALSE(Empty.Undecorate(u"?x", Text, 0));
  EXPECT_FALSE(Empty.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(TFakeModule::Lookups, 4);
}

TEST_F(UndecoratorBindingTest, WideRefusalIsFinalAndFullOrLongTextsAreHandled) {
  TFakeModule::Available = true;
  TFakeModule::Answer = nullptr;
  EXPECT_FALSE(Binding.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(Text, u"");
  TFakeModule::Answer = "long";
  EXPECT_TRUE(Binding.Undecorate(u"?long@@3JA", Text, 0));
  EXPECT_EQ(Text, u"?long@@3JA");
  // The name only fills a buffer of 512 characters; a whole declaration has 64 Ki.
  const std::string Long(600, 'z');
  TFakeModule::Answer = Long.c_str();
  EXPECT_FALSE(Binding.Undecorate(u"?x", Text, platform::kUndnameNameOnly));
  EXPECT_EQ(Text, u"");
  EXPECT_TRUE(Binding.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(Text, std::u16string(600, u'z'));
  const std::string Full(65535, 'z');
  TFakeModule::Answer = Full.c_str();
  EXPECT_FALSE(Binding.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(Text, u"");
}

// A declaration is asked for with the small buffer first and again with the large one only
// when that fails: the same text as the large buffer alone gives, for every kind of name.
TEST(UndecoratorBufferTest, SmallBufferFirstGivesWhatTheLargeBufferGives) {
  TUndecoratorBinding Binding(&platform::ObtainUndecoratorModule,
                              &platform::LookupUndecoratorEntry);
  const std::u16string Pair =
      u"??0?$pair@V?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@V12@@std@@QEAA@"
      u"AEBU01@@Z";
  for (const std::u16string& Name :
       {std::u16string(u"?Foo@Bar@@QAEXXZ"), Pair, std::u16string(u"?f@@garbage"),
        std::u16string(u"?long@@3JA"), u"?" + std::u16string(507, u'a') + u"@@3HA",
        u"?" + std::u16string(3000, u'a') + u"@@3HA"}) {
    std::u16string Fast, Plain;
    const bool FastRead = Binding.Undecorate(Name, Fast, 0);
    EXPECT_EQ(Binding.UndecorateWithin(Name, Plain, 0, 64 * 1024), FastRead);
    EXPECT_EQ(Fast, Plain);
  }
}

}  // namespace
}  // namespace lintwell::names
