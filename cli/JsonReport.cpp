#include "cli/JsonReport.h"

#include <vector>

#include "cli/JsonWriter.h"
#include "platform/Utf8.h"
#include "reader/PeImageWords.h"

namespace lintwell::cli {

namespace {

// The scheme the entry's name is mangled in; null for a plain name.
void WriteMangling(TJsonWriter& Json, const inspect::TListedEntry& Entry) {
  const names::TNameMangling Mangling = Entry.Mangling();
  if (Mangling == names::TNameMangling::nmNone) {
    Json.Null();
  } else {
    Json.Utf8(names::WordsOf(Mangling).Json);
  }
}

template <typename T>
void NumberOrNull(TJsonWriter& Json, bool Present, T Value) {
  if (Present) {
    Json.Number(Value);
  } else {
    Json.Null();
  }
}

}  // namespace

void WriteName(TJsonWriter& Json, reader::TNameView Name) {
  if (Name.IsAscii()) {
    Json.Utf8(Name.AsciiBytes());
  } else {
    Json.Text(Name.Units());
  }
}

namespace {

void WriteExport(TJsonWriter& Json, const inspect::TListedEntry& Entry,
                 const reader::TPeExportFuncItem& Export) {
  Json.Key("name");
  WriteName(Json, Export.Name());
  Json.Key("text");
  WriteName(Json, Entry.ShownName());
  Json.Key("ordinal");
  Json.Number(Export.Ordinal());
  Json.Key("hint");
  NumberOrNull(Json, Export.HasHint(), Export.Hint());
  // A slot that holds 0 is a gap in the table: it has no address.
  Json.Key("rva");
  NumberOrNull(Json, Export.Address() != 0, Export.Address());
  Json.Key("forwarder");
  if (Export.IsForwarded()) {
    WriteName(Json, Export.ForwardedName());
  } else {
    Json.Null();
  }
  Json.Key("variable");
  Json.Bool(Export.IsExportedVariable());
  Json.Key("mangling");
  WriteMangling(Json, Entry);
}

void WriteImport(TJsonWriter& Json, const inspect::TListedEntry& Entry,
                 const reader::TPeImportFuncItem& Import, std::u16string& Line) {
  const bool Named = !Import.Name().empty();
  const bool ByOrdinal = Import.IsByOrdinal();
  // An import without a name makes no line: it has no text either.
  Json.Key("name");
  if (Named || !ByOrdinal) {
    Json.Text(Import.Name());
  } else {
    Json.Null();
  }
  Json.Key("text");
  if (Named) {
    Line.clear();
    Entry.AppendText(Line);
    Json.Text(Line);
  } else {
    Json.Null();
  }
  Json.Key("library");
  Json.Text(Import.ImportLib().OriginalName());
  Json.Key("kind");
  Json.Utf8(ImportKindName(Import.ImportLib().ImportKind()));
  Json.Key("ordinal");
  NumberOrNull(Json, ByOrdinal, Import.Ordinal());
  // The hint comes with the name of an import by name; an entry whose name could not be read
  // has none either.
  Json.Key("hint");
  NumberOrNull(Json, !ByOrdinal && Named, Import.Hint());
  Json.Key("nameFromLibrary");
  Json.Bool(Import.IndirectImportName());
  Json.Key("mangling");
  WriteMangling(Json, Entry);
}

// Each entry an object; an unlisted one ends with its reason.
void WriteEntries(TJsonWriter& Json, const std::vector<inspect::TListedEntry>& Entries,
                  bool WithReason) {
  // The line of an import, composed in one buffer for all.
  std::u16string Line;
  Json.BeginArray();
  for (const inspect::TListedEntry& Entry : Entries) {
    Json.BeginObject();
    if (const reader::TPeExportFuncItem* Export = Entry.Export()) {
      WriteExport(Json, Entry, *Export);
    } else {
      WriteImport(Json, Entry, *Entry.Import(), Line);
    }
    if (WithReason) {
      Json.Key("reason");
      Json.Utf8(inspect::WordsOf(inspect::UnlistedReason(Entry)).Json);
    }
    Json.EndObject();
  }
  Json.EndArray();
}

}  // namespace

const char* StatusName(reader::TPeImageStatus Status) { return reader::WordsOf(Status).Json; }

const char* TargetName(reader::TPeTarget Target) { return reader::WordsOf(Target).Json; }

const char* ImportKindName(reader::TPeImportKind Kind) { return reader::WordsOf(Kind).Json; }

const char* ModeName(inspect::TInspectMode Mode) { return inspect::WordsOf(Mode).Json; }

namespace {

void WriteMachine(TJsonWriter& Json, reader::TMachine Machine) {
  Json.Key("machine");
  if (const char* Word = reader::MachineWord(Machine)) {
    Json.Utf8(Word);
  } else {
    Json.Null();
  }
}

}  // namespace

void WriteFileHead(TJsonWriter& Json, std::string_view Path, reader::TPeImageStatus Status,
                   reader::TPeTarget Target, bool Listed, const std::u16string& Failure,
                   std::optional<reader::TMachine> Machine) {
  Json.Key("path");
  Json.Text(platform::Utf8ToUtf16(Path));
  Json.Key("status");
  Json.Utf8(StatusName(Status));
  Json.Key("target");
  Json.Utf8(TargetName(Target));
  if (Machine) WriteMachine(Json, *Machine);
  Json.Key("listed");
  Json.Bool(Listed);
  Json.Key("error");
  if (Listed) {
    Json.Null();
  } else {
    Json.Text(Failure);
  }
}

namespace {

// An ARM64X file's EC view beside its native one: its machine, whether it was listed (an EC
// view that could not be made is one not listed, with the reason), and its entries.
void WriteEcView(TJsonWriter& Json, const inspect::TInspection& Inspection) {
  Json.BeginObject();
  const inspect::TInspection* EcView = Inspection.EcView.get();
  WriteMachine(Json, reader::TMachine::maArm64EC);
  const bool Listed = EcView != nullptr && EcView->Outcome == inspect::TInspectionOutcome::ioListed;
  Json.Key("listed");
  Json.Bool(Listed);
  Json.Key("error");
  if (Listed) {
    Json.Null();
  } else {
    Json.Text(EcView != nullptr ? EcView->Failure : Inspection.EcViewFailure);
  }
  Json.Key("count");
  Json.Number(Listed ? EcView->Entries.size() : 0);
  static const std::vector<inspect::TListedEntry> kNone;
  Json.Key("entries");
  WriteEntries(Json, Listed ? EcView->Entries : kNone, false);
  Json.Key("unlisted");
  WriteEntries(Json, Listed ? EcView->Unlisted : kNone, true);
  Json.EndObject();
}

}  // namespace

void WriteFileReport(TJsonWriter& Json, std::string_view Path,
                     const inspect::TInspection& Inspection) {
  const bool Listed = Inspection.Outcome == inspect::TInspectionOutcome::ioListed;
  // Only an ARM64X file has two views: which one is listed, and the EC one beside the native.
  const bool Hybrid = Inspection.Machine == reader::TMachine::maArm64X;
  WriteFileHead(Json, Path, Inspection.Status, Inspection.Target, Listed, Inspection.Failure,
                Inspection.Machine);
  if (Hybrid) {
    Json.Key("view");
    Json.Utf8(inspect::WordsOf(Inspection.View).Json);
  }
  Json.Key("count");
  Json.Number(Inspection.Entries.size());
  Json.Key("entries");
  WriteEntries(Json, Inspection.Entries, false);
  Json.Key("unlisted");
  WriteEntries(Json, Inspection.Unlisted, true);
  if (Hybrid) {
    Json.Key("ecView");
    if (Inspection.EcView != nullptr || !Inspection.EcViewFailure.empty()) {
      WriteEcView(Json, Inspection);
    } else {
      Json.Null();
    }
  }
}

}  // namespace lintwell::cli
