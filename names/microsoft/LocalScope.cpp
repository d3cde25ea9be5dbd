/*
 * Finds the function around a local static in the decorated name and parses it on its own.
 * LocalScopeSymbol gives the text where the function starts, and Read tries the places where it
 * may end. ReadUntil wraps each try as a template argument and accepts it only if the whole wrap
 * parses to one function. HasLocalScope works on a finished tree instead and shares no state with
 * them.
 */
#include "names/microsoft/LocalScope.h"

#include <string>

namespace lintwell::names::microsoft {

namespace ms = llvm::ms_demangle;

namespace {

// Places where the function may end that are tried, each a parse of it: real names have one
// or two, names built to have thousands would cost milliseconds each.
constexpr int kMaxEnds = 16;

}  // namespace

std::optional<std::string_view> LocalScopeSymbol(std::string_view Name) {
  for (std::size_t At = Name.find("@?"); At != std::string_view::npos;
       At = Name.find("@?", At + 1)) {
    std::size_t I = At + 2;
    if (I < Name.size() && Name[I] >= '0' && Name[I] <= '9') {
      ++I;
    } else {
      while (I < Name.size() && Name[I] >= 'A' && Name[I] <= 'P') ++I;
      if (I == At + 2 || I >= Name.size() || Name[I] != '@') continue;
      ++I;
    }
    if (Name.substr(I, 2) == "??") return Name.substr(I + 1);
  }
  return std::nullopt;
}

bool HasLocalScope(const ms::SymbolNode& Symbol) {
  if (Symbol.Name == nullptr || Symbol.Name->Components == nullptr ||
      Symbol.Name->Components->Count == 0) {
    return false;
  }
  const ms::Node* First = Symbol.Name->Components->Nodes[0];
  if (First->kind() != ms::NodeKind::NamedIdentifier) return false;
  const auto* Named = static_cast<const ms::NamedIdentifierNode*>(First);
  const std::string_view Text(Named->Name.begin(), Named->Name.size());
  // The backquote alone is not enough, as "`anonymous namespace'" starts with one too.
  return !Text.empty() && Text[0] == '`' && Text.find("'::`") != std::string_view::npos;
}

bool TLocalScopeFunction::Read(std::string_view Name) {
  const std::optional<std::string_view> Scope = LocalScopeSymbol(Name);
  // The static's own name must be the one name counted before the function's.
  if (!Scope || Name.size() < 2 || Name[1] == '?' || Name[1] == '$') return false;
  int Tried = 0;
  for (std::size_t End = Scope->find('@'); End != std::string_view::npos && Tried < kMaxEnds;
       End = Scope->find('@', End + 1)) {
    // In "?f@@YAXXZ@4HA" the first two "@" are followed by "@" and "Y" and cost no try; the third,
    // before "4", leaves "?f@@YAXXZ" to parse.
    if (End + 1 >= Scope->size() || (*Scope)[End + 1] < '0' || (*Scope)[End + 1] > '4') continue;
    ++Tried;
    if (ReadUntil(*Scope, End)) return true;
  }
  return false;
}

bool TLocalScopeFunction::ReadUntil(std::string_view Scope, std::size_t End) {
  std::string TypeName = ".?AV?$X@$1";
  TypeName.append(Scope.substr(0, End));
  TypeName += "@@";
  auto Parse = std::make_unique<TBoundedDemangler>(FBudget);
  std::size_t Used = 0;
  const ms::TagTypeNode* Type = Parse->ParseTypeName(TypeName, Used);
  // Letters left over mean that the type ended before the closing "@@" added here, so End is not
  // the function's end.
  if (Type == nullptr || Used != TypeName.size() || Type->QualifiedName == nullptr) return false;
  const ms::NodeArrayNode* Parts = Type->QualifiedName->Components;
  if (Parts == nullptr || Parts->Count != 1) return false;
  const ms::NodeArrayNode* Arguments =
      static_cast<const ms::IdentifierNode*>(Parts->Nodes[0])->TemplateParams;
  if (Arguments == nullptr || Arguments->Count != 1 ||
      Arguments->Nodes[0]->kind() != ms::NodeKind::TemplateParameterReference) {
    return false;
  }
  const ms::SymbolNode* Function =
      static_cast<const ms::TemplateParameterReferenceNode*>(Arguments->Nodes[0])->Symbol;
  if (Function == nullptr || Function->kind() != ms::NodeKind::FunctionSymbol) return false;
  // Set only on success, so a failed try changes no member. The node belongs to the parse, which
  // is kept with it; Parse() may be called only after a Read that returned true.
  FFunction = Function;
  FParse = std::move(Parse);
  return true;
}

}  // namespace lintwell::names::microsoft
