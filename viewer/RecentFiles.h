#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lintwell::viewer {

// File > Recent Files: the files inspected last, the most recent first, each once, at most
// kRecentFilesLimit of them.
inline constexpr std::size_t kRecentFilesLimit = 10;

class TRecentFiles {
 public:
  // The list kept from an earlier run: empty names and repeats are passed over, the rest cut
  // to the limit.
  void Restore(const std::vector<std::u16string>& Files);
  // File goes first; an older entry of the same name goes, and so does the oldest past the limit.
  void Add(const std::u16string& File);
  const std::vector<std::u16string>& Files() const { return FFiles; }

 private:
  std::vector<std::u16string> FFiles;
};

}  // namespace lintwell::viewer
