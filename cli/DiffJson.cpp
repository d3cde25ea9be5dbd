/*
 * Turns a finished comparison of two files into one JSON object, written front to back through the
 * writer it is given. WriteDiffReport puts down the head of each file and the outcome, then hands
 * each change to WriteChange, which uses WriteSide for its two entries and WriteSides for its
 * lists of names. A key must be followed by exactly one value, so a side that is absent is written
 * as null.
 */
#include "cli/DiffJson.h"

#include "cli/JsonReport.h"
#include "cli/JsonWriter.h"
#include "inspect/ChangeLines.h"
#include "reader/PeExports.h"
#include "reader/PeImports.h"

namespace lintwell::cli {

namespace {

void WriteSummary(TJsonWriter& Json, std::string_view Path,
                  const inspect::TInspection& Inspection) {
  // WriteFileHead writes members without braces, so the object around them is opened and closed
  // here.
  Json.BeginObject();
  WriteFileHead(Json, Path, Inspection.Status, Inspection.Target,
                Inspection.Outcome == inspect::TInspectionOutcome::ioListed, Inspection.Failure,
                Inspection.Machine);
  Json.EndObject();
}

// One side of a change: the export or import as that file has it.
void WriteSide(TJsonWriter& Json, const inspect::TListedEntry* Entry) {
  if (Entry == nullptr) {
    Json.Null();
    return;
  }
  Json.BeginObject();
  if (const reader::TPeExportFuncItem* Export = Entry->Export()) {
    Json.Key("name");
    WriteName(Json, Export->Name());
    Json.Key("ordinal");
    Json.Number(Export->Ordinal());
    Json.Key("forwarder");
    if (Export->IsForwarded()) {
      WriteName(Json, Export->ForwardedName());
    } else {
      Json.Null();
    }
    Json.Key("variable");
    Json.Bool(Export->IsExportedVariable());
  } else {
    // An entry whose Export() gives null must hold an import.
    const reader::TPeImportFuncItem& Import = *Entry->Import();
    Json.Key("name");
    // Any nameless import gives null here, while a file report writes an empty string for one that
    // is not by ordinal.
    if (Import.Name().empty()) {
      Json.Null();
    } else {
      Json.Text(Import.Name());
    }
    Json.Key("library");
    Json.Text(Import.ImportLib().OriginalName());
    Json.Key("kind");
    Json.Utf8(ImportKindName(Import.ImportLib().ImportKind()));
    Json.Key("ordinal");
    if (Import.IsByOrdinal()) {
      Json.Number(Import.Ordinal());
    } else {
      Json.Null();
    }
  }
  Json.EndObject();
}

void WriteSides(TJsonWriter& Json, const std::vector<const inspect::TListedEntry*>& Entries) {
  Json.BeginArray();
  for (const inspect::TListedEntry* Entry : Entries) WriteSide(Json, Entry);
  Json.EndArray();
}

void WriteChange(TJsonWriter& Json, const inspect::TChange& Change) {
  // Only a changed signature fills readable, oldNames and newNames; other kinds get null there, so
  // that each change has the same keys.
  const bool Signature = Change.Kind == inspect::TChangeKind::ckSignatureChanged;
  Json.BeginObject();
  Json.Key("kind");
  Json.Utf8(inspect::WordsOf(Change.Kind).Json);
  Json.Key("breaking");
  Json.Bool(Change.Breaking);
  Json.Key("text");
  Json.Text(inspect::ChangeLine(Change));
  Json.Key("old");
  WriteSide(Json, Change.Old);
  Json.Key("new");
  WriteSide(Json, Change.New);
  Json.Key("readable");
  if (Signature) {
    Json.Text(Change.Readable);
  } else {
    Json.Null();
  }
  Json.Key("oldNames");
  if (Signature) {
    WriteSides(Json, Change.OldNames);
  } else {
    Json.Null();
  }
  Json.Key("newNames");
  if (Signature) {
    WriteSides(Json, Change.NewNames);
  } else {
    Json.Null();
  }
  Json.EndObject();
}

}  // namespace

void WriteDiffReport(TJsonWriter& Json, std::string_view OldPath, std::string_view NewPath,
                     const inspect::TListingDiff& Diff) {
  Json.BeginObject();
  Json.Key("mode");
  Json.Utf8("diff");
  Json.Key("compared");
  Json.Utf8(ModeName(Diff.Mode));
  Json.Key("old");
  WriteSummary(Json, OldPath, Diff.Old);
  Json.Key("new");
  WriteSummary(Json, NewPath, Diff.New);
  Json.Key("outcome");
  Json.Utf8(inspect::WordsOf(Diff.Outcome()).Json);
  Json.Key("changes");
  Json.BeginArray();
  for (const inspect::TChange& Change : Diff.Changes) WriteChange(Json, Change);
  Json.EndArray();
  // The writer sends text out by itself only when a container closes with a full block held, so a
  // shorter rest waits for the caller's Flush.
  Json.EndObject();
}

}  // namespace lintwell::cli
