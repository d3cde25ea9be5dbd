/*
 * Looks for the document in the program's own folder first and, failing that, under the folder
 * above it.
 */
#include "viewer/SideDocuments.h"

#include "platform/FileSearch.h"

namespace lintwell::viewer {

std::optional<std::u16string> FindSideDocument(const std::u16string& ProgramFolder,
                                               std::u16string_view Name) {
  if (std::optional<std::u16string> Beside =
          platform::FindExistingFile(ProgramFolder + std::u16string(Name))) {
    return Beside;
  }
  // The folder above the program's: ProgramFolder without its last part.
  std::size_t End = ProgramFolder.size();
  // The trailing separator is passed over first, or the walk back would stop at once:
  // "/opt/app/bin/" gives "/opt/app/", its separator kept for the join below.
  if (End > 0 && platform::IsPathDelimiter(ProgramFolder[End - 1])) --End;
  while (End > 0 && !platform::IsPathDelimiter(ProgramFolder[End - 1])) --End;
  // A folder with nothing above it, such as "bin/", ends here.
  if (End == 0) return std::nullopt;
  const char16_t Sep = platform::kPathSeparator;
  const std::u16string Installed = ProgramFolder.substr(0, End) + u"share" + Sep + u"doc" + Sep +
                                   u"lintwell" + Sep + std::u16string(Name);
  return platform::FindExistingFile(Installed);
}

}  // namespace lintwell::viewer
