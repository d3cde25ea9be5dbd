#include "cli/JsonReport.h"

#include "platform/Utf8.h"
#include "reader/PeImageWords.h"

namespace lintwell::cli {

namespace {

using platform::Utf16ToUtf8;
using Json = nlohmann::ordered_json;

// The scheme the entry's name is mangled in; null for a plain name.
Json Mangling(const inspect::TListedEntry& Entry) {
  const names::TNameMangling Mangling = Entry.Mangling();
  if (Mangling == names::TNameMangling::nmNone) return nullptr;
  return names::WordsOf(Mangling).Json;
}

template <typename T>
Json ValueOrNull(bool Present, T Value) {
  return Present ? Json(Value) : Json(nullptr);
}

Json ExportReport(const inspect::TListedEntry& Entry, const reader::TPeExportFuncItem& Export) {
  return {{"name", Utf16ToUtf8(Export.Name())},
          {"text", Utf16ToUtf8(Entry.Text())},
          {"ordinal", Export.Ordinal()},
          {"hint", ValueOrNull(Export.HasHint(), Export.Hint())},
          // A slot that holds 0 is a gap in the table: it has no address.
          {"rva", ValueOrNull(Export.Address() != 0, Export.Address())},
          {"forwarder", Export.IsForwarded() ? Json(Utf16ToUtf8(Export.ForwardedName())) : nullptr},
          {"variable", Export.IsExportedVariable()},
          {"mangling", Mangling(Entry)}};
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
          {"mangling", Mangling(Entry)}};
}

Json EntryReport(const inspect::TListedEntry& Entry) {
  if (const reader::TPeExportFuncItem* Export = Entry.Export()) {
    return ExportReport(Entry, *Export);
  }
  return ImportReport(Entry, *Entry.Import());
}

}  // namespace

const char* StatusName(reader::TPeImageStatus Status) { return reader::WordsOf(Status).Json; }

const char* TargetName(reader::TPeTarget Target) { return reader::WordsOf(Target).Json; }

const char* ImportKindName(reader::TPeImportKind Kind) { return reader::WordsOf(Kind).Json; }

const char* ModeName(inspect::TInspectMode Mode) { return inspect::WordsOf(Mode).Json; }

namespace {

Json UnlistedReport(const inspect::TListedEntry& Entry) {
  Json Report = EntryReport(Entry);
  Report["reason"] = inspect::WordsOf(inspect::UnlistedReason(Entry)).Json;
  return Report;
}

// The report of one file with the entries and unlisted entries given.
Json FileReportWith(std::string_view Path, const inspect::TInspection& Inspection, Json Entries,
                    Json Unlisted) {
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

// Writes Entries' reports as the array DumpJson would write at the second level of nesting.
template <typename TReport>
void WriteArray(const std::vector<inspect::TListedEntry>& Entries, int Indent, TReport&& Report,
                const std::function<void(std::string_view)>& Write) {
  if (Entries.empty()) {
    Write("[]");
    return;
  }
  Write("[");
  // Built by appends: GCC 12 at -O3 warns falsely (-Wrestrict) on "\n" + std::string.
  std::string Inner;
  if (Indent >= 0) Inner.append(1, '\n').append(2 * static_cast<std::size_t>(Indent), ' ');
  std::string Text;
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    Text.clear();
    if (I > 0) Text += ',';
    Text += Inner;
    for (const char C : DumpJson(Report(Entries[I]), Indent)) {
      Text += C;
      if (C == '\n') Text.append(Inner, 1);
    }
    Write(Text);
  }
  std::string Close;
  if (Indent >= 0) Close.append(1, '\n').append(static_cast<std::size_t>(Indent), ' ');
  Write(Close.append(1, ']'));
}

}  // namespace

void WriteFileReport(std::string_view Path, const inspect::TInspection& Inspection, int Indent,
                     const nlohmann::ordered_json& Leading,
                     const std::function<void(std::string_view)>& Write) {
  // The report with both arrays empty, cut where they stand: a key's quotes inside a string
  // would be escaped, so the keys are found only where they are keys.
  Json Head = Leading;
  Head.update(FileReportWith(Path, Inspection, Json::array(), Json::array()));
  const std::string Text = DumpJson(Head, Indent);
  const std::string Separator = Indent < 0 ? ":" : ": ";
  const std::string EntriesKey = "\"entries\"" + Separator;
  const std::string UnlistedKey = "\"unlisted\"" + Separator;
  const std::size_t EntriesAt = Text.find(EntriesKey) + EntriesKey.size();
  const std::size_t UnlistedAt = Text.find(UnlistedKey, EntriesAt) + UnlistedKey.size();
  Write(std::string_view(Text).substr(0, EntriesAt));
  WriteArray(Inspection.Entries, Indent, EntryReport, Write);
  Write(std::string_view(Text).substr(EntriesAt + 2, UnlistedAt - EntriesAt - 2));
  WriteArray(Inspection.Unlisted, Indent, UnlistedReport, Write);
  Write(std::string_view(Text).substr(UnlistedAt + 2));
}

std::string DumpJson(const nlohmann::ordered_json& Value, int Indent) {
  return Value.dump(Indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lintwell::cli
