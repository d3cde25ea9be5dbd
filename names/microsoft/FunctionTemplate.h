#pragma once

#include <llvm/Demangle/MicrosoftDemangleNodes.h>

#include <string_view>

#include "names/microsoft/BoundedDemangler.h"

namespace lintwell::names::microsoft {

// A function template's name ("??$name@args@scope@@signature") that LLVM's plain parse
// refuses. Newer compilers count the template among the names its signature may refer back to
// (older ones, and LLVM 14, do not), so the plain parse fails on their names. The name is read
// as a class type's name instead (which counts it), and the signature after a plain name
// ("X") in its place, with the same scopes.
class TFunctionTemplate {
 public:
  explicit TFunctionTemplate(TRenderBudget& Budget) : FTypeParse(Budget), FCheckParse(Budget) {}

  // False when Name is no such function template.
  bool Read(std::string_view Name);

  // The template's qualified name, with its arguments.
  const llvm::ms_demangle::QualifiedNameNode* Name() const { return FType->QualifiedName; }
  // The function with "X" for its name; its signature is the template's.
  const llvm::ms_demangle::SymbolNode* Signature() const { return FSymbol; }
  // The parse that holds the name (a renderer for the printers).
  TBoundedDemangler& Parse() { return FTypeParse; }

 private:
  TBoundedDemangler FTypeParse;
  TBoundedDemangler FCheckParse;
  const llvm::ms_demangle::TagTypeNode* FType = nullptr;
  const llvm::ms_demangle::SymbolNode* FSymbol = nullptr;
};

}  // namespace lintwell::names::microsoft
