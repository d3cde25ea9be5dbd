#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/EnumWords.h"

namespace lintwell::inspect {

// What answered for the system's DLLs: Wine's DLL folders, a Windows installation's system
// folders, a folder the user gave, or the mingw-w64 import libraries.
enum class TSystemKind : std::uint8_t { skWine, skWindows, skFolder, skImportLibraries };

inline constexpr platform::TEnumWords<TSystemKind> kSystemKindWords[] = {
    {.Value = TSystemKind::skWine, .Json = "wine", .Text = u"Wine"},
    {.Value = TSystemKind::skWindows, .Json = "windows", .Text = u"Windows"},
    {.Value = TSystemKind::skFolder, .Json = "folder", .Text = u"a folder"},
    {.Value = TSystemKind::skImportLibraries,
     .Json = "importLibraries",
     .Text = u"the mingw-w64 import libraries"},
};

constexpr const platform::TEnumWords<TSystemKind>& WordsOf(TSystemKind Kind) {
  return platform::WordsIn(kSystemKindWords, Kind);
}

// The system a load check answers for: its kind, where it lies for each width, its version
// where known ("8.0" for Wine 8.0).
struct TSystemDescription {
  TSystemKind Kind = TSystemKind::skWine;
  std::vector<std::u16string> Paths32;
  std::vector<std::u16string> Paths64;
  std::u16string Version;
};

// The report's first line: "Checked against: Wine 8.0 system DLLs in /usr/lib/...x86_64-windows
// (64-bit) and /usr/lib/...i386-windows (32-bit)"; for import libraries it says that the answer
// is what they declare.
std::u16string CheckedAgainstLine(const TSystemDescription& System);
// The short name of the system, for a status line and a note: "Wine 8.0", "Windows",
// "the system folder", "the import libraries".
std::u16string SystemName(const TSystemDescription& System);
// Why a library was found nowhere, naming the system that lacks it: "Wine 8.0 has no such DLL",
// "the import libraries declare no such DLL".
std::u16string LacksLibraryText(const TSystemDescription& System);

}  // namespace lintwell::inspect
