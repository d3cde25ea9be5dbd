#pragma once

#include <llvm/Demangle/MicrosoftDemangleNodes.h>

#include <memory>
#include <string_view>

#include "names/microsoft/BoundedDemangler.h"

namespace lintwell::names::microsoft {

// The type of a data symbol that is a pointer or reference, read apart from the symbol's own
// qualifiers ("?x@@3PEBDEB": a "char const * __ptr64" that is itself const and __ptr64).
// LLVM's parse of the symbol merges its own const and volatile into what the pointer points
// to and its own __ptr64 into the pointer's, so "?x@@3PBDA" (char const * x) and "?x@@3PADB"
// (char * const x) read alike there, while the system's undecorator writes them apart.
class TDataPointerType {
 public:
  explicit TDataPointerType(TRenderBudget& Budget) : FBudget(Budget) {}

  // Reads Symbol, a whole data symbol whose type is a pointer or reference to anything but a
  // member. The type is read as the only parameter of a function of the same name, so that
  // back-references mean what they mean in the symbol; it is the one the parameter list takes
  // whole, and the letters after it are the symbol's own qualifiers. False when no such
  // reading exists.
  bool Read(std::string_view Symbol);

  const llvm::ms_demangle::TypeNode* Type() const { return FType; }
  llvm::ms_demangle::Qualifiers Storage() const { return FStorage; }

 private:
  bool ReadAt(std::string_view Symbol, std::size_t NameEnd, std::size_t TypeEnd);

  TRenderBudget& FBudget;
  std::unique_ptr<TBoundedDemangler> FParse;
  const llvm::ms_demangle::TypeNode* FType = nullptr;
  llvm::ms_demangle::Qualifiers FStorage = llvm::ms_demangle::Q_None;
};

}  // namespace lintwell::names::microsoft
