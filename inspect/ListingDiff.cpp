#include "inspect/ListingDiff.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "inspect/ChangeLines.h"
#include "inspect/ReadableNames.h"
#include "inspect/TextBudget.h"
#include "names/Unmangle.h"
#include "reader/ByteReader.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"

namespace lintwell::inspect {

namespace {

bool Listed(const TInspection& Inspection) {
  return Inspection.Outcome == TInspectionOutcome::ioListed;
}

std::uint64_t FileBytes(const TInspection& Inspection) {
  return Inspection.Image ? Inspection.Image->MappedAddress()->Size() : 0;
}

// The text a side of a change adds beside its line (JSON's "name", "forwarder", "library").
std::uint64_t SideText(const TListedEntry* Entry) {
  if (Entry == nullptr) return 0;
  if (const reader::TPeExportFuncItem* Export = Entry->Export()) {
    return Export->Name().size() + (Export->IsForwarded() ? Export->ForwardedName().size() : 0);
  }
  return Entry->Import()->Name().size() + Entry->Import()->ImportLib().OriginalName().size();
}

// Every export of an inspection, listed or left out of the listing, in table order. A slot that
// holds 0 exports nothing, named or not (the loader fails an import of it): a slot emptied is an
// export removed.
std::vector<const TListedEntry*> ExportsOf(const TInspection& Inspection) {
  std::vector<const TListedEntry*> All;
  All.reserve(Inspection.Entries.size() + Inspection.Unlisted.size());
  for (const auto* List : {&Inspection.Entries, &Inspection.Unlisted}) {
    for (const TListedEntry& Entry : *List) {
      const reader::TPeExportFuncItem& Item = *Entry.Export();
      if (Item.Address() != 0) All.push_back(&Entry);
    }
  }
  std::stable_sort(All.begin(), All.end(), [](const TListedEntry* A, const TListedEntry* B) {
    return A->Export()->Ordinal() < B->Export()->Ordinal();
  });
  return All;
}

std::uint32_t OrdinalOf(const TListedEntry* Entry) { return Entry->Export()->Ordinal(); }

// The readable form of a mangled name (the listing's unmangled text); empty for a plain name.
std::u16string ReadableOf(const TListedEntry* Entry) {
  std::u16string Wide;
  const std::u16string_view Raw = Entry->RawName().Widened(Wide);
  if (!names::MayBeMangled(Raw)) return {};
  std::u16string Text = Entry->Text();
  if (Text == Raw) Text.clear();
  return Text;
}

class TExportPairing {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  TExportPairing(const TInspection& Old, const TInspection& New, bool ByName)
      : FOld(ExportsOf(Old)), FNew(ExportsOf(New)), FByName(ByName) {
    FOldPaired.assign(FOld.size(), false);
    FNewPaired.assign(FNew.size(), false);
  }

 private:
  // The stored bytes of each named export of Side: what an importer's name must match. Two
  // spellings that decode alike (CP-1252 and UTF-8 "été") are different names.
  static std::vector<std::string> StoredNames(const std::vector<const TListedEntry*>& Side) {
    std::vector<std::string> Names;
    Names.reserve(Side.size());
    for (const TListedEntry* Entry : Side) Names.push_back(Entry->Export()->StoredName());
    return Names;
  }

 public:
  std::vector<TChange> Run() {
    PairByName();
    PairNameless();
    PairNameLostOrGiven();
    GroupSignatures();
    Leftovers();
    std::stable_sort(FChanges.begin(), FChanges.end(), [](const TChange& A, const TChange& B) {
      return std::make_tuple(PlaceOf(A), A.Kind) < std::make_tuple(PlaceOf(B), B.Kind);
    });
    return std::move(FChanges);
  }

 private:
  // Where a change sorts: the first ordinal it concerns, OLD's before NEW's.
  static std::uint64_t PlaceOf(const TChange& Change) {
    if (Change.Old != nullptr) return OrdinalOf(Change.Old);
    if (Change.New != nullptr) return OrdinalOf(Change.New);
    std::uint64_t Place = std::uint64_t{1} << 32;
    for (const auto* Names : {&Change.OldNames, &Change.NewNames}) {
      for (const TListedEntry* Entry : *Names)
        Place = std::min<std::uint64_t>(Place, OrdinalOf(Entry));
    }
    return Place;
  }

  void Add(TChangeKind Kind, bool Breaking, const TListedEntry* Old, const TListedEntry* New) {
    TChange& Change = FChanges.emplace_back();
    Change.Kind = Kind;
    Change.Breaking = Breaking;
    Change.Old = Old;
    Change.New = New;
  }

  // What changed for one export that both files have: whether it forwards, and where to, and
  // whether it is data.
  void CompareKinds(const TListedEntry* Old, const TListedEntry* New) {
    const reader::TPeExportFuncItem& O = *Old->Export();
    const reader::TPeExportFuncItem& N = *New->Export();
    if (!O.IsForwarded() && N.IsForwarded()) {
      Add(TChangeKind::ckNowForwarder, false, Old, New);
    } else if (O.IsForwarded() && !N.IsForwarded()) {
      Add(TChangeKind::ckNoLongerForwarder, false, Old, New);
    } else if (O.IsForwarded() && N.IsForwarded()) {
      if (O.ForwardedName() != N.ForwardedName()) {
        Add(TChangeKind::ckForwarderRetargeted, false, Old, New);
      }
    } else if (O.IsExportedVariable() != N.IsExportedVariable()) {
      Add(O.IsExportedVariable() ? TChangeKind::ckDataToFunction : TChangeKind::ckFunctionToData,
          true, Old, New);
    }
  }

  // Exports of one name in both files. A name that several slots carry (a damaged table) pairs
  // its slots in ordinal order; the rest are added or removed.
  void PairByName() {
    // NEW's slots of each name, chained in ordinal order: the first not yet paired and the last.
    const std::vector<std::string> OldNames = StoredNames(FOld);
    const std::vector<std::string> NewNames = StoredNames(FNew);
    std::unordered_map<std::string_view, std::pair<std::size_t, std::size_t>> Chains;
    Chains.reserve(FNew.size());
    std::vector<std::size_t> NextOf(FNew.size(), kNone);
    for (std::size_t J = 0; J < FNew.size(); ++J) {
      const std::string& Name = NewNames[J];
      if (Name.empty()) continue;
      const auto [At, Inserted] = Chains.try_emplace(Name, J, J);
      if (!Inserted) {
        // A name found again (a damaged table): appended to its chain.
        NextOf[At->second.second] = J;
        At->second.second = J;
      }
    }
    for (std::size_t I = 0; I < FOld.size(); ++I) {
      const std::string& Name = OldNames[I];
      if (Name.empty()) continue;
      const auto Found = Chains.find(Name);
      if (Found == Chains.end() || Found->second.first == kNone) continue;
      const std::size_t J = Found->second.first;
      Found->second.first = NextOf[J];
      Pair(I, J);
    }
  }

  void Pair(std::size_t OldAt, std::size_t NewAt) {
    FOldPaired[OldAt] = true;
    FNewPaired[NewAt] = true;
    const TListedEntry* Old = FOld[OldAt];
    const TListedEntry* New = FNew[NewAt];
    if (OrdinalOf(Old) != OrdinalOf(New)) Add(TChangeKind::ckOrdinalMoved, !FByName, Old, New);
    CompareKinds(Old, New);
  }

  // The unpaired slots of one side at each ordinal, first in table order.
  static std::unordered_map<std::uint32_t, std::vector<std::size_t>> Unpaired(
      const std::vector<const TListedEntry*>& All, const std::vector<bool>& Paired, bool Named) {
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> At;
    for (std::size_t I = 0; I < All.size(); ++I) {
      if (!Paired[I] && All[I]->RawName().empty() != Named) At[OrdinalOf(All[I])].push_back(I);
    }
    return At;
  }

  // Slots without a name in both files, by ordinal.
  void PairNameless() {
    auto NewAt = Unpaired(FNew, FNewPaired, false);
    for (std::size_t I = 0; I < FOld.size(); ++I) {
      if (FOldPaired[I] || !FOld[I]->RawName().empty()) continue;
      const auto Found = NewAt.find(OrdinalOf(FOld[I]));
      if (Found == NewAt.end() || Found->second.empty()) continue;
      const std::size_t J = Found->second.front();
      Found->second.erase(Found->second.begin());
      FOldPaired[I] = FNewPaired[J] = true;
      CompareKinds(FOld[I], FNew[J]);
    }
  }

  // A name gone from a slot that stays without one, and a name given to a slot that had none.
  void PairNameLostOrGiven() {
    auto NewNameless = Unpaired(FNew, FNewPaired, false);
    for (std::size_t I = 0; I < FOld.size(); ++I) {
      if (FOldPaired[I] || FOld[I]->RawName().empty()) continue;
      const auto Found = NewNameless.find(OrdinalOf(FOld[I]));
      if (Found == NewNameless.end() || Found->second.empty()) continue;
      const std::size_t J = Found->second.front();
      Found->second.erase(Found->second.begin());
      FOldPaired[I] = FNewPaired[J] = true;
      Add(TChangeKind::ckMadeOrdinalOnly, true, FOld[I], FNew[J]);
      CompareKinds(FOld[I], FNew[J]);
    }
    auto OldNameless = Unpaired(FOld, FOldPaired, false);
    for (std::size_t J = 0; J < FNew.size(); ++J) {
      if (FNewPaired[J] || FNew[J]->RawName().empty()) continue;
      const auto Found = OldNameless.find(OrdinalOf(FNew[J]));
      if (Found == OldNameless.end() || Found->second.empty()) continue;
      const std::size_t I = Found->second.front();
      Found->second.erase(Found->second.begin());
      FOldPaired[I] = FNewPaired[J] = true;
      Add(TChangeKind::ckNameGiven, false, FOld[I], FNew[J]);
      CompareKinds(FOld[I], FNew[J]);
    }
  }

  // Mangled names left over whose readable form either file still has: one change per readable
  // name, with the decorations that went and came (an overload added or removed, a parameter
  // changed). Only a decoration gone breaks programs.
  void GroupSignatures() {
    struct TGroup {
      bool InOld = false;
      bool InNew = false;
      std::vector<const TListedEntry*> Gone;
      std::vector<const TListedEntry*> Came;
    };
    // The readable forms of the mangled names left over first: most comparisons have none, and
    // then no name needs its readable form at all.
    std::map<std::u16string, TGroup> Groups;
    for (std::size_t I = 0; I < FOld.size(); ++I) {
      if (FOldPaired[I]) continue;
      std::u16string Readable = ReadableOf(FOld[I]);
      if (!Readable.empty()) Groups[std::move(Readable)].Gone.push_back(FOld[I]);
    }
    for (std::size_t J = 0; J < FNew.size(); ++J) {
      if (FNewPaired[J]) continue;
      std::u16string Readable = ReadableOf(FNew[J]);
      if (!Readable.empty()) Groups[std::move(Readable)].Came.push_back(FNew[J]);
    }
    if (Groups.empty()) return;
    for (const auto* Side : {&FOld, &FNew}) {
      for (const TListedEntry* Entry : *Side) {
        const auto Found = Groups.find(ReadableOf(Entry));
        if (Found == Groups.end()) continue;
        (Side == &FOld ? Found->second.InOld : Found->second.InNew) = true;
      }
    }
    for (auto& [Readable, Group] : Groups) {
      if (!Group.InOld || !Group.InNew) continue;
      TChange& Change = FChanges.emplace_back();
      Change.Kind = TChangeKind::ckSignatureChanged;
      Change.Breaking = !Group.Gone.empty();
      Change.Readable = Readable;
      Change.OldNames = std::move(Group.Gone);
      Change.NewNames = std::move(Group.Came);
      for (const TListedEntry* Entry : Change.OldNames) FGrouped.push_back(Entry);
      for (const TListedEntry* Entry : Change.NewNames) FGrouped.push_back(Entry);
    }
    std::sort(FGrouped.begin(), FGrouped.end());
  }

  bool Grouped(const TListedEntry* Entry) const {
    return std::binary_search(FGrouped.begin(), FGrouped.end(), Entry);
  }

  void Leftovers() {
    for (std::size_t I = 0; I < FOld.size(); ++I) {
      if (!FOldPaired[I] && !Grouped(FOld[I])) Add(TChangeKind::ckRemoved, true, FOld[I], nullptr);
    }
    for (std::size_t J = 0; J < FNew.size(); ++J) {
      if (!FNewPaired[J] && !Grouped(FNew[J])) Add(TChangeKind::ckAdded, false, nullptr, FNew[J]);
    }
  }

  std::vector<const TListedEntry*> FOld;
  std::vector<const TListedEntry*> FNew;
  bool FByName;
  std::vector<bool> FOldPaired;
  std::vector<bool> FNewPaired;
  std::vector<const TListedEntry*> FGrouped;
  std::vector<TChange> FChanges;
};

// What identifies an import: the table it is in, the library (without regard to case, as the
// loader finds it) and how it binds, by name or by ordinal.
struct TImportKey {
  reader::TPeImportKind Kind;
  std::u16string_view Library;
  bool ByOrdinal;
  std::uint16_t Ordinal;
  std::u16string_view Name;

  auto Tied() const { return std::tie(Library, Name, Ordinal, ByOrdinal, Kind); }
  bool operator<(const TImportKey& Other) const { return Tied() < Other.Tied(); }
  bool operator==(const TImportKey& Other) const { return Tied() == Other.Tied(); }
};

TImportKey KeyOf(const TListedEntry* Entry) {
  const reader::TPeImportFuncItem& Item = *Entry->Import();
  const bool ByOrdinal = Item.IsByOrdinal();
  return {.Kind = Item.ImportLib().ImportKind(),
          .Library = Item.ImportLib().Name(),
          .ByOrdinal = ByOrdinal,
          .Ordinal = ByOrdinal ? Item.Ordinal() : std::uint16_t{0},
          .Name = ByOrdinal ? std::u16string_view() : std::u16string_view(Item.Name())};
}

std::vector<std::pair<TImportKey, const TListedEntry*>> ImportsOf(const TInspection& Inspection) {
  std::vector<std::pair<TImportKey, const TListedEntry*>> All;
  for (const auto* List : {&Inspection.Entries, &Inspection.Unlisted}) {
    for (const TListedEntry& Entry : *List) All.emplace_back(KeyOf(&Entry), &Entry);
  }
  std::stable_sort(All.begin(), All.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  return All;
}

}  // namespace

std::vector<TChange> PairExports(const TInspection& Old, const TInspection& New, bool ByName) {
  if (!Listed(Old) || !Listed(New)) return {};
  return TExportPairing(Old, New, ByName).Run();
}

std::vector<TChange> PairImports(const TInspection& Old, const TInspection& New) {
  if (!Listed(Old) || !Listed(New)) return {};
  const auto OldImports = ImportsOf(Old);
  const auto NewImports = ImportsOf(New);
  std::vector<TChange> Changes;
  auto Add = [&Changes](TChangeKind Kind, const TListedEntry* Old, const TListedEntry* New) {
    TChange& Change = Changes.emplace_back();
    Change.Kind = Kind;
    // What NEW needs and OLD did not is what may keep it from loading where OLD loaded.
    Change.Breaking = Kind == TChangeKind::ckAdded;
    Change.Old = Old;
    Change.New = New;
  };
  std::size_t I = 0;
  std::size_t J = 0;
  while (I < OldImports.size() || J < NewImports.size()) {
    if (J == NewImports.size() ||
        (I < OldImports.size() && OldImports[I].first < NewImports[J].first)) {
      Add(TChangeKind::ckRemoved, OldImports[I++].second, nullptr);
    } else if (I == OldImports.size() || NewImports[J].first < OldImports[I].first) {
      Add(TChangeKind::ckAdded, nullptr, NewImports[J++].second);
    } else {
      ++I;
      ++J;
    }
  }
  return Changes;
}

TListingDiff DiffFiles(const std::u16string& OldFile, const std::u16string& NewFile,
                       TInspectMode Mode, TViewChoice View) {
  return DiffInspections(Inspect(OldFile, Mode, ReadableNameOptions(), nullptr, View),
                         Inspect(NewFile, Mode, ReadableNameOptions(), nullptr, View), Mode);
}

TListingDiff DiffInspections(TInspection Old, TInspection New, TInspectMode Mode, bool ByName) {
  TListingDiff Diff;
  Diff.Mode = Mode;
  Diff.Old = std::move(Old);
  Diff.New = std::move(New);
  // The EC views beside the native ones are not compared: only the views named are.
  Diff.Old.EcView.reset();
  Diff.New.EcView.reset();
  Diff.Changes = Mode == TInspectMode::imExports ? PairExports(Diff.Old, Diff.New, ByName)
                                                 : PairImports(Diff.Old, Diff.New);
  if (!Diff.Changes.empty()) {
    // Each change's line, and what JSON writes beside it, counted before any is shown.
    TTextBudget Budget(FileBytes(Diff.Old) + FileBytes(Diff.New), "changes", true);
    for (const TChange& Change : Diff.Changes) {
      std::uint64_t Text = ChangeLine(Change).size() + SideText(Change.Old) + SideText(Change.New);
      for (const auto* Names : {&Change.OldNames, &Change.NewNames}) {
        for (const TListedEntry* Entry : *Names) Text += SideText(Entry);
      }
      if (!Budget.TryTake(Text)) {
        Diff.Changes.clear();
        Diff.Changes.shrink_to_fit();
        Diff.Failure = Budget.Failure();
        break;
      }
    }
  }
  return Diff;
}

TDiffOutcome TListingDiff::Outcome() const {
  if (!Listed(Old) || !Listed(New) || !Failure.empty()) return TDiffOutcome::doUnreadable;
  if (Changes.empty()) return TDiffOutcome::doIdentical;
  for (const TChange& Change : Changes) {
    if (Change.Breaking) return TDiffOutcome::doBreaking;
  }
  return TDiffOutcome::doCompatible;
}

}  // namespace lintwell::inspect
