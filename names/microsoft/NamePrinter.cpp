/*
 * Writes the name-only text of a symbol or of a bare qualified name through a TTextWriter, and
 * gives nothing when the writer failed, filled up or left no usable text.
 */
#include "names/microsoft/NamePrinter.h"

#include <string_view>

#include "names/microsoft/Spellings.h"
#include "names/microsoft/TextWriter.h"

namespace lintwell::names::microsoft {

namespace {

namespace ms = llvm::ms_demangle;

bool EndsWith(std::string_view Text, std::string_view End) {
  // The size test comes first, since the subtraction would wrap for a Text shorter than End.
  return Text.size() >= End.size() && Text.substr(Text.size() - End.size()) == End;
}

}  // namespace

std::optional<std::string> PrintNameOnly(const ms::SymbolNode& Symbol, std::size_t Limit,
                                         TBoundedDemangler& Renderer) {
  if (Symbol.kind() == ms::NodeKind::EncodedStringLiteral) return std::string("`string'");
  TTextWriter Printer(TTextStyle::NameOnly, Limit, Renderer);
  if (Symbol.kind() == ms::NodeKind::VariableSymbol && Symbol.Name != nullptr &&
      Symbol.Name->Components != nullptr && Symbol.Name->Components->Count == 1) {
    // A type's descriptor is named after the type: "Foo * __ptr64 `RTTI Type Descriptor'".
    const ms::Node* Last = Symbol.Name->Components->Nodes[0];
    const auto& Variable = static_cast<const ms::VariableSymbolNode&>(Symbol);
    if (Last->kind() == ms::NodeKind::NamedIdentifier &&
        View(static_cast<const ms::NamedIdentifierNode*>(Last)->Name) == "`RTTI Type Descriptor'") {
      // The name holds only the descriptor's part; the type it describes is kept as the variable's
      // type and has to be written before it.
      Printer.Type(Variable.Type);
      Printer.Write(" ");
    }
  }
  Printer.QualifiedName(Symbol.Name);
  if (Printer.Failed() || Printer.Full()) return std::nullopt;
  std::string Text = Printer.Take();
  // A text ending in "::" has scopes but an empty last part, so it names nothing.
  if (Text.empty() || EndsWith(Text, "::")) return std::nullopt;
  return Text;
}

std::optional<std::string> PrintQualifiedName(const ms::QualifiedNameNode& Name, std::size_t Limit,
                                              TBoundedDemangler& Renderer) {
  TTextWriter Printer(TTextStyle::NameOnly, Limit, Renderer);
  Printer.QualifiedName(&Name);
  if (Printer.Failed() || Printer.Full()) return std::nullopt;
  std::string Text = Printer.Take();
  if (Text.empty() || EndsWith(Text, "::")) return std::nullopt;
  return Text;
}

}  // namespace lintwell::names::microsoft
