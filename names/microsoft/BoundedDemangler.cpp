#include "names/microsoft/BoundedDemangler.h"

#include <llvm/Demangle/Utility.h>

#include <csetjmp>
#include <cstdlib>

namespace lintwell::names::microsoft {

namespace {

namespace ms = llvm::ms_demangle;
using llvm::itanium_demangle::OutputBuffer;
using llvm::itanium_demangle::StringView;

// The budget of the work running on this thread, if any.
struct TGuard {
  std::size_t Left = 0;
  std::jmp_buf Exceeded;
};

thread_local TGuard* CurrentGuard = nullptr;

// Runs Work with Left bytes for the demangler's renderings; false when they ran out. Work's
// frames, and the demangler's that the way out skips, hold nothing to destroy: plain values,
// pointers and views into the demangler's arena, which its owner frees.
template <typename TWork>
bool Guarded(std::size_t& Left, TWork Work) {
  TGuard Guard;
  Guard.Left = Left;
  CurrentGuard = &Guard;
  if (setjmp(Guard.Exceeded) != 0) {
    CurrentGuard = nullptr;
    Left = 0;
    return false;
  }
  Work();
  CurrentGuard = nullptr;
  Left = Guard.Left;
  return true;
}

// Takes Size bytes from the budget; beyond it, frees Block (the buffer being grown, which
// the demangler will not see again) and leaves through the guard.
void Take(std::size_t Size, void* Block) {
  TGuard* Guard = CurrentGuard;
  if (Guard == nullptr) return;
  if (Size <= Guard->Left) {
    Guard->Left -= Size;
    return;
  }
  std::free(Block);
  std::longjmp(Guard->Exceeded, 1);
}

}  // namespace

}  // namespace lintwell::names::microsoft

// The demangler's own malloc and realloc, renamed to these in the build's copy of it.
extern "C" void* lintwell_microsoft_malloc(std::size_t Size) {
  lintwell::names::microsoft::Take(Size, nullptr);
  return std::malloc(Size);
}

extern "C" void* lintwell_microsoft_realloc(void* Block, std::size_t Size) {
  lintwell::names::microsoft::Take(Size, Block);
  return std::realloc(Block, Size);
}

extern "C" int lintwell_microsoft_strncmp(const char* A, const char* B, std::size_t Count) {
  for (std::size_t I = 0; I < Count; ++I) {
    const auto X = static_cast<unsigned char>(A[I]);
    const auto Y = static_cast<unsigned char>(B[I]);
    if (X != Y) return X < Y ? -1 : 1;
    if (X == 0) return 0;
  }
  return 0;
}

namespace lintwell::names::microsoft {

template <typename TNode, typename TParse>
TNode* TBoundedDemangler::Run(std::string_view Name, std::size_t& Used, TParse Parse) {
  Used = 0;
  // One parse per object: the demangler keeps its back-references from one parse to the next.
  if (FUsed) return nullptr;
  FUsed = true;
  FName.assign(Name);
  StringView Rest(FName.data(), FName.data() + FName.size());
  TNode* Result = nullptr;
  ms::Demangler* Demangler = &FDemangler;
  StringView* Input = &Rest;
  TNode** Out = &Result;
  if (!Guarded(FBudget.FLeft, [=] { *Out = Parse(*Demangler, *Input); })) return nullptr;
  if (FDemangler.Error || Result == nullptr) return nullptr;
  Used = FName.size() - Rest.size();
  return Result;
}

const ms::SymbolNode* TBoundedDemangler::ParseSymbol(std::string_view Name, std::size_t& Used) {
  return Run<ms::SymbolNode>(Name, Used,
                             [](ms::Demangler& D, StringView& Rest) { return D.parse(Rest); });
}

const ms::TagTypeNode* TBoundedDemangler::ParseTypeName(std::string_view Name, std::size_t& Used) {
  return Run<ms::TagTypeNode>(
      Name, Used, [](ms::Demangler& D, StringView& Rest) { return D.parseTagUniqueName(Rest); });
}

bool TBoundedDemangler::Render(const ms::Node& Node, ms::OutputFlags Flags, std::string& Text) {
  OutputBuffer Buffer;
  if (!llvm::itanium_demangle::initializeOutputBuffer(nullptr, nullptr, Buffer, 1024)) {
    return false;
  }
  OutputBuffer* Out = &Buffer;
  const ms::Node* Root = &Node;
  // On failure the buffer was freed on the way out.
  if (!Guarded(FBudget.FLeft, [=] { Root->output(*Out, Flags); })) return false;
  Text.assign(Buffer.getBuffer(), Buffer.getCurrentPosition());
  std::free(Buffer.getBuffer());
  return true;
}

}  // namespace lintwell::names::microsoft
