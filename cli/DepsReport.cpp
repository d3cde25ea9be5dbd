#include "cli/DepsReport.h"

#include "cli/JsonReport.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

namespace {

using Json = nlohmann::ordered_json;
using platform::Utf16ToUtf8;

Json TextOrNull(const std::u16string& Text) {
  return Text.empty() ? Json(nullptr) : Json(Utf16ToUtf8(Text));
}

Json ModuleReport(const inspect::TLoadModule& Module) {
  Json ImportedBy = Json::array();
  for (const std::u16string& Name : Module.ImportedBy) ImportedBy.push_back(Utf16ToUtf8(Name));
  const bool Found = !Module.Path.empty();
  return {{"library", Utf16ToUtf8(Module.Library)},
          {"path", TextOrNull(Module.Path)},
          {"via", Found ? Json(inspect::WordsOf(Module.Via).Json) : Json(nullptr)},
          {"apiSet", TextOrNull(Module.ApiSet)},
          {"importedBy", std::move(ImportedBy)},
          {"machine", Found ? Json(TargetName(Module.Machine)) : Json(nullptr)},
          {"delayed", Module.Delayed},
          {"kind", Module.Kind == inspect::TModuleKind::mkUnknown
                       ? Json(nullptr)
                       : Json(inspect::WordsOf(Module.Kind).Json)},
          {"error", TextOrNull(Module.Error)}};
}

Json MissingReport(const inspect::TMissingImport& Missing) {
  return {{"importer", Utf16ToUtf8(Missing.Importer)},
          {"library", Utf16ToUtf8(Missing.Library)},
          {"name", Missing.Name ? Json(Utf16ToUtf8(*Missing.Name)) : Json(nullptr)},
          {"ordinal", Missing.Ordinal ? Json(*Missing.Ordinal) : Json(nullptr)},
          {"reason", inspect::WordsOf(Missing.Reason).Json},
          {"delayed", Missing.Delayed},
          {"detail", TextOrNull(Missing.Detail)}};
}

Json SystemReport(const inspect::TSystemDescription& System) {
  const auto Paths = [](const std::vector<std::u16string>& Folders) {
    Json Out = Json::array();
    for (const std::u16string& Folder : Folders) Out.push_back(Utf16ToUtf8(Folder));
    return Out;
  };
  return {{"kind", inspect::WordsOf(System.Kind).Json},
          {"paths", {{"win32", Paths(System.Paths32)}, {"win64", Paths(System.Paths64)}}},
          {"version", TextOrNull(System.Version)}};
}

}  // namespace

nlohmann::ordered_json DepsReport(std::string_view Path, const inspect::TLoadCheck& Check,
                                  const inspect::TSystemDescription& System) {
  Json Modules = Json::array();
  for (const inspect::TLoadModule& Module : Check.Modules) Modules.push_back(ModuleReport(Module));
  Json Missing = Json::array();
  for (const inspect::TMissingImport& Import : Check.Missing) {
    Missing.push_back(MissingReport(Import));
  }
  return {{"path", Utf16ToUtf8(platform::Utf8ToUtf16(Path))},
          {"status", StatusName(Check.Status)},
          {"target", TargetName(Check.Target)},
          {"listed", Check.Checked},
          {"error", Check.Checked ? Json(nullptr) : Json(Utf16ToUtf8(Check.Failure))},
          {"count", Check.Missing.size()},
          {"system", SystemReport(System)},
          {"modules", std::move(Modules)},
          {"missing", std::move(Missing)}};
}

}  // namespace lintwell::cli
