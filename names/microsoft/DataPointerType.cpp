#include "names/microsoft/DataPointerType.h"

#include <string>

namespace lintwell::names::microsoft {

namespace ms = llvm::ms_demangle;

namespace {

// The qualifier of a pointer's own extension letters ("E" is __ptr64).
ms::Qualifiers ExtensionQualifier(char Letter) {
  switch (Letter) {
    case 'E':
      return ms::Q_Pointer64;
    case 'F':
      return ms::Q_Unaligned;
    case 'I':
      return ms::Q_Restrict;
    default:
      return ms::Q_None;
  }
}

// At most one of each extension letter precedes the const and volatile letter.
constexpr std::size_t kMaxExtensions = 3;
// Places where the name may end that are tried, each a parse of the whole symbol: real names
// have a few before their end (in the function of a local static), names built to have
// thousands would cost milliseconds each.
constexpr int kMaxNameEnds = 16;

}  // namespace

bool TDataPointerType::Read(std::string_view Symbol) {
  if (Symbol.size() < 4) return false;
  const char Letter = Symbol.back();
  if (Letter < 'A' || Letter > 'D') return false;
  const int CvBits = Letter - 'A';  // A: none, B: const, C: volatile, D: both
  // The name ends before its storage class digit ("@@3", "@@2", "@4" after a local scope).
  int Tried = 0;
  for (std::size_t NameEnd = 1; NameEnd + 2 < Symbol.size() && Tried < kMaxNameEnds; ++NameEnd) {
    if (Symbol[NameEnd] < '0' || Symbol[NameEnd] > '4' || Symbol[NameEnd - 1] != '@') continue;
    ++Tried;
    int Extensions = ms::Q_None;
    for (std::size_t Count = 0; Count <= kMaxExtensions; ++Count) {
      const std::size_t TypeEnd = Symbol.size() - 1 - Count;
      if (TypeEnd <= NameEnd + 1) break;
      if (Count > 0) {
        const ms::Qualifiers Extension = ExtensionQualifier(Symbol[TypeEnd]);
        if (Extension == ms::Q_None) break;
        Extensions |= Extension;
      }
      if (ReadAt(Symbol, NameEnd, TypeEnd)) {
        FStorage = static_cast<ms::Qualifiers>(Extensions | ((CvBits & 1) != 0 ? ms::Q_Const : 0) |
                                               ((CvBits & 2) != 0 ? ms::Q_Volatile : 0));
        return true;
      }
    }
  }
  return false;
}

bool TDataPointerType::ReadAt(std::string_view Symbol, std::size_t NameEnd, std::size_t TypeEnd) {
  // A global function returning void whose parameter list is the type alone.
  std::string Function(Symbol.substr(0, NameEnd));
  Function += "YAX";
  Function.append(Symbol.substr(NameEnd + 1, TypeEnd - NameEnd - 1));
  Function += "@Z";
  auto Parse = std::make_unique<TBoundedDemangler>(FBudget);
  std::size_t Used = 0;
  const ms::SymbolNode* Parsed = Parse->ParseSymbol(Function, Used);
  if (Parsed == nullptr || Used != Function.size() ||
      Parsed->kind() != ms::NodeKind::FunctionSymbol) {
    return false;
  }
  const ms::FunctionSignatureNode* Signature =
      static_cast<const ms::FunctionSymbolNode*>(Parsed)->Signature;
  if (Signature == nullptr || Signature->IsVariadic || Signature->Params == nullptr ||
      Signature->Params->Count != 1 ||
      Signature->Params->Nodes[0]->kind() != ms::NodeKind::PointerType) {
    return false;
  }
  FType = static_cast<const ms::TypeNode*>(Signature->Params->Nodes[0]);
  FParse = std::move(Parse);
  return true;
}

}  // namespace lintwell::names::microsoft
