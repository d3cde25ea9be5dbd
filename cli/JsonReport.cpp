#include "cli/JsonReport.h"

#include "platform/Utf8.h"
#include "reader/Unmangle.h"

namespace lintwell::cli {

namespace {

using platform::Utf16ToUtf8;
using Json = nlohmann::ordered_json;

// The scheme a name is mangled in, as the listing's unmangling reads it; null for a plain name.
Json Mangling(const std::u16string& Name) {
  // Only names of a mangling scheme can be unmangled: the others need no attempt.
  if (!reader::MayBeMangled(Name)) return nullptr;
  std::u16string Text;
  switch (reader::UnmangleSymbol(Name, Text)) {
    case reader::TNameMangling::nmBorland:
      return "borland";
    case reader::TNameMangling::nmMicrosoft:
      return "microsoft";
    case reader::TNameMangling::nmItanium:
      return "itanium";
    case reader::TNameMangling::nmNone:
      break;
  }
  return nullptr;
}

template <typename T>
Json ValueOrNull(bool Present, T Value) {
  return Present ? Json(Value) : Json(nullptr);
}

Json ExportReport(const inspect::TListedEntry& Entry, const reader::TPeExportFuncItem& Export) {
  constexpr std::uint16_t kNoHint = 0xFFFF;
  return {{"name", Utf16ToUtf8(Export.Name())},
          {"text", Utf16ToUtf8(Entry.Text())},
          {"ordinal", Export.Ordinal()},
          {"hint", ValueOrNull(Export.Hint() != kNoHint, Export.Hint())},
          // A slot that holds 0 is a gap in the table: it has no address.
          {"rva", ValueOrNull(Export.Address() != 0, Export.Address())},
          {"forwarder", Export.IsForwarded() ? Json(Utf16ToUtf8(Export.ForwardedName())) : nullptr},
          {"variable", Export.IsExportedVariable()},
          {"mangling", Mangling(Export.Name())}};
}

Json ImportReport(const inspect::TListedEntry& Entry, const reader::TPeImportFuncItem& Import) {
  const bool Named = !Import.Name().empty();
  const bool ByOrdinal = Import.IsByOrdinal();
  // An import without a name makes no line: it has no text either.
  return {{"name", ValueOrNull(Named || !ByOrdinal, Utf16ToUtf8(Import.Name()))},
          {"text", ValueOrNull(Named, Utf16ToUtf8(Entry.Text()))},
          {"library", Utf16ToUtf8(Import.ImportLib().OriginalName())},
          {"kind", ImportKindName(Import.ImportLib().ImportKind())},
          {"ordinal", ValueOrNull(ByOrdinal, Import.Ordinal())},
          // The hint comes with the name of an import by name; an entry whose name could not
          // be read has none either.
          {"hint", ValueOrNull(!ByOrdinal && Named, Import.Hint())},
          {"nameFromLibrary", Import.IndirectImportName()},
          {"mangling", Mangling(Import.Name())}};
}

Json EntryReport(const inspect::TListedEntry& Entry) {
  if (const reader::TPeExportFuncItem* Export = Entry.Export()) {
    return ExportReport(Entry, *Export);
  }
  return ImportReport(Entry, *Entry.Import());
}

// Why the listing left an entry out: a 32-bit image's exported data, or an import without a
// name (one by ordinal that no library named, or one whose name entry is empty or unreadable).
const char* UnlistedReason(const inspect::TListedEntry& Entry) {
  if (Entry.Export() != nullptr) return "data";
  return Entry.Import()->IsByOrdinal() ? "unnamedOrdinal" : "noName";
}

}  // namespace

const char* StatusName(reader::TPeImageStatus Status) {
  switch (Status) {
    case reader::TPeImageStatus::stOk:
      return "ok";
    case reader::TPeImageStatus::stNotPE:
      return "notPE";
    case reader::TPeImageStatus::stNotSupported:
      return "notSupported";
    case reader::TPeImageStatus::stNotFound:
      return "notFound";
    case reader::TPeImageStatus::stNotLoaded:
    case reader::TPeImageStatus::stError:
      break;
  }
  return "error";
}

const char* TargetName(reader::TPeTarget Target) {
  switch (Target) {
    case reader::TPeTarget::taWin32:
      return "win32";
    case reader::TPeTarget::taWin64:
      return "win64";
    case reader::TPeTarget::taUnknown:
      break;
  }
  return "unknown";
}

const char* ImportKindName(reader::TPeImportKind Kind) {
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

const char* ModeName(inspect::TInspectMode Mode) {
  return Mode == inspect::TInspectMode::imExports ? "exports" : "imports";
}

nlohmann::ordered_json FileReport(std::string_view Path, const inspect::TInspection& Inspection) {
  Json Entries = Json::array();
  for (const inspect::TListedEntry& Entry : Inspection.Entries) {
    Entries.push_back(EntryReport(Entry));
  }
  Json Unlisted = Json::array();
  for (const inspect::TListedEntry& Entry : Inspection.Unlisted) {
    Json Report = EntryReport(Entry);
    Report["reason"] = UnlistedReason(Entry);
    Unlisted.push_back(std::move(Report));
  }
  const bool Listed = Inspection.Outcome == inspect::TInspectionOutcome::ioListed;
  return {{"path", Utf16ToUtf8(platform::Utf8ToUtf16(Path))},
          {"status", StatusName(Inspection.Status)},
          {"target", TargetName(Inspection.Target)},
          {"listed", Listed},
          {"error", Listed ? Json(nullptr) : Json(Utf16ToUtf8(Inspection.Failure))},
          {"count", Inspection.Entries.size()},
          {"entries", std::move(Entries)},
          {"unlisted", std::move(Unlisted)}};
}

std::string DumpJson(const nlohmann::ordered_json& Value, int Indent) {
  return Value.dump(Indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lintwell::cli
