#include "viewer/RecentFiles.h"

#include <algorithm>

namespace lintwell::viewer {

void TRecentFiles::Restore(const std::vector<std::u16string>& Files) {
  FFiles.clear();
  for (const std::u16string& File : Files) {
    if (FFiles.size() == kRecentFilesLimit) break;
    if (!File.empty() && std::find(FFiles.begin(), FFiles.end(), File) == FFiles.end()) {
      FFiles.push_back(File);
    }
  }
}

void TRecentFiles::Add(const std::u16string& File) {
  if (File.empty()) return;
  FFiles.erase(std::remove(FFiles.begin(), FFiles.end(), File), FFiles.end());
  FFiles.insert(FFiles.begin(), File);
  if (FFiles.size() > kRecentFilesLimit) FFiles.resize(kRecentFilesLimit);
}

}  // namespace lintwell::viewer
