#include "inspect/ExportLookupBatch.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <optional>

#include "platform/NameBytes.h"
#include "platform/NameHashTable.h"
#include "reader/ExportSlotNames.h"
#include "reader/SmartNames.h"

namespace lintwell::inspect {

namespace {

bool IsAscii(std::string_view Bytes) {
  return std::all_of(Bytes.begin(), Bytes.end(), [](char C) { return (C & 0x80) == 0; });
}

bool SameAscii(std::u16string_view Text, std::string_view Bytes) {
  return Text.size() == Bytes.size() &&
         std::equal(Bytes.begin(), Bytes.end(), Text.begin(),
                    [](char B, char16_t C) { return static_cast<char16_t>(B) == C; });
}

// A cheap sketch of a key (its length and end units) that lets most names asked for by nobody
// be passed over before they are hashed.
class TKeySketch {
 public:
  void Add(std::size_t Length, char16_t First, char16_t Last) {
    FBits[Of(Length, First, Last)] = true;
  }
  bool MayHold(std::size_t Length, char16_t First, char16_t Last) const {
    return FBits[Of(Length, First, Last)];
  }

 private:
  static std::size_t Of(std::size_t Length, char16_t First, char16_t Last) {
    return (Length * 0x9E37 + std::size_t{First} * 0x85EB + std::size_t{Last}) & 0xFFFF;
  }
  std::bitset<0x10000> FBits;
};

// The names' first three code units (zeros past the end of a shorter one): a name read from
// the file that starts unlike all of them is passed over before its end is looked for.
class TStartSketch {
 public:
  void Add(std::u16string_view Name) {
    FBits[Of(Unit(Name, 0), Unit(Name, 1), Unit(Name, 2))] = true;
  }
  // Whether a name read from the file may be one of those added, or the name without its suffix
  // may be: Start holds its first four bytes, the first lowest. Only a name of four ASCII bytes
  // or more (whose suffix, if any, lies past its third unit) is judged; the others may be.
  bool MayHold(std::uint32_t Start) const {
    for (int Shift = 0; Shift < 32; Shift += 8) {
      const std::uint32_t Byte = (Start >> Shift) & 0xFF;
      if (Byte == 0 || Byte >= 0x80) return true;
    }
    return FBits[Of(Start & 0xFF, (Start >> 8) & 0xFF, (Start >> 16) & 0xFF)];
  }

 private:
  static char16_t Unit(std::u16string_view Name, std::size_t At) {
    return At < Name.size() ? Name[At] : u'\0';
  }
  static std::size_t Of(std::uint32_t A, std::uint32_t B, std::uint32_t C) {
    return (A * 0x9E37 + B * 0x85EB + C * 0x2F1D) & 0xFFFF;
  }
  std::bitset<0x10000> FBits;
};

// How many units the name without its "A" or "W" suffix keeps: all of them when it has none.
std::size_t StrippedLength(std::string_view AsciiBytes) {
  const std::size_t N = AsciiBytes.size();
  if (N < 2) return N;
  const char16_t Tail[2] = {static_cast<char16_t>(AsciiBytes[N - 2]),
                            static_cast<char16_t>(AsciiBytes[N - 1])};
  return N - 2 + reader::StripAnsiWideSuffix(std::u16string_view(Tail, 2)).size();
}

// The search behind the queries, in named steps: the names asked for are gathered (each
// distinct one hashed once), then the slots' names are offered to them until each has the lowest
// slot that answers it.
class TForwarderSearch {
 public:
  using TNameAt = std::function<std::u16string_view(std::size_t)>;
  static constexpr std::uint32_t kNone = TForwarderQueries::kNone;

  TForwarderSearch(const reader::TExportSlotNames& Exports, std::size_t Count,
                   const TNameAt& NameAt)
      : FExports(Exports),
        FCount(Count),
        FNameAt(NameAt),
        // Room for the distinct names of a usual table at once; repeats need none, so a huge
        // list of them grows the table only as far as it has distinct names.
        FTable(std::min(Count, platform::kUsualKeys)),
        FSketch(std::make_unique<TKeySketch>()),
        FStarts(std::make_unique<TStartSketch>()) {}

  // Per position, the first position asked for the same name (kNone for the empty name).
  std::vector<std::uint32_t> GatherNames();

  // Per first position, the lowest slot that answers it, or kNone. A name gets a note only if a
  // slot that may be a forwarder answers it. Those slots are tried first; only when one answers
  // a name are all slots offered, to find the lowest that does.
  std::vector<std::uint32_t> Answers() {
    FAsked = FOpen;
    FAnswer.assign(FCount, kNone);
    if (!OfferForwardersFromEnd()) {
      Restart();
      OfferSlots(true);
    }
    if (FOpen != FAsked) {
      Restart();
      OfferSlots(false);
    }
    return std::move(FAnswer);
  }

 private:
  // Forgets the answers found: the next pass starts again.
  void Restart() {
    std::fill(FAnswer.begin(), FAnswer.end(), kNone);
    FOpen = FAsked;
  }
  // Slot answers the name first asked at Asked, if any, unless a lower slot did.
  void Settle(std::optional<std::uint32_t> Asked, std::uint32_t Slot) {
    if (!Asked) return;
    if (FAnswer[*Asked] == kNone) --FOpen;
    FAnswer[*Asked] = std::min(FAnswer[*Asked], Slot);
  }
  void Offer(std::uint32_t Rva, std::uint32_t Slot);
  void OfferAscii(std::string_view Bytes, std::uint32_t Slot);
  void OfferDecoded(std::string_view Bytes, std::uint32_t Slot);
  void OfferSlots(bool ForwardersOnly);
  bool OfferForwardersFromEnd();

  const reader::TExportSlotNames& FExports;
  std::size_t FCount;
  const TNameAt& FNameAt;
  platform::TNameHashTable FTable;
  std::unique_ptr<TKeySketch> FSketch;
  std::unique_ptr<TStartSketch> FStarts;
  // Names asked for that no slot has answered yet, and how many were asked in all.
  std::size_t FOpen = 0;
  std::size_t FAsked = 0;
  std::vector<std::uint32_t> FAnswer;
};

std::vector<std::uint32_t> TForwarderSearch::GatherNames() {
  std::vector<std::uint32_t> FirstAsked(FCount, kNone);
  // Names asked for by many entries are usually one text in one place: a long one is hashed
  // once, the repeats found by where they are.
  platform::TNameHashTable LongNames;
  for (std::size_t I = 0; I < FCount; ++I) {
    const std::u16string_view Name = FNameAt(I);
    if (Name.empty()) continue;
    const std::uint32_t First = platform::FirstAtPlace(
        LongNames, Name, static_cast<std::uint32_t>(I), [&](std::uint32_t Stored) {
          return FNameAt(Stored).data() == Name.data() && FNameAt(Stored).size() == Name.size();
        });
    if (First != I) {
      FirstAsked[I] = FirstAsked[First];
      continue;
    }
    FSketch->Add(Name.size(), Name.front(), Name.back());
    FStarts->Add(Name);
    const auto Position = static_cast<std::uint32_t>(I);
    FirstAsked[I] =
        FTable.FindOrInsert(platform::HashName(Name), Position,
                            [&](std::uint32_t Stored) { return FNameAt(Stored) == Name; });
    if (FirstAsked[I] == Position) ++FOpen;
  }
  return FirstAsked;
}

// Offers the slot's name at Rva, and its form without the suffix, to the names asked for.
void TForwarderSearch::Offer(std::uint32_t Rva, std::uint32_t Slot) {
  if (!FStarts->MayHold(FExports.NameStartAt(Rva))) return;
  FExports.WithNameBytesAt(Rva, [&](std::string_view Bytes) {
    if (Bytes.empty()) return;
    if (IsAscii(Bytes)) {
      OfferAscii(Bytes, Slot);
    } else {
      OfferDecoded(Bytes, Slot);
    }
  });
}

// An ASCII name is looked up as it is read, undecoded.
void TForwarderSearch::OfferAscii(std::string_view Bytes, std::uint32_t Slot) {
  const std::size_t Stripped = StrippedLength(Bytes);
  for (const std::size_t Length : {Bytes.size(), Stripped}) {
    const std::string_view Key = Bytes.substr(0, Length);
    if (FSketch->MayHold(Length, static_cast<char16_t>(Key.front()),
                         static_cast<char16_t>(Key.back()))) {
      Settle(FTable.Find(platform::HashName(Key),
                         [&](std::uint32_t Stored) { return SameAscii(FNameAt(Stored), Key); }),
             Slot);
    }
    if (Length == Stripped) break;
  }
}

void TForwarderSearch::OfferDecoded(std::string_view Bytes, std::uint32_t Slot) {
  const std::u16string Text = platform::DecodeNameBytes(Bytes);
  const std::u16string_view Stripped = reader::StripAnsiWideSuffix(Text);
  for (const std::u16string_view Key : {std::u16string_view(Text), Stripped}) {
    Settle(FTable.Find(platform::HashName(Key),
                       [&](std::uint32_t Stored) { return FNameAt(Stored) == Key; }),
           Slot);
    if (Key.size() == Stripped.size()) break;
  }
}

// Offers every named slot, or only those that may be forwarders (their RVA points into the
// export directory), whose names are then the only ones read. Only all slots are offered while
// the name RVAs rise: the pass over those that may be forwarders is then made from the end.
void TForwarderSearch::OfferSlots(bool ForwardersOnly) {
  if (!FExports.NamesMayRepeat()) {
    // Every name is at its own place: the name table is read in its own order, which is the
    // order of the strings in the file, and each name answers with the slot it names.
    for (std::uint32_t Entry = 0; Entry < FExports.NameEntryCount(); ++Entry) {
      if (const auto Named = FExports.NamedSlotOf(Entry)) Offer(Named->second, Named->first);
    }
    return;
  }
  // Slots in order, so the first that answers a name is the lowest. A name that an earlier
  // slot had at the same place in the file has been answered for: it is passed over unread,
  // so that repeats cost nothing.
  std::vector<std::uint32_t> SeenRvas;
  platform::TNameHashTable Seen;
  const std::uint32_t Slots = FExports.NameableSlotCount();
  for (std::uint32_t Slot = 0; Slot < Slots && FOpen > 0; ++Slot) {
    if (ForwardersOnly && !FExports.MayBeForwarded(Slot)) continue;
    const std::optional<std::uint32_t> Rva = FExports.NameRva(Slot);
    if (!Rva) continue;
    const auto Stored = static_cast<std::uint32_t>(SeenRvas.size());
    if (Seen.FindOrInsert(platform::HashPlace(reinterpret_cast<const void*>(std::uintptr_t{*Rva})),
                          Stored,
                          [&](std::uint32_t Other) { return SeenRvas[Other] == *Rva; }) != Stored) {
      continue;
    }
    SeenRvas.push_back(*Rva);
    Offer(*Rva, Slot);
  }
}

// The first pass offers the slots that may be forwarders. It reads the name table once, from
// its end, so that the first entry seen for a slot is the last one, the one that names it;
// and it checks on the way that the names' RVAs rise. Should they not, two entries may point
// at one string, and it gives false: the pass is to be made again in slot order, passing over
// repeats.
bool TForwarderSearch::OfferForwardersFromEnd() {
  std::vector<bool> Seen(FExports.NameableSlotCount());
  std::uint32_t Later = 0;
  for (std::uint32_t Entry = FExports.NameEntryCount(); Entry-- > 0;) {
    const auto [Slot, Rva] = FExports.EntryAt(Entry);
    if (Entry + 1 < FExports.NameEntryCount() && Rva >= Later) return false;
    Later = Rva;
    if (Seen[Slot]) continue;
    Seen[Slot] = true;
    if (FExports.MayBeForwarded(Slot)) Offer(Rva, Slot);
  }
  return true;
}

}  // namespace

TForwarderQueries::TForwarderQueries(
    const reader::TExportSlotNames& Exports, std::size_t Count,
    const std::function<std::u16string_view(std::size_t)>& NameAt) {
  TForwarderSearch Search(Exports, Count, NameAt);
  FFirstAsked = Search.GatherNames();
  KeepNotes(Exports, Search.Answers());
}

void TForwarderQueries::KeepNotes(const reader::TExportSlotNames& Exports,
                                  std::vector<std::uint32_t> Answers) {
  // Each answer becomes the place of its slot's forwarder string, if it is a forwarder.
  FNoteOf = std::move(Answers);
  for (std::uint32_t& Note : FNoteOf) {
    if (Note == kNone) continue;
    std::u16string Forwarded = Exports.ForwardedName(Note);
    if (Forwarded.empty()) {
      Note = kNone;
      continue;
    }
    Note = static_cast<std::uint32_t>(FNotes.size());
    FNotes.push_back(std::move(Forwarded));
  }
}

const std::u16string* TForwarderQueries::Find(std::size_t Position) const {
  if (Position >= FFirstAsked.size() || FFirstAsked[Position] == kNone) return nullptr;
  const std::uint32_t Note = FNoteOf[FFirstAsked[Position]];
  return Note == kNone ? nullptr : &FNotes[Note];
}

}  // namespace lintwell::inspect
