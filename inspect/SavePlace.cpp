/*
 * Chooses between the program's folder and the user's folder as the place to save. SavePlaceFor
 * asks IsInstalledProgram, which compares the program's folder with the bin folder of each install
 * prefix and then falls back on the folder layout around it. Only an installed program with a
 * known user folder gets that folder first.
 */
#include "inspect/SavePlace.h"

#include <filesystem>
#include <system_error>

#include "lintwell/Version.h"
#include "platform/FileSearch.h"
#include "platform/Utf8.h"

namespace lintwell::inspect {

namespace {

// The last character is kept, so the root "/" does not become empty.
std::u16string WithoutTrailingSeparators(std::u16string Folder) {
  while (Folder.size() > 1 && platform::IsPathDelimiter(Folder.back())) Folder.pop_back();
  return Folder;
}

// Folder as the file system resolves it (links followed), when it exists.
std::u16string Resolved(const std::u16string& Folder) {
  std::error_code Failed;
  const std::filesystem::path Real =
      std::filesystem::canonical(platform::NativePath(Folder), Failed);
  if (Failed) return Folder;
#ifdef _WIN32
  return Real.u16string();
#else
  return platform::FileNameFromBytes(Real.native());
#endif
}

}  // namespace

std::vector<std::u16string> BuiltInstallPrefixes() {
#ifdef _WIN32
  return {};
#else
  return {platform::Utf8ToUtf16(LINTWELL_INSTALL_PREFIX),
          platform::Utf8ToUtf16(LINTWELL_PACKAGE_PREFIX)};
#endif
}

bool IsInstalledProgram(const std::u16string& ProgramFolder,
                        const std::vector<std::u16string>& InstallPrefixes) {
  const std::u16string Folder = WithoutTrailingSeparators(ProgramFolder);
  if (Folder.empty()) return false;
  const std::u16string Real = Resolved(Folder);
  const char16_t Sep = platform::kPathSeparator;
  for (const std::u16string& Prefix : InstallPrefixes) {
    if (Prefix.empty()) continue;
    const std::u16string Bin = WithoutTrailingSeparators(Prefix) + Sep + u"bin";
    // Spelling is tried first, then both sides with links followed, so a program started through a
    // linked folder is still recognised.
    if (Folder == Bin || Real == Resolved(Bin)) return true;
  }
  // For /usr/bin Start ends at 5: the tail is "bin" and the folder looked for is
  // /usr/share/doc/lintwell.
  std::size_t Start = Folder.size();
  while (Start > 0 && !platform::IsPathDelimiter(Folder[Start - 1])) --Start;
  if (Start == 0 || Folder.substr(Start) != u"bin") return false;
  return platform::IsFolder(Folder.substr(0, Start) + u"share" + Sep + u"doc" + Sep + u"lintwell");
}

TSavePlace SavePlaceFor(const std::u16string& ProgramFolder, const std::u16string& UserFolder,
                        const std::vector<std::u16string>& InstallPrefixes) {
  if (!UserFolder.empty() && IsInstalledProgram(ProgramFolder, InstallPrefixes)) {
    return {UserFolder, u""};
  }
  return {ProgramFolder, UserFolder};
}

}  // namespace lintwell::inspect
