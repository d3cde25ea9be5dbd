#include "cli/JsonReport.h"

#include "platform/Utf8.h"

namespace lintwell::cli {

namespace {

using platform::Utf16ToUtf8;

const char* StatusName(reader::TPeImageStatus Status) {
  switch (Status) {
    case reader::TPeImageStatus::stNotLoaded:
      return "stNotLoaded";
    case reader::TPeImageStatus::stOk:
      return "stOk";
    case reader::TPeImageStatus::stNotPE:
      return "stNotPE";
    case reader::TPeImageStatus::stNotSupported:
      return "stNotSupported";
    case reader::TPeImageStatus::stNotFound:
      return "stNotFound";
    case reader::TPeImageStatus::stError:
      return "stError";
  }
  return "stError";
}

const char* TargetName(reader::TPeTarget Target) {
  switch (Target) {
    case reader::TPeTarget::taWin32:
      return "taWin32";
    case reader::TPeTarget::taWin64:
      return "taWin64";
    case reader::TPeTarget::taUnknown:
      break;
  }
  return "taUnknown";
}

const char* KindName(reader::TPeImportKind Kind) {
  switch (Kind) {
    case reader::TPeImportKind::ikDelayImport:
      return "delay";
    case reader::TPeImportKind::ikBoundImport:
      return "bound";
    case reader::TPeImportKind::ikImport:
      break;
  }
  return "import";
}

nlohmann::ordered_json EntryReport(const inspect::TListedEntry& Entry) {
  nlohmann::ordered_json Json = {{"name", Utf16ToUtf8(Entry.RawName())},
                                 {"text", Utf16ToUtf8(Entry.Text())}};
  if (const reader::TPeExportFuncItem* Export = Entry.Export()) {
    Json["ordinal"] = Export->Ordinal();
    Json["hint"] = Export->Hint();
    Json["rva"] = Export->Address();
    Json["forwarder"] = Export->IsForwarded()
                            ? nlohmann::ordered_json(Utf16ToUtf8(Export->ForwardedName()))
                            : nlohmann::ordered_json(nullptr);
    Json["variable"] = Export->IsExportedVariable();
  } else if (const reader::TPeImportFuncItem* Import = Entry.Import()) {
    Json["library"] = Utf16ToUtf8(Import->ImportLib().Name());
    Json["kind"] = KindName(Import->ImportLib().ImportKind());
    Json["ordinal"] = Import->Ordinal();
    Json["hint"] = Import->Hint();
    Json["nameFromLibrary"] = Import->IndirectImportName();
  }
  return Json;
}

}  // namespace

nlohmann::ordered_json FileReport(const std::string& Path, const inspect::TInspection& Inspection) {
  nlohmann::ordered_json Entries = nlohmann::ordered_json::array();
  for (const inspect::TListedEntry& Entry : Inspection.Entries) {
    Entries.push_back(EntryReport(Entry));
  }
  const bool Listed = Inspection.Outcome == inspect::TInspectionOutcome::ioListed;
  return {{"path", Path},
          {"status", StatusName(Inspection.Status)},
          {"target", TargetName(Inspection.Target)},
          {"listed", Listed},
          {"error", Listed ? nlohmann::ordered_json(nullptr)
                           : nlohmann::ordered_json(Utf16ToUtf8(Inspection.Failure))},
          {"count", Inspection.Entries.size()},
          {"entries", std::move(Entries)}};
}

}  // namespace lintwell::cli
