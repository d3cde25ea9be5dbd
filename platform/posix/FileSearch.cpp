#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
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

bool SameAsciiCaseBlind(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    char X = A[I];
    char Y = B[I];
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X + 32);
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y + 32);
    if (X != Y) return false;
  }
  return true;
}

// Folder (may be empty for the current one) and entry name, matched case-blind.
std::optional<std::string> FindInFolder(const std::string& Folder, const std::string& Name) {
  if (Name.empty()) return std::nullopt;
  const std::string Prefix = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
  if (IsRegularFile(Prefix + Name)) return Prefix + Name;
  DIR* Dir = ::opendir(Folder.empty() ? "." : Folder.c_str());
  if (Dir == nullptr) return std::nullopt;
  std::optional<std::string> Found;
  while (const dirent* Entry = ::readdir(Dir)) {
    if (SameAsciiCaseBlind(Entry->d_name, Name) && IsRegularFile(Prefix + Entry->d_name)) {
      Found = Prefix + Entry->d_name;
      break;
    }
  }
  ::closedir(Dir);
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
