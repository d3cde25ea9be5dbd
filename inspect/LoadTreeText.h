#pragma once

#include <string>
#include <vector>

#include "inspect/LoadTree.h"

namespace lintwell::inspect {

// A load tree as text, one module a line: "KERNEL32.dll => /path/kernel32.dll (system folder)",
// "api-ms-win-crt-runtime-l1-1-0.dll => /path/ucrtbase.dll (API set, system folder, Universal
// CRT)" (the kind named where the place found does not say it: a runtime),
// "FOO.dll => not found", "KERNEL32.dll => not checked"; the checked file first, as its path
// (an ARM64X file's with the view checked: "hybrid.dll (ARM64X, EC view)"). Indented: each module
// under the one that first pulled it in, two spaces a level (deeper than 32 levels, the depth in
// brackets instead of more spaces); else in the order met, breadth first.
std::vector<std::u16string> ModuleLines(const TLoadCheck& Check, bool Indented);

// One unresolved import without its importer: "LIBRARY!Name: export not found", "LIBRARY!#12:
// ...", "LIBRARY: library not found", with what more there is to say in brackets and
// " (delayed)" for a delay import.
std::u16string MissingImportText(const TMissingImport& Missing);
// The same after its importer's path, as --missing prints it: "IMPORTER: LIBRARY!Name: ...".
std::u16string MissingLine(const TMissingImport& Missing);
// A module of the tree that could not be read: "PATH: cannot be read: why".
std::u16string DamagedModuleLine(const TLoadModule& Module);
// The libraries that could not be checked, said once: "Not checked (no system folder for ARM64
// processes): KERNEL32.dll, USER32.dll (delayed)"; empty when every library could be.
std::u16string NotCheckedText(const TLoadCheck& Check);
// Every unresolved import of the check as MissingLine gives it, then every module that could
// not be read, then the libraries not checked after the checked file's path.
std::vector<std::u16string> MissingLines(const TLoadCheck& Check);
// The unresolved imports under a heading, grouped by importer: "Unresolved imports (3):", each
// importer's path indented by two spaces and its imports by four, then the modules that could
// not be read; "Unresolved imports: none" when there are none; then NotCheckedText's line.
std::vector<std::u16string> UnresolvedLines(const TLoadCheck& Check);

// What the program needs from outside Windows: each module of the tree that is no part of
// Windows (a runtime, the program's own DLLs, a DLL found nowhere, not one that could not be
// checked unless its name says what it is), "  NAME: KIND, PATH" under
// "Needed from outside Windows (N):" ("...: nothing" when there is none), then an error line
// for each debug runtime.
std::vector<std::u16string> OutsideWindowsLines(const TLoadCheck& Check);

// The memo of the dependency mode: the unresolved imports first (UnresolvedLines), a blank
// line, "Load tree (N modules):" and the tree, indented.
std::vector<std::u16string> DependencyLines(const TLoadCheck& Check);

// The count line's format in the "Dependencies" mode.
inline constexpr const char16_t* kMissingFormat = u"[%u] Missing Imports";
// The count line of a check: kMissingFormat's, and for a file of an ARM machine the machine
// and, for an ARM64X file, the view checked ("[0] Missing Imports (ARM64X, EC view)").
std::u16string MissingCountLine(const TLoadCheck& Check);

}  // namespace lintwell::inspect
