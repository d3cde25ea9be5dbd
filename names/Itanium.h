#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lintwell::names {

// The longest Itanium-scheme name that is read at all; longer ones stay as they are.
constexpr std::size_t kItaniumNameLimit = 64 * 1024;

// Whether Name has the form of an Itanium-scheme (GCC/Clang) name: it starts with "_Z".
bool LooksItaniumMangled(std::u16string_view Name);

// The readable form of an Itanium-scheme name given as its 8-bit bytes: for a function its
// qualified name with its template arguments, without return type, parameters or qualifiers
// ("std::vector<int, std::allocator<int> >::push_back"); for anything else (data, vtables,
// typeinfo, guard variables, thunks) the whole text ("vtable for std::exception"). A 32-bit
// __stdcall suffix ("@8") is read past. False, with Text empty, when the name does not parse or
// reading it would take more time, memory or stack than a name may: a name of up to
// kItaniumNameLimit bytes costs a few milliseconds and a few megabytes at most.
bool UnmangleItaniumName(std::string_view Name, std::string& Text);

// The same for a name as text: its 8-bit form (DecodeNameBytes' encoding) is read and the result
// decoded again. False, with Text empty, when the name stays as it is.
bool UnmangleItaniumSymbol(std::u16string_view Name, std::u16string& Text);

// The whole declaration of an Itanium-scheme name: a function's return type (for a template),
// parameters and qualifiers with its name ("std::vector<int, std::allocator<int> >::push_back(int
// const&)"); for anything else the same text as UnmangleItaniumName. The same limits apply.
bool DemangleItaniumName(std::string_view Name, std::string& Text);
bool DemangleItaniumSymbol(std::u16string_view Name, std::u16string& Text);

}  // namespace lintwell::names
