#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lintwell::reader {

// An ordered list of UTF-16 strings, each with an optional object reference (not owned). When
// sorted, entries are kept in the order of the user's locale ignoring case, and an entry that
// compares equal to one already held is not added again. With name=value access an entry's name
// is the text before its first "=", its value the text after it.
class TStringList {
 public:
  // Appends S, or inserts it in order when the list is sorted; gives its position (the position
  // of the equal entry already held when a sorted list ignores it).
  int Add(std::u16string S, void* Object = nullptr);
  void Clear() { FEntries.clear(); }

  int Count() const { return static_cast<int>(FEntries.size()); }
  const std::u16string& Strings(int Index) const { return At(Index).Text; }
  void SetString(int Index, std::u16string S) { At(Index).Text = std::move(S); }
  void* Objects(int Index) const { return At(Index).Object; }

  bool Sorted() const { return FSorted; }
  // Turning sorting on sorts the entries held.
  void SetSorted(bool Value);
  void Sort();
  // Sorts the entries and keeps, of entries that compare equal, the first added; the list is
  // sorted afterwards. The same as adding every entry to a sorted list, at n log n cost.
  void SortAndRemoveDuplicates();

  // Position of the first entry equal to S under the list's comparison, or -1.
  int IndexOf(std::u16string_view S) const;

  std::u16string Names(int Index) const;
  std::u16string ValueFromIndex(int Index) const;
  // Rewrites the entry as its name, "=" and Value.
  void SetValueFromIndex(int Index, std::u16string_view Value);

  // Brackets a batch of changes; the list does no work of its own per batch.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  int UpdateCount() const { return FUpdateCount; }

  // Every entry followed by LineBreak, the last one too.
  std::u16string Text(std::u16string_view LineBreak = u"\r\n") const;

 private:
  struct TEntry {
    std::u16string Text;
    void* Object = nullptr;
  };

  const TEntry& At(int Index) const;
  TEntry& At(int Index);
  // Positions of the entries in sorted order, equal ones in the order held.
  std::vector<std::size_t> SortedOrder() const;
  // First position whose entry does not order before S.
  std::size_t LowerBound(std::u16string_view S) const;

  std::vector<TEntry> FEntries;
  bool FSorted = false;
  int FUpdateCount = 0;
};

}  // namespace lintwell::reader
