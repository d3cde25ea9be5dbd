/*
 * Sets in a TLoadTreeOptions where the system's DLLs are looked up: folder lists for each width
 * with a description of them, or a TImportLibrarySystem. ChooseSystem works from the user's
 * choices and uses SubFolder to tell Windows folders from flat ones. ChooseDefaultSystem keeps
 * folder lists that are already in Options and turns to import libraries when both are empty.
 */
#include "inspect/SystemChoice.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "inspect/ImportLibrarySystem.h"
#include "inspect/LibraryResolver.h"
#include "platform/FileSearch.h"
#include "platform/PathParts.h"
#include "platform/SystemFolders.h"

namespace lintwell::inspect {

namespace {

// The sub-folder of Folder named Name without regard to ASCII case (an exact match first).
std::optional<std::u16string> SubFolder(const std::u16string& Folder, std::u16string_view Name) {
  const std::u16string Exact = platform::FileInFolder(Folder, Name);
  if (platform::IsFolder(Exact)) return Exact;
  std::error_code Error;
  // Passing Error makes an unreadable folder end the scan instead of throwing; the caller then
  // sees no such sub-folder.
  for (std::filesystem::directory_iterator Entry(platform::NativePath(Folder), Error), End;
       !Error && Entry != End; Entry.increment(Error)) {
    const std::u16string Entered = Entry->path().filename().u16string();
    if (AsciiLower(Entered) != AsciiLower(Name)) continue;
    const std::u16string Found = platform::FileInFolder(Folder, Entered);
    // A plain file with a matching name is passed over and the scan goes on.
    if (platform::IsFolder(Found)) return Found;
  }
  return std::nullopt;
}

}  // namespace

void ChooseSystem(const std::vector<std::u16string>& Choices, TLoadTreeOptions& Options) {
  for (const std::u16string& Choice : Choices) {
    // This pass runs before any folder is looked into, so the word wins wherever it stands among
    // the choices.
    if (Choice != kImportLibrariesChoice) continue;
    Options.System = std::make_shared<TImportLibrarySystem>(platform::ImportLibraryFolders(false),
                                                            platform::ImportLibraryFolders(true));
    return;
  }
  Options.SystemFolders32.clear();
  Options.SystemFolders64.clear();
  TSystemDescription Description;
  Description.Kind = TSystemKind::skFolder;
  // One flat folder among Windows folders is enough to keep the kind at skFolder, and so is an
  // empty list of choices.
  bool AllWindows = !Choices.empty();
  for (const std::u16string& Choice : Choices) {
    const std::optional<std::u16string> System32 = SubFolder(Choice, u"System32");
    if (!System32) {
      Options.SystemFolders32.push_back(Choice);
      Options.SystemFolders64.push_back(Choice);
      AllWindows = false;
      continue;
    }
    const std::optional<std::u16string> Wow64 = SubFolder(Choice, u"SysWOW64");
    Options.SystemFolders64.push_back(*System32);
    // A choice holding both sub-folders adds System32 to the 64-bit list and SysWOW64 to the
    // 32-bit one, so each choice adds one entry to each list and the search order stays the
    // user's.
    Options.SystemFolders32.push_back(Wow64 ? *Wow64 : *System32);
  }
  // Only Windows folders: the report names them so.
  if (AllWindows) Description.Kind = TSystemKind::skWindows;
  Description.Paths32 = Options.SystemFolders32;
  Description.Paths64 = Options.SystemFolders64;
  Options.SystemDescription = std::move(Description);
}

void ChooseDefaultSystem(TLoadTreeOptions& Options) {
  // A folder for just one width is enough to keep the folder lists in use.
  if (!Options.SystemFolders32.empty() || !Options.SystemFolders64.empty()) return;
  std::vector<std::u16string> Folders32 = platform::ImportLibraryFolders(false);
  std::vector<std::u16string> Folders64 = platform::ImportLibraryFolders(true);
  if (Folders32.empty() && Folders64.empty()) return;
  Options.System =
      std::make_shared<TImportLibrarySystem>(std::move(Folders32), std::move(Folders64));
}

}  // namespace lintwell::inspect
