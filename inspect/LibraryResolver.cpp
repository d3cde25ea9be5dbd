/*
 * Turns a library name, as a module imports it, into a module file or into the reason there is
 * none. A plain name is normalised and looked for in the checked file's folder, the extra DLL
 * folders and the system source, in that order; an API-set name is answered by the source itself
 * or mapped by the schema to a host, which takes the same search. EnterFolder must be called
 * before the first Resolve, since the search dereferences the folder it sets. Results are kept
 * until that folder changes, while schemas are kept for the resolver's lifetime.
 */
#include "inspect/LibraryResolver.h"

#include <exception>
#include <utility>

#include "platform/FileSearch.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"
#include "reader/OpenFailure.h"
#include "reader/PeErrors.h"

namespace lintwell::inspect {

namespace {

// An empty folder stays empty: a separator added to it would turn a relative file name into one at
// the root.
std::u16string WithSeparator(std::u16string Folder) {
  if (!Folder.empty() && !platform::IsPathDelimiter(Folder.back())) {
    Folder += platform::kPathSeparator;
  }
  return Folder;
}

// The usable image that Folder holds under Name for a process of kind Process (the view of an
// ARM64X file that it loads), or the file there that cannot be read at all (the loader stops at
// it: its open fails); null when there is neither.
TModuleFile* FindIn(const std::u16string& Folder, const std::u16string& Name,
                    reader::TProcessKind Process, TModuleCache& Cache,
                    platform::TFileSearchSession& Session) {
  const std::optional<std::u16string> Found = platform::FindExistingFile(
      platform::FileInFolder(Folder, Name), &Session, platform::TNameCase::ncUnicode);
  if (!Found) return nullptr;
  TModuleFile& File = Cache.Open(*Found);
  // Tested before Usable, because a file that cannot be read has to end the search; a null here
  // would let a later folder supply the name instead.
  if (File.Image->Status() == reader::TPeImageStatus::stError) return &File;
  if (!File.Usable) return nullptr;
  if (File.Process == Process) return &File;
  // The file's own process kind does not fit, but its machine may have an EC view that does. An
  // unknown machine, or one whose EC process is another kind, counts as not found, and the caller
  // goes on to its next folder.
  const reader::TMachineInfo* Machine = reader::FindMachine(File.Image->Machine());
  if (Machine == nullptr || Machine->EcProcess != Process) return nullptr;
  TModuleFile& EcView = Cache.Open(*Found, true);
  return EcView.Usable ? &EcView : nullptr;
}

// The system's folders are those of x86 and x64 processes (x64 ones load ARM64EC and the EC
// view of ARM64X DLLs too); there is none for ARM64 or ARM processes.
bool HasSystemFolder(reader::TProcessKind Process) {
  // Has to be asked before the system source is: the width passed there is just whether Process is
  // pkX64, so an ARM64 importer would be searched for as a 32-bit one.
  return Process == reader::TProcessKind::pkX86 || Process == reader::TProcessKind::pkX64;
}

// A library that cannot be checked: the system's folders were not searched.
TResolved NotChecked(reader::TProcessKind Process) {
  TResolved Result;
  Result.Detail = NoSystemFolder(Process);
  Result.NotChecked = true;
  return Result;
}

// The process of the width that a system source's folders serve.
reader::TProcessKind WidthProcess(bool Is64) {
  return Is64 ? reader::TProcessKind::pkX64 : reader::TProcessKind::pkX86;
}

}  // namespace

// For kinds that HasSystemFolder turns down only: whatever is not pkArm64 is worded as ARM.
std::u16string NoSystemFolder(reader::TProcessKind Process) {
  const char16_t* Name = Process == reader::TProcessKind::pkArm64 ? u"ARM64" : u"ARM";
  return u"no system folder for " + std::u16string(Name) + u" processes";
}

std::u16string AsciiLower(std::u16string_view Text) {
  std::u16string Out(Text);
  for (char16_t& C : Out) {
    if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + (u'a' - u'A'));
  }
  return Out;
}

// Splits the name at both separators, completes the last part, then trims and rejoins the parts.
// "plugins//core" gives "plugins", "" and "core"; the last becomes "core.dll", the empty one is
// dropped, and the two left are joined by one separator.
std::optional<std::u16string> LoaderFileName(std::u16string_view Name) {
  if (Name.empty()) return std::nullopt;
  std::vector<std::u16string> Parts(1);
  for (const char16_t C : Name) {
    if (C == u'/' || C == u'\\') {
      Parts.emplace_back();
    } else {
      Parts.back() += C;
    }
  }
  // Done before the trimming below, while a trailing dot still counts: "good." keeps its bare
  // name, where trimming first would make it "good.dll".
  if (Parts.back().find(u'.') == std::u16string::npos) Parts.back() += u".dll";
  std::u16string Path;
  for (std::u16string& Part : Parts) {
    // Compared before trimming, which would reduce ".." to nothing and let "../x.dll" pass as
    // "x.dll".
    if (Part == u"..") return std::nullopt;
    while (!Part.empty() && (Part.back() == u'.' || Part.back() == u' ')) Part.pop_back();
    // Drops "." parts, doubled separators and a leading one, so "/x.dll" is looked for inside the
    // folder searched.
    if (Part.empty()) continue;
    if (!Path.empty()) Path += platform::kPathSeparator;
    Path += Part;
  }
  // A last part of dots and spaces alone names a folder, not a file.
  if (Path.empty() || Parts.back().empty()) return std::nullopt;
  return Path;
}

// Index 0 holds the 32-bit folders and index 1 the 64-bit ones; the lookups below index by Is64 in
// the same way.
TSystemFolders::TSystemFolders(std::vector<std::u16string> Folders32,
                               std::vector<std::u16string> Folders64,
                               TSystemDescription Description)
    : FFolders{std::move(Folders32), std::move(Folders64)}, FDescription(std::move(Description)) {}

TModuleFile* TSystemFolders::Find(const std::u16string& Name, bool Is64, TModuleCache& Cache,
                                  platform::TFileSearchSession& Session) {
  for (const std::u16string& Folder : FFolders[Is64 ? 1 : 0]) {
    if (TModuleFile* File = FindIn(Folder, Name, WidthProcess(Is64), Cache, Session)) return File;
  }
  return nullptr;
}

// Goes by existence alone: the first file of that name is the answer even if it proves unreadable,
// which SchemaFor then reports.
std::optional<std::u16string> TSystemFolders::SchemaFile(bool Is64,
                                                         platform::TFileSearchSession& Session) {
  for (const std::u16string& Folder : FFolders[Is64 ? 1 : 0]) {
    if (auto Found =
            platform::FindExistingFile(WithSeparator(Folder) + u"apisetschema.dll", &Session)) {
      return Found;
    }
  }
  return std::nullopt;
}

TLibraryResolver::TLibraryResolver(TModuleCache& Cache, std::vector<std::u16string> DllPaths,
                                   std::shared_ptr<TSystemSource> System)
    : FCache(Cache), FDllPaths(std::move(DllPaths)), FSystem(std::move(System)) {}

// Results depend on this folder because it is searched first, so they are dropped with it, and
// references that Resolve returned end here. The schemas and the search session do not depend on
// it and stay.
bool TLibraryResolver::EnterFolder(const std::u16string& Folder) {
  if (FAppFolder && *FAppFolder == Folder) return false;
  FAppFolder = Folder;
  FResolved.clear();
  return true;
}

const reader::TApiSetSchema* TLibraryResolver::SchemaFor(bool Is64, std::u16string& Problem) {
  const int Width = Is64 ? 1 : 0;
  if (!FSchemaRead[Width]) {
    // Set before the attempt, so a failure is remembered too and the file is not tried again for
    // each API set.
    FSchemaRead[Width] = true;
    // Stands unless a file is found and fails. It is not cleared on success, so Problem means
    // something only when null is returned.
    FSchemaProblem[Width] = u"no API-set schema (apisetschema.dll) in the system folder";
    if (const std::optional<std::u16string> Found = FSystem->SchemaFile(Is64, FSession)) {
      TModuleFile& File = FCache.Open(*Found);
      if (!File.Usable) {
        FSchemaProblem[Width] = u"the API-set schema " + *Found + u" is unreadable: " +
                                (File.Changed ? platform::Utf8ToUtf16(reader::EFileChanged().what())
                                              : reader::DescribeOpenFailure(*File.Image));
      } else {
        // A damaged schema becomes a problem text for the sets that need it instead of ending the
        // run.
        try {
          FSchema[Width] = reader::TApiSetSchema::FromImage(*File.Image);
        } catch (const std::exception& Error) {
          FSchemaProblem[Width] =
              u"the API-set schema " + *Found + u" is unreadable: " + ReadErrorText(Error);
        }
      }
    }
  }
  Problem = FSchemaProblem[Width];
  return FSchema[Width] ? &*FSchema[Width] : nullptr;
}

TResolved TLibraryResolver::Locate(const std::u16string& Library, reader::TProcessKind Process) {
  TResolved Result;
  const std::optional<std::u16string> File = LoaderFileName(Library);
  if (!File) {
    // An empty name gets no Detail here; Resolve then fills in its general text.
    if (!Library.empty()) Result.Detail = u"its name leads out of the folder searched";
    return Result;
  }
  const std::u16string& Name = *File;
  const auto Found = [&](TModuleFile* File, TModuleVia Via) {
    if (File == nullptr) return false;
    Result.File = File;
    Result.Via = Via;
    return true;
  };
  if (Found(FindIn(*FAppFolder, Name, Process, FCache, FSession), TModuleVia::mvApplication)) {
    return Result;
  }
  for (const std::u16string& Folder : FDllPaths) {
    if (Found(FindIn(Folder, Name, Process, FCache, FSession), TModuleVia::mvDllPath)) {
      return Result;
    }
  }
  // Comes after the folders above, which serve every kind of process; only what they lack is left
  // unchecked.
  if (!HasSystemFolder(Process)) return NotChecked(Process);
  // The result of Found is not needed: this is the last place, and Result goes back filled or
  // empty.
  Found(FSystem->Find(Name, Process == reader::TProcessKind::pkX64, FCache, FSession),
        TModuleVia::mvSystem);
  return Result;
}

// The reference points into FResolved. Later insertions do not move its elements, so it holds
// until EnterFolder clears the map.
const TResolved& TLibraryResolver::Resolve(const std::u16string& Library,
                                           const TModuleFile& Importer) {
  const bool ApiSet = reader::IsApiSetName(Library);
  // The key is the lower-cased name, a \x1 and the process kind as one character. Importers of one
  // kind thus share the answer for a plain library, while an x86 and an x64 importer each get
  // their own.
  std::u16string Key = AsciiLower(Library);
  Key += u'\x1';
  Key += static_cast<char16_t>(u'0' + static_cast<int>(Importer.Process));
  // The schema may give each importer its own host.
  if (ApiSet) Key += u'\x1' + AsciiLower(Importer.FileName);
  const auto Known = FResolved.find(Key);
  if (Known != FResolved.end()) return Known->second;
  TResolved Result;
  if (!ApiSet) {
    Result = Locate(Library, Importer.Process);
    // A Detail already set by Locate says more and is kept.
    if (!Result.File && Result.Detail.empty()) Result.Detail = LacksLibraryText(System());
  } else if (!HasSystemFolder(Importer.Process)) {
    // The schema and the hosts are the system's: neither is there to be read.
    Result = NotChecked(Importer.Process);
  } else if (FSystem->ServesApiSets()) {
    // No schema: the source knows each set by its own name.
    Result.File =
        FSystem->Find(Library, Importer.Process == reader::TProcessKind::pkX64, FCache, FSession);
    Result.Via = TModuleVia::mvSystem;
    if (!Result.File) Result.Detail = LacksLibraryText(System());
  } else {
    std::u16string Problem;
    if (const reader::TApiSetSchema* Schema = SchemaFor(Importer.Is64, Problem)) {
      const std::optional<std::u16string> Host = Schema->Host(Library, Importer.FileName);
      // No value means that the schema does not list the set; an empty host means that it does but
      // names no module.
      if (!Host) {
        Result.Detail = u"API set not in the schema";
      } else if (Host->empty()) {
        Result.Detail = u"API set without a host";
      } else {
        Result = Locate(*Host, Importer.Process);
        if (!Result.File) Result.Detail = u"its host " + *Host + u" not found";
      }
    } else {
      Result.Detail = Problem;
    }
  }
  if (ApiSet) {
    std::u16string_view Set = Library;
    // The length is tested first because the unsigned subtraction would wrap for a shorter name.
    // The suffix goes in any case of letters, and the rest keeps its spelling.
    if (Set.size() >= 4 && AsciiLower(Set.substr(Set.size() - 4)) == u".dll") {
      Set.remove_suffix(4);
    }
    Result.ApiSet = Set;
  }
  return FResolved.emplace(std::move(Key), std::move(Result)).first->second;
}

}  // namespace lintwell::inspect
