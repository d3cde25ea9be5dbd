#pragma once

#include <llvm/Demangle/MicrosoftDemangleNodes.h>

#include <memory>
#include <optional>
#include <string_view>

#include "names/microsoft/BoundedDemangler.h"

namespace lintwell::names::microsoft {

// The symbol a local static's scope names in a decorated name ("?x@?1??f@@YAXXZ@4HA": the
// function "?f@@YAXXZ..." after the first "@?N?", N a number), running to the end of the name.
std::optional<std::string_view> LocalScopeSymbol(std::string_view Name);

// Whether a parsed symbol's name starts with a local scope as LLVM writes it: "`...'::`2'".
bool HasLocalScope(const llvm::ms_demangle::SymbolNode& Symbol);

// The function a local static belongs to, parsed. LLVM keeps it in the static's tree as its
// own text only; read alone, its back-references would count from its own first name, while
// in the static's name they count the static's name first. It is read where the same count
// holds: as the symbol argument of a template named in the static's place
// (".?AV?$X@$1?f@@YAXXZ@@"). It ends where the static's name does, before its storage class
// digit; places where it may end are tried at most a few times.
class TLocalScopeFunction {
 public:
  explicit TLocalScopeFunction(TRenderBudget& Budget) : FBudget(Budget) {}

  // Reads the function of the local static Name; false when Name is none, the static's own
  // name is not a plain one, or the function does not parse.
  bool Read(std::string_view Name);

  const llvm::ms_demangle::SymbolNode* Function() const { return FFunction; }
  TBoundedDemangler& Parse() { return *FParse; }

 private:
  bool ReadUntil(std::string_view Scope, std::size_t End);

  TRenderBudget& FBudget;
  std::unique_ptr<TBoundedDemangler> FParse;
  const llvm::ms_demangle::SymbolNode* FFunction = nullptr;
};

}  // namespace lintwell::names::microsoft
