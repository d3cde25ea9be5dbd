#pragma once

#include <memory>
#include <string>
#include <vector>

#include "inspect/LoadTree.h"

namespace lintwell::inspect {

// The word that names the mingw-w64 import libraries as the system: --system import-libraries.
inline constexpr const char16_t* kImportLibrariesChoice = u"import-libraries";

// The system the user names, put into Options: each DIR in order, the first searched first. A
// DIR that holds a System32 folder (any case) is a Windows folder: its System32 for 64-bit
// importers, its SysWOW64 for 32-bit ones (System32 when it has none: a 32-bit Windows), the
// API-set schema from there; any other DIR is one flat folder for both widths. The word
// import-libraries names the mingw-w64 import libraries instead (they replace every folder).
void ChooseSystem(const std::vector<std::u16string>& Choices, TLoadTreeOptions& Options);

// The system when none is named: the platform's system folders; on a machine without them
// (no Wine), the mingw-w64 import libraries.
void ChooseDefaultSystem(TLoadTreeOptions& Options);

}  // namespace lintwell::inspect
