#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reader/BorlandUnmangler.h"
#include "reader/MsvcUndecorator.h"
#include "reader/NameText.h"
#include "reader/Unmangle.h"
#include "tests/support/TempFile.h"

namespace lintwell::reader {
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
  if (C.Result == brMsvcDecorated) return;  // the Microsoft cases below go on from here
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
        TBorlandCase{u"?Foo@Bar@@QAEXXZ", brMsvcDecorated, u""}));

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

struct TMsvcCase {
  std::u16string Name;
  std::u16string Text;  // empty: not undecorated, the name stays as it is
};

class MicrosoftNameTest : public ::testing::TestWithParam<TMsvcCase> {};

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
        TMsvcCase{u"?Foo@Bar@@QAEXXZ", u"Bar::Foo"}, TMsvcCase{u"??0Foo@@QAE@XZ", u"Foo::Foo"},
        TMsvcCase{u"??1Foo@@QAE@XZ", u"Foo::~Foo"},
        TMsvcCase{u"??4Foo@@QAEAAV0@ABV0@@Z", u"Foo::operator="},
        TMsvcCase{u"??_7Foo@@6B@", u"Foo::`vftable'"},
        TMsvcCase{u"??_7Foo@@6BBar@@@", u"Foo::`vftable'"}, TMsvcCase{u"?x@@3HA", u"x"},
        TMsvcCase{u"??$max@H@std@@YAHHH@Z", u"std::max<int>"},
        TMsvcCase{u"??2@YAPAXI@Z", u"operator new"},
        TMsvcCase{u"??8Foo@@QBE_NABV0@@Z", u"Foo::operator=="},
        TMsvcCase{u"??5Foo@@QAEAAV0@H@Z", u"Foo::operator>>"},
        TMsvcCase{u"??BFoo@@QBEHXZ", u"Foo::operator int"},
        TMsvcCase{u"?bar@baz@qux@@YAHPBD@Z", u"qux::baz::bar"},
        TMsvcCase{u"?get@?$vector@HV?$allocator@H@std@@@std@@QBEHH@Z",
                  u"std::vector<int,std::allocator<int> >::get"},
        TMsvcCase{u"??_C@_05CJBACGMB@hello?$AA@", u"`string'"},
        TMsvcCase{u"??_FFoo@@QAEXXZ", u"Foo::`default constructor closure'"},
        TMsvcCase{u"??_DFoo@@QAEXXZ", u"Foo::`vbase destructor'"},
        TMsvcCase{u"??_EFoo@@UAEPAXI@Z", u"Foo::`vector deleting destructor'"},
        TMsvcCase{u"??_GFoo@@UAEPAXI@Z", u"Foo::`scalar deleting destructor'"},
        TMsvcCase{u"??_8strstream@@7Bistream@@@", u"strstream::`vbtable'"},
        TMsvcCase{u"??Bios_base@std@@QEBAPEAXXZ", u"std::ios_base::operator void * __ptr64"},
        TMsvcCase{u"??Ba@@QAEPBDXZ", u"a::operator char const * "},
        TMsvcCase{u"??1?$vector@PEAUnapi_value__@@V?$allocator@PEAUnapi_value__@@@std@@@std@@QEAA@"
                  u"XZ",
                  u"std::vector<napi_value__ * __ptr64,std::allocator<napi_value__ * __ptr64> >::"
                  u"~vector<napi_value__ * __ptr64,std::allocator<napi_value__ * __ptr64> >"},
        TMsvcCase{u"??A?$CDynamicArray@PAUSEnumBinContext@@PAPAU1@@@QAEAAPAUSEnumBinContext@@I@Z",
                  u"CDynamicArray<SEnumBinContext *,SEnumBinContext * *>::operator[]"},
        // C++/CX handles ("P$AA").
        TMsvcCase{u"??BType@Platform@@SA?AVTypeName@Interop@Xaml@UI@Windows@@P$AAV01@@Z",
                  u"Platform::Type::operator Windows::UI::Xaml::Interop::TypeName"},
        TMsvcCase{u"??0?$a@H@@QAE@XZ", u"a<int>::a<int>"},
        TMsvcCase{u"??$?0H@a@@QAE@H@Z", u"a::a<int>"},
        // Operators that are templates, with back-referenced arguments.
        TMsvcCase{u"??$?6DU?$char_traits@D@std@@@std@@YAAEAV?$basic_ostream@DU?$char_traits@D@std@@"
                  u"@0@AEAV10@PEBD@Z",
                  u"std::operator<<<char,std::char_traits<char> >"},
        // A function template counts among the names its signature refers back to.
        TMsvcCase{u"??$getline@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@YAAEAV?$basic_istream@"
                  u"DU?$char_traits@D@std@@@1@AEAV21@AEAV?$basic_string@DU?$char_traits@D@std@@V?$"
                  u"allocator@D@2@@1@@Z",
                  u"std::getline<char,std::char_traits<char>,std::allocator<char> >"},
        // A local static: the function it belongs to by its name only.
        TMsvcCase{
            u"?_C@?1??_Nullstr@?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@"
            u"CAPEBDXZ@4DB",
            u"`std::basic_string<char,std::char_traits<char>,std::allocator<char> >::_Nullstr'"
            u"::`2'::_C"},
        // Types inside template arguments.
        TMsvcCase{u"?f@?$a@PEAPEAD$$QAH$$CBH@@QEAAXXZ",
                  u"a<char * __ptr64 * __ptr64,int &&,int const>::f"},
        TMsvcCase{
            u"?f@?$a@P6AXHD@Z$$A6AXXZP8b@@AEXXZ@@QAEXXZ",
            u"a<void (__cdecl*)(int,char),void __cdecl(void),void (__thiscall b::*)(void)>::f"},
        TMsvcCase{u"?f@?$a@P8b@@BEXXZP8b@@EBAXXZP8b@@EAAXXZ@@QAEXXZ",
                  u"a<void (__thiscall b::*)(void)const ,void (__cdecl b::*)(void)const __ptr64,"
                  u"void (__cdecl b::*)(void) __ptr64>::f"},
        TMsvcCase{u"?f@?$a@PAY02HQAHPDH$0?0$0BA@W4e@@@@QAEXXZ",
                  u"a<int (*)[3],int * const,int const volatile *,-1,16,e>::f"},
        // A back-referenced template argument is written as its first use, without the class
        // keyword LLVM's own text of it holds.
        TMsvcCase{u"??_7?$a@Ub@@U?$c@Ud@@@@U2@@@6B@", u"a<b,c<d>,c<d> >::`vftable'"},
        TMsvcCase{u"??_7?$js_function_t@XUjs_receiver_t@@U?$js_typedarray_span_of_t@Usn_crypto_"
                  u"stream_chacha20_xor_state@@$00@@U?$js_typedarray_span_t@Ujs_typedarray_element_"
                  u"any@@@@U3@@@6B@",
                  u"js_function_t<void,js_receiver_t,js_typedarray_span_of_t<sn_crypto_stream_"
                  u"chacha20_xor_state,1>,js_typedarray_span_t<js_typedarray_element_any>,js_"
                  u"typedarray_span_t<js_typedarray_element_any> >::`vftable'"},
        // RTTI descriptors.
        TMsvcCase{u"??_R0?AVFoo@@@8", u"Foo `RTTI Type Descriptor'"},
        TMsvcCase{u"??_R0PEAVFoo@@@8", u"Foo * __ptr64 `RTTI Type Descriptor'"},
        TMsvcCase{u"??_R1A@?0A@EA@Foo@@8", u"Foo::`RTTI Base Class Descriptor at (0,-1,0,64)'"},
        TMsvcCase{u"??_R4Foo@@6B@", u"Foo::`RTTI Complete Object Locator'"},
        // Bytes after the symbol are ignored.
        TMsvcCase{u"?a@@3HAextra", u"a"},
        // "long" would lose the name: the name itself is shown.
        TMsvcCase{u"?long@@3JA", u"?long@@3JA"}, TMsvcCase{u"_imp__CreateFileW@28", u""},
        TMsvcCase{u"plainCname", u""},
        // An undecorated text longer than the buffer is a failure, not a cut.
        TMsvcCase{u"?" + std::u16string(600, u'a') + u"@@3HA", u""},
        TMsvcCase{u"?" + std::u16string(500, u'a') + u"@@3HA", std::u16string(500, u'a')}));

#ifndef _WIN32
// Names the Windows undecorator under Wine hands back unchanged, though they are well formed:
// function templates whose signature counts their own name, anonymous namespaces, dynamic
// initializers, "<" in a name. The Linux stand-in reads them.
INSTANTIATE_TEST_SUITE_P(
    StandIn, MicrosoftNameTest,
    ::testing::Values(
        TMsvcCase{u"??$conj@M@std@@YA?AV?$complex@M@1@AEBV21@@Z", u"std::conj<float>"},
        TMsvcCase{u"?f@?A0x12345678@@YAXXZ", u"`anonymous namespace'::f"},
        TMsvcCase{u"??__Ex@@YAXXZ", u"`dynamic initializer for 'x''"},
        TMsvcCase{u"?Do@<CrtImplementationDetails>@@YAXXZ", u"<CrtImplementationDetails>::Do"},
        // Names it refuses: Wine's undecorator hands them back, the same text.
        TMsvcCase{u"?", u""}, TMsvcCase{u"??", u""}, TMsvcCase{u"?f@@garbage", u""}));
#endif

// The whole declaration, as the undecorator writes it without flags; an empty text: it gives
// none, and the name is shown as it is.
class MicrosoftDeclarationTest : public ::testing::TestWithParam<TMsvcCase> {};

TEST_P(MicrosoftDeclarationTest, IsWrittenAsTheSystemWritesIt) {
  std::u16string Text;
  const bool Read = UndecorateMsvcSymbol(GetParam().Name, Text, 0);
  // The system's undecorator hands back a name it cannot read; the stand-in gives no text.
  const std::u16string Shown = Read ? Text : GetParam().Name;
  EXPECT_EQ(Shown, GetParam().Text.empty() ? GetParam().Name : GetParam().Text);
}

// Checked against the Windows build under Wine.
INSTANTIATE_TEST_SUITE_P(
    Cases, MicrosoftDeclarationTest,
    ::testing::Values(
        // Members: access, static and virtual, this-qualifiers, special members.
        TMsvcCase{u"?Foo@Bar@@QAEXXZ", u"public: void __thiscall Bar::Foo(void)"},
        TMsvcCase{u"??0a@@QAE@XZ", u"public: __thiscall a::a(void)"},
        TMsvcCase{u"??1a@@UAE@XZ", u"public: virtual __thiscall a::~a(void)"},
        TMsvcCase{u"??4a@@QAEAAV0@ABV0@@Z",
                  u"public: class a & __thiscall a::operator=(class a const &)"},
        TMsvcCase{u"??4a@@QAE@XZ", u"public: void __thiscall a::operator=(void)"},
        TMsvcCase{u"??Ba@@QAEPBDXZ", u"public: __thiscall a::operator char const * (void)"},
        TMsvcCase{u"??Ba@@QEBAPEBDXZ",
                  u"public: __cdecl a::operator char const * __ptr64 (void)const __ptr64"},
        TMsvcCase{u"?f@a@@SAXXZ", u"public: static void __cdecl a::f(void)"},
        TMsvcCase{u"?f@a@@MAEXXZ", u"protected: virtual void __thiscall a::f(void)"},
        TMsvcCase{u"?f@a@@CAXXZ", u"private: static void __cdecl a::f(void)"},
        TMsvcCase{u"?f@a@@QDEXXZ", u"public: void __thiscall a::f(void)const volatile "},
        TMsvcCase{u"?f@a@@QEGBAXXZ", u"public: void __cdecl a::f(void)const __ptr64& "},
        TMsvcCase{u"?f@a@@QEHAAXXZ", u"public: void __cdecl a::f(void) __ptr64&& "},
        TMsvcCase{u"??_Ea@@UAEPAXI@Z",
                  u"public: virtual void * __thiscall a::`vector deleting destructor'(unsigned "
                  u"int)"},
        TMsvcCase{u"??_Ma@@YGXPAXIHP6EX0@Z@Z",
                  u"void __stdcall a::`eh vector destructor iterator'(void *,unsigned int,int,"
                  u"void (__thiscall*)(void *))"},
        // Calling conventions, parameters and types.
        TMsvcCase{u"??2@YAPEAX_K@Z", u"void * __ptr64 __cdecl operator new(unsigned __int64)"},
        TMsvcCase{u"?f@@YGXXZ", u"void __stdcall f(void)"},
        TMsvcCase{u"?f@@YIXXZ", u"void __fastcall f(void)"},
        TMsvcCase{u"?f@@YAXHZZ", u"void __cdecl f(int,...)"},
        TMsvcCase{u"?f@@YAXZZ", u"void __cdecl f(...)"},
        TMsvcCase{u"?f@@YAX_N_J_K_W_S_U@Z",
                  u"void __cdecl f(bool,__int64,unsigned __int64,wchar_t,char16_t,char32_t)"},
        TMsvcCase{u"?f@@YAXW4e@@Tu@@PAUa@@@Z", u"void __cdecl f(enum e,union u,struct a *)"},
        TMsvcCase{u"?f@@YA?BVa@@XZ", u"class a const __cdecl f(void)"},
        TMsvcCase{u"?f@@YAX$$QAH@Z", u"void __cdecl f(int &&)"},
        TMsvcCase{u"?f@@YAXPEBQEAH@Z", u"void __cdecl f(int * __ptr64 const * __ptr64)"},
        TMsvcCase{u"?f@@YAXQEIAH@Z", u"void __cdecl f(int * __ptr64 __restrict const)"},
        TMsvcCase{u"?f@@YAXPFAH@Z", u"void __cdecl f(int __unaligned *)"},
        // Pointers to functions, arrays and members, as parameters and return types.
        TMsvcCase{u"?signal@@YAP6AXH@ZHP6AXH@Z@Z",
                  u"void (__cdecl*__cdecl signal(int,void (__cdecl*)(int)))(int)"},
        TMsvcCase{u"?f@@YAXP8a@@AEXXZ@Z", u"void __cdecl f(void (__thiscall a::*)(void))"},
        TMsvcCase{u"?f@@YAXPAP6AXXZ@Z", u"void __cdecl f(void (__cdecl**)(void))"},
        TMsvcCase{u"?f@@YAXAAY02H@Z", u"void __cdecl f(int (&)[3])"},
        TMsvcCase{u"?f@@YAAEAY02HXZ", u"int (& __ptr64__cdecl f(void))[3]"},
        TMsvcCase{u"?f@@YAPQa@@HXZ", u"int a::* __cdecl f(void)"},
        // Data: a pointer's own const comes from the symbol, not from its type.
        TMsvcCase{u"?x@@3HB", u"int const x"}, TMsvcCase{u"?x@a@@0HA", u"private: static int a::x"},
        TMsvcCase{u"?x@@3QAHA", u"int * x"}, TMsvcCase{u"?x@@3PBDB", u"char const * const x"},
        TMsvcCase{u"?x@@3PADB", u"char * const x"}, TMsvcCase{u"?x@@3PBDA", u"char const * x"},
        TMsvcCase{u"?x@@3PEBDEB", u"char const * __ptr64 const __ptr64 x"},
        TMsvcCase{u"?_Clocptr@_Locimp@locale@std@@0PEAV123@EA",
                  u"private: static class std::locale::_Locimp * __ptr64 __ptr64 "
                  u"std::locale::_Locimp::_Clocptr"},
        // "E" ends the type here (unsigned char), not a __ptr64 of the symbol's.
        TMsvcCase{u"?_Byte_reverse_table@details@Concurrency@@3QBEB",
                  u"unsigned char const * const Concurrency::details::_Byte_reverse_table"},
        TMsvcCase{u"?x@@3P6AXXZEA", u"void (__cdecl* __ptr64 x)(void)"},
        TMsvcCase{u"?x@@3PAP6AXXZA", u"void (__cdecl** x)(void)"},
        TMsvcCase{u"?x@@3PAY02HA", u"int (* x)[3]"}, TMsvcCase{u"?x@@3PQa@@HQ1@", u"int a::* x"},
        TMsvcCase{u"?x@@3AAHA", u"int & x"},
        // Tables, descriptors, strings, thunks.
        TMsvcCase{u"??_7a@@6B@", u"const a::`vftable'"},
        TMsvcCase{u"??_7a@@6Bb@@@", u"const a::`vftable'{for `b'}"},
        TMsvcCase{u"??_8?$basic_fstream@DU?$char_traits@D@std@@@std@@7B?$basic_istream@DU?$char_"
                  u"traits@D@std@@@1@@",
                  u"const std::basic_fstream<char,struct std::char_traits<char> >::`vbtable'{for "
                  u"`std::basic_istream<char,struct std::char_traits<char> >'}"},
        TMsvcCase{u"??_R4Foo@@6B@", u"const Foo::`RTTI Complete Object Locator'"},
        TMsvcCase{u"??_R0PEAVFoo@@@8", u"class Foo * __ptr64 `RTTI Type Descriptor'"},
        TMsvcCase{u"??_R1A@?0A@EA@Foo@@8", u"Foo::`RTTI Base Class Descriptor at (0,-1,0,64)'"},
        TMsvcCase{u"??_R2Foo@@8", u"Foo::`RTTI Base Class Array'"},
        TMsvcCase{u"??_C@_05CJBACGMB@hello?$AA@", u"`string'"},
        TMsvcCase{u"?f@a@@W7AEXXZ",
                  u"[thunk]:public: virtual void __thiscall a::f`adjustor{8}' (void)"},
        TMsvcCase{u"?f@a@@$4PPPPPPPM@A@AEXXZ",
                  u"[thunk]:public: virtual void __thiscall a::f`vtordisp{4294967292,0}' (void)"},
        TMsvcCase{u"?f@a@@$R4BA@PPPPPPPM@A@A@AEXXZ",
                  u"[thunk]:public: virtual void __thiscall a::f`vtordispex{16,4294967292,0,0}' "
                  u"(void)"},
        TMsvcCase{u"??_9a@@$BA@AE", u"[thunk]: __thiscall a::`vcall'{0,{flat}}' }'"},
        // Templates: class keywords inside their arguments, back-references written as their
        // first use, also when that use is written later (the name, after the return type) or
        // earlier (a parameter's, before the return type).
        TMsvcCase{u"??_7?$a@Ub@@U?$c@Ud@@@@U2@@@6B@",
                  u"const a<struct b,struct c<struct d>,struct c<struct d> >::`vftable'"},
        TMsvcCase{u"?f@?$a@P6AXHD@Z$$A6AXXZP8b@@AEXXZ@@QAEXXZ",
                  u"public: void __thiscall a<void (__cdecl*)(int,char),void __cdecl(void),void "
                  u"(__thiscall b::*)(void)>::f(void)"},
        TMsvcCase{u"?assign@?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@QAEAAV12@"
                  u"PBG0@Z",
                  u"public: class std::basic_string<unsigned short,struct std::char_traits<"
                  u"unsigned short>,class std::allocator<unsigned short> > & __thiscall "
                  u"std::basic_string<unsigned short,struct std::char_traits<unsigned short>,"
                  u"class std::allocator<unsigned short> >::assign(unsigned short const *,"
                  u"unsigned short const *)"},
        TMsvcCase{u"??$?5DU?$char_traits@D@std@@@std@@YAAEAV?$basic_istream@DU?$char_traits@D@std@"
                  u"@@0@AEAV10@AEAC@Z",
                  u"class std::basic_istream<char,struct std::char_traits<char> > & __ptr64 "
                  u"__cdecl std::operator>><char,struct std::char_traits<char> >(class "
                  u"std::basic_istream<char,struct std::char_traits<char> > & __ptr64,signed char "
                  u"& __ptr64)"},
        TMsvcCase{u"??$getline@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@YAAEAV?$basic_istream@"
                  u"DU?$char_traits@D@std@@@0@AEAV10@AEAV?$basic_string@DU?$char_traits@D@std@@V?$"
                  u"allocator@D@2@@0@@Z",
                  u"class std::basic_istream<char,struct std::char_traits<char> > & __ptr64 "
                  u"__cdecl std::getline<char,struct std::char_traits<char>,class "
                  u"std::allocator<char> >(class std::basic_istream<char,struct "
                  u"std::char_traits<char> > & __ptr64,class std::basic_string<char,struct "
                  u"std::char_traits<char>,class std::allocator<char> > & __ptr64)"},
        // Local statics: their function in full. Its back-references count the static's own
        // name first ("23" is std::basic_filebuf<...>, "1" std).
        TMsvcCase{u"?x@?1??f@a@@QAEXXZ@4HA", u"int `public: void __thiscall a::f(void)'::`2'::x"},
        TMsvcCase{u"?_C@?1??_Nullstr@?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@"
                  u"CAPEBDXZ@4DB",
                  u"char const `private: static char const * __ptr64 __cdecl "
                  u"std::basic_string<char,struct std::char_traits<char>,class "
                  u"std::allocator<char> >::_Nullstr(void)'::`2'::_C"},
        TMsvcCase{u"?_Stinit@?1??_Init@?$basic_filebuf@DU?$char_traits@D@std@@@std@@IEAAXPEAU_"
                  u"iobuf@@W4_Initfl@23@@Z@4HA",
                  u"int `protected: void __cdecl std::basic_filebuf<char,struct "
                  u"std::char_traits<char> >::_Init(struct _iobuf * __ptr64,enum "
                  u"std::basic_filebuf<char,struct std::char_traits<char> >::_Initfl) "
                  u"__ptr64'::`2'::_Stinit"},
        TMsvcCase{u"?_R2@?BN@???$_Fabs@N@std@@YANABV?$complex@N@1@PAH@Z@4NB",
                  u"double const `double __cdecl std::_Fabs<double>(class std::complex<double> "
                  u"const &,int *)'::`29'::_R2"},
        // Bytes after the symbol are ignored; names it does not read stay as they are.
        TMsvcCase{u"?x@@3HAextra", u"int x"}, TMsvcCase{u"?f@@$$J0YAXXZ", u""},
        TMsvcCase{u"?f@@garbage", u""},
        TMsvcCase{u"?ThrowModuleLoadException@<CrtImplementationDetails>@@YAXP$AAVString@System@"
                  u"@@Z",
                  u""},
        // A text that fills the buffer to its last character may have been cut: none.
        TMsvcCase{u"?" + std::u16string(506, u'a') + u"@@3HA", u"int " + std::u16string(506, u'a')},
        TMsvcCase{u"?" + std::u16string(507, u'a') + u"@@3HA", u""}));

#ifndef _WIN32
// Well-formed names Wine's undecorator hands back (or misreads: the template's own name
// counted in a function template's signature); the Linux stand-in reads them.
INSTANTIATE_TEST_SUITE_P(
    StandIn, MicrosoftDeclarationTest,
    ::testing::Values(
        TMsvcCase{u"??__Ex@@YAXXZ", u"void __cdecl `dynamic initializer for 'x''(void)"},
        TMsvcCase{u"?f@@YQXXZ", u"void __vectorcall f(void)"},
        TMsvcCase{u"?f@@YAX$$T@Z", u"void __cdecl f(std::nullptr_t)"},
        TMsvcCase{u"?Do@<CrtImplementationDetails>@@YAXXZ",
                  u"void __cdecl <CrtImplementationDetails>::Do(void)"},
        TMsvcCase{u"??$conj@M@std@@YA?AV?$complex@M@1@AEBV21@@Z",
                  u"class std::complex<float> __cdecl std::conj<float>(class std::complex<float> "
                  u"const & __ptr64)"},
        TMsvcCase{u"??$getline@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@YAAEAV?$basic_istream@"
                  u"DU?$char_traits@D@std@@@1@AEAV21@AEAV?$basic_string@DU?$char_traits@D@std@@V?$"
                  u"allocator@D@2@@1@@Z",
                  u"class std::basic_istream<char,struct std::char_traits<char> > & __ptr64 "
                  u"__cdecl std::getline<char,struct std::char_traits<char>,class "
                  u"std::allocator<char> >(class std::basic_istream<char,struct "
                  u"std::char_traits<char> > & __ptr64,class std::basic_string<char,struct "
                  u"std::char_traits<char>,class std::allocator<char> > & __ptr64)"},
        // C++/CX handles: the system's undecorator writes no sound text for them.
        TMsvcCase{u"??BType@Platform@@SA?AVTypeName@Interop@Xaml@UI@Windows@@P$AAV01@@Z", u""}));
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
  std::vector<std::u16string> Names{DecodeNameBytes(Bytes),
                                    u"?" + std::u16string(65535, u'a') + u"@@3HA"};
#ifndef _WIN32
  // The system's undecorator reads this one in full, slowly.
  Names.push_back(DecodeNameBytes("?x@@3" + Nested + "A"));
#endif
  for (const std::u16string& Name : Names) {
    std::u16string Text;
    EXPECT_EQ(UnmangleSymbol(Name, Text), TNameMangling::nmNone);
    EXPECT_EQ(Text, Name);
    // The whole declaration too: no text, or the name handed back.
    const bool Read = UndecorateMsvcSymbol(Name, Text, 0);
    EXPECT_EQ(Read ? Text : Name, Name);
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
  const std::string Full(600, 'z');
  TFakeModule::Answer = Full.c_str();
  EXPECT_FALSE(Binding.Undecorate(u"?x", Text, 0));
  EXPECT_EQ(Text, u"");
}

}  // namespace
}  // namespace lintwell::reader
