#pragma once

#include <llvm/Demangle/MicrosoftDemangle.h>

#include <cstddef>
#include <string>
#include <string_view>

// The demangler's strncmp, renamed to this in the build's copy of it: the demangler tests the
// rest of a name for one short prefix after another ("?$", "$$Q", "?_7", ...), tens of times a
// name, where the C library's vectorised strncmp spends more on setting up than on the two or
// three bytes compared. Byte by byte as unsigned char, up to Count bytes or a zero: the result
// has the sign strncmp's has.
extern "C" int lintwell_microsoft_strncmp(const char* A, const char* B, std::size_t Count);

namespace lintwell::names::microsoft {

// What the renderings of LLVM's Microsoft demangler may ask for while one name is read.
//
// While it parses, the demangler renders every template name it may refer back to into a
// text of its own; back-referenced names nested in one another make those texts grow
// exponentially with the name's length (a 3.8 KB name can take seconds and a gigabyte).
// Those renderings are the only work that grows faster than the name: nodes cost a constant
// per byte read, and each copy the demangler keeps of a rendering follows a rendering already
// counted. The build renames the demangler's malloc and realloc, which only its renderings
// use, to counting functions; every request is taken from the budget (requests, not memory
// held, so time is bounded too), and a request beyond it ends the parse or rendering as a
// failure.
class TRenderBudget {
 public:
  // Real names stay far below it (all of Wine's C++ DLLs read the same with eight times as
  // much); a name that needs more has texts far beyond the 512 characters the system's
  // undecorator can return. It keeps a name's reading to about a millisecond and a megabyte
  // (bench/UnmangleBoundBench.cpp).
  static constexpr std::size_t kDefaultBytes = 256u << 10;

  explicit TRenderBudget(std::size_t Bytes = kDefaultBytes) : FLeft(Bytes) {}
  std::size_t Left() const { return FLeft; }

 private:
  friend class TBoundedDemangler;
  std::size_t FLeft;
};

// One parse of LLVM's Microsoft demangler under a budget. The tree lives as long as this object.
class TBoundedDemangler {
 public:
  explicit TBoundedDemangler(TRenderBudget& Budget) : FBudget(Budget) {}
  TBoundedDemangler(const TBoundedDemangler&) = delete;
  TBoundedDemangler& operator=(const TBoundedDemangler&) = delete;

  // The symbol at the start of Name, or null when it does not parse or the budget ran out.
  // Used is set to the number of bytes the parse took.
  const llvm::ms_demangle::SymbolNode* ParseSymbol(std::string_view Name, std::size_t& Used);

  // A class type's unique name (".?AV" and its qualified name), as at the start of Name.
  const llvm::ms_demangle::TagTypeNode* ParseTypeName(std::string_view Name, std::size_t& Used);

  // LLVM's own text of a node, or false when it runs over the budget.
  bool Render(const llvm::ms_demangle::Node& Node, llvm::ms_demangle::OutputFlags Flags,
              std::string& Text);

 private:
  template <typename TNode, typename TParse>
  TNode* Run(std::string_view Name, std::size_t& Used, TParse Parse);

  TRenderBudget& FBudget;
  std::string FName;
  llvm::ms_demangle::Demangler FDemangler;
  bool FUsed = false;
};

}  // namespace lintwell::names::microsoft
