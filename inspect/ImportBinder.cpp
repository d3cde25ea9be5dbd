#include "inspect/ImportBinder.h"

#include <algorithm>
#include <unordered_set>

#include "inspect/TextBudget.h"
#include "platform/Utf8.h"
#include "reader/ByteReader.h"
#include "reader/ExportLookup.h"
#include "reader/PeErrors.h"

namespace lintwell::inspect {

namespace {

// Forwarder texts and library names are cut to this many characters in a note.
constexpr std::size_t kLongestNoteText = 256;

TBindFailure Broken(std::u16string Detail) {
  return {.Reason = TMissingReason::mrForwarderBroken, .Detail = std::move(Detail)};
}

// What Exports of File give for the import or forwarder target: an ordinal, else a name. A file
// cut shorter meanwhile exports nothing, and is marked so.
reader::TExportMatch Look(TModuleFile& File, const reader::TExportLookup& Exports,
                          std::optional<std::uint16_t> Ordinal, std::u16string_view Name,
                          std::optional<std::uint16_t> Hint = std::nullopt) {
  try {
    return Ordinal ? Exports.FindOrdinal(*Ordinal) : Exports.FindName(Name, Hint);
  } catch (const reader::EFileChanged&) {
    File.Changed = true;
    return {};
  }
}

}  // namespace

std::uint64_t FileBytes(const TModuleFile& File) {
  return File.Image ? File.Image->MappedAddress()->Size() : 0;
}

TImportBinder::TImportBinder(TModuleCache& Cache, TLibraryResolver& Resolver)
    : FCache(Cache), FResolver(Resolver) {}

std::optional<TBindFailure> TImportBinder::Bind(TModuleFile& Library,
                                                const TImportedFunction& Function, TBinding& Out) {
  TModuleFile* Current = &Library;
  const reader::TExportLookup* Exports = FCache.ExportsOf(*Current);
  if (Exports == nullptr) {
    return TBindFailure{.Reason = TMissingReason::mrExportNotFound, .Detail = Current->ExportError};
  }
  reader::TExportMatch Match =
      Look(*Current, *Exports,
           Function.ByOrdinal ? std::optional<std::uint16_t>(Function.Ordinal) : std::nullopt,
           Function.Name, Function.Hint);
  // The forwarders met, each as the forwarding module and its text: one met twice is a loop.
  std::vector<std::pair<const TModuleFile*, std::u16string>> Met;
  std::u16string Chain;
  for (int Step = 0;; ++Step) {
    if (Match.Kind == reader::TExportMatch::TKind::ekExport) return std::nullopt;
    if (Match.Kind == reader::TExportMatch::TKind::ekNone) {
      if (Step == 0) return TBindFailure{.Reason = TMissingReason::mrExportNotFound, .Detail = {}};
      return Broken(Chain + u": no such export");
    }
    // A forwarder string may be as long as its file: the note keeps its start.
    Chain += (Step == 0 ? u"" : u" -> ") + Match.Forwarder.substr(0, kLongestNoteText);
    if (std::find(Met.begin(), Met.end(),
                  std::pair(static_cast<const TModuleFile*>(Current), Match.Forwarder)) !=
        Met.end()) {
      return Broken(Chain + u": the forwarders loop");
    }
    if (Step == kForwarderDepth) return Broken(Chain + u": more than 32 forwarders in a row");
    Met.emplace_back(Current, Match.Forwarder);
    const std::optional<reader::TForwarderTarget> Target = reader::ParseForwarder(Match.Forwarder);
    // The library part as the loader reads its bytes.
    const std::optional<reader::TForwarderTarget> File =
        reader::ParseForwarder(Match.LoaderForwarder);
    if (!Target || !File) return Broken(Chain + u": not a forwarder");
    const TResolved& Next = FResolver.Resolve(File->Library, *Current);
    if (Next.NotChecked) {
      // Whether the chain ends in an export is not known: the library is named as not checked.
      const std::optional<std::u16string> Name = LoaderFileName(Target->Library);
      const std::u16string& Library = Name ? *Name : Target->Library;
      if (Out.NotCheckedKeys.insert(AsciiLower(Library)).second) Out.NotChecked.push_back(Library);
      return std::nullopt;
    }
    if (Next.File == nullptr) {
      return Broken(Chain + u": " + Target->Library.substr(0, kLongestNoteText) + u" not found" +
                    (Next.Detail.empty() ? u"" : u" (" + Next.Detail + u")"));
    }
    if (Out.Linked.emplace(Current, Next.File).second) {
      Out.Edges.push_back({.From = Current, .Library = Target->Library, .Target = Next});
    }
    Current = Next.File;
    Exports = FCache.ExportsOf(*Current);
    if (Exports == nullptr) {
      return Broken(Chain + u": " + Current->Path + u": " + Current->ExportError);
    }
    Match = Look(*Current, *Exports, Target->Ordinal, Target->Name);
  }
}

TBinding TImportBinder::BindImports(TModuleFile& File, bool Delayed) {
  TBinding Binding;
  std::unordered_set<std::u16string> Missed;
  // Imports that share one long name, each unresolved, would repeat it in every report line.
  TTextBudget Budget(FileBytes(File),
                     "unresolved imports of " + platform::Utf16ToUtf8(File.FileName));
  const auto Keep = [&](TMissingImport Missing) {
    Budget.Take(Missing.Library.size() + (Missing.Name ? Missing.Name->size() : 0) +
                Missing.Detail.size());
    Binding.Missing.push_back(std::move(Missing));
  };
  for (const TImportedLibrary& Library : File.Imports) {
    if (Library.Delayed != Delayed) continue;
    const TResolved& Target = FResolver.Resolve(Library.LoaderName, File);
    Binding.Edges.push_back({.From = &File, .Library = Library.Name, .Target = Target});
    if (Target.File == nullptr) {
      if (!Missed.insert(AsciiLower(Library.Name)).second) continue;
      if (Target.NotChecked) {
        if (Binding.NotCheckedKeys.insert(AsciiLower(Library.Name)).second) {
          Binding.NotChecked.push_back(Library.Name);
        }
      } else {
        Keep({.Importer = {},
              .Library = Library.Name,
              .Name = std::nullopt,
              .Ordinal = std::nullopt,
              .Reason = TMissingReason::mrLibraryNotFound,
              .Delayed = Delayed,
              .Detail = Target.Detail});
      }
      continue;
    }
    // A file found that cannot be read binds nothing: the tree says why it cannot be read.
    if (!Target.File->Usable) continue;
    for (const TImportedFunction& Function : Library.Functions) {
      if (std::optional<TBindFailure> Why = Bind(*Target.File, Function, Binding)) {
        TMissingImport Missing{.Importer = {},
                               .Library = Library.Name,
                               .Name = std::nullopt,
                               .Ordinal = std::nullopt,
                               .Reason = Why->Reason,
                               .Delayed = Delayed,
                               .Detail = std::move(Why->Detail)};
        if (Function.ByOrdinal) {
          Missing.Ordinal = Function.Ordinal;
        } else {
          Missing.Name = std::u16string(Function.Name);
        }
        Keep(std::move(Missing));
      }
    }
  }
  return Binding;
}

const TBinding& TImportBinder::BindingOf(TModuleFile& File) {
  const auto Known = FBindings.find(&File);
  if (Known != FBindings.end()) return Known->second;
  TBinding Binding = BindImports(File, false);
  return FBindings.emplace(&File, std::move(Binding)).first->second;
}

void TImportBinder::Forget() { FBindings.clear(); }

}  // namespace lintwell::inspect
