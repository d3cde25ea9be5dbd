#pragma once

#include <string>
#include <vector>

namespace lintwell::viewer {

// The open dialog's choices of what to show: Windows programs and libraries by their
// extensions (without the dot, lower case; a file of any case matches), and all files.
inline constexpr char16_t kProgramsFilterName[] = u"Windows programs and libraries";
inline constexpr char16_t kAllFilesFilterName[] = u"All files";

const std::vector<std::u16string>& ProgramExtensions();

// The open dialog's titles: a file to inspect, and the second file of File > Compare with...
inline constexpr char16_t kOpenDialogTitle[] = u"Select a PE File";
inline constexpr char16_t kCompareDialogTitle[] = u"Select the PE File to Compare With";

// "*.exe *.dll ..." and the same upper-cased, for a dialog that matches case (Linux's); or
// joined by Separator without the upper-case copies, for one that does not (Windows').
std::u16string ProgramPatterns(const std::u16string& Separator, bool BothCases);

}  // namespace lintwell::viewer
