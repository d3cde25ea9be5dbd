#include "cli/DiffJson.h"

#include "cli/JsonReport.h"
#include "inspect/DiffText.h"
#include "platform/Utf8.h"
#include "reader/PeExports.h"
#include "reader/PeImports.h"

namespace lintwell::cli {

namespace {

using platform::Utf16ToUtf8;
using Json = nlohmann::ordered_json;

Json FileSummary(std::string_view Path, const inspect::TInspection& Inspection) {
  const bool Listed = Inspection.Outcome == inspect::TInspectionOutcome::ioListed;
  return {{"path", Utf16ToUtf8(platform::Utf8ToUtf16(Path))},
          {"status", StatusName(Inspection.Status)},
          {"target", TargetName(Inspection.Target)},
          {"listed", Listed},
          {"error", Listed ? Json(nullptr) : Json(Utf16ToUtf8(Inspection.Failure))}};
}

// One side of a change: the export or import as that file has it.
Json Side(const inspect::TListedEntry* Entry) {
  if (Entry == nullptr) return nullptr;
  if (const reader::TPeExportFuncItem* Export = Entry->Export()) {
    return {{"name", Utf16ToUtf8(Export->Name())},
            {"ordinal", Export->Ordinal()},
            {"forwarder",
             Export->IsForwarded() ? Json(Utf16ToUtf8(Export->ForwardedName())) : Json(nullptr)},
            {"variable", Export->IsExportedVariable()}};
  }
  const reader::TPeImportFuncItem& Import = *Entry->Import();
  return {{"name", Import.Name().empty() ? Json(nullptr) : Json(Utf16ToUtf8(Import.Name()))},
          {"library", Utf16ToUtf8(Import.ImportLib().OriginalName())},
          {"kind", ImportKindName(Import.ImportLib().ImportKind())},
          {"ordinal", Import.IsByOrdinal() ? Json(Import.Ordinal()) : Json(nullptr)}};
}

Json Sides(const std::vector<const inspect::TListedEntry*>& Entries) {
  Json All = Json::array();
  for (const inspect::TListedEntry* Entry : Entries) All.push_back(Side(Entry));
  return All;
}

Json ChangeReport(const inspect::TChange& Change) {
  const bool Signature = Change.Kind == inspect::TChangeKind::ckSignatureChanged;
  return {{"kind", inspect::WordsOf(Change.Kind).Json},
          {"breaking", Change.Breaking},
          {"text", Utf16ToUtf8(inspect::ChangeLine(Change))},
          {"old", Side(Change.Old)},
          {"new", Side(Change.New)},
          {"readable", Signature ? Json(Utf16ToUtf8(Change.Readable)) : Json(nullptr)},
          {"oldNames", Signature ? Sides(Change.OldNames) : Json(nullptr)},
          {"newNames", Signature ? Sides(Change.NewNames) : Json(nullptr)}};
}

}  // namespace

nlohmann::ordered_json DiffReport(std::string_view OldPath, std::string_view NewPath,
                                  const inspect::TListingDiff& Diff) {
  Json Changes = Json::array();
  for (const inspect::TChange& Change : Diff.Changes) Changes.push_back(ChangeReport(Change));
  return {{"mode", "diff"},
          {"compared", ModeName(Diff.Mode)},
          {"old", FileSummary(OldPath, Diff.Old)},
          {"new", FileSummary(NewPath, Diff.New)},
          {"outcome", inspect::WordsOf(Diff.Outcome()).Json},
          {"changes", std::move(Changes)}};
}

}  // namespace lintwell::cli
