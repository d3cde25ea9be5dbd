#include "inspect/LoadTree.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "inspect/ImportBinder.h"
#include "inspect/LibraryResolver.h"
#include "inspect/ModuleCache.h"
#include "inspect/TextBudget.h"
#include "platform/NameHashTable.h"
#include "platform/PathParts.h"
#include "platform/SystemFolders.h"
#include "platform/Utf8.h"
#include "reader/OpenFailure.h"
#include "reader/PeErrors.h"

namespace lintwell::inspect {

bool TLoadCheck::Loads() const {
  if (!Checked) return false;
  for (const TMissingImport& Import : Missing) {
    if (!Import.Delayed) return false;
  }
  for (const TLoadModule& Module : Modules) {
    if (!Module.Error.empty() && !Module.Delayed) return false;
  }
  for (const TUncheckedLibrary& Library : NotChecked) {
    if (!Library.Delayed) return false;
  }
  return true;
}

TLoadTreeOptions TLoadTreeOptions::Default() {
  TLoadTreeOptions Options;
  Options.SystemFolders32 = platform::SystemDllFolders(false);
  Options.SystemFolders64 = platform::SystemDllFolders(true);
  Options.SystemDescription.Kind =
      platform::SystemDllFoldersAreWine() ? TSystemKind::skWine : TSystemKind::skWindows;
  Options.SystemDescription.Paths32 = Options.SystemFolders32;
  Options.SystemDescription.Paths64 = Options.SystemFolders64;
  Options.SystemDescription.Version = platform::SystemDllVersion();
  return Options;
}

// The run's three parts: the files read (kept for the checker's life), the resolver (its
// search context the checked file's folder) and the binder over both.
namespace {

// The options' system source, else their folders; folders given without a description of them
// are described as themselves.
std::shared_ptr<TSystemSource> SystemOf(TLoadTreeOptions& Options) {
  if (Options.System) return std::move(Options.System);
  TSystemDescription Description = std::move(Options.SystemDescription);
  if (Description.Paths32.empty() && Description.Paths64.empty()) {
    Description.Paths32 = Options.SystemFolders32;
    Description.Paths64 = Options.SystemFolders64;
  }
  return std::make_shared<TSystemFolders>(std::move(Options.SystemFolders32),
                                          std::move(Options.SystemFolders64),
                                          std::move(Description));
}

}  // namespace

struct TLoadTreeChecker::TState {
  TModuleCache Cache;
  TLibraryResolver Resolver;
  TImportBinder Binder;
  bool EdgeFunctions;

  explicit TState(TLoadTreeOptions Options)
      : Resolver(Cache, std::move(Options.DllPaths), SystemOf(Options)),
        Binder(Cache, Resolver),
        EdgeFunctions(Options.EdgeFunctions) {}

  void EnterFolder(const std::u16string& Folder) {
    if (Resolver.EnterFolder(Folder)) Binder.Forget();
  }
};

namespace {

// A declared module has no image: its width is all there is.
reader::TPeTarget MachineOf(const TModuleFile& File) {
  if (File.Image) return File.Image->Target();
  return File.Is64 ? reader::TPeTarget::taWin64 : reader::TPeTarget::taWin32;
}

// Whether Path lies directly in one of the system's folders.
bool InSystemFolder(const std::u16string& Path, const TSystemDescription& System) {
  if (Path.empty()) return false;
  const std::u16string Folder = platform::DirectoryPart(Path);
  const auto Holds = [&](const std::vector<std::u16string>& Folders) {
    return std::any_of(Folders.begin(), Folders.end(), [&](const std::u16string& System) {
      return !System.empty() && platform::FileInFolder(System, u"") == Folder;
    });
  };
  return Holds(System.Paths64) || Holds(System.Paths32);
}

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
      const auto [Found, Inserted] = FByFile.try_emplace(Edge.Target.File, FCheck.Modules.size());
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
      Module.NotChecked = Edge.Target.NotChecked;
      if (Edge.Target.File != nullptr) {
        Module.Path = Edge.Target.File->Path;
        Module.Machine = MachineOf(*Edge.Target.File);
      }
      FCheck.Modules.push_back(std::move(Module));
      FFiles.push_back(Edge.Target.File);
      if (Edge.Target.File != nullptr && !Delayed) Queue.push_back(At);
    }
    if (At != From && FirstEdge(At, From)) {
      // A module found on disk is its file's, whose file name the cache holds already.
      FCheck.Modules[At].ImportedBy.push_back(FFiles[From] == nullptr ? FCheck.Modules[From].Library
                                                                      : FFiles[From]->FileName);
    }
    return At;
  }

  std::size_t IndexOf(const TModuleFile& File) const { return FByFile.at(&File); }

  TModuleFile* FileAt(std::size_t Index) const { return FFiles[Index]; }

 private:
  // Whether no edge from module From to module At was met before.
  bool FirstEdge(std::size_t At, std::size_t From) {
    const std::uint64_t Key = (std::uint64_t{At} << 32) | From;
    const auto Next = static_cast<std::uint32_t>(FImporters.size());
    // The key's bits mixed into the high half of a product, which the table's low bits take.
    const auto Hash = static_cast<std::uint32_t>((Key * 0x9E3779B97F4A7C15ull) >> 32);
    const std::uint32_t Found = FImporterAt.FindOrInsert(
        Hash, Next, [&](std::uint32_t Stored) { return FImporters[Stored] == Key; });
    if (Found != Next) return false;
    FImporters.push_back(Key);
    return true;
  }

  TLoadCheck& FCheck;
  std::unordered_map<const TModuleFile*, std::size_t> FByFile;
  std::unordered_map<std::u16string, std::size_t> FByName;
  std::vector<TModuleFile*> FFiles;
  // The pairs of modules joined by an edge, (At << 32) | From, found through FImporterAt.
  std::vector<std::uint64_t> FImporters;
  platform::TNameHashTable FImporterAt;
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
                 bool WithFunctions, TTreeBuilder& Tree, std::deque<std::size_t>& Queue,
                 std::vector<TLoadEdge>& Edges) {
  std::unordered_map<std::u16string, std::deque<const TMissingImport*>> Failed;
  for (const TMissingImport& Missing : Binding.Missing) {
    Failed[ImportKey(Missing.Library, Missing.Name, Missing.Ordinal)].push_back(&Missing);
  }
  std::vector<const TImportedLibrary*> Libraries;
  for (const TImportedLibrary& Library : Importer.Imports) {
    if (Library.Delayed == Delayed) Libraries.push_back(&Library);
  }
  std::size_t Next = 0;
  TTextBudget Budget(FileBytes(Importer), [&Importer] {
    return "imported functions of " + platform::Utf16ToUtf8(Importer.FileName);
  });
  for (const TEdge& Edge : Binding.Edges) {
    const std::optional<std::size_t> To = Tree.Add(Edge, Delayed, Queue);
    if (!To) continue;
    TLoadEdge Out;
    Out.From = Tree.IndexOf(*Edge.From);
    Out.To = *To;
    Out.Library = Edge.Library;
    Out.Delayed = Delayed;
    const bool Imported =
        Edge.From == &Importer && Next < Libraries.size() && Libraries[Next]->Name == Edge.Library;
    Out.Forwarded = !Imported;
    if (Imported && !WithFunctions) {
      ++Next;
    } else if (Imported) {
      const TImportedLibrary& Library = *Libraries[Next++];
      const auto NotFound = Failed.empty()
                                ? Failed.end()
                                : Failed.find(ImportKey(Library.Name, std::nullopt, std::nullopt));
      Out.Functions.reserve(Library.Functions.size());
      for (const TImportedFunction& Function : Library.Functions) {
        // Imports that share one long name would repeat it on the edge again and again.
        Budget.Take(Function.Name.size());
        TEdgeFunction Item;
        if (Function.ByOrdinal) {
          Item.Ordinal = Function.Ordinal;
        } else {
          Item.Name = Function.Name;
          Item.Hint = Function.Hint;
        }
        if (Edge.Target.NotChecked) {
          Item.Missing = TMissingReason::mrNotChecked;
          Item.Detail = Edge.Target.Detail;
        } else if (Edge.Target.File == nullptr) {
          Item.Missing = TMissingReason::mrLibraryNotFound;
          if (NotFound != Failed.end()) Item.Detail = NotFound->second.front()->Detail;
        } else if (!Failed.empty()) {
          // With nothing that failed to bind, every function binds: the key is not made.
          const auto Found = Failed.find(ImportKey(
              Library.Name,
              Function.ByOrdinal ? std::nullopt : std::optional<std::u16string>(Function.Name),
              Function.ByOrdinal ? std::optional<std::uint16_t>(Function.Ordinal) : std::nullopt));
          if (Found != Failed.end() && !Found->second.empty()) {
            Item.Missing = Found->second.front()->Reason;
            Item.Detail = Found->second.front()->Detail;
            Found->second.pop_front();
          }
        }
        Budget.Take(Item.Detail.size());
        Out.Functions.push_back(std::move(Item));
      }
    }
    Edges.push_back(std::move(Out));
  }
}

}  // namespace

TLoadTreeChecker::TLoadTreeChecker(TLoadTreeOptions Options)
    : F(std::make_unique<TState>(std::move(Options))) {}

TLoadTreeChecker::~TLoadTreeChecker() = default;

const TSystemDescription& TLoadTreeChecker::System() const { return F->Resolver.System(); }

namespace {

// Adds the libraries a binding could not check to those of the check, each once (by name,
// without regard to ASCII case: At holds each one's place in Out); one reached at load time too
// is not delayed.
void AddNotChecked(const TBinding& Binding, bool Delayed, std::vector<TUncheckedLibrary>& Out,
                   std::unordered_map<std::u16string, std::size_t>& At) {
  for (const std::u16string& Library : Binding.NotChecked) {
    const auto [Known, Fresh] = At.try_emplace(AsciiLower(Library), Out.size());
    if (Fresh) {
      Out.push_back({.Library = Library, .Delayed = Delayed});
    } else if (!Delayed) {
      Out[Known->second].Delayed = false;
    }
  }
}

}  // namespace

TLoadCheck TLoadTreeChecker::Check(const std::u16string& FileName, TViewChoice View) {
  TLoadCheck Result;
  Result.System = SystemName(F->Resolver.System());
  if (FileName.empty()) {
    Result.Status = reader::TPeImageStatus::stNotFound;
    Result.Failure = u"not found";
    return Result;
  }
  try {
    F->EnterFolder(platform::DirectoryPart(FileName));
    TModuleFile& Stored = F->Cache.Open(FileName);
    Result.Status = Stored.Image->Status();
    Result.Target = Stored.Image->Target();
    // A file cut shorter while it was read: what was read of it cannot be trusted.
    if (Stored.Changed) throw reader::EFileChanged();
    if (!Stored.Usable) {
      Result.Failure = reader::DescribeOpenFailure(*Stored.Image);
      return Result;
    }
    Result.Machine = Stored.Image->Machine();
    const reader::TPeImage* Chosen = ChosenView(*Stored.Image, View, Result.Failure);
    if (Chosen == nullptr) return Result;
    const bool EcView = Chosen != Stored.Image.get();
    if (EcView) Result.View = TImageView::ivEc;
    TModuleFile& Root = EcView ? F->Cache.Open(FileName, true) : Stored;
    F->Cache.ReadImports(Root);
    if (!Root.ImportError.empty()) {
      Result.Failure = Root.ImportError;
      return Result;
    }
    TTreeBuilder Tree(Result);
    std::deque<std::size_t> Queue{Tree.AddRoot(Root)};
    std::unordered_map<std::u16string, std::size_t> NotCheckedAt;
    const auto Apply = [&](const TBinding& Binding, const TModuleFile& Importer, bool Delayed) {
      RecordEdges(Binding, Importer, Delayed, F->EdgeFunctions, Tree, Queue, Result.Edges);
      AddNotChecked(Binding, Delayed, Result.NotChecked, NotCheckedAt);
      for (TMissingImport Missing : Binding.Missing) {
        Missing.Importer = Importer.Path;
        Result.Missing.push_back(std::move(Missing));
      }
    };
    while (!Queue.empty()) {
      const std::size_t At = Queue.front();
      Queue.pop_front();
      TModuleFile& File = *Tree.FileAt(At);
      if (!File.Usable) continue;
      F->Cache.ReadImports(File);
      if (!File.ImportError.empty()) continue;
      Apply(F->Binder.BindingOf(File), File, false);
    }
    // Delay imports are the checked file's own: bound, reported as delayed, not walked.
    Apply(F->Binder.BindImports(Root, true), Root, true);
    if (!Result.NotChecked.empty()) Result.NotCheckedWhy = NoSystemFolder(Root.Process);
    for (std::size_t I = 0; I < Result.Modules.size(); ++I) {
      Result.Modules[I].Kind = ClassifyModule(Result.Modules[I], I == 0);
      // A program that lies in the system folder (a system program checked in place) finds the
      // system's DLLs beside itself: they are still part of the system, not its own.
      if (I != 0 && Result.Modules[I].Kind == TModuleKind::mkProgram &&
          InSystemFolder(Result.Modules[I].Path, F->Resolver.System())) {
        Result.Modules[I].Kind = TModuleKind::mkWindows;
      }
      TModuleFile* File = Tree.FileAt(I);
      if (File == nullptr) continue;
      if (File->Usable) F->Cache.ExportsOf(*File);
      if (File->Changed) {
        Result.Modules[I].Error = u"it changed while it was read";
      } else if (!File->Usable) {
        // Found, but its open failed: the loader fails on it too.
        Result.Modules[I].Error = reader::DescribeOpenFailure(*File->Image);
      } else if (!Result.Modules[I].Delayed && !File->ImportError.empty()) {
        Result.Modules[I].Error = u"its imports cannot be read: " + File->ImportError;
      } else if (!File->ExportError.empty()) {
        Result.Modules[I].Error = u"its exports cannot be read: " + File->ExportError;
      }
    }
    Result.Checked = true;
    // The file cut shorter while it was read (as the exports of a DLL of the tree, say): what
    // the walk found cannot be trusted.
    if (Root.Changed) throw reader::EFileChanged();
  } catch (const std::exception& Error) {
    Result.Checked = false;
    Result.Modules.clear();
    Result.Edges.clear();
    Result.Missing.clear();
    Result.NotChecked.clear();
    Result.NotCheckedWhy.clear();
    Result.Failure = ReadErrorText(Error);
  }
  return Result;
}

}  // namespace lintwell::inspect
