#pragma once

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

// The file that FileName names, if it exists and is no folder, under the name to open it by.
// Where file names are case-sensitive, the last part matches the folder's entries without
// regard to ASCII case (an exact match is preferred).
std::optional<std::u16string> FindExistingFile(std::u16string_view FileName,
                                               TFileSearchSession* Session = nullptr);

// Whether FileName names an existing file, following links: a folder is no file, a dangling
// link does not exist, a file held open elsewhere exists.
bool FileExists(std::u16string_view FileName);

// The platform's default search for a bare file name, with the same matching as
// FindExistingFile: the program's folder, the current folder, the system's library folders,
// then each folder of PATH. The full name of the first match, or none.
std::optional<std::u16string> SearchDefaultPath(std::u16string_view FileName,
                                                TFileSearchSession* Session = nullptr);

// The folder that holds the running program, ending in a separator.
std::u16string ProgramFolder();

}  // namespace lintwell::platform
