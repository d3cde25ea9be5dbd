#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/ImageView.h"
#include "inspect/InspectMode.h"
#include "names/Unmangle.h"
#include "platform/EnumWords.h"
#include "platform/FileMapping.h"
#include "platform/FileSearch.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"

namespace lintwell::inspect {

// The two options of the Options menu, read once per listed entry so that a change during a run
// affects the entries after it. Any thread may read and write them.
class TRunOptions {
 public:
  bool ResolveMangledNames() const { return FResolve.load(std::memory_order_relaxed); }
  bool IdentifyForwarders() const { return FForwarders.load(std::memory_order_relaxed); }
  void SetResolveMangledNames(bool Value) { FResolve.store(Value, std::memory_order_relaxed); }
  void SetIdentifyForwarders(bool Value) { FForwarders.store(Value, std::memory_order_relaxed); }

 private:
  std::atomic<bool> FResolve{true};
  std::atomic<bool> FForwarders{true};
};

// What the options made of one name: its readable form with any forwarder note, and the scheme
// the name is mangled in as unmangling read it (nmNone for a plain name).
struct TRewrite {
  std::u16string Text;
  names::TNameMangling Mangling = names::TNameMangling::nmNone;
  // Where the forwarder note starts in Text; npos when there is none.
  std::size_t NoteAt = std::u16string::npos;
};

// One listed line and the reader's item behind it (alive as long as the inspection is). Only
// what the options rewrote is kept, by the inspection, and shared by entries with one name; the
// line itself is composed when asked for, so that a listing costs little more than the reader's
// own items: sixteen bytes per entry.
class TListedEntry {
 public:
  // Rewrite: what the options made of the item's name, else null; Unmangled: whether the
  // listing unmangled it (a mangled name then always has a rewrite, which holds its scheme).
  TListedEntry(const reader::TPeExportFuncItem& Item, const TRewrite* Rewrite, bool Unmangled)
      : FItem(reinterpret_cast<std::uintptr_t>(&Item) | (Unmangled ? kUnmangledTag : 0)),
        FRewrite(Rewrite) {}
  TListedEntry(const reader::TPeImportFuncItem& Item, const TRewrite* Rewrite, bool Unmangled)
      : FItem(reinterpret_cast<std::uintptr_t>(&Item) | kImportTag |
              (Unmangled ? kUnmangledTag : 0)),
        FRewrite(Rewrite) {}

  // The line as shown: for an export its (rewritten) name; for an import
  // "library-->function", every "=" in "library=function" shown as "-->".
  std::u16string Text() const;
  // Appends the line to Out: for many lines through one buffer, without one text each.
  void AppendText(std::u16string& Out) const;
  // The function name as the reader gave it (an export's ASCII name as its stored bytes).
  reader::TNameView RawName() const;
  // The function name as shown: as the options rewrote it, else as the reader gave it.
  reader::TNameView ShownName() const {
    return FRewrite != nullptr ? reader::TNameView(FRewrite->Text) : RawName();
  }
  // The shown name without its forwarder note: the name unmangled as the options say.
  reader::TNameView NameWithoutNote() const {
    if (FRewrite == nullptr) return RawName();
    return std::u16string_view(FRewrite->Text).substr(0, FRewrite->NoteAt);
  }
  // The scheme the function name is mangled in, as unmangling reads it; nmNone for a plain
  // name. Kept from the listing when it unmangled the name, read now otherwise.
  names::TNameMangling Mangling() const;
  // One of the two is set, by the mode.
  const reader::TPeExportFuncItem* Export() const {
    return (FItem & kImportTag) != 0
               ? nullptr
               : reinterpret_cast<const reader::TPeExportFuncItem*>(FItem & ~kTags);
  }
  const reader::TPeImportFuncItem* Import() const {
    return (FItem & kImportTag) == 0
               ? nullptr
               : reinterpret_cast<const reader::TPeImportFuncItem*>(FItem & ~kTags);
  }

 private:
  // Items are aligned to at least four bytes: the lowest bit tells an import from an export,
  // the next whether the listing unmangled the name.
  static constexpr std::uintptr_t kImportTag = 1;
  static constexpr std::uintptr_t kUnmangledTag = 2;
  static constexpr std::uintptr_t kTags = kImportTag | kUnmangledTag;
  static_assert(alignof(reader::TPeExportFuncItem) >= 4 && alignof(reader::TPeImportFuncItem) >= 4);
  std::uintptr_t FItem;
  const TRewrite* FRewrite;  // null: the options left the name alone
};

// Why a listing left an entry out.
enum class TUnlistedReason : std::uint8_t {
  urData,            // exported data of a 32-bit image
  urUnnamedOrdinal,  // an import by ordinal that no library named
  urNoName,          // an import whose name entry is empty or cannot be read
};

// The words of why an entry was left out: the JSON "reason" and its text.
inline constexpr platform::TEnumWords<TUnlistedReason> kUnlistedReasonWords[] = {
    {.Value = TUnlistedReason::urData, .Json = "data", .Text = u"exported data"},
    {.Value = TUnlistedReason::urUnnamedOrdinal,
     .Json = "unnamedOrdinal",
     .Text = u"import by ordinal without a name"},
    {.Value = TUnlistedReason::urNoName, .Json = "noName", .Text = u"import without a name"},
};

constexpr const platform::TEnumWords<TUnlistedReason>& WordsOf(TUnlistedReason Reason) {
  return platform::WordsIn(kUnlistedReasonWords, Reason);
}

// Why the listing left Entry (one of TInspection::Unlisted) out.
TUnlistedReason UnlistedReason(const TListedEntry& Entry);

enum class TInspectionOutcome : std::uint8_t {
  ioListed,     // the file was read as a PE image (the list may be empty)
  ioNotListed,  // the file is missing or not a usable PE image; Status says which
  ioFailed,     // a table in the file could not be trusted; Failure says why
};

struct TInspection {
  // The image the entries' items belong to.
  std::shared_ptr<reader::TPeImage> Image;
  TInspectionOutcome Outcome = TInspectionOutcome::ioNotListed;
  reader::TPeImageStatus Status = reader::TPeImageStatus::stNotLoaded;
  reader::TPeTarget Target = reader::TPeTarget::taUnknown;
  // The file's machine (maUnknown when it was not read), and the view the entries are of; an
  // EC view's own inspection has the machine ARM64EC.
  reader::TMachine Machine = reader::TMachine::maUnknown;
  TImageView View = TImageView::ivNative;
  // An ARM64X file listed by default: its EC view's listing, in the same mode (it may fail on
  // its own, with its own Failure), or null with EcViewFailure saying why there is none.
  std::shared_ptr<const TInspection> EcView;
  std::u16string EcViewFailure;
  // Why the file was not listed: "not found", "not a PE image", a damaged table's message...
  std::u16string Failure;
  std::vector<TListedEntry> Entries;
  // What the listing leaves out, its lines composed as the listed ones are: a 32-bit image's
  // exported data (in table order) and the imports without a name, mostly imports by ordinal
  // that no library named (in the listing's order).
  std::vector<TListedEntry> Unlisted;
  // What the options made of the names they rewrote, which the entries point at.
  // A deque: each stays put as more are kept, and none is a block of its own.
  std::deque<TRewrite> Rewritten;
  // "[%u] Exported Functions" or "[%u] Imported Functions" once listed; empty otherwise.
  std::u16string StatusFormat;
};

// Lists FileName in Mode as the viewer's memo shows it: exports sorted ignoring case under the
// user's locale, imports as "library-->function" in name order, names unmangled and forwarders
// noted as the options say. The file is opened once; forwarders are found through an index.
// The libraries that name imports by ordinal are looked for through LibrarySearch when given
// (one for a run of many files: each folder is read once, however many files and libraries
// look there), else through a search of this listing's own.
// The dependency mode lists no entries (its run is the load check, TLoadTreeChecker, and its
// memo DependencyLines): a run in it fails. View says which view of an ARM64X file to list; a
// view named for any other file fails the listing with a message that names the file's machine.
TInspection Inspect(const std::u16string& FileName, TInspectMode Mode,
                    const TRunOptions& Options = {},
                    platform::TFileSearchSession* LibrarySearch = nullptr,
                    TViewChoice View = TViewChoice::vcDefault);

// The same listing of an image held in memory under Name (which names it only). It has no
// folder: imported libraries are looked for where the platform's default search finds them.
TInspection InspectBytes(const std::u16string& Name,
                         std::shared_ptr<const std::vector<std::uint8_t>> Bytes, TInspectMode Mode,
                         const TRunOptions& Options, TViewChoice View = TViewChoice::vcDefault);

// The image on standard input, read to its end into memory, listed as InspectBytes lists it
// under the name "-". A read that fails leaves it not listed with the system's reason; input
// of more than Limit bytes fails, read no further than that (StandardInputTooLarge says so).
TInspection InspectStandardInput(TInspectMode Mode, const TRunOptions& Options,
                                 std::uint64_t Limit = platform::kStandardInputLimit,
                                 TViewChoice View = TViewChoice::vcDefault);
std::u16string StandardInputTooLarge(std::uint64_t Limit);

// Whether a read since Inspection was made met a change of the file. The entries' names are
// views of the mapped file, read again when the listing is written; a file cut shorter
// meanwhile reads as zeros there, so whoever writes a listing asks this once it is written.
bool ChangedSinceListed(const TInspection& Inspection);

// For an ARM64X file listed by default (its native view), the line that tells of its EC view:
// "EC view (x64 and ARM64EC processes): 6 exports", or why it cannot be listed; empty for any
// other listing.
std::u16string EcViewNote(const TInspection& Inspection, TInspectMode Mode);

// The count line: Format with its "%u" replaced by Count.
std::u16string FormatCount(const std::u16string& Format, std::size_t Count);

}  // namespace lintwell::inspect
