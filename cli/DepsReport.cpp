/*
 * Turns one load-tree check into JSON fields, streamed through the writer in a fixed order.
 * WriteDepsReport writes the common head and then calls a helper for the system, for each module,
 * for each unresolved import and for the libraries not checked. The helpers that write an object
 * open and close it themselves, while WriteDepsReport adds keys to an object its caller has opened
 * and will close. A key is always followed by exactly one value, so unknown values are written as
 * null and the set of keys stays the same.
 */
#include "cli/DepsReport.h"

#include "cli/JsonReport.h"
#include "cli/JsonWriter.h"

namespace lintwell::cli {

namespace {

// Supplies the value for a key already written. An empty text becomes null, so readers need not
// treat "" as a special case.
void TextOrNull(TJsonWriter& Json, const std::u16string& Text) {
  if (Text.empty()) {
    Json.Null();
  } else {
    Json.Text(Text);
  }
}

void WriteModule(TJsonWriter& Json, const inspect::TLoadModule& Module) {
  // An empty path marks a module that was not found. Its "via" and "machine" then become null,
  // because the values in those fields would describe no real file.
  const bool Found = !Module.Path.empty();
  Json.BeginObject();
  Json.Key("library");
  Json.Text(Module.Library);
  Json.Key("path");
  TextOrNull(Json, Module.Path);
  Json.Key("via");
  if (Found) {
    Json.Utf8(inspect::WordsOf(Module.Via).Json);
  } else {
    Json.Null();
  }
  Json.Key("apiSet");
  TextOrNull(Json, Module.ApiSet);
  Json.Key("importedBy");
  Json.BeginArray();
  for (const std::u16string& Name : Module.ImportedBy) Json.Text(Name);
  Json.EndArray();
  Json.Key("machine");
  if (Found) {
    Json.Utf8(TargetName(Module.Machine));
  } else {
    Json.Null();
  }
  Json.Key("delayed");
  Json.Bool(Module.Delayed);
  Json.Key("kind");
  // An unknown kind is tested by itself, apart from Found, and becomes null instead of a word.
  if (Module.Kind == inspect::TModuleKind::mkUnknown) {
    Json.Null();
  } else {
    Json.Utf8(inspect::WordsOf(Module.Kind).Json);
  }
  Json.Key("error");
  TextOrNull(Json, Module.Error);
  Json.EndObject();
}

void WriteMissing(TJsonWriter& Json, const inspect::TMissingImport& Missing) {
  Json.BeginObject();
  Json.Key("importer");
  Json.Text(Missing.Importer);
  Json.Key("library");
  Json.Text(Missing.Library);
  Json.Key("name");
  // Name and ordinal are separate optionals. An import by ordinal 12 alone gives "name": null and
  // "ordinal": 12.
  if (Missing.Name) {
    Json.Text(*Missing.Name);
  } else {
    Json.Null();
  }
  Json.Key("ordinal");
  if (Missing.Ordinal) {
    Json.Number(*Missing.Ordinal);
  } else {
    Json.Null();
  }
  Json.Key("reason");
  Json.Utf8(inspect::WordsOf(Missing.Reason).Json);
  Json.Key("delayed");
  Json.Bool(Missing.Delayed);
  Json.Key("detail");
  TextOrNull(Json, Missing.Detail);
  Json.EndObject();
}

// The libraries that could not be checked, and why, once for the file; null when none.
void WriteNotChecked(TJsonWriter& Json, const inspect::TLoadCheck& Check) {
  // The reason is held once for the check, not per library, so an empty list leaves nothing to
  // explain and the whole value is null.
  if (Check.NotChecked.empty()) {
    Json.Null();
    return;
  }
  Json.BeginObject();
  Json.Key("reason");
  Json.Text(Check.NotCheckedWhy);
  Json.Key("libraries");
  Json.BeginArray();
  for (const inspect::TUncheckedLibrary& Library : Check.NotChecked) {
    Json.BeginObject();
    Json.Key("library");
    Json.Text(Library.Library);
    Json.Key("delayed");
    Json.Bool(Library.Delayed);
    Json.EndObject();
  }
  Json.EndArray();
  Json.EndObject();
}

void WriteSystem(TJsonWriter& Json, const inspect::TSystemDescription& System) {
  // Writes one folder list as an array; a width without folders gives an empty array, not null.
  const auto Paths = [&](const std::vector<std::u16string>& Folders) {
    Json.BeginArray();
    for (const std::u16string& Folder : Folders) Json.Text(Folder);
    Json.EndArray();
  };
  Json.BeginObject();
  Json.Key("kind");
  Json.Utf8(inspect::WordsOf(System.Kind).Json);
  Json.Key("paths");
  Json.BeginObject();
  Json.Key("win32");
  Paths(System.Paths32);
  Json.Key("win64");
  Paths(System.Paths64);
  Json.EndObject();
  Json.Key("version");
  TextOrNull(Json, System.Version);
  Json.EndObject();
}

}  // namespace

void WriteDepsReport(TJsonWriter& Json, std::string_view Path, const inspect::TLoadCheck& Check,
                     const inspect::TSystemDescription& System) {
  WriteFileHead(Json, Path, Check.Status, Check.Target, Check.Checked, Check.Failure,
                Check.Machine);
  // An ARM64X file: the view checked.
  if (Check.Machine == reader::TMachine::maArm64X) {
    Json.Key("view");
    Json.Utf8(inspect::WordsOf(Check.View).Json);
  }
  Json.Key("count");
  // Counts the entries of "missing" only: 2 unresolved imports and 3 unchecked libraries give 2.
  Json.Number(Check.Missing.size());
  Json.Key("system");
  // Repeated in every file's object, so that with --json-lines each line can be read without the
  // others.
  WriteSystem(Json, System);
  Json.Key("modules");
  Json.BeginArray();
  for (const inspect::TLoadModule& Module : Check.Modules) WriteModule(Json, Module);
  Json.EndArray();
  Json.Key("missing");
  Json.BeginArray();
  for (const inspect::TMissingImport& Import : Check.Missing) WriteMissing(Json, Import);
  Json.EndArray();
  Json.Key("notChecked");
  WriteNotChecked(Json, Check);
}

}  // namespace lintwell::cli
