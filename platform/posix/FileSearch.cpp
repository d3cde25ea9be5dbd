#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/NameHashTable.h"
#include "platform/TextCompare.h"
#include "platform/Utf8.h"

namespace lintwell::platform {

const char16_t kPathSeparator = u'/';

bool IsPathDelimiter(char16_t C) { return C == u'/'; }

namespace {

// Folders where Wine keeps its PE DLLs, 64-bit first; searched when they exist.
constexpr const char* kWineDllFolders[] = {
    "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows",
    "/usr/lib/i386-linux-gnu/wine/i386-windows",
};

bool IsRegularFile(const std::string& Path) {
  struct stat Info {};
  return ::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

std::string AsciiLower(std::string_view Text) {
  std::string Out(Text);
  for (char& C : Out) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  }
  return Out;
}

// A folder's entries, findable by their ASCII-lower-cased names; entries of one such name come
// in directory order. All names live in one buffer and are found through a hash table, so a
// large folder costs a few allocations and no sorting.
class TListing {
 public:
  TListing() = default;
  explicit TListing(const std::string& Folder) {
    DIR* Dir = ::opendir(Folder.empty() ? "." : Folder.c_str());
    if (Dir == nullptr) return;
    while (const dirent* Entry = ::readdir(Dir)) {
      const std::string_view Name(Entry->d_name);
      FEntries.push_back(
          {static_cast<std::uint32_t>(FNames.size()), static_cast<std::uint32_t>(Name.size())});
      FNames += Name;
    }
    ::closedir(Dir);
    FLower = AsciiLower(FNames);
    FFirst = TNameHashTable(FEntries.size());
    FNext.assign(FEntries.size(), kNone);
    // Entries of one lower-cased name are chained in directory order from the first of them.
    std::vector<std::uint32_t> Last(FEntries.size(), kNone);
    for (std::size_t I = 0; I < FEntries.size(); ++I) {
      const auto Entry = static_cast<std::uint32_t>(I);
      const std::string_view Lower = LowerOf(FEntries[I]);
      const std::uint32_t First = FFirst.FindOrInsert(
          HashName(Lower), Entry,
          [&](std::uint32_t Stored) { return LowerOf(FEntries[Stored]) == Lower; });
      if (First != Entry) FNext[Last[First]] = Entry;
      Last[First] = Entry;
    }
  }

  // Every entry's name, in directory order.
  template <typename TVisit>
  void ForEach(TVisit&& Visit) const {
    for (const TEntry& Entry : FEntries) {
      Visit(std::string_view(FNames).substr(Entry.Offset, Entry.Size));
    }
  }

  // The entries whose lower-cased name is Lower, in directory order.
  std::vector<std::string_view> Find(std::string_view Lower) const {
    std::vector<std::string_view> Found;
    const std::optional<std::uint32_t> First = FFirst.Find(
        HashName(Lower), [&](std::uint32_t Stored) { return LowerOf(FEntries[Stored]) == Lower; });
    for (std::uint32_t I = First.value_or(kNone); I != kNone; I = FNext[I]) {
      Found.push_back(std::string_view(FNames).substr(FEntries[I].Offset, FEntries[I].Size));
    }
    return Found;
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct TEntry {
    std::uint32_t Offset;
    std::uint32_t Size;
  };
  std::string_view LowerOf(const TEntry& Entry) const {
    return std::string_view(FLower).substr(Entry.Offset, Entry.Size);
  }
  std::string FNames;
  std::string FLower;
  std::vector<TEntry> FEntries;
  // The first entry of each lower-cased name, and each entry's next of the same name.
  TNameHashTable FFirst;
  std::vector<std::uint32_t> FNext;
};

}  // namespace

// Listings by folder name, and by the folder itself: names that lead to one folder (such as
// /bin and /usr/bin where one is a link to the other) share its listing.
struct TFileSearchSession::TState {
  std::unordered_map<std::string, const TListing*> ByName;
  std::map<std::pair<dev_t, ino_t>, TListing> ByFolder;
  TListing Missing;

  const TListing& ListingOf(const std::string& Folder) {
    const auto Known = ByName.find(Folder);
    if (Known != ByName.end()) return *Known->second;
    struct stat Info {};
    const TListing* Listing = &Missing;
    if (::stat(Folder.empty() ? "." : Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode)) {
      const std::pair<dev_t, ino_t> Identity(Info.st_dev, Info.st_ino);
      auto It = ByFolder.find(Identity);
      if (It == ByFolder.end()) It = ByFolder.emplace(Identity, TListing(Folder)).first;
      Listing = &It->second;
    }
    ByName.emplace(Folder, Listing);
    return *Listing;
  }
};

TFileSearchSession::TFileSearchSession() : FState(std::make_unique<TState>()) {}
TFileSearchSession::~TFileSearchSession() = default;

namespace {

// Folder (may be empty for the current one) and entry name, matched case-blind; folders and
// other non-files never match. Of several matching entries the exact name comes first, then
// the others in directory order.
std::optional<std::string> FindInFolder(const std::string& Folder, const std::string& Name,
                                        TFileSearchSession* Session, TNameCase Case) {
  if (Name.empty() || Name.find('/') != std::string::npos) return std::nullopt;
  const std::string Prefix = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
  std::optional<TListing> Fresh;
  const TListing* Listing = nullptr;
  if (Session != nullptr) {
    Listing = &Session->State().ListingOf(Folder);
  } else {
    if (IsRegularFile(Prefix + Name)) return Prefix + Name;
    Listing = &Fresh.emplace(Folder);
  }
  const std::vector<std::string_view> Entries = Listing->Find(AsciiLower(Name));
  for (const std::string_view Entry : Entries) {
    if (Entry == Name && IsRegularFile(Prefix + std::string(Entry)))
      return Prefix + std::string(Entry);
  }
  for (const std::string_view Entry : Entries) {
    if (Entry != Name && IsRegularFile(Prefix + std::string(Entry)))
      return Prefix + std::string(Entry);
  }
  // Beyond ASCII: each entry that holds other bytes too, its name as text lower-cased.
  const auto Ascii = [](std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char C) { return static_cast<unsigned char>(C) < 0x80; });
  };
  if (Case != TNameCase::ncUnicode || Ascii(Name)) return std::nullopt;
  const std::u16string Lower = LowerCaseText(FileNameFromBytes(Name));
  std::optional<std::string> Found;
  Listing->ForEach([&](std::string_view Entry) {
    if (Found || Ascii(Entry) || LowerCaseText(FileNameFromBytes(std::string(Entry))) != Lower) {
      return;
    }
    if (IsRegularFile(Prefix + std::string(Entry))) Found = Prefix + std::string(Entry);
  });
  return Found;
}

std::string CurrentFolder() {
  std::string Buffer(4096, '\0');
  while (::getcwd(Buffer.data(), Buffer.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    Buffer.resize(Buffer.size() * 2);
  }
  return Buffer.c_str();
}

}  // namespace

std::optional<std::u16string> FindExistingFile(std::u16string_view FileName,
                                               TFileSearchSession* Session, TNameCase Case) {
  const std::string Path = FileNameToBytes(FileName);
  const std::size_t Slash = Path.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "" : Path.substr(0, Slash + 1);
  const std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  const std::optional<std::string> Found = FindInFolder(Folder, Name, Session, Case);
  return Found ? std::optional<std::u16string>(FileNameFromBytes(*Found)) : std::nullopt;
}

bool FileExists(std::u16string_view FileName) {
  struct stat Info {};
  return ::stat(FileNameToBytes(FileName).c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool IsFolder(std::u16string_view FileName) {
  struct stat Info {};
  return ::stat(FileNameToBytes(FileName).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

namespace {

// One folder of ForEachFileUnder's walk, by its name in bytes; false once Visit ended it.
bool WalkFolder(const std::string& Folder, const std::function<bool(const std::u16string&)>& Visit,
                const std::function<void(const std::u16string&, int)>& Unreadable) {
  DIR* Dir = ::opendir(Folder.c_str());
  if (Dir == nullptr) {
    Unreadable(FileNameFromBytes(Folder), errno);
    return true;
  }
  const std::string Prefix = Folder.back() == '/' ? Folder : Folder + '/';
  // Each entry's name and whether it is a folder, a file, or to be looked at.
  std::vector<std::pair<std::string, unsigned char>> Entries;
  while (const dirent* Entry = ::readdir(Dir)) {
    const std::string_view Name(Entry->d_name);
    if (Name == "." || Name == "..") continue;
    Entries.emplace_back(Name, Entry->d_type);
  }
  ::closedir(Dir);
  std::sort(Entries.begin(), Entries.end());
  for (auto& [Name, Type] : Entries) {
    const std::string Path = Prefix + Name;
    if (Type == DT_UNKNOWN) {
      struct stat Info {};
      if (::lstat(Path.c_str(), &Info) != 0) continue;
      Type = S_ISDIR(Info.st_mode)   ? DT_DIR
             : S_ISLNK(Info.st_mode) ? DT_LNK
             : S_ISREG(Info.st_mode) ? DT_REG
                                     : DT_UNKNOWN;
    }
    if (Type == DT_DIR) {
      if (!WalkFolder(Path, Visit, Unreadable)) return false;
    } else if (Type == DT_REG || (Type == DT_LNK && IsRegularFile(Path))) {
      if (!Visit(FileNameFromBytes(Path))) return false;
    }
  }
  return true;
}

}  // namespace

void ForEachFileUnder(const std::u16string& Folder,
                      const std::function<bool(const std::u16string&)>& Visit,
                      const std::function<void(const std::u16string&, int)>& Unreadable) {
  const std::string Bytes = FileNameToBytes(Folder);
  WalkFolder(Bytes.empty() ? "." : Bytes, Visit, Unreadable);
}

std::optional<std::u16string> SearchDefaultPath(std::u16string_view FileName,
                                                TFileSearchSession* Session) {
  const std::string Name = FileNameToBytes(FileName);
  // A name with a folder part is not searched for: only its own place counts.
  if (Name.find('/') != std::string::npos) return FindExistingFile(FileName, Session);
  std::vector<std::string> Folders = {FileNameToBytes(ProgramFolder()), CurrentFolder()};
  for (const char* Wine : kWineDllFolders) Folders.emplace_back(Wine);
  if (const char* Path = std::getenv("PATH")) {
    std::string_view Rest(Path);
    while (!Rest.empty()) {
      const std::size_t Colon = Rest.find(':');
      const std::string_view Part = Rest.substr(0, Colon);
      Folders.emplace_back(Part.empty() ? "." : std::string(Part));
      if (Colon == std::string_view::npos) break;
      Rest.remove_prefix(Colon + 1);
    }
  }
  for (const std::string& Folder : Folders) {
    if (const std::optional<std::string> Found =
            FindInFolder(Folder, Name, Session, TNameCase::ncAscii)) {
      return FileNameFromBytes(*Found);
    }
  }
  return std::nullopt;
}

std::filesystem::path NativePath(const std::u16string& FileName) {
  return std::filesystem::path(FileNameToBytes(FileName));
}

std::u16string ProgramFolder() {
  std::string Buffer(4096, '\0');
  const ssize_t Length = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size());
  if (Length <= 0 || static_cast<std::size_t>(Length) >= Buffer.size()) return u"./";
  Buffer.resize(static_cast<std::size_t>(Length));
  return FileNameFromBytes(Buffer.substr(0, Buffer.rfind('/') + 1));
}

}  // namespace lintwell::platform
