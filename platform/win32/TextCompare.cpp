/*
 * Compares, sorts and changes the case of UTF-16 text through the system's own calls.
 * CollationOrder sorts indices and leaves the texts where they are, and CollationRanks numbers
 * that order so that texts comparing equal get equal numbers. Both go through Before and so follow
 * the user's locale.
 */
#include "platform/TextCompare.h"

#include <windows.h>

#include <algorithm>
#include <numeric>

#include "platform/win32/WideText.h"

namespace lintwell::platform {

namespace {

int ClampedLength(std::u16string_view Text) { return static_cast<int>(Text.size()); }

}  // namespace

int CompareTextIgnoreCase(std::u16string_view A, std::u16string_view B) {
  // CompareStringW answers 1, 2 or 3 for less, equal or greater, and CSTR_EQUAL is 2, so the
  // difference is -1, 0 or 1.
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, WidePointer(A), ClampedLength(A),
                          WidePointer(B), ClampedLength(B)) -
         CSTR_EQUAL;
}

namespace {

// Whether A sorts before B. One text in one place (a name many entries show) is equal to itself
// without a look.
bool Before(std::u16string_view A, std::u16string_view B) {
  if (A.data() == B.data() && A.size() == B.size()) return false;
  return CompareTextIgnoreCase(A, B) < 0;
}

}  // namespace

// Sorted with the system's comparison itself, so the order is exactly the one it gives.
std::vector<std::size_t> CollationOrder(const std::vector<std::u16string_view>& Texts) {
  std::vector<std::size_t> Order(Texts.size());
  std::iota(Order.begin(), Order.end(), std::size_t{0});
  // Stable, so texts that compare equal keep their index order: "b", "A", "a" gives 1, 2, 0.
  std::stable_sort(Order.begin(), Order.end(),
                   [&](std::size_t A, std::size_t B) { return Before(Texts[A], Texts[B]); });
  return Order;
}

std::vector<std::uint32_t> CollationRanks(const std::vector<std::u16string_view>& Texts) {
  const std::vector<std::size_t> Order = CollationOrder(Texts);
  std::vector<std::uint32_t> Ranks(Texts.size());
  std::uint32_t Rank = 0;
  for (std::size_t I = 0; I < Order.size(); ++I) {
    // In sorted order a neighbour is either equal or greater, so one test settles the rank: "b",
    // "A", "a" gets 1, 0, 0.
    if (I > 0 && Before(Texts[Order[I - 1]], Texts[Order[I]])) ++Rank;
    Ranks[Order[I]] = Rank;
  }
  return Ranks;
}

std::u16string LowerCaseText(std::u16string_view Text) {
  std::u16string Out(Text);
  if (!Out.empty()) {
    ::CharLowerBuffW(reinterpret_cast<wchar_t*>(Out.data()), static_cast<DWORD>(Out.size()));
  }
  return Out;
}

std::u16string UpperCaseText(std::u16string_view Text) {
  std::u16string Out(Text);
  if (!Out.empty()) {
    ::CharUpperBuffW(reinterpret_cast<wchar_t*>(Out.data()), static_cast<DWORD>(Out.size()));
  }
  return Out;
}

char16_t LowerCaseChar(char16_t C) {
  // Half of a surrogate pair has no case of its own.
  if (C >= 0xD800 && C <= 0xDFFF) return C;
  wchar_t W = static_cast<wchar_t>(C);
  ::CharLowerBuffW(&W, 1);
  return static_cast<char16_t>(W);
}

}  // namespace lintwell::platform
