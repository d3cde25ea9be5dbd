#pragma once

#include <string>
#include <string_view>

#include "inspect/FileListing.h"

namespace lintwell::inspect {

// The module-definition (.def) file of a listed export inspection made with
// ReadableNameOptions(), as text for an import-library tool (names and forwarders as the bytes
// the file stores, the rest UTF-8):
//   LIBRARY "name.dll"
//   EXPORTS
//     Alpha @1
//     Ordinal_4 @4 NONAME
//     Counter @8 DATA
//     Sleepy = KERNEL32.Sleep @9
// LibraryName is the file's own name. Every export is written with its ordinal, in ordinal
// order, and its name exactly as stored (no stdcall suffix added or taken away); a slot without
// a name gets NONAME and a made-up name "Ordinal_N" (the import library needs a symbol for it),
// exported data (by the section rule) DATA, a forwarder its target. Names that are not plain
// identifiers are quoted. With Comments, a mangled name's readable form follows it as a comment.
// Lines that would repeat more text than the file holds (TextBound: many exports forwarded to one
// long string) are not made: the text is empty, and Failure, when given, says why.
std::string ModuleDefinition(const TInspection& Inspection, std::u16string_view LibraryName,
                             bool Comments, std::u16string* Failure = nullptr);

// Whether a .def file can hold LibraryName in its LIBRARY line: not with both quote characters
// or a control character. When it cannot, ModuleDefinition writes a comment in the line's place
// that ends with kLibraryNameUnwritable.
bool CanNameLibrary(std::u16string_view LibraryName);
inline constexpr std::string_view kLibraryNameUnwritable =
    "(a name holding both quote characters or a control character)";

}  // namespace lintwell::inspect
