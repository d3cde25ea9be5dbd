#pragma once

#include <llvm/Demangle/MicrosoftDemangleNodes.h>

#include <cstddef>
#include <optional>
#include <string>

#include "names/microsoft/BoundedDemangler.h"

namespace lintwell::names::microsoft {

// What a symbol's declaration is written with beyond its own parse tree.
struct TDeclarationParts {
  // The symbol's name in place of the tree's (a function template read as a type's name).
  const llvm::ms_demangle::QualifiedNameNode* Name = nullptr;
  // The declaration of the function a local static belongs to, written in place of LLVM's text
  // of it in the scope ("`int __cdecl f(void)'::`2'::x").
  std::optional<std::string> LocalScope;
  // A pointer data symbol's type read apart from its own qualifiers, and those qualifiers
  // (DataPointerType.h); null: the tree's type, which holds them merged.
  const llvm::ms_demangle::TypeNode* DataType = nullptr;
  llvm::ms_demangle::Qualifiers DataStorage = llvm::ms_demangle::Q_None;
};

// The whole declaration of a parsed Microsoft-scheme symbol as the Windows undecorator writes
// it without flags: "public: virtual int __thiscall a::f(char const *)const ",
// "public: static class std::locale::id std::ctype<char>::id",
// "const std::basic_fstream<char,struct std::char_traits<char> >::`vbtable'{for
// `std::basic_istream<char,struct std::char_traits<char> >'}",
// "[thunk]:public: virtual void __thiscall a::f`adjustor{8}' (void)". Nothing when the symbol
// has no such form, or when the text would reach Limit characters. Renderer is the parse's own
// demangler (see PrintNameOnly).
std::optional<std::string> PrintDeclaration(const llvm::ms_demangle::SymbolNode& Symbol,
                                            const TDeclarationParts& Parts, std::size_t Limit,
                                            TBoundedDemangler& Renderer);

}  // namespace lintwell::names::microsoft
