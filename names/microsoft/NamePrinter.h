#pragma once

#include <llvm/Demangle/MicrosoftDemangleNodes.h>

#include <cstddef>
#include <optional>
#include <string>

#include "names/microsoft/BoundedDemangler.h"

namespace lintwell::names::microsoft {

// The name-only form of a parsed Microsoft-scheme symbol as the Windows undecorator writes it
// (flag UNDNAME_NAME_ONLY): the qualified name with the template arguments of its parts, its
// special members and tables spelled out ("`vector deleting destructor'", "`vbtable'"), types
// inside template arguments without class keywords, pointers as "* __ptr64" on 64-bit
// names and "* *", argument lists joined by "," and closed apart ("> >") (TextWriter.h).
// Nothing when the symbol has no such form, or when the text would reach Limit characters. A
// back-referenced template name is written as its first use; Renderer (the parse's own
// demangler) gives LLVM's text of the template names to find that first use.
std::optional<std::string> PrintNameOnly(const llvm::ms_demangle::SymbolNode& Symbol,
                                         std::size_t Limit, TBoundedDemangler& Renderer);

// The name-only text of a qualified name alone, under the same rules.
std::optional<std::string> PrintQualifiedName(const llvm::ms_demangle::QualifiedNameNode& Name,
                                              std::size_t Limit, TBoundedDemangler& Renderer);

}  // namespace lintwell::names::microsoft
