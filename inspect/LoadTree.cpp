#include "inspect/LoadTree.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <new>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/FileSearch.h"
#include "platform/PathParts.h"
#include "platform/SystemFolders.h"
#include "platform/Utf8.h"
#include "reader/ApiSetSchema.h"
#include "reader/ExportLookup.h"
#include "reader/OpenFailure.h"
#include "reader/PeErrors.h"
#include "reader/PeImports.h"

namespace lintwell::inspect {

namespace {

std::u16string AsciiLower(std::u16string_view Text) {
  std::u16string Out(Text);
  for (char16_t& C : Out) {
    if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + (u'a' - u'A'));
  }
  return Out;
}

std::u16string ErrorText(const std::exception& Error) {
  return dynamic_cast<const std::bad_alloc*>(&Error) != nullptr
             ? u"not enough memory to read it"
             : platform::Utf8ToUtf16(Error.what());
}

std::u16string WithSeparator(std::u16string Folder) {
  if (!Folder.empty() && !platform::IsPathDelimiter(Folder.back())) {
    Folder += platform::kPathSeparator;
  }
  return Folder;
}

struct TImportedFunction {
  std::u16string Name;
  std::uint16_t Ordinal = 0;  // non-zero: an import by ordinal
  std::uint16_t Hint = 0;
};

struct TImportedLibrary {
  std::u16string Name;
  bool Delayed = false;
  std::vector<TImportedFunction> Functions;
};

// One file read for the checker's life: opened once, its imports read once, its exports indexed
// once, whichever trees it belongs to.
struct TModuleFile {
  std::u16string Path;
  std::u16string FileName;
  std::unique_ptr<reader::TPeImage> Image;
  bool Usable = false;
  bool Is64 = false;
  bool ImportsRead = false;
  std::vector<TImportedLibrary> Imports;
  std::u16string ImportError;
  bool ExportsRead = false;
  std::unique_ptr<reader::TExportLookup> Exports;
  std::u16string ExportError;
};

// How a library name resolved for one importer.
struct TResolved {
  TModuleFile* File = nullptr;  // null: found nowhere
  TModuleVia Via = TModuleVia::mvApplication;
  std::u16string ApiSet;
  std::u16string Detail;  // why it was not found, when there is more to say
};

// A library a module pulls in: From imports it, or forwards to it.
struct TEdge {
  const TModuleFile* From = nullptr;
  std::u16string Library;
  TResolved Target;
};

// What a module's imports come to in one search context: the modules they pull in and the
// imports that do not resolve (their importer left to be filled).
struct TBinding {
  std::vector<TEdge> Edges;
  std::vector<TMissingImport> Missing;
  // The pairs of modules an edge joins already.
  std::set<std::pair<const TModuleFile*, const TModuleFile*>> Linked;
};

// Forwarder texts and library names are cut to this many characters in a note.
constexpr std::size_t kLongestNoteText = 256;

}  // namespace

bool TLoadCheck::Loads() const {
  if (!Checked) return false;
  for (const TMissingImport& Import : Missing) {
    if (!Import.Delayed) return false;
  }
  for (const TLoadModule& Module : Modules) {
    if (!Module.Error.empty() && !Module.Delayed) return false;
  }
  return true;
}

TLoadTreeOptions TLoadTreeOptions::Default() {
  TLoadTreeOptions Options;
  Options.SystemFolders32 = platform::SystemDllFolders(false);
  Options.SystemFolders64 = platform::SystemDllFolders(true);
  return Options;
}

struct TLoadTreeChecker::TState {
  TLoadTreeOptions Options;
  platform::TFileSearchSession Session;
  std::unordered_map<std::u16string, std::unique_ptr<TModuleFile>> Files;
  // The schema of each width (32, 64), read on first need; none when it cannot be.
  bool SchemaRead[2] = {false, false};
  std::optional<reader::TApiSetSchema> Schema[2];
  std::u16string SchemaProblem[2];
  // The search context: the checked file's folder. What is resolved and bound in it is kept
  // while files of one folder are checked.
  std::optional<std::u16string> AppFolder;
  std::unordered_map<std::u16string, TResolved> Resolved;
  std::unordered_map<const TModuleFile*, TBinding> Bindings;

  TModuleFile& Open(const std::u16string& Path) {
    std::unique_ptr<TModuleFile>& Slot = Files[Path];
    if (Slot) return *Slot;
    Slot = std::make_unique<TModuleFile>();
    Slot->Path = Path;
    Slot->FileName = platform::LastPathComponent(Path);
    Slot->Image = reader::CreatePeImageForFile(Path);
    Slot->Usable = Slot->Image->StatusOK();
    Slot->Is64 = Slot->Image->Target() == reader::TPeTarget::taWin64;
    return *Slot;
  }

  void ReadImports(TModuleFile& File) {
    if (File.ImportsRead) return;
    File.ImportsRead = true;
    try {
      reader::TPeImportList& List = File.Image->ImportList();
      for (int I = 0; I < List.Count(); ++I) {
        reader::TPeImportLibItem& Library = List.Items(I);
        TImportedLibrary Imported;
        Imported.Name = Library.OriginalName();
        Imported.Delayed = Library.ImportKind() == reader::TPeImportKind::ikDelayImport;
        const int Count = Library.Count();
        Imported.Functions.reserve(static_cast<std::size_t>(Count));
        for (int J = 0; J < Count; ++J) {
          const reader::TPeImportFuncItem& Function = Library.Items(J);
          Imported.Functions.push_back(
              {Function.IsByOrdinal() ? std::u16string() : Function.Name(), Function.Ordinal(),
               Function.Hint()});
        }
        File.Imports.push_back(std::move(Imported));
      }
    } catch (const std::exception& Error) {
      File.Imports.clear();
      File.ImportError = ErrorText(Error);
    }
  }

  const reader::TExportLookup* ExportsOf(TModuleFile& File) {
    if (!File.ExportsRead) {
      File.ExportsRead = true;
      try {
        File.Exports = std::make_unique<reader::TExportLookup>(*File.Image);
      } catch (const std::exception& Error) {
        File.ExportError = ErrorText(Error);
      }
    }
    return File.Exports.get();
  }

  const reader::TApiSetSchema* SchemaFor(bool Is64, std::u16string& Problem) {
    const int Width = Is64 ? 1 : 0;
    if (!SchemaRead[Width]) {
      SchemaRead[Width] = true;
      SchemaProblem[Width] = u"no API-set schema (apisetschema.dll) in the system folder";
      for (const std::u16string& Folder :
           Is64 ? Options.SystemFolders64 : Options.SystemFolders32) {
        const std::optional<std::u16string> Found =
            platform::FindExistingFile(WithSeparator(Folder) + u"apisetschema.dll", &Session);
        if (!Found) continue;
        TModuleFile& File = Open(*Found);
        if (!File.Usable) {
          SchemaProblem[Width] = u"the API-set schema " + *Found + u" is unreadable: " +
                                 reader::DescribeOpenFailure(*File.Image);
          break;
        }
        try {
          Schema[Width] = reader::TApiSetSchema::FromImage(*File.Image);
        } catch (const std::exception& Error) {
          SchemaProblem[Width] =
              u"the API-set schema " + *Found + u" is unreadable: " + ErrorText(Error);
        }
        break;
      }
    }
    Problem = SchemaProblem[Width];
    return Schema[Width] ? &*Schema[Width] : nullptr;
  }

  // The loader's search for a library file by name: the checked file's folder, each --dll-path
  // folder, the system folder of the width; a file that is not a usable PE image of that width
  // is passed over.
  TResolved Locate(const std::u16string& Name, bool Is64) {
    TResolved Result;
    const auto Try = [&](const std::u16string& Folder, TModuleVia Via) {
      const std::optional<std::u16string> Found =
          platform::FindExistingFile(WithSeparator(Folder) + Name, &Session);
      if (!Found) return false;
      TModuleFile& File = Open(*Found);
      if (!File.Usable || File.Is64 != Is64) return false;
      Result.File = &File;
      Result.Via = Via;
      return true;
    };
    if (Name.empty()) return Result;
    if (Try(*AppFolder, TModuleVia::mvApplication)) return Result;
    for (const std::u16string& Folder : Options.DllPaths) {
      if (Try(Folder, TModuleVia::mvDllPath)) return Result;
    }
    for (const std::u16string& Folder : Is64 ? Options.SystemFolders64 : Options.SystemFolders32) {
      if (Try(Folder, TModuleVia::mvSystem)) return Result;
    }
    return Result;
  }

  // Library as Importer imports it: an API set through the schema to its host, any other name
  // by the search.
  const TResolved& Resolve(const std::u16string& Library, const TModuleFile& Importer) {
    const bool ApiSet = reader::IsApiSetName(Library);
    std::u16string Key = AsciiLower(Library);
    Key += Importer.Is64 ? u"\x1"
                           u"64"
                         : u"\x1"
                           u"32";
    // The schema may give each importer its own host.
    if (ApiSet) Key += u'\x1' + AsciiLower(Importer.FileName);
    const auto Known = Resolved.find(Key);
    if (Known != Resolved.end()) return Known->second;
    TResolved Result;
    if (!ApiSet) {
      Result = Locate(Library, Importer.Is64);
    } else {
      std::u16string Problem;
      if (const reader::TApiSetSchema* Schema = SchemaFor(Importer.Is64, Problem)) {
        const std::optional<std::u16string> Host = Schema->Host(Library, Importer.FileName);
        if (!Host) {
          Result.Detail = u"API set not in the schema";
        } else if (Host->empty()) {
          Result.Detail = u"API set without a host";
        } else {
          Result = Locate(*Host, Importer.Is64);
          if (!Result.File) Result.Detail = u"its host " + *Host + u" not found";
        }
      } else {
        Result.Detail = Problem;
      }
      std::u16string_view Set = Library;
      if (Set.size() >= 4 && AsciiLower(Set.substr(Set.size() - 4)) == u".dll") {
        Set.remove_suffix(4);
      }
      Result.ApiSet = Set;
    }
    return Resolved.emplace(std::move(Key), std::move(Result)).first->second;
  }

  // Binds one import against the library it resolved to, forwarders followed; appends to Out
  // the modules forwarders lead to, and returns why it does not resolve (none when it does).
  std::optional<std::pair<TMissingReason, std::u16string>> Bind(TModuleFile& Library,
                                                                const TImportedFunction& Function,
                                                                TBinding& Out) {
    TModuleFile* Current = &Library;
    const reader::TExportLookup* Exports = ExportsOf(*Current);
    if (Exports == nullptr) {
      return std::pair(TMissingReason::mrExportNotFound, Current->ExportError);
    }
    reader::TExportMatch Match = Function.Ordinal != 0 ? Exports->FindOrdinal(Function.Ordinal)
                                                       : Exports->FindName(Function.Name);
    // The forwarders met, each as the forwarding module and its text: one met twice is a loop.
    std::vector<std::pair<const TModuleFile*, std::u16string>> Met;
    std::u16string Chain;
    for (int Step = 0;; ++Step) {
      if (Match.Kind == reader::TExportMatch::TKind::ekExport) return std::nullopt;
      if (Match.Kind == reader::TExportMatch::TKind::ekNone) {
        if (Step == 0) return std::pair(TMissingReason::mrExportNotFound, std::u16string());
        return std::pair(TMissingReason::mrForwarderBroken, Chain + u": no such export");
      }
      // A forwarder string may be as long as its file: the note keeps its start.
      Chain += (Step == 0 ? u"" : u" -> ") + Match.Forwarder.substr(0, kLongestNoteText);
      if (std::find(Met.begin(), Met.end(),
                    std::pair(static_cast<const TModuleFile*>(Current), Match.Forwarder)) !=
          Met.end()) {
        return std::pair(TMissingReason::mrForwarderBroken, Chain + u": the forwarders loop");
      }
      if (Step == kForwarderDepth) {
        return std::pair(TMissingReason::mrForwarderBroken,
                         Chain + u": more than 32 forwarders in a row");
      }
      Met.emplace_back(Current, Match.Forwarder);
      const std::optional<reader::TForwarderTarget> Target =
          reader::ParseForwarder(Match.Forwarder);
      if (!Target) {
        return std::pair(TMissingReason::mrForwarderBroken, Chain + u": not a forwarder");
      }
      const TResolved& Next = Resolve(Target->Library, *Current);
      if (Next.File == nullptr) {
        return std::pair(TMissingReason::mrForwarderBroken,
                         Chain + u": " + Target->Library.substr(0, kLongestNoteText) +
                             u" not found" +
                             (Next.Detail.empty() ? u"" : u" (" + Next.Detail + u")"));
      }
      if (Out.Linked.emplace(Current, Next.File).second) {
        Out.Edges.push_back({Current, Target->Library, Next});
      }
      Current = Next.File;
      Exports = ExportsOf(*Current);
      if (Exports == nullptr) {
        return std::pair(TMissingReason::mrForwarderBroken,
                         Chain + u": " + Current->Path + u": " + Current->ExportError);
      }
      Match = Target->Ordinal ? Exports->FindOrdinal(*Target->Ordinal)
                              : Exports->FindName(Target->Name);
    }
  }

  // Binds File's load-time imports, or its delay imports.
  TBinding BindImports(TModuleFile& File, bool Delayed) {
    TBinding Binding;
    std::unordered_set<std::u16string> Missed;
    for (const TImportedLibrary& Library : File.Imports) {
      if (Library.Delayed != Delayed) continue;
      const TResolved& Target = Resolve(Library.Name, File);
      Binding.Edges.push_back({&File, Library.Name, Target});
      if (Target.File == nullptr) {
        if (Missed.insert(AsciiLower(Library.Name)).second) {
          Binding.Missing.push_back({{},
                                     Library.Name,
                                     std::nullopt,
                                     std::nullopt,
                                     TMissingReason::mrLibraryNotFound,
                                     Delayed,
                                     Target.Detail});
        }
        continue;
      }
      for (const TImportedFunction& Function : Library.Functions) {
        if (auto Why = Bind(*Target.File, Function, Binding)) {
          TMissingImport Missing{{},         Library.Name, std::nullopt,          std::nullopt,
                                 Why->first, Delayed,      std::move(Why->second)};
          if (Function.Ordinal != 0) {
            Missing.Ordinal = Function.Ordinal;
          } else {
            Missing.Name = Function.Name;
          }
          Binding.Missing.push_back(std::move(Missing));
        }
      }
    }
    return Binding;
  }

  const TBinding& BindingOf(TModuleFile& File) {
    const auto Known = Bindings.find(&File);
    if (Known != Bindings.end()) return Known->second;
    TBinding Binding = BindImports(File, false);
    return Bindings.emplace(&File, std::move(Binding)).first->second;
  }

  void EnterFolder(const std::u16string& Folder) {
    if (AppFolder && *AppFolder == Folder) return;
    AppFolder = Folder;
    Resolved.clear();
    Bindings.clear();
  }
};

namespace {

// The tree of one check as it is built: modules by file (or, found nowhere, by name).
class TTreeBuilder {
 public:
  explicit TTreeBuilder(TLoadCheck& Check) : FCheck(Check) {}

  std::size_t AddRoot(TModuleFile& File) {
    TLoadModule Root;
    Root.Library = File.FileName;
    Root.Path = File.Path;
    Root.Machine = File.Image->Target();
    FCheck.Modules.push_back(std::move(Root));
    FByFile.emplace(&File, 0);
    FFiles.push_back(&File);
    return 0;
  }

  // The module an edge leads to (none when its importer is not in the tree); a new one goes to
  // Queue unless found nowhere or Delayed.
  std::optional<std::size_t> Add(const TEdge& Edge, bool Delayed, std::deque<std::size_t>& Queue) {
    const auto FromAt = FByFile.find(Edge.From);
    if (FromAt == FByFile.end()) return std::nullopt;
    const std::size_t From = FromAt->second;
    std::size_t At = 0;
    bool Fresh = false;
    if (Edge.Target.File != nullptr) {
      const auto [Found, Inserted] = FByFile.emplace(Edge.Target.File, FCheck.Modules.size());
      At = Found->second;
      Fresh = Inserted;
    } else {
      const auto [Found, Inserted] =
          FByName.emplace(AsciiLower(Edge.Library), FCheck.Modules.size());
      At = Found->second;
      Fresh = Inserted;
    }
    if (Fresh) {
      TLoadModule Module;
      Module.Library = Edge.Library;
      Module.Via = Edge.Target.Via;
      Module.ApiSet = Edge.Target.ApiSet;
      Module.Parent = From;
      Module.Depth = FCheck.Modules[From].Depth + 1;
      Module.Delayed = Delayed;
      if (Edge.Target.File != nullptr) {
        Module.Path = Edge.Target.File->Path;
        Module.Machine = Edge.Target.File->Image->Target();
      }
      FCheck.Modules.push_back(std::move(Module));
      FFiles.push_back(Edge.Target.File);
      if (Edge.Target.File != nullptr && !Delayed) Queue.push_back(At);
    }
    if (At != From && FImporters.insert((std::uint64_t{At} << 32) | From).second) {
      FCheck.Modules[At].ImportedBy.push_back(
          FCheck.Modules[From].Path.empty()
              ? FCheck.Modules[From].Library
              : platform::LastPathComponent(FCheck.Modules[From].Path));
    }
    return At;
  }

  std::size_t IndexOf(const TModuleFile& File) const { return FByFile.at(&File); }

  TModuleFile* FileAt(std::size_t Index) const { return FFiles[Index]; }

 private:
  TLoadCheck& FCheck;
  std::unordered_map<const TModuleFile*, std::size_t> FByFile;
  std::unordered_map<std::u16string, std::size_t> FByName;
  std::vector<TModuleFile*> FFiles;
  std::unordered_set<std::uint64_t> FImporters;
};

// The key of an import in a binding: its library as written and its name or ordinal.
std::u16string ImportKey(const std::u16string& Library, const std::optional<std::u16string>& Name,
                         std::optional<std::uint16_t> Ordinal) {
  std::u16string Key = Library + u'\x1';
  if (Name) Key += *Name;
  if (Ordinal) Key += u'\x2' + platform::Utf8ToUtf16(std::to_string(*Ordinal));
  return Key;
}

// Adds the edges of Importer's binding to the tree and to Edges: each library it imports, with
// the functions imported from it and why each that does not bind does not, and each module a
// forwarder leads to. The binding holds the import edges in the importer's order, each followed
// by those its forwarders made.
void RecordEdges(const TBinding& Binding, const TModuleFile& Importer, bool Delayed,
                 TTreeBuilder& Tree, std::deque<std::size_t>& Queue, std::vector<TLoadEdge>& Edges) {
  std::unordered_map<std::u16string, std::deque<const TMissingImport*>> Failed;
  for (const TMissingImport& Missing : Binding.Missing) {
    Failed[ImportKey(Missing.Library, Missing.Name, Missing.Ordinal)].push_back(&Missing);
  }
  std::vector<const TImportedLibrary*> Libraries;
  for (const TImportedLibrary& Library : Importer.Imports) {
    if (Library.Delayed == Delayed) Libraries.push_back(&Library);
  }
  std::size_t Next = 0;
  for (const TEdge& Edge : Binding.Edges) {
    const std::optional<std::size_t> To = Tree.Add(Edge, Delayed, Queue);
    if (!To) continue;
    TLoadEdge Out;
    Out.From = Tree.IndexOf(*Edge.From);
    Out.To = *To;
    Out.Library = Edge.Library;
    Out.Delayed = Delayed;
    const bool Imported = Edge.From == &Importer && Next < Libraries.size() &&
                          Libraries[Next]->Name == Edge.Library;
    Out.Forwarded = !Imported;
    if (Imported) {
      const TImportedLibrary& Library = *Libraries[Next++];
      const auto NotFound = Failed.find(ImportKey(Library.Name, std::nullopt, std::nullopt));
      Out.Functions.reserve(Library.Functions.size());
      for (const TImportedFunction& Function : Library.Functions) {
        TEdgeFunction Item;
        if (Function.Ordinal != 0) {
          Item.Ordinal = Function.Ordinal;
        } else {
          Item.Name = Function.Name;
          Item.Hint = Function.Hint;
        }
        if (Edge.Target.File == nullptr) {
          Item.Missing = TMissingReason::mrLibraryNotFound;
          if (NotFound != Failed.end()) Item.Detail = NotFound->second.front()->Detail;
        } else {
          const auto Found = Failed.find(ImportKey(
              Library.Name,
              Function.Ordinal != 0 ? std::nullopt : std::optional<std::u16string>(Function.Name),
              Function.Ordinal != 0 ? std::optional<std::uint16_t>(Function.Ordinal)
                                    : std::nullopt));
          if (Found != Failed.end() && !Found->second.empty()) {
            Item.Missing = Found->second.front()->Reason;
            Item.Detail = Found->second.front()->Detail;
            Found->second.pop_front();
          }
        }
        Out.Functions.push_back(std::move(Item));
      }
    }
    Edges.push_back(std::move(Out));
  }
}

}  // namespace

TLoadTreeChecker::TLoadTreeChecker(TLoadTreeOptions Options) : F(std::make_unique<TState>()) {
  F->Options = std::move(Options);
}

TLoadTreeChecker::~TLoadTreeChecker() = default;

TLoadCheck TLoadTreeChecker::Check(const std::u16string& FileName) {
  TLoadCheck Result;
  if (FileName.empty()) {
    Result.Status = reader::TPeImageStatus::stNotFound;
    Result.Failure = u"not found";
    return Result;
  }
  try {
    F->EnterFolder(platform::DirectoryPart(FileName));
    TModuleFile& Root = F->Open(FileName);
    Result.Status = Root.Image->Status();
    Result.Target = Root.Image->Target();
    if (!Root.Usable) {
      // Headers read as zeros because the file was cut meanwhile are no fault of the file.
      if (Root.Image->FileChanged()) throw reader::EPeImageError::FileChanged();
      Result.Failure = reader::DescribeOpenFailure(*Root.Image);
      return Result;
    }
    F->ReadImports(Root);
    if (Root.Image->FileChanged()) throw reader::EPeImageError::FileChanged();
    if (!Root.ImportError.empty()) {
      Result.Failure = Root.ImportError;
      return Result;
    }
    TTreeBuilder Tree(Result);
    std::deque<std::size_t> Queue{Tree.AddRoot(Root)};
    const auto Apply = [&](const TBinding& Binding, const TModuleFile& Importer, bool Delayed) {
      RecordEdges(Binding, Importer, Delayed, Tree, Queue, Result.Edges);
      for (TMissingImport Missing : Binding.Missing) {
        Missing.Importer = Importer.Path;
        Result.Missing.push_back(std::move(Missing));
      }
    };
    while (!Queue.empty()) {
      const std::size_t At = Queue.front();
      Queue.pop_front();
      TModuleFile& File = *Tree.FileAt(At);
      F->ReadImports(File);
      if (!File.ImportError.empty()) continue;
      Apply(F->BindingOf(File), File, false);
    }
    // Delay imports are the checked file's own: bound, reported as delayed, not walked.
    Apply(F->BindImports(Root, true), Root, true);
    for (std::size_t I = 0; I < Result.Modules.size(); ++I) {
      TModuleFile* File = Tree.FileAt(I);
      if (File == nullptr) continue;
      F->ExportsOf(*File);
      // A DLL cut shorter while it was read gave zeros for what it lost.
      if (File->Image->FileChanged()) {
        Result.Modules[I].Error = u"it changed while it was read";
      } else if (!Result.Modules[I].Delayed && !File->ImportError.empty()) {
        Result.Modules[I].Error = u"its imports cannot be read: " + File->ImportError;
      } else if (!File->ExportError.empty()) {
        Result.Modules[I].Error = u"its exports cannot be read: " + File->ExportError;
      }
    }
    Result.Checked = true;
    // The file cut shorter while it was read: what the walk found cannot be trusted.
    if (Root.Image->FileChanged()) throw reader::EPeImageError::FileChanged();
  } catch (const std::exception& Error) {
    Result.Checked = false;
    Result.Modules.clear();
    Result.Edges.clear();
    Result.Missing.clear();
    Result.Failure = ErrorText(Error);
  }
  return Result;
}

}  // namespace lintwell::inspect
