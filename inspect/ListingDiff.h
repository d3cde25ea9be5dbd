#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "platform/EnumWords.h"

namespace lintwell::inspect {

// What changed for one export (or, comparing imports, one import) between two files.
enum class TChangeKind : std::uint8_t {
  ckRemoved,              // only OLD has it
  ckAdded,                // only NEW has it
  ckOrdinalMoved,         // the same name at another ordinal
  ckMadeOrdinalOnly,      // the slot lost its name, its ordinal stays
  ckNameGiven,            // a slot without a name got one
  ckNowForwarder,         // the export is now a forwarder
  ckNoLongerForwarder,    // it was a forwarder and is not any more
  ckForwarderRetargeted,  // both forward, to different targets
  ckFunctionToData,
  ckDataToFunction,
  ckSignatureChanged,  // a C++ name kept its readable form but not its decoration
};

// The words of a change: the JSON "kind" and the label of its line in the text.
inline constexpr platform::TEnumWords<TChangeKind> kChangeKindWords[] = {
    {.Value = TChangeKind::ckRemoved, .Json = "removed", .Text = u"removed"},
    {.Value = TChangeKind::ckAdded, .Json = "added", .Text = u"added"},
    {.Value = TChangeKind::ckOrdinalMoved, .Json = "ordinalMoved", .Text = u"ordinal moved"},
    {.Value = TChangeKind::ckMadeOrdinalOnly,
     .Json = "madeOrdinalOnly",
     .Text = u"made ordinal-only"},
    {.Value = TChangeKind::ckNameGiven, .Json = "nameGiven", .Text = u"name given"},
    {.Value = TChangeKind::ckNowForwarder, .Json = "nowForwarder", .Text = u"now a forwarder"},
    {.Value = TChangeKind::ckNoLongerForwarder,
     .Json = "noLongerForwarder",
     .Text = u"no longer forwards"},
    {.Value = TChangeKind::ckForwarderRetargeted,
     .Json = "forwarderRetargeted",
     .Text = u"forwarder retargeted"},
    {.Value = TChangeKind::ckFunctionToData, .Json = "functionToData", .Text = u"function to data"},
    {.Value = TChangeKind::ckDataToFunction, .Json = "dataToFunction", .Text = u"data to function"},
    {.Value = TChangeKind::ckSignatureChanged,
     .Json = "signatureChanged",
     .Text = u"signature changed"},
};

constexpr const platform::TEnumWords<TChangeKind>& WordsOf(TChangeKind Kind) {
  return platform::WordsIn(kChangeKindWords, Kind);
}

// One change. Old and New are the entries of the two inspections (null where a side has none);
// they live as long as the diff does.
struct TChange {
  TChangeKind Kind = TChangeKind::ckRemoved;
  // Whether programs linked against OLD may stop working with NEW; comparing imports: whether
  // NEW needs something that OLD did not.
  bool Breaking = false;
  const TListedEntry* Old = nullptr;
  const TListedEntry* New = nullptr;
  // A signature change: the readable name shared by its decorations, the decorations that only
  // OLD has and those that only NEW has (in ordinal order).
  std::u16string Readable;
  std::vector<const TListedEntry*> OldNames;
  std::vector<const TListedEntry*> NewNames;
};

enum class TDiffOutcome : std::uint8_t {
  doIdentical,   // nothing changed
  doCompatible,  // changes, none of them breaking
  doBreaking,    // at least one breaking change
  doUnreadable,  // a file could not be listed: nothing was compared
};

// The words of a comparison's outcome: the JSON "outcome" and its text.
inline constexpr platform::TEnumWords<TDiffOutcome> kDiffOutcomeWords[] = {
    {.Value = TDiffOutcome::doIdentical, .Json = "identical", .Text = u"identical"},
    {.Value = TDiffOutcome::doCompatible, .Json = "compatible", .Text = u"compatible changes only"},
    {.Value = TDiffOutcome::doBreaking, .Json = "breaking", .Text = u"breaking changes"},
    {.Value = TDiffOutcome::doUnreadable, .Json = "unreadable", .Text = u"not compared"},
};

constexpr const platform::TEnumWords<TDiffOutcome>& WordsOf(TDiffOutcome Outcome) {
  return platform::WordsIn(kDiffOutcomeWords, Outcome);
}

// Two files compared in one mode: exports (what programs linked against OLD find in NEW) or
// imports (what NEW needs that OLD did not, and the reverse).
struct TListingDiff {
  TInspectMode Mode = TInspectMode::imExports;
  TInspection Old;
  TInspection New;
  // In the order of the ordinals (exports) or names (imports) they concern.
  std::vector<TChange> Changes;
  // Why the changes are not given though both files were listed: their lines, with the names
  // and forwarders of both sides, would repeat more text than the files hold (TextBound of the
  // two sizes together). Changes is then empty, and the outcome doUnreadable.
  std::u16string Failure;

  TDiffOutcome Outcome() const;
};

// Lists both files as the listing does (names unmangled for the pairing of C++ names, forwarder
// notes left out: forwarders are compared as such) and pairs their entries.
// View names the view of ARM64X files to compare (by default their native views).
TListingDiff DiffFiles(const std::u16string& OldFile, const std::u16string& NewFile,
                       TInspectMode Mode, TViewChoice View = TViewChoice::vcDefault);

// The same for two inspections already made in Mode with ReadableNameOptions() (an image read
// from standard input, for one), which the diff keeps. ByName: programs are taken to link by
// name, so that an export that keeps its name at another ordinal is a compatible change
// (without it, a move breaks programs that import by ordinal).
TListingDiff DiffInspections(TInspection Old, TInspection New, TInspectMode Mode,
                             bool ByName = false);

// The pairing itself, on two inspections already made in one mode with ReadableNameOptions().
// Nothing when either was not listed.
std::vector<TChange> PairExports(const TInspection& Old, const TInspection& New,
                                 bool ByName = false);
std::vector<TChange> PairImports(const TInspection& Old, const TInspection& New);

}  // namespace lintwell::inspect
