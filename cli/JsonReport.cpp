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

// The file's machine, null when it was not read.
Json MachineReport(reader::TMachine Machine) {
  const char* Word = reader::MachineWord(Machine);
  return Word != nullptr ? Json(Word) : Json(nullptr);
}

// The report of one file with the entries and unlisted entries empty, and 0 in place of an
// ARM64X file's EC view (written after them).
Json FileReportHead(std::string_view Path, const inspect::TInspection& Inspection) {
  const bool Listed = Inspection.Outcome == inspect::TInspectionOutcome::ioListed;
  Json Head = {{"path", Utf16ToUtf8(platform::Utf8ToUtf16(Path))},
               {"status", StatusName(Inspection.Status)},
               {"target", TargetName(Inspection.Target)},
               {"machine", MachineReport(Inspection.Machine)}};
  // Only an ARM64X file has two views: which one is listed, and the EC one beside the native.
  if (Inspection.Machine == reader::TMachine::maArm64X) {
    Head["view"] = WordsOf(Inspection.View).Json;
  }
  Head["listed"] = Listed;
  Head["error"] = Listed ? Json(nullptr) : Json(Utf16ToUtf8(Inspection.Failure));
  Head["count"] = Inspection.Entries.size();
  Head["entries"] = Json::array();
  Head["unlisted"] = Json::array();
  if (Inspection.Machine == reader::TMachine::maArm64X) {
    const bool Beside = Inspection.EcView != nullptr || !Inspection.EcViewFailure.empty();
    Head["ecView"] = Beside ? Json(0) : Json(nullptr);
  }
  return Head;
}

// The EC view beside an ARM64X file's native one: its own machine, entries and failure.
Json EcViewHead(const inspect::TInspection& EcView) {
  const bool Listed = EcView.Outcome == inspect::TInspectionOutcome::ioListed;
  return {{"machine", MachineReport(EcView.Machine)},
          {"listed", Listed},
          {"error", Listed ? Json(nullptr) : Json(Utf16ToUtf8(EcView.Failure))},
          {"count", EcView.Entries.size()},
          {"entries", Json::array()},
          {"unlisted", Json::array()}};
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

namespace {

// Writes Head with its empty arrays replaced by Inspection's entries and unlisted entries, and
// its "ecView" of 0 by the EC view's own report (an EC view that could not be made is one not
// listed, with the reason).
void WriteReport(const Json& Head, const inspect::TInspection& Inspection, int Indent,
                 const std::function<void(std::string_view)>& Write) {
  // The report cut where the arrays stand: a key's quotes inside a string would be escaped, so
  // the keys are found only where they are keys.
  const std::string Text = DumpJson(Head, Indent);
  const std::string Separator = Indent < 0 ? ":" : ": ";
  const std::string EntriesKey = "\"entries\"" + Separator;
  const std::string UnlistedKey = "\"unlisted\"" + Separator;
  const std::string EcKey = "\"ecView\"" + Separator + "0";
  const std::size_t EntriesAt = Text.find(EntriesKey) + EntriesKey.size();
  const std::size_t UnlistedAt = Text.find(UnlistedKey, EntriesAt) + UnlistedKey.size();
  Write(std::string_view(Text).substr(0, EntriesAt));
  WriteArray(Inspection.Entries, Indent, EntryReport, Write);
  Write(std::string_view(Text).substr(EntriesAt + 2, UnlistedAt - EntriesAt - 2));
  WriteArray(Inspection.Unlisted, Indent, UnlistedReport, Write);
  const std::size_t EcAt = Text.find(EcKey, UnlistedAt);
  if (EcAt == std::string::npos) {
    Write(std::string_view(Text).substr(UnlistedAt + 2));
    return;
  }
  const std::size_t EcValueAt = EcAt + EcKey.size() - 1;
  Write(std::string_view(Text).substr(UnlistedAt + 2, EcValueAt - UnlistedAt - 2));
  inspect::TInspection Missing;
  Missing.Outcome = inspect::TInspectionOutcome::ioFailed;
  Missing.Machine = reader::TMachine::maArm64EC;
  Missing.Failure = Inspection.EcViewFailure;
  const inspect::TInspection& EcView = Inspection.EcView ? *Inspection.EcView : Missing;
  // One level deeper: each of its lines indented once more.
  std::string Piece;
  WriteReport(EcViewHead(EcView), EcView, Indent, [&](std::string_view Part) {
    Piece.clear();
    for (const char C : Part) {
      Piece += C;
      if (C == '\n') Piece.append(static_cast<std::size_t>(Indent), ' ');
    }
    Write(Piece);
  });
  Write(std::string_view(Text).substr(EcValueAt + 1));
}

}  // namespace

void WriteFileReport(std::string_view Path, const inspect::TInspection& Inspection, int Indent,
                     const nlohmann::ordered_json& Leading,
                     const std::function<void(std::string_view)>& Write) {
  Json Head = Leading;
  Head.update(FileReportHead(Path, Inspection));
  WriteReport(Head, Inspection, Indent, Write);
}

std::string DumpJson(const nlohmann::ordered_json& Value, int Indent) {
  return Value.dump(Indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lintwell::cli
