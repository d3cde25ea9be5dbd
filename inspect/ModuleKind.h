#pragma once

#include <cstdint>

#include "platform/EnumWords.h"

namespace lintwell::inspect {

struct TLoadModule;

// What a module of a load tree is, for the question "what must be shipped with the program?".
enum class TModuleKind : std::uint8_t {
  mkUnknown,           // found nowhere, and its name does not say
  mkWindows,           // part of Windows: the system folder, an API set
  mkUniversalCrt,      // ucrtbase.dll and the api-ms-win-crt-* sets: Windows 10 and later
  mkVisualCppRuntime,  // vcruntime140.dll, msvcp140.dll, ...: shipped with the program
  mkDebugRuntime,      // ucrtbased.dll, vcruntime140d.dll, ...: never in a release
  mkMingwRuntime,      // libgcc_s_*, libstdc++-6, libwinpthread-1, ...: shipped with the program
  mkProgram,           // the program's own: the checked file, DLLs found beside it or on --dll-path
};

// The kind of a module of a tree; Root: the checked file itself. The runtimes are told by
// their file names wherever they were found (Wine's system folder holds a Visual C++ runtime,
// which Windows does not); any other module by where it was found.
TModuleKind ClassifyModule(const TLoadModule& Module, bool Root);

// Whether a program needs a module of this kind from outside Windows.
bool ShippedWithProgram(TModuleKind Kind);

// The kind's words: the JSON "kind" (null is written for mkUnknown) and the text of the tree,
// the table and the report of what is needed from outside Windows.
inline constexpr platform::TEnumWords<TModuleKind> kModuleKindWords[] = {
    {.Value = TModuleKind::mkUnknown, .Json = "unknown", .Text = u"unknown"},
    {.Value = TModuleKind::mkWindows, .Json = "windows", .Text = u"part of Windows"},
    {.Value = TModuleKind::mkUniversalCrt, .Json = "universalCrt", .Text = u"Universal CRT"},
    {.Value = TModuleKind::mkVisualCppRuntime,
     .Json = "visualCppRuntime",
     .Text = u"Visual C++ runtime"},
    {.Value = TModuleKind::mkDebugRuntime, .Json = "debugRuntime", .Text = u"debug runtime"},
    {.Value = TModuleKind::mkMingwRuntime, .Json = "mingwRuntime", .Text = u"mingw-w64 runtime"},
    {.Value = TModuleKind::mkProgram, .Json = "program", .Text = u"the program's own"},
};

constexpr const platform::TEnumWords<TModuleKind>& WordsOf(TModuleKind Kind) {
  return platform::WordsIn(kModuleKindWords, Kind);
}

}  // namespace lintwell::inspect
