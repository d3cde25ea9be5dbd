#pragma once

#include <llvm/Demangle/MicrosoftDemangleNodes.h>

#include <string_view>

namespace lintwell::names::microsoft {

// LLVM's view of a part of the name as a standard one.
inline std::string_view View(llvm::itanium_demangle::StringView Text) {
  return {Text.begin(), Text.size()};
}

// The Windows undecorator's spelling of each operator and special member, by LLVM's kind.
std::string_view IntrinsicName(llvm::ms_demangle::IntrinsicFunctionKind Kind);

// The spelling of a built-in type ("unsigned __int64", "wchar_t").
std::string_view PrimitiveName(llvm::ms_demangle::PrimitiveKind Kind);

// The spelling of a calling convention ("__cdecl", "__thiscall").
std::string_view CallingConventionName(llvm::ms_demangle::CallingConv Convention);

}  // namespace lintwell::names::microsoft
