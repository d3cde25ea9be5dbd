#include "inspect/FileListing.h"

#include <algorithm>
#include <exception>
#include <new>

#include "inspect/ExportLookupBatch.h"
#include "inspect/ExportNameIndex.h"
#include "inspect/LibrarySearch.h"
#include "inspect/TextBudget.h"
#include "names/Unmangle.h"
#include "platform/FileMapping.h"
#include "platform/NameHashTable.h"
#include "platform/TextCompare.h"
#include "platform/Utf8.h"
#include "reader/ExportQueries.h"
#include "reader/ExportSlotNames.h"
#include "reader/ImportQueries.h"
#include "reader/OpenFailure.h"
#include "reader/PeErrors.h"
#include "reader/PeExports.h"
#include "reader/RankOrder.h"

namespace lintwell::inspect {

namespace {

constexpr char16_t kExportedFormat[] = u"[%u] Exported Functions";
constexpr char16_t kImportedFormat[] = u"[%u] Imported Functions";
constexpr char16_t kForwardOpen[] = u" (Forward --> ";
constexpr char16_t kForwardClose[] = u")";

// The options' effect on one name: its readable form and scheme, then the forwarder note of the
// inspected file's export that the name finds. FindNote gives that export's forwarder string, or
// null; it is asked only when the option is on and the name is not empty: the empty name would
// find whatever unnamed slot comes first, not this entry's. Null when nothing changed and the
// name is in no scheme.
template <typename TFindNote>
std::optional<TRewrite> Rewrite(bool Resolve, bool Forwarders, std::u16string_view Raw,
                                TFindNote&& FindNote) {
  std::optional<TRewrite> Result;
  // Only names of a mangling scheme can change: the others skip the copy that UnmangleSymbol
  // would hand back.
  if (Resolve && names::MayBeMangled(Raw)) {
    std::u16string Unmangled;
    const names::TNameMangling Mangling = names::UnmangleSymbol(Raw, Unmangled);
    const bool Changed = !Unmangled.empty() && Unmangled != Raw;
    if (Changed || Mangling != names::TNameMangling::nmNone) {
      Result.emplace();
      Result->Text = Changed ? std::move(Unmangled) : std::u16string(Raw);
      Result->Mangling = Mangling;
    }
  }
  if (Forwarders && !Raw.empty()) {
    if (const auto* Forwarded = FindNote()) {
      if (!Result) {
        Result.emplace();
        Result->Text = Raw;
      }
      Result->NoteAt = Result->Text.size();
      Result->Text += kForwardOpen;
      Result->Text += *Forwarded;
      Result->Text += kForwardClose;
    }
  }
  return Result;
}

// The rewritten texts of one run, kept by the inspection. The reader holds a name once per
// place in the file, however many entries point at it; a long one is rewritten once per option
// setting and its text shared, so that neither time nor memory grows with the repeats.
class TRewrites {
 public:
  explicit TRewrites(std::deque<TRewrite>& Store) : FStore(Store) {}

  // The entry of Item, its name as the options rewrite it; the options are read once.
  template <typename TItem, typename TFindNote>
  TListedEntry Entry(const TRunOptions& Options, const TItem& Item, TFindNote&& FindNote) {
    const bool Resolve = Options.ResolveMangledNames();
    return TListedEntry(Item, For(Resolve, Options.IdentifyForwarders(), Item.Name(), FindNote),
                        Resolve);
  }

 private:
  // What the options make of Raw, or null.
  template <typename TFindNote>
  const TRewrite* For(bool Resolve, bool Forwarders, reader::TNameView Raw, TFindNote&& FindNote) {
    if (Raw.size() < platform::kLongText) {
      return Keep(Rewrite(Resolve, Forwarders, Raw.Widened(FWide), FindNote));
    }
    const unsigned Settings = (Resolve ? 2u : 0u) | (Forwarders ? 1u : 0u);
    const auto Next = static_cast<std::uint32_t>(FShared.size());
    const std::uint32_t At = FSharedAt.FindOrInsert(
        platform::HashPlace(Raw.Place()) + Settings, Next, [&](std::uint32_t Stored) {
          return FShared[Stored].Place == Raw.Place() && FShared[Stored].Settings == Settings;
        });
    if (At == Next) {
      FShared.push_back({Raw.Place(), Settings,
                         Keep(Rewrite(Resolve, Forwarders, Raw.Widened(FWide), FindNote))});
    }
    return FShared[At].Rewritten;
  }

  const TRewrite* Keep(std::optional<TRewrite> Rewritten) {
    if (!Rewritten) return nullptr;
    FStore.push_back(std::move(*Rewritten));
    return &FStore.back();
  }

  std::deque<TRewrite>& FStore;
  // The rewrites of long names by where the name is stored and the settings, found through
  // FSharedAt.
  struct TShared {
    const void* Place;
    unsigned Settings;
    const TRewrite* Rewritten;
  };
  std::vector<TShared> FShared;
  platform::TNameHashTable FSharedAt;
  // The name being rewritten as UTF-16, when the list holds it as bytes.
  std::u16string FWide;
};

// Forwarder notes for the inspected file's own exports, from its built list. The index is made
// when the first name needs it, and not at all when no export is a forwarder.
class TExportNotes {
 public:
  explicit TExportNotes(const reader::TPeExportFuncList& Exports) : FExports(Exports) {}

  const reader::TNameView* Find(const reader::TPeExportFuncItem& Item) {
    if (!FReady) {
      FReady = true;
      for (int I = 0; I < FExports.Count(); ++I) {
        if (FExports.Items(I).IsForwarded()) {
          FIndex.emplace(FExports);
          break;
        }
      }
    }
    const reader::TPeExportFuncItem* Found = FIndex ? FIndex->Find(Item) : nullptr;
    return Found != nullptr && Found->IsForwarded() ? &Found->ForwardedName() : nullptr;
  }

 private:
  const reader::TPeExportFuncList& FExports;
  bool FReady = false;
  std::optional<TForwarderIndex> FIndex;
};

// Forwarder notes for imported names, looked up in the inspected file's own export table without
// building its list. Made when the first name needs them: a table that cannot be trusted fails
// the run then, as building the list would; one without a slot that could be a forwarder gives
// no note to any name.
class TImportNotes {
 public:
  // Entries: the listed imports, whose names are asked for by position.
  TImportNotes(const reader::TPeImage& Image, const std::vector<TListedEntry>& Entries)
      : FImage(Image), FEntries(Entries) {}

  const std::u16string* Find(std::size_t Position) {
    if (!FReady) {
      FReady = true;
      const reader::TExportSlotNames Exports(FImage);
      if (Exports.MayHaveForwarders()) {
        // An import's name is held as UTF-16 text (a list of imports decodes its names).
        FQueries.emplace(Exports, FEntries.size(), [this](std::size_t At) -> std::u16string_view {
          return FEntries[At].RawName().Units();
        });
      }
    }
    return FQueries ? FQueries->Find(Position) : nullptr;
  }

 private:
  const reader::TPeImage& FImage;
  const std::vector<TListedEntry>& FEntries;
  bool FReady = false;
  std::optional<TForwarderQueries> FQueries;
};

// Appends Text with every "=" written as "-->": runs without one are copied whole.
void AppendReplacingEquals(std::u16string& Out, std::u16string_view Text) {
  for (std::size_t Equals = Text.find(u'='); Equals != std::u16string_view::npos;
       Equals = Text.find(u'=')) {
    Out.append(Text.substr(0, Equals));
    Out += u"-->";
    Text.remove_prefix(Equals + 1);
  }
  Out.append(Text);
}

// The texts as UTF-16 for the sort: views of their own text, or of their bytes widened into
// Block (each text is one of a distinct place, so none is widened twice).
std::vector<std::u16string_view> WideTexts(const std::vector<reader::TNameView>& Texts,
                                           std::u16string& Block) {
  std::size_t Units = 0;
  for (const reader::TNameView& Text : Texts) {
    if (Text.IsAscii()) Units += Text.size();
  }
  // Reserved whole: the views taken below stay valid as the block fills.
  Block.reserve(Units);
  std::vector<std::u16string_view> Wide;
  Wide.reserve(Texts.size());
  for (const reader::TNameView& Text : Texts) {
    if (!Text.IsAscii()) {
      Wide.push_back(Text.Units());
      continue;
    }
    const std::size_t Start = Block.size();
    Block += Text;
    Wide.push_back(std::u16string_view(Block).substr(Start));
  }
  return Wide;
}

void ListExports(reader::TPeImage& Image, const TRunOptions& Options, TInspection& Result) {
  const reader::TPeExportFuncList& Exports = Image.ExportList();
  TExportNotes Notes(Exports);
  TRewrites Rewrites(Result.Rewritten);
  TTextBudget Budget(Image.MappedAddress()->Size(), "listed lines");
  std::vector<TListedEntry>& Entries = Result.Entries;
  Entries.reserve(static_cast<std::size_t>(Exports.Count()));
  // Sorted ignoring case under the user's locale, stably. Entries whose text is one string (the
  // same name or rewrite, such as the empty name of every unnamed slot) are ranked once: the
  // sort handles the distinct texts, then the entries are counted into place by rank.
  std::vector<reader::TNameView> Texts;
  std::vector<std::uint32_t> TextOf;
  TextOf.reserve(Entries.capacity());
  // Sized for as many texts as a table has names; tables of unnamed slots need far fewer.
  Texts.reserve(std::min(Entries.capacity(), platform::kUsualKeys));
  platform::TNameHashTable TextAt;
  std::optional<std::uint32_t> EmptyId;
  for (int I = 0; I < Exports.Count(); ++I) {
    const reader::TPeExportFuncItem& Item = Exports.Items(I);
    const TListedEntry Entry = Rewrites.Entry(Options, Item, [&] { return Notes.Find(Item); });
    const reader::TNameView Text = Entry.ShownName();
    Budget.Take(Text.size());
    if (!Item.IsListed()) {
      Result.Unlisted.push_back(Entry);
      continue;
    }
    // The empty text, and long texts by where they are stored, are ranked once; a short text
    // costs no more than its own rank.
    const auto Next = static_cast<std::uint32_t>(Texts.size());
    std::uint32_t Id = Next;
    if (Text.empty()) {
      if (!EmptyId) EmptyId = Next;
      Id = *EmptyId;
    } else if (Text.size() >= platform::kLongText) {
      Id = TextAt.FindOrInsert(platform::HashPlace(Text.Place()), Next, [&](std::uint32_t Stored) {
        return Texts[Stored].Place() == Text.Place();
      });
    }
    if (Id == Next) Texts.emplace_back(Text);
    TextOf.push_back(Id);
    Entries.push_back(Entry);
  }
  std::vector<std::uint32_t> Ranks;
  {
    std::u16string Block;
    Ranks = platform::CollationRanks(WideTexts(Texts, Block));
  }
  for (std::uint32_t& Text : TextOf) Text = Ranks[Text];
  reader::OrderByRank(Entries, TextOf, Texts.size());
}

void ListImports(reader::TPeImage& Image, const TRunOptions& Options, TInspection& Result,
                 platform::TFileSearchSession* LibrarySearch) {
  // The entries first, each with its name as read; then the options' rewrites, which may look
  // up every listed name at once.
  Result.Entries.reserve(static_cast<std::size_t>(Image.ImportList().AllItemCount()));
  {
    TLibrarySearch Libraries(LibrarySearch);
    reader::ForEachImportedItem(
        Image, u"", &Libraries,
        [&Result](const reader::TPeImportFuncItem& Item) {
          Result.Entries.emplace_back(Item, nullptr, false);
        },
        [&Result](const reader::TPeImportFuncItem& Item) {
          Result.Unlisted.emplace_back(Item, nullptr, false);
        });
  }
  TImportNotes Notes(Image, Result.Entries);
  TRewrites Rewrites(Result.Rewritten);
  TTextBudget Budget(Image.MappedAddress()->Size(), "listed lines");
  // "library-->name". An "=" in either is written as "-->": a line is at most three times what
  // is counted, still a fixed multiple.
  const auto LineLength = [](const reader::TPeImportFuncItem& Item, reader::TNameView Name) {
    return Item.ImportLib().Name().size() + 3 + Name.size();
  };
  for (std::size_t I = 0; I < Result.Entries.size(); ++I) {
    const reader::TPeImportFuncItem& Item = *Result.Entries[I].Import();
    Result.Entries[I] = Rewrites.Entry(Options, Item, [&] { return Notes.Find(I); });
    Budget.Take(LineLength(Item, Result.Entries[I].ShownName()));
  }
  for (const TListedEntry& Entry : Result.Unlisted) {
    Budget.Take(LineLength(*Entry.Import(), Entry.Import()->Name()));
  }
}

}  // namespace

std::u16string TListedEntry::Text() const {
  if (Export() != nullptr) return ShownName().Text();
  std::u16string Line;
  AppendText(Line);
  return Line;
}

void TListedEntry::AppendText(std::u16string& Out) const {
  if (Export() != nullptr) {
    Out += ShownName();
    return;
  }
  AppendReplacingEquals(Out, Import()->ImportLib().Name());
  Out += u"-->";
  std::u16string Wide;
  AppendReplacingEquals(Out, ShownName().Widened(Wide));
}

names::TNameMangling TListedEntry::Mangling() const {
  if ((FItem & kUnmangledTag) != 0) {
    return FRewrite != nullptr ? FRewrite->Mangling : names::TNameMangling::nmNone;
  }
  // Only names of a mangling scheme can be unmangled: the others need no attempt.
  std::u16string Wide;
  const std::u16string_view Name = RawName().Widened(Wide);
  if (!names::MayBeMangled(Name)) return names::TNameMangling::nmNone;
  std::u16string Text;
  return names::UnmangleSymbol(Name, Text);
}

TUnlistedReason UnlistedReason(const TListedEntry& Entry) {
  if (Entry.Export() != nullptr) return TUnlistedReason::urData;
  return Entry.Import()->IsByOrdinal() ? TUnlistedReason::urUnnamedOrdinal
                                       : TUnlistedReason::urNoName;
}

reader::TNameView TListedEntry::RawName() const {
  if (Export() != nullptr) return Export()->Name();
  return Import()->Name();
}

namespace {

// Fails Result with Failure, keeping nothing of what was listed.
void FailListing(TInspection& Result, std::u16string Failure) {
  Result.Outcome = TInspectionOutcome::ioFailed;
  Result.Failure = std::move(Failure);
  Result.Entries.clear();
  Result.Unlisted.clear();
  Result.Rewritten.clear();
  Result.Image.reset();
  Result.StatusFormat.clear();
}

std::u16string ErrorText(const std::exception& Error) {
  return dynamic_cast<const std::bad_alloc*>(&Error) != nullptr
             ? u"not enough memory to list this file"
             : platform::Utf8ToUtf16(Error.what());
}

void ListView(reader::TPeImage& View, TInspectMode Mode, const TRunOptions& Options,
              TInspection& Result, platform::TFileSearchSession* LibrarySearch) {
  if (Mode == TInspectMode::imExports) {
    ListExports(View, Options, Result);
  } else {
    ListImports(View, Options, Result, LibrarySearch);
  }
  Result.Outcome = TInspectionOutcome::ioListed;
}

// The listing of an ARM64X file's EC view beside its native one: its damage is its own.
std::shared_ptr<const TInspection> ListEcView(reader::TPeImage& View, TInspectMode Mode,
                                              const TRunOptions& Options,
                                              platform::TFileSearchSession* LibrarySearch) {
  auto Result = std::make_shared<TInspection>();
  Result->Status = View.Status();
  Result->Target = View.Target();
  Result->Machine = View.Machine();
  Result->View = TImageView::ivEc;
  try {
    ListView(View, Mode, Options, *Result, LibrarySearch);
    Result->StatusFormat = Mode == TInspectMode::imExports ? kExportedFormat : kImportedFormat;
  } catch (const std::exception& Error) {
    FailListing(*Result, ErrorText(Error));
  }
  return Result;
}

std::u16string EcViewCount(const TInspection& Inspection, TInspectMode Mode);

// The count line of a file of an ARM machine names the machine, and for an ARM64X file the view
// listed and what its EC view holds ("[2] Exported Functions (ARM64X, native view; EC view: 6
// exports)"); an x86 or x64 file's stays as it was.
void AddMachineToCount(TInspection& Result, TInspectMode Mode) {
  const reader::TMachine Machine = Result.Machine;
  if (Machine == reader::TMachine::maX86 || Machine == reader::TMachine::maX64) return;
  std::u16string Note = u" (" + platform::Utf8ToUtf16(reader::MachineName(Machine));
  if (Machine == reader::TMachine::maArm64X) {
    Note += Result.View == TImageView::ivEc ? u", EC view" : u", native view";
    if (Result.EcView != nullptr || !Result.EcViewFailure.empty()) {
      Note += u"; EC view: " + EcViewCount(Result, Mode);
    }
  }
  Result.StatusFormat += Note + u")";
}

// Lists the image that Open makes; a file that is not there is reported before anything else.
template <typename TOpen>
TInspection InspectImage(TOpen&& Open, TInspectMode Mode, const TRunOptions& Options,
                         TViewChoice Choice, platform::TFileSearchSession* LibrarySearch) {
  TInspection Result;
  if (Mode == TInspectMode::imDependencies) {
    Result.Failure = u"the dependencies are checked by the load check, not listed";
    return Result;
  }
  std::shared_ptr<reader::TPeImage> Image;
  try {
    Image = Open();
    Result.Status = Image->Status();
    if (Result.Status == reader::TPeImageStatus::stNotFound) {
      Result.Failure = reader::DescribeOpenFailure(*Image);
      return Result;
    }
    Result.Image = Image;
    Result.Target = Image->Target();
    Result.Machine = Image->Machine();
    Result.StatusFormat = Mode == TInspectMode::imExports ? kExportedFormat : kImportedFormat;
    if (!Image->StatusOK()) {
      Result.Failure = reader::DescribeOpenFailure(*Image);
    } else if (reader::TPeImage* View = ChosenView(*Image, Choice, Result.Failure)) {
      if (Choice == TViewChoice::vcEc) Result.View = TImageView::ivEc;
      ListView(*View, Mode, Options, Result, LibrarySearch);
      if (Choice == TViewChoice::vcDefault && Image->Machine() == reader::TMachine::maArm64X) {
        if (reader::TPeImage* Ec = Image->EcView()) {
          Result.EcView = ListEcView(*Ec, Mode, Options, LibrarySearch);
        } else {
          Result.EcViewFailure = Image->EcViewFailure();
        }
      }
      AddMachineToCount(Result, Mode);
      // The entries hold names as views of the file's bytes, read as they were made: a change
      // those reads met fails the listing, whatever else went wrong.
      Image->MappedAddress()->RequireUnchanged();
    } else {
      FailListing(Result, std::move(Result.Failure));
    }
  } catch (const reader::EFileChanged& Error) {
    // An open that met the change made no image: the file could not be read.
    if (Image == nullptr) Result.Status = reader::TPeImageStatus::stError;
    FailListing(Result, ErrorText(Error));
  } catch (const std::exception& Error) {
    FailListing(Result, ErrorText(Error));
  }
  return Result;
}

}  // namespace

namespace {

// "6 exports", or why the EC view has none listed.
std::u16string EcViewCount(const TInspection& Inspection, TInspectMode Mode) {
  const TInspection* Ec = Inspection.EcView.get();
  if (Ec == nullptr) return Inspection.EcViewFailure;
  if (Ec->Outcome != TInspectionOutcome::ioListed) return u"not listed: " + Ec->Failure;
  const std::size_t Count = Ec->Entries.size();
  const bool Exports = Mode == TInspectMode::imExports;
  return platform::Utf8ToUtf16(std::to_string(Count)) +
         (Count == 1 ? (Exports ? u" export" : u" import") : (Exports ? u" exports" : u" imports"));
}

}  // namespace

std::u16string EcViewNote(const TInspection& Inspection, TInspectMode Mode) {
  if (Inspection.EcView == nullptr && Inspection.EcViewFailure.empty()) return {};
  return u"EC view (x64 and ARM64EC processes): " + EcViewCount(Inspection, Mode);
}

TInspection Inspect(const std::u16string& FileName, TInspectMode Mode, const TRunOptions& Options,
                    platform::TFileSearchSession* LibrarySearch, TViewChoice View) {
  if (FileName.empty()) {
    TInspection Result;
    Result.Status = reader::TPeImageStatus::stNotFound;
    Result.Failure = u"not found";
    return Result;
  }
  return InspectImage(
      [&] { return std::shared_ptr<reader::TPeImage>(reader::CreatePeImageForFile(FileName)); },
      Mode, Options, View, LibrarySearch);
}

TInspection InspectBytes(const std::u16string& Name,
                         std::shared_ptr<const std::vector<std::uint8_t>> Bytes, TInspectMode Mode,
                         const TRunOptions& Options, TViewChoice View) {
  return InspectImage(
      [&] {
        return std::shared_ptr<reader::TPeImage>(
            reader::CreatePeImageForBytes(Name, std::move(Bytes)));
      },
      Mode, Options, View, nullptr);
}

std::u16string StandardInputTooLarge(std::uint64_t Limit) {
  return u"standard input holds more than " + platform::Utf8ToUtf16(std::to_string(Limit)) +
         u" bytes, more than a PE image can: it was not read past that";
}

TInspection InspectStandardInput(TInspectMode Mode, const TRunOptions& Options, std::uint64_t Limit,
                                 TViewChoice View) {
  auto Bytes = std::make_shared<std::vector<std::uint8_t>>();
  platform::TMapResult Read;
  try {
    Read = platform::ReadStandardInput(*Bytes, Limit);
  } catch (const std::bad_alloc&) {
    TInspection Result;
    Result.Outcome = TInspectionOutcome::ioFailed;
    Result.Failure = u"not enough memory to list this file";
    return Result;
  }
  if (Read.Outcome == platform::TMapOutcome::moTooLarge) {
    TInspection Result;
    Result.Outcome = TInspectionOutcome::ioFailed;
    Result.Status = reader::TPeImageStatus::stError;
    Result.Failure = StandardInputTooLarge(Limit);
    return Result;
  }
  if (Read.Outcome != platform::TMapOutcome::moOk) {
    TInspection Result;
    Result.Status = reader::TPeImageStatus::stError;
    Result.Failure = platform::DescribeOpenError(Read.Code);
    return Result;
  }
  return InspectBytes(u"-", std::move(Bytes), Mode, Options, View);
}

std::u16string FormatCount(const std::u16string& Format, std::size_t Count) {
  std::u16string Out = Format;
  const std::size_t At = Out.find(u"%u");
  if (At != std::u16string::npos) {
    Out.replace(At, 2, platform::Utf8ToUtf16(std::to_string(Count)));
  }
  return Out;
}

bool ChangedSinceListed(const TInspection& Inspection) {
  const reader::TByteReader* Bytes =
      Inspection.Image != nullptr ? Inspection.Image->MappedAddress() : nullptr;
  if (Bytes == nullptr) return false;
  try {
    Bytes->RequireUnchanged();
  } catch (const reader::EFileChanged&) {
    return true;
  }
  return false;
}

}  // namespace lintwell::inspect
