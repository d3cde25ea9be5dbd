#pragma once

#include <cstdint>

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

// The kind's words: JSON ("windows", "universalCrt", "visualCppRuntime", "debugRuntime",
// "mingwRuntime", "program"; null for mkUnknown) and text ("part of Windows", "Universal CRT",
// "Visual C++ runtime", "debug runtime", "mingw-w64 runtime", "the program's own", "unknown").
const char* ModuleKindWord(TModuleKind Kind);
const char16_t* ModuleKindText(TModuleKind Kind);

}  // namespace lintwell::inspect
