#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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

// A folder's entries grouped by their ASCII-lower-cased names, kept while the folder's modification
// time stays the same: looking up many libraries that are not there reads each search folder once.
class TFolderListings {
 public:
  // The entries whose names equal Name ignoring ASCII case, in directory order.
  std::vector<std::string> Find(const std::string& Folder, const std::string& Name) {
    const std::string Path = Folder.empty() ? "." : Folder;
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode)) return {};
    const std::lock_guard<std::mutex> Guard(FLock);
    TListing& Listing = FListings[Path];
    if (!Listing.Trusted || Listing.Seconds != Info.st_mtim.tv_sec ||
        Listing.Nanoseconds != Info.st_mtim.tv_nsec) {
      Listing = Read(Path);
      Listing.Seconds = Info.st_mtim.tv_sec;
      Listing.Nanoseconds = Info.st_mtim.tv_nsec;
      // Timestamps are coarse: a folder changed in the last moments may change again without
      // a new time, so its listing is read afresh until it has been quiet for a while.
      Listing.Trusted = std::time(nullptr) - Info.st_mtim.tv_sec >= 2;
    }
    const auto Found = Listing.Entries.find(AsciiLower(Name));
    return Found == Listing.Entries.end() ? std::vector<std::string>{} : Found->second;
  }

 private:
  struct TListing {
    bool Trusted = false;
    std::time_t Seconds = 0;
    long Nanoseconds = 0;
    std::unordered_map<std::string, std::vector<std::string>> Entries;
  };

  static TListing Read(const std::string& Path) {
    TListing Listing;
    DIR* Dir = ::opendir(Path.c_str());
    if (Dir == nullptr) return Listing;
    while (const dirent* Entry = ::readdir(Dir)) {
      Listing.Entries[AsciiLower(Entry->d_name)].emplace_back(Entry->d_name);
    }
    ::closedir(Dir);
    return Listing;
  }

  std::mutex FLock;
  std::unordered_map<std::string, TListing> FListings;
};

TFolderListings& Listings() {
  static TFolderListings Instance;
  return Instance;
}

// Folder (may be empty for the current one) and entry name, matched case-blind; folders and
// other non-files never match. Among several entries that match, the exact name comes first,
// then the others in directory order.
std::optional<std::string> FindInFolder(const std::string& Folder, const std::string& Name) {
  if (Name.empty()) return std::nullopt;
  const std::string Prefix = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
  if (IsRegularFile(Prefix + Name)) return Prefix + Name;
  for (const std::string& Entry : Listings().Find(Folder, Name)) {
    if (IsRegularFile(Prefix + Entry)) return Prefix + Entry;
  }
  return std::nullopt;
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

std::optional<std::u16string> FindExistingFile(std::u16string_view FileName) {
  const std::string Path = Utf16ToUtf8(FileName);
  const std::size_t Slash = Path.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "" : Path.substr(0, Slash + 1);
  const std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  const std::optional<std::string> Found = FindInFolder(Folder, Name);
  return Found ? std::optional<std::u16string>(Utf8ToUtf16(*Found)) : std::nullopt;
}

bool FileExists(std::u16string_view FileName) {
  struct stat Info {};
  return ::stat(Utf16ToUtf8(FileName).c_str(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

std::optional<std::u16string> SearchDefaultPath(std::u16string_view FileName) {
  const std::string Name = Utf16ToUtf8(FileName);
  // A name with a folder part is not searched for: only its own place counts.
  if (Name.find('/') != std::string::npos) return FindExistingFile(FileName);
  std::vector<std::string> Folders = {Utf16ToUtf8(ProgramFolder()), CurrentFolder()};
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
    if (const std::optional<std::string> Found = FindInFolder(Folder, Name)) {
      return Utf8ToUtf16(*Found);
    }
  }
  return std::nullopt;
}

std::u16string ProgramFolder() {
  std::string Buffer(4096, '\0');
  const ssize_t Length = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size());
  if (Length <= 0 || static_cast<std::size_t>(Length) >= Buffer.size()) return u"./";
  Buffer.resize(static_cast<std::size_t>(Length));
  return Utf8ToUtf16(Buffer.substr(0, Buffer.rfind('/') + 1));
}

}  // namespace lintwell::platform
