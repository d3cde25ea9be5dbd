/*
 * Decides whether a stored function name answers a search, so that a search for MessageBox also
 * finds MessageBoxA and MessageBoxW. The whole name is compared first; if that fails, one trailing
 * A or W is taken off the stored name and the comparison is repeated. The searched name is never
 * shortened. Case folding, when asked for, touches ASCII letters alone, so the answer does not
 * depend on a locale.
 */
#include "reader/SmartNames.h"

#include <array>
#include <utility>

namespace lintwell::reader {

namespace {

// Characters that may stand inside an identifier: the name characters of XML 1.1 within the
// Basic Multilingual Plane, less ":", "-" and ".". Surrogates are none of them.
constexpr std::array<std::pair<char16_t, char16_t>, 16> kIdentifierRanges = {{
    {0x30, 0x39},
    {0x41, 0x5A},
    {0x5F, 0x5F},
    {0x61, 0x7A},
    {0xB7, 0xB7},
    {0xC0, 0xD6},
    {0xD8, 0xF6},
    {0xF8, 0x37D},
    {0x37F, 0x1FFF},
    {0x200C, 0x200D},
    {0x203F, 0x2040},
    {0x2070, 0x218F},
    {0x2C00, 0x2FEF},
    {0x3001, 0xD7FF},
    {0xF900, 0xFDCF},
    {0xFDF0, 0xFFFD},
}};

bool IsIdentifierChar(char16_t C) {
  for (const auto& [Low, High] : kIdentifierRanges) {
    if (C >= Low && C <= High) {
      return true;
    }
  }
  return false;
}

char16_t AsciiUpper(char16_t C) {
  return (C >= u'a' && C <= u'z') ? static_cast<char16_t>(C - 32) : C;
}

bool Same(std::u16string_view X, std::u16string_view CompareName, TSmartCompOptions Options) {
  return Options.Contains(TSmartCompOption::scIgnoreCase) ? SameTextAscii(X, CompareName)
                                                          : X == CompareName;
}

}  // namespace

bool SameTextAscii(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) {
    return false;
  }
  for (std::size_t I = 0; I < A.size(); ++I) {
    if (AsciiUpper(A[I]) != AsciiUpper(B[I])) {
      return false;
    }
  }
  return true;
}

std::u16string_view StripAnsiWideSuffix(std::u16string_view FunctionName) {
  const std::size_t N = FunctionName.size();
  // The character before the suffix must belong to an identifier, so "A" alone and "?A" stay
  // whole. At most one letter goes: "FooAW" gives "FooA".
  if (N >= 2 && (FunctionName[N - 1] == u'A' || FunctionName[N - 1] == u'W') &&
      IsIdentifierChar(FunctionName[N - 2])) {
    return FunctionName.substr(0, N - 1);
  }
  return FunctionName;
}

bool SmartNamesMatch(std::u16string_view CompareName, std::u16string_view FunctionName,
                     TSmartCompOptions Options) {
  if (Same(FunctionName, CompareName, Options)) {
    return true;
  }
  // A simple comparison ends here, so with it "MessageBoxA" does not answer "MessageBox".
  if (Options.Contains(TSmartCompOption::scSimpleCompare) || FunctionName.empty()) {
    return false;
  }
  return Same(StripAnsiWideSuffix(FunctionName), CompareName, Options);
}

}  // namespace lintwell::reader
