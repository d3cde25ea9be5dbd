#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lintwell::viewer {

// The side document Name (Changelog.txt, EULA.txt) of the program in ProgramFolder (which ends in
// a separator): beside the program, as a copied program keeps it, else where an installed
// program has it, in share/doc/lintwell beside the program's bin folder. The name matches
// without regard to case.
std::optional<std::u16string> FindSideDocument(const std::u16string& ProgramFolder,
                                               std::u16string_view Name);

}  // namespace lintwell::viewer
