#include "platform/PathParts.h"

#include "platform/FileSearch.h"

namespace lintwell::platform {

namespace {

// Length of the folder part: one past the last delimiter, 0 when there is none.
std::size_t FolderLength(const std::u16string& Path) {
  for (std::size_t I = Path.size(); I > 0; --I) {
    if (IsPathDelimiter(Path[I - 1])) return I;
  }
  return 0;
}

}  // namespace

std::u16string DirectoryPart(const std::u16string& Path) {
  return Path.substr(0, FolderLength(Path));
}

std::u16string FileInFolder(const std::u16string& Folder, std::u16string_view Name) {
  std::u16string Path = Folder.empty() ? std::u16string(u".") : Folder;
  if (!IsPathDelimiter(Path.back())) Path += kPathSeparator;
  Path += Name;
  return Path;
}

std::u16string LastPathComponent(const std::u16string& Path) {
  return Path.substr(FolderLength(Path));
}

}  // namespace lintwell::platform
