/*
 * Holds strings with their object pointers in one vector and finds them by the platform's
 * case-ignoring comparison. While the sorted flag is set, Add and IndexOf use binary search, so
 * the entries must be in the order of that comparison. Sorting takes its order from the platform's
 * collation, and the two have to agree. Access by index goes through At, which throws for a
 * position outside the list.
 */
#include "reader/StringList.h"

#include <algorithm>
#include <utility>

#include "platform/TextCompare.h"
#include "reader/PeErrors.h"

namespace lintwell::reader {

const TStringList::TEntry& TStringList::At(int Index) const {
  if (Index < 0 || Index >= Count()) {
    throw EListError::IndexOutOfBounds(Index);
  }
  return FEntries[static_cast<std::size_t>(Index)];
}

TStringList::TEntry& TStringList::At(int Index) {
  // The const overload does the range check; the list itself is not const here, so the entry may
  // be changed.
  return const_cast<TEntry&>(std::as_const(*this).At(Index));
}

// Needs entries already in order. With "a" and "c" held, "b" gives 1 and "d" gives 2, which is the
// count, so callers test the position before reading there.
std::size_t TStringList::LowerBound(std::u16string_view S) const {
  const auto It = std::lower_bound(FEntries.begin(), FEntries.end(), S,
                                   [](const TEntry& Entry, std::u16string_view Value) {
                                     return platform::CompareTextIgnoreCase(Entry.Text, Value) < 0;
                                   });
  return static_cast<std::size_t>(It - FEntries.begin());
}

int TStringList::Add(std::u16string S, void* Object) {
  if (!FSorted) {
    FEntries.push_back({std::move(S), Object});
    return Count() - 1;
  }
  const std::size_t Position = LowerBound(S);
  if (Position < FEntries.size() &&
      platform::CompareTextIgnoreCase(FEntries[Position].Text, S) == 0) {
    return static_cast<int>(Position);
  }
  FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(Position), {std::move(S), Object});
  return static_cast<int>(Position);
}

void TStringList::SetSorted(bool Value) {
  // Equal entries held at this point all stay; the sorted flag only keeps later duplicates out.
  if (Value && !FSorted) {
    Sort();
  }
  FSorted = Value;
}

std::vector<std::size_t> TStringList::SortedOrder() const {
  std::vector<std::u16string_view> Texts;
  Texts.reserve(FEntries.size());
  // The views point into the entries' own text, so the entries must not change until the order is
  // worked out.
  for (const TEntry& Entry : FEntries) Texts.emplace_back(Entry.Text);
  return platform::CollationOrder(Texts);
}

void TStringList::Sort() {
  const std::vector<std::size_t> Order = SortedOrder();
  std::vector<TEntry> Sorted;
  Sorted.reserve(FEntries.size());
  // Each entry is moved from, so Order has to name every position exactly once.
  for (const std::size_t I : Order) Sorted.push_back(std::move(FEntries[I]));
  FEntries = std::move(Sorted);
}

void TStringList::SortAndRemoveDuplicates() {
  const std::vector<std::size_t> Order = SortedOrder();
  std::vector<TEntry> Sorted;
  Sorted.reserve(FEntries.size());
  for (const std::size_t I : Order) {
    // Equal entries are neighbours here, in the order held, so comparing with the last one kept is
    // enough and the first added wins.
    if (Sorted.empty() ||
        platform::CompareTextIgnoreCase(Sorted.back().Text, FEntries[I].Text) != 0) {
      Sorted.push_back(std::move(FEntries[I]));
    }
  }
  FEntries = std::move(Sorted);
  FSorted = true;
}

int TStringList::IndexOf(std::u16string_view S) const {
  if (FSorted) {
    const std::size_t Position = LowerBound(S);
    return Position < FEntries.size() &&
                   platform::CompareTextIgnoreCase(FEntries[Position].Text, S) == 0
               ? static_cast<int>(Position)
               : -1;
  }
  for (std::size_t I = 0; I < FEntries.size(); ++I) {
    if (platform::CompareTextIgnoreCase(FEntries[I].Text, S) == 0) {
      return static_cast<int>(I);
    }
  }
  return -1;
}

std::u16string TStringList::Names(int Index) const {
  const std::u16string& Text = At(Index).Text;
  const std::size_t Equals = Text.find(u'=');
  return Equals == std::u16string::npos ? std::u16string() : Text.substr(0, Equals);
}

std::u16string TStringList::ValueFromIndex(int Index) const {
  const std::u16string& Text = At(Index).Text;
  const std::size_t Equals = Text.find(u'=');
  return Equals == std::u16string::npos ? std::u16string() : Text.substr(Equals + 1);
}

void TStringList::SetValueFromIndex(int Index, std::u16string_view Value) {
  TEntry& Entry = At(Index);
  const std::size_t Equals = Entry.Text.find(u'=');
  // Without a "=" the whole entry becomes the name: "Key" with the value "1" turns into "Key=1".
  std::u16string Name = Equals == std::u16string::npos ? Entry.Text : Entry.Text.substr(0, Equals);
  Entry.Text = std::move(Name) + u"=" + std::u16string(Value);
}

std::u16string TStringList::Text(std::u16string_view LineBreak) const {
  std::u16string Out;
  for (const TEntry& Entry : FEntries) {
    Out += Entry.Text;
    Out += LineBreak;
  }
  return Out;
}

}  // namespace lintwell::reader
