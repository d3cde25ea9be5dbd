#include <algorithm>

#include "platform/NameHashTable.h"
#include "reader/CodeUnitRanks.h"
#include "reader/PeErrors.h"
#include "reader/PeImports.h"
#include "reader/RankOrder.h"

namespace lintwell::reader {

void TPeImportList::FillAllItems() {
  FAllItemsList.clear();
  std::size_t Total = 0;
  for (int I = 0; I < TPeImageBaseList::Count(); ++I) {
    Total += static_cast<std::size_t>(Items(I).Count());
  }
  FAllItemsList.reserve(Total);
  for (int I = 0; I < TPeImageBaseList::Count(); ++I) {
    TPeImportLibItem& Library = Items(I);
    const int Functions = Library.Count();
    for (int J = 0; J < Functions; ++J) FAllItemsList.push_back(&Library.Items(J));
  }
}

int TPeImportList::AllItemCount() {
  if (FAllItemsList.empty()) FillAllItems();
  return static_cast<int>(FAllItemsList.size());
}

TPeImportFuncItem& TPeImportList::GetAllItems(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FAllItemsList.size()) {
    throw EListError::IndexOutOfBounds(Index);
  }
  return *FAllItemsList[static_cast<std::size_t>(Index)];
}

namespace {

// Compares the library names, then the ordinals: how imports of one name are ordered.
int CompareLibraryAndOrdinal(const TPeImportFuncItem& A, const TPeImportFuncItem& B) {
  if (&A.ImportLib() != &B.ImportLib()) {
    if (const int ByLibrary = CompareCodeUnits(A.ImportLib().Name(), B.ImportLib().Name());
        ByLibrary != 0) {
      return ByLibrary;
    }
  }
  return static_cast<int>(A.Ordinal()) - static_cast<int>(B.Ordinal());
}

// Sorts Items stably by name (see CompareImportsByName), Descending or not. Items that share
// their name, library name and ordinal compare equal, and a huge table is mostly such repeats:
// each distinct key is ranked once, and the items are counted into place by rank. The keys'
// distinct names are ranked by their code units first; keys of one name, few as a rule, are
// then ordered by library name and ordinal.
void SortByName(std::vector<TPeImportFuncItem*>& Items, bool Descending) {
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::vector<const TPeImportFuncItem*> Keys;
  std::vector<std::uint32_t> KeyOf(Items.size(), kNone);
  // Room for the keys of a usual table at once; a huge one, mostly repeats, grows as it needs.
  platform::TNameHashTable KeyAt(std::min(Items.size(), platform::kUsualKeys));
  // Names are held once per place in the file, library names once per text.
  const auto SameKey = [](const TPeImportFuncItem& A, const TPeImportFuncItem& B) {
    return &A.Name() == &B.Name() && &A.ImportLib().Name() == &B.ImportLib().Name() &&
           A.Ordinal() == B.Ordinal();
  };
  for (std::size_t I = 0; I < Items.size(); ++I) {
    const TPeImportFuncItem& Item = *Items[I];
    const std::uint32_t Hash = platform::HashPlace(&Item.Name()) ^
                               platform::HashPlace(&Item.ImportLib().Name()) ^
                               (std::uint32_t{Item.Ordinal()} * 0x9E3779B1u);
    const auto Next = static_cast<std::uint32_t>(Keys.size());
    KeyOf[I] = KeyAt.FindOrInsert(
        Hash, Next, [&](std::uint32_t Stored) { return SameKey(*Keys[Stored], Item); });
    if (KeyOf[I] == Next) Keys.push_back(&Item);
  }
  // The keys' names, each place once, ranked by text.
  std::vector<std::u16string_view> Names;
  std::vector<std::uint32_t> NameRank(Keys.size());
  {
    platform::TNameHashTable NameIndex(std::min(Keys.size(), platform::kUsualKeys));
    for (std::size_t K = 0; K < Keys.size(); ++K) {
      const std::u16string& Name = Keys[K]->Name();
      const auto Next = static_cast<std::uint32_t>(Names.size());
      NameRank[K] = NameIndex.FindOrInsert(
          platform::HashPlace(&Name), Next,
          [&](std::uint32_t Stored) { return Names[Stored].data() == Name.data(); });
      if (NameRank[K] == Next) Names.emplace_back(Name);
    }
  }
  const std::vector<std::uint32_t> RankOfName = RankByCodeUnits(Names);
  std::uint32_t NameRanks = 0;
  for (std::uint32_t& Rank : NameRank) {
    Rank = RankOfName[Rank];
    NameRanks = std::max(NameRanks, Rank + 1);
  }
  // The keys in order of their names' ranks, then each run of one name by library and ordinal.
  std::vector<std::uint32_t> Order(Keys.size());
  for (std::uint32_t K = 0; K < Order.size(); ++K) Order[K] = K;
  {
    std::vector<std::uint32_t> Ranks = NameRank;
    OrderByRank(Order, Ranks, NameRanks);
  }
  const auto SameName = [&](std::uint32_t A, std::uint32_t B) {
    return NameRank[A] == NameRank[B];
  };
  for (auto Run = Order.begin(); Run != Order.end();) {
    auto End =
        std::find_if_not(Run, Order.end(), [&](std::uint32_t K) { return SameName(K, *Run); });
    if (End - Run > 1) {
      std::sort(Run, End, [&](std::uint32_t A, std::uint32_t B) {
        return CompareLibraryAndOrdinal(*Keys[A], *Keys[B]) < 0;
      });
    }
    Run = End;
  }
  // Ranks in sort order, equal keys sharing one.
  std::vector<std::uint32_t> RankOf(Keys.size());
  std::uint32_t Rank = 0;
  for (std::size_t K = 0; K < Order.size(); ++K) {
    if (K > 0 && (!SameName(Order[K - 1], Order[K]) ||
                  CompareLibraryAndOrdinal(*Keys[Order[K - 1]], *Keys[Order[K]]) != 0)) {
      ++Rank;
    }
    RankOf[Order[K]] = Rank;
  }
  const std::size_t RankCount = Keys.empty() ? 0 : std::size_t{Rank} + 1;
  for (std::uint32_t& Key : KeyOf) {
    Key = Descending ? static_cast<std::uint32_t>(RankCount - 1 - RankOf[Key]) : RankOf[Key];
  }
  OrderByRank(Items, KeyOf, RankCount);
}

}  // namespace

void TPeImportList::SortAllItemsList(TPeImportSort SortType, bool Descending) {
  AllItemCount();
  SortByName(FAllItemsList, Descending);
  FLastAllSortType = SortType;
  FLastAllSortDescending = Descending;
}

int CompareImportsByName(const TPeImportFuncItem& A, const TPeImportFuncItem& B) {
  // Functions of one hint/name entry share their name, and of one library its name: those
  // compare equal without a look at the text.
  if (&A.Name() != &B.Name()) {
    if (const int ByName = CompareCodeUnits(A.Name(), B.Name()); ByName != 0) return ByName;
  }
  return CompareLibraryAndOrdinal(A, B);
}
}  // namespace lintwell::reader
