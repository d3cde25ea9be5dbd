#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lintwell::platform {

// The character that separates folders in file names, and the ones that end a folder part.
extern const char16_t kPathSeparator;
bool IsPathDelimiter(char16_t C);

// A batch of file lookups that reads each folder's entries at most once; changes made to a
// folder while the session lives may go unseen. Without a session every lookup reads afresh.
class TFileSearchSession {
 public:
  TFileSearchSession();
  ~TFileSearchSession();
  TFileSearchSession(const TFileSearchSession&) = delete;
  TFileSearchSession& operator=(const TFileSearchSession&) = delete;

  struct TState;
  TState& State() { return *FState; }

 private:
  std::unique_ptr<TState> FState;
};

// How a file name's last part matches a folder's entries where file names are case-sensitive:
// without regard to ASCII case (the search path's rule), or to case beyond ASCII too, by
// simple case mapping (the loader's rule: "ÄBC.DLL" finds "äbc.dll").
enum class TNameCase : std::uint8_t { ncAscii, ncUnicode };

// The file that FileName names, if it exists and is no folder, under the name to open it by.
// Where file names are case-sensitive, the last part matches the folder's entries without
// regard to case as Case says (an exact match is preferred).
std::optional<std::u16string> FindExistingFile(std::u16string_view FileName,
                                               TFileSearchSession* Session = nullptr,
                                               TNameCase Case = TNameCase::ncAscii);

// Whether FileName names an existing file, following links: a folder is no file, a dangling
// link does not exist, a file held open elsewhere exists.
bool FileExists(std::u16string_view FileName);

// Whether FileName names a folder, following links.
bool IsFolder(std::u16string_view FileName);

// Walks the tree under Folder depth first, the entries of each folder in the order of their
// names (bytes on POSIX, code units on Windows), and gives Visit the full name (Folder, a
// separator, the path below it) of every regular file; Visit returns false to end the walk. Links
// to files are followed, links to folders are not (no part of the tree is walked twice); other
// kinds of entries are passed over. A folder that cannot be read goes to Unreadable with the
// system's error code (for DescribeOpenError), and the walk goes on.
void ForEachFileUnder(const std::u16string& Folder,
                      const std::function<bool(const std::u16string&)>& Visit,
                      const std::function<void(const std::u16string&, int)>& Unreadable);

// The platform's default search for a bare file name, with the same matching as
// FindExistingFile: the program's folder, the current folder, the system's library folders,
// then each folder of PATH. The full name of the first match, or none.
std::optional<std::u16string> SearchDefaultPath(std::u16string_view FileName,
                                                TFileSearchSession* Session = nullptr);

// FileName as the standard library's file-system calls take it, without conversion: any name
// that exists is found (a POSIX name's bytes, a Windows name's code units).
std::filesystem::path NativePath(const std::u16string& FileName);

// The folder that holds the running program, ending in a separator.
std::u16string ProgramFolder();

}  // namespace lintwell::platform
