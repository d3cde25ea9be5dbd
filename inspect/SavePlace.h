#pragma once

#include <string>
#include <vector>

namespace lintwell::inspect {

// The prefixes this build installs under (the configured one and the Debian package's), each
// without a trailing separator; none on Windows, whose programs are copied, not installed.
std::vector<std::u16string> BuiltInstallPrefixes();

// Whether the program whose folder is ProgramFolder (ending in a separator) is an installed
// copy: its folder is the bin folder of one of InstallPrefixes, or a folder named bin with the
// installed documents (share/doc/lintwell) beside it, as any prefix given at install time has.
bool IsInstalledProgram(const std::u16string& ProgramFolder,
                        const std::vector<std::u16string>& InstallPrefixes);

// Where "Save to File..." writes: Folder, and Fallback (empty: nowhere) when Folder cannot be
// written. Both end in a separator.
struct TSavePlace {
  std::u16string Folder;
  std::u16string Fallback;
};

// A copy that is not installed saves beside itself, or in UserFolder when its folder cannot be
// written; an installed program saves in UserFolder only (whoever runs it, root included: an
// installed program's folder belongs to the package). An installed program with no user folder
// saves beside itself.
TSavePlace SavePlaceFor(const std::u16string& ProgramFolder, const std::u16string& UserFolder,
                        const std::vector<std::u16string>& InstallPrefixes);

}  // namespace lintwell::inspect
