/*
 * Reads a function template's name in two parses, the first taking the name as a class type and
 * showing where it ends, the second putting the rest behind a plain name to get the signature.
 */
#include "names/microsoft/FunctionTemplate.h"

#include <string>

namespace lintwell::names::microsoft {

namespace ms = llvm::ms_demangle;

bool TFunctionTemplate::Read(std::string_view Name) {
  if (Name.substr(0, 3) != "??$") return false;
  std::string TypeName = ".?AV";
  TypeName.append(Name.substr(1));
  std::size_t Used = 0;
  FType = FTypeParse.ParseTypeName(TypeName, Used);
  if (FType == nullptr || FType->QualifiedName == nullptr) return false;
  const ms::NodeArrayNode* Parts = FType->QualifiedName->Components;
  // The check stands the template in with "X" and spells the scopes again: plain names only.
  std::string Check = "?X@";
  // The last component is the template itself, so the walk starts one before it and goes outwards,
  // the order scopes are decorated in: a::b::f<int> gives "?X@b@a@@".
  for (std::size_t I = Parts->Count - 1; I-- > 0;) {
    const ms::Node* Part = Parts->Nodes[I];
    if (Part->kind() != ms::NodeKind::NamedIdentifier) return false;
    const auto* Named = static_cast<const ms::NamedIdentifierNode*>(Part);
    const std::string_view Text(Named->Name.begin(), Named->Name.size());
    if (Named->TemplateParams != nullptr || Text.empty() ||
        Text.find_first_of("`'?@<> ") != std::string_view::npos) {
      return false;
    }
    Check.append(Text);
    Check += '@';
  }
  Check += '@';
  Check.append(TypeName.substr(Used));
  std::size_t CheckUsed = 0;
  FSymbol = FCheckParse.ParseSymbol(Check, CheckUsed);
  return FSymbol != nullptr && FSymbol->kind() == ms::NodeKind::FunctionSymbol;
}

}  // namespace lintwell::names::microsoft
