/*
 * Hands the files that a list of names stands for to a visitor, one at a time. Going carries the
 * visitor's answer from the folder walk's callbacks back to the loop over the names.
 */
#include "cli/FileWalk.h"

#include "platform/FileSearch.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

using platform::FileNameFromBytes;
using platform::FileNameToBytes;

void WalkFiles(const std::vector<std::string>& Files, bool Recursive, const TWalkVisitor& Visitor) {
  bool Going = true;
  for (const std::string& File : Files) {
    if (!Going) break;
    if (File == "-") {
      Going = Visitor.Visit({TWalkedFile::TKind::wkStandardInput, File, u"-"});
      continue;
    }
    std::u16string Name = FileNameFromBytes(File);
    // Without Recursive the name is not tested for being a folder, so a folder reaches Visit as
    // wkNamed.
    if (!Recursive || !platform::IsFolder(Name)) {
      Going = Visitor.Visit({TWalkedFile::TKind::wkNamed, File, std::move(Name)});
      continue;
    }
    platform::ForEachFileUnder(
        Name,
        [&](const std::u16string& Found) {
          Going = Visitor.Visit({TWalkedFile::TKind::wkUnderFolder, FileNameToBytes(Found), Found});
          return Going;
        },
        [&](const std::u16string& Folder, int Code) {
          Going = Visitor.Unreadable(FileNameToBytes(Folder), Folder, Code);
        });
  }
}

bool MayGiveSeveral(const std::vector<std::string>& Files, bool Recursive) {
  if (Files.size() > 1) return true;
  if (Recursive) {
    for (const std::string& File : Files) {
      // The folder is not walked here, so one that turns out to hold no file or a single file
      // still counts as several.
      if (File != "-" && platform::IsFolder(FileNameFromBytes(File))) return true;
    }
  }
  return false;
}

}  // namespace lintwell::cli
