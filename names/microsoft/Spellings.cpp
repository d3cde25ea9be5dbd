/*
 * Turns LLVM's enum values for operators, primitive types and calling conventions into fixed text.
 * Each function is a single switch without state, and its result views a string literal, so it
 * stays valid for the whole run. A value without a spelling gives an empty view rather than an
 * error. The switches have no default label, which lets a compiler that warns about unhandled
 * enumerators point out a new one.
 */
#include "names/microsoft/Spellings.h"

namespace lintwell::names::microsoft {

namespace ms = llvm::ms_demangle;

// The Windows spelling of each operator and special member, by LLVM's kind.
std::string_view IntrinsicName(ms::IntrinsicFunctionKind Kind) {
  using enum ms::IntrinsicFunctionKind;
  // The enumerators are brought in per function because None is also a calling convention; at
  // namespace scope the two would clash.
  switch (Kind) {
    case New:
      return "operator new";
    case Delete:
      return "operator delete";
    case Assign:
      return "operator=";
    case RightShift:
      return "operator>>";
    case LeftShift:
      return "operator<<";
    case LogicalNot:
      return "operator!";
    case Equals:
      return "operator==";
    case NotEquals:
      return "operator!=";
    case ArraySubscript:
      return "operator[]";
    // Easily mixed up: Pointer is the arrow, Dereference the star, and MemberPointer, further
    // down, the arrow with a star.
    case Pointer:
      return "operator->";
    // Also the multiplication operator: the decorated form has one code for both, and only the
    // parameters tell them apart. The same goes for the unary and binary forms of "-", "+" and
    // "&".
    case Dereference:
      return "operator*";
    case Increment:
      return "operator++";
    case Decrement:
      return "operator--";
    case Minus:
      return "operator-";
    case Plus:
      return "operator+";
    case BitwiseAnd:
      return "operator&";
    case MemberPointer:
      return "operator->*";
    case Divide:
      return "operator/";
    case Modulus:
      return "operator%";
    case LessThan:
      return "operator<";
    case LessThanEqual:
      return "operator<=";
    case GreaterThan:
      return "operator>";
    case GreaterThanEqual:
      return "operator>=";
    case Comma:
      return "operator,";
    case Parens:
      return "operator()";
    case BitwiseNot:
      return "operator~";
    case BitwiseXor:
      return "operator^";
    case BitwiseOr:
      return "operator|";
    case LogicalAnd:
      return "operator&&";
    case LogicalOr:
      return "operator||";
    case TimesEqual:
      return "operator*=";
    case PlusEqual:
      return "operator+=";
    case MinusEqual:
      return "operator-=";
    case DivEqual:
      return "operator/=";
    case ModEqual:
      return "operator%=";
    case RshEqual:
      return "operator>>=";
    case LshEqual:
      return "operator<<=";
    case BitwiseAndEqual:
      return "operator&=";
    case BitwiseOrEqual:
      return "operator|=";
    case BitwiseXorEqual:
      return "operator^=";
    // Members the compiler makes have no spelling in source. The backquote and the closing quote
    // are part of their text and keep them apart from ordinary identifiers.
    case VbaseDtor:
      return "`vbase destructor'";
    case VecDelDtor:
      return "`vector deleting destructor'";
    case DefaultCtorClosure:
      return "`default constructor closure'";
    case ScalarDelDtor:
      return "`scalar deleting destructor'";
    case VecCtorIter:
      return "`vector constructor iterator'";
    case VecDtorIter:
      return "`vector destructor iterator'";
    case VecVbaseCtorIter:
      return "`vector vbase constructor iterator'";
    case VdispMap:
      return "`virtual displacement map'";
    case EHVecCtorIter:
      return "`eh vector constructor iterator'";
    case EHVecDtorIter:
      return "`eh vector destructor iterator'";
    case EHVecVbaseCtorIter:
      return "`eh vector vbase constructor iterator'";
    case CopyCtorClosure:
      return "`copy constructor closure'";
    case LocalVftableCtorClosure:
      return "`local vftable constructor closure'";
    // Ordinary operators again, so no quotes; the brackets belong to the name and follow it
    // without a space.
    case ArrayNew:
      return "operator new[]";
    case ArrayDelete:
      return "operator delete[]";
    case ManVectorCtorIter:
      return "`managed vector constructor iterator'";
    case ManVectorDtorIter:
      return "`managed vector destructor iterator'";
    case EHVectorCopyCtorIter:
      return "`eh vector copy constructor iterator'";
    case EHVectorVbaseCopyCtorIter:
      return "`eh vector vbase copy constructor iterator'";
    case VectorCopyCtorIter:
      return "`vector copy constructor iterator'";
    case VectorVbaseCopyCtorIter:
      return "`vector vbase copy constructor iterator'";
    case ManVectorVbaseCopyCtorIter:
      return "`managed vector vbase copy constructor iterator'";
    case CoAwait:
      return "operator co_await";
    case Spaceship:
      return "operator<=>";
    // Neither is an operator. They are listed instead of left to a default label, so that the
    // switch stays complete.
    case None:
    case MaxIntrinsic:
      break;
  }
  // Also catches a value outside the enumerators; running off the end of the function would be
  // undefined.
  return {};
}

// Every listed kind returns a text, so the empty result is left for values that are not listed.
std::string_view PrimitiveName(ms::PrimitiveKind Kind) {
  using enum ms::PrimitiveKind;
  switch (Kind) {
    case Void:
      return "void";
    case Bool:
      return "bool";
    // Plain char is a type of its own in C++, whatever its sign, so it is never written as one of
    // the two below.
    case Char:
      return "char";
    case Schar:
      return "signed char";
    case Uchar:
      return "unsigned char";
    case Char8:
      return "char8_t";
    case Char16:
      return "char16_t";
    case Char32:
      return "char32_t";
    case Short:
      return "short";
    case Ushort:
      return "unsigned short";
    case Int:
      return "int";
    case Uint:
      return "unsigned int";
    // As wide as int on Windows but a distinct type, so the two must not share a spelling.
    case Long:
      return "long";
    case Ulong:
      return "unsigned long";
    // Microsoft's compiler treats long long as this same type, so a long long in source comes out
    // as "__int64".
    case Int64:
      return "__int64";
    case Uint64:
      return "unsigned __int64";
    // The built-in type only: where wchar_t is a typedef, the symbol holds unsigned short and is
    // written so.
    case Wchar:
      return "wchar_t";
    case Float:
      return "float";
    case Double:
      return "double";
    case Ldouble:
      return "long double";
    // The one spelling here with a scope, since the type has no keyword.
    case Nullptr:
      return "std::nullptr_t";
  }
  return {};
}

// The text has no trailing space; Function in DeclarationPrinter.cpp writes one after it, even
// when the text is empty.
std::string_view CallingConventionName(ms::CallingConv Convention) {
  using enum ms::CallingConv;
  switch (Convention) {
    case Cdecl:
      return "__cdecl";
    case Pascal:
      return "__pascal";
    case Thiscall:
      return "__thiscall";
    case Stdcall:
      return "__stdcall";
    case Fastcall:
      return "__fastcall";
    case Clrcall:
      return "__clrcall";
    case Eabi:
      return "__eabi";
    case Vectorcall:
      return "__vectorcall";
    case Regcall:
      return "__regcall";
    // Clang spells the Swift conventions as attributes, not as keywords like the ones above.
    case Swift:
      return "__attribute__((__swiftcall__))";
    case SwiftAsync:
      return "__attribute__((__swiftasynccall__))";
    case None:
      break;
  }
  return {};
}

}  // namespace lintwell::names::microsoft
