#pragma once

#include <cstdint>

namespace lintwell::platform {

// The platform's undecorator of Microsoft-scheme names: a module with a wide and an 8-bit entry.
// Each entry writes the zero-terminated undecorated text into Out (Length characters at most,
// the zero included) and returns its length, or 0 when it cannot undecorate the name.
// The system's entries follow its API calling convention, which differs on 32-bit x86 Windows.
#if defined(_WIN32) && !defined(_WIN64)
#define LINTWELL_UNDECORATOR_CALL __stdcall
#else
#define LINTWELL_UNDECORATOR_CALL
#endif

using TUnDecorateSymbolNameW = std::uint32_t(LINTWELL_UNDECORATOR_CALL*)(const char16_t* Name,
                                                                         char16_t* Out,
                                                                         std::uint32_t Length,
                                                                         std::uint32_t Flags);
using TUnDecorateSymbolNameA = std::uint32_t(LINTWELL_UNDECORATOR_CALL*)(const char* Name,
                                                                         char* Out,
                                                                         std::uint32_t Length,
                                                                         std::uint32_t Flags);

using TModuleHandle = void*;

// Undecorated name with its scope only, without type and argument information.
constexpr std::uint32_t kUndnameNameOnly = 0x1000;

// The undecorator's module, already loaded or loaded now without any error box; null when it
// cannot be had.
TModuleHandle ObtainUndecoratorModule();

// An entry of the module by name ("UnDecorateSymbolName", "UnDecorateSymbolNameW"), or null.
void* LookupUndecoratorEntry(TModuleHandle Module, const char* EntryName);

}  // namespace lintwell::platform
