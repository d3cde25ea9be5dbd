/*
 * Builds the declaration text of a parsed symbol in one TTextWriter, which Print hands to a method
 * chosen by node kind. The name is first written once and cut away again, so that its template
 * names are known before the real text starts. Then come the access words and qualifiers, the name
 * and, for a function, what follows it. Where a type goes around that last stretch, it is cut out
 * again and passed back as the inner part of the declaration. Trouble is kept in the writer, and
 * Print looks at it once, at the end.
 */
#include "names/microsoft/DeclarationPrinter.h"

#include <cstdint>
#include <string_view>

#include "names/microsoft/Spellings.h"
#include "names/microsoft/TextWriter.h"

namespace lintwell::names::microsoft {

namespace {

namespace ms = llvm::ms_demangle;

class TDeclarationPrinter {
 public:
  TDeclarationPrinter(const TDeclarationParts& Parts, std::size_t Limit,
                      TBoundedDemangler& Renderer)
      : FParts(Parts), FOut(TTextStyle::Declaration, Limit, Renderer) {}

  // The methods below return nothing, so a text that failed or ran into the limit is refused only
  // here, after the switch. Kinds not listed have no declaration form and give nothing.
  std::optional<std::string> Print(const ms::SymbolNode& Symbol) {
    switch (Symbol.kind()) {
      case ms::NodeKind::EncodedStringLiteral:
        return std::string("`string'");
      case ms::NodeKind::FunctionSymbol:
        Function(static_cast<const ms::FunctionSymbolNode&>(Symbol));
        break;
      case ms::NodeKind::VariableSymbol:
        Variable(static_cast<const ms::VariableSymbolNode&>(Symbol));
        break;
      case ms::NodeKind::SpecialTableSymbol:
        SpecialTable(static_cast<const ms::SpecialTableSymbolNode&>(Symbol));
        break;
      default:
        return std::nullopt;
    }
    if (FOut.Failed() || FOut.Full()) return std::nullopt;
    std::string Text = FOut.Take();
    if (Text.empty()) return std::nullopt;
    return Text;
  }

 private:
  // A name given in FParts wins over the tree's. The result may still be null when both are, which
  // SymbolName turns into a failure.
  const ms::QualifiedNameNode* NameOf(const ms::SymbolNode& Symbol) const {
    return FParts.Name != nullptr ? FParts.Name : Symbol.Name;
  }

  // The symbol's own name; a local static's scope is the declaration of its function.
  void SymbolName(const ms::QualifiedNameNode* Name) {
    if (Name == nullptr || Name->Components == nullptr || Name->Components->Count == 0) {
      FOut.Fail();
      return;
    }
    for (std::size_t I = 0; I < Name->Components->Count && !FOut.Full(); ++I) {
      if (I > 0) FOut.Write("::");
      const ms::Node* Part = Name->Components->Nodes[I];
      // Only the first component can hold the local scope. Its text is LLVM's, and without
      // FParts.LocalScope it is written like any other part.
      if (I == 0 && FParts.LocalScope && Part->kind() == ms::NodeKind::NamedIdentifier) {
        const std::string_view Text = View(static_cast<const ms::NamedIdentifierNode*>(Part)->Name);
        // The last "'::`" is the one wanted, as the function's own text may hold others when
        // scopes are nested. In "`void __cdecl f(void)'::`2'" it leaves "'::`2'", whose leading
        // quote closes the backquote written below.
        const std::size_t Scope = Text.rfind("'::`");
        if (Text.empty() || Text[0] != '`' || Scope == std::string_view::npos) {
          FOut.Fail();
          return;
        }
        FOut.Write("`");
        FOut.Write(*FParts.LocalScope);
        FOut.Write(Text.substr(Scope));
        continue;
      }
      FOut.Identifier(Part);
    }
  }

  // Template names a back-reference may stand for are known once written: the name, which
  // the decorated form holds before every type, is written first and thrown away.
  void LearnTemplateNames(const ms::QualifiedNameNode* Name) {
    const std::size_t Start = FOut.Size();
    SymbolName(Name);
    FOut.CutFrom(Start);
  }

  // The declaration of Inner, or a failure when Inner was cut at the limit.
  void Declare(const ms::TypeNode* Type, std::size_t InnerStart, bool InnerIsName,
               const ms::Qualifiers* Storage) {
    if (FOut.Full()) return;
    // A declarator sits inside its type, as x does in "int (*x)(void)", so the text already
    // written is taken out and given to the writer to place.
    const std::string Inner = FOut.CutFrom(InnerStart);
    FOut.Declaration(Type, Inner, InnerIsName, Storage);
  }

  // Each word brings its own trailing space, and a class with none of these bits, such as a global
  // function's, writes nothing.
  void Access(ms::FuncClass Class) {
    if ((Class & ms::FC_Private) != 0) FOut.Write("private: ");
    if ((Class & ms::FC_Protected) != 0) FOut.Write("protected: ");
    if ((Class & ms::FC_Public) != 0) FOut.Write("public: ");
  }

  // LLVM's parse copies a thunk's signature over its thunk node, kind and all: a thunk is
  // known by its class.
  static bool IsThunk(const ms::FunctionSignatureNode& Signature) {
    return (Signature.FunctionClass &
            (ms::FC_StaticThisAdjust | ms::FC_VirtualThisAdjust | ms::FC_VirtualThisAdjustEx)) != 0;
  }

  void ThisAdjustment(const ms::FunctionSignatureNode& Signature) {
    if (!IsThunk(Signature)) return;
    // The cast holds only after the IsThunk check: a plain signature has no ThisAdjust, and
    // reading it there would run past the node.
    const auto& Adjust = static_cast<const ms::ThunkSignatureNode&>(Signature).ThisAdjust;
    // Offsets are written as unsigned 32-bit numbers, so a negative one wraps: -4 comes out as
    // 4294967292.
    const auto Number = [this](auto Value) {
      FOut.Write(std::to_string(static_cast<std::uint32_t>(Value)));
    };
    if ((Signature.FunctionClass & ms::FC_StaticThisAdjust) != 0) {
      FOut.Write("`adjustor{");
      Number(Adjust.StaticOffset);
    } else if ((Signature.FunctionClass & ms::FC_VirtualThisAdjustEx) != 0) {
      FOut.Write("`vtordispex{");
      Number(Adjust.VBPtrOffset);
      FOut.Write(",");
      Number(Adjust.VBOffsetOffset);
      FOut.Write(",");
      Number(Adjust.VtordispOffset);
      FOut.Write(",");
      Number(Adjust.StaticOffset);
    } else if ((Signature.FunctionClass & ms::FC_VirtualThisAdjust) != 0) {
      FOut.Write("`vtordisp{");
      Number(Adjust.VtordispOffset);
      FOut.Write(",");
      Number(Adjust.StaticOffset);
    } else {
      return;
    }
    FOut.Write("}' ");
  }

  void Function(const ms::FunctionSymbolNode& Symbol) {
    const ms::FunctionSignatureNode* Signature = Symbol.Signature;
    const ms::QualifiedNameNode* Name = NameOf(Symbol);
    // The system's undecorator hands back names declared extern "C" inside C++ names.
    if (Signature == nullptr || Name == nullptr || Name->Components == nullptr ||
        Name->Components->Count == 0 || (Signature->FunctionClass & ms::FC_ExternC) != 0) {
      FOut.Fail();
      return;
    }
    LearnTemplateNames(Name);
    // The return type, which the decorated form holds before the parameters, is written after
    // them here: its template names are learnt first too.
    if (Signature->ReturnType != nullptr) {
      const std::size_t Start = FOut.Size();
      FOut.Type(Signature->ReturnType);
      FOut.CutFrom(Start);
    }
    // The last component is the function's own name, and its kind decides the shape: a vcall
    // thunk, a member without a return type, or an ordinary function.
    const ms::Node* Last = Name->Components->Nodes[Name->Components->Count - 1];
    const ms::FuncClass Class = Signature->FunctionClass;
    if (Last->kind() == ms::NodeKind::VcallThunkIdentifier) {
      // Written as the system writes it, unbalanced quote and all.
      FOut.Write("[thunk]: ");
      FOut.Write(CallingConventionName(Signature->CallConvention));
      FOut.Write(" ");
      SymbolName(Name);
      FOut.Write("' }'");
      return;
    }
    // No space follows the colon here, unlike in the vcall form above: the access word comes right
    // after it, as in "[thunk]:public: virtual".
    if (IsThunk(*Signature)) FOut.Write("[thunk]:");
    Access(Class);
    if ((Class & ms::FC_Static) != 0) FOut.Write("static ");
    if ((Class & ms::FC_Virtual) != 0) FOut.Write("virtual ");
    // Start lies after the access, static and virtual words, so they stay in front when the return
    // type is put in. For "public: virtual int __thiscall a::f(void)" the part cut out begins at
    // "__thiscall" and "int " lands before it.
    const std::size_t Start = FOut.Size();
    FOut.Write(CallingConventionName(Signature->CallConvention));
    FOut.Write(" ");
    SymbolName(Name);
    ThisAdjustment(*Signature);
    FOut.Parameters(Signature);
    FOut.ThisQualifiers(Signature->Quals);
    if (Signature->RefQualifier == ms::FunctionRefQualifier::Reference) FOut.Write("& ");
    if (Signature->RefQualifier == ms::FunctionRefQualifier::RValueReference) FOut.Write("&& ");
    // Constructors, destructors and conversions have no return type written.
    const bool Typed = Last->kind() != ms::NodeKind::StructorIdentifier &&
                       Last->kind() != ms::NodeKind::ConversionOperatorIdentifier;
    if (!Typed) {
      Declare(nullptr, Start, false, nullptr);
    } else if (Signature->ReturnType == nullptr) {
      // A function decorated with no return type ("@") returns void.
      if (FOut.Full()) return;
      // Done by hand because there is no type node to pass on, and a null type given to Declare
      // already stands for a function written without a return type.
      const std::string Inner = FOut.CutFrom(Start);
      FOut.Write("void ");
      FOut.Write(Inner);
    } else {
      Declare(Signature->ReturnType, Start, false, nullptr);
    }
  }

  void Variable(const ms::VariableSymbolNode& Symbol) {
    const ms::QualifiedNameNode* Name = NameOf(Symbol);
    LearnTemplateNames(Name);
    switch (Symbol.SC) {
      case ms::StorageClass::PrivateStatic:
        FOut.Write("private: static ");
        break;
      case ms::StorageClass::ProtectedStatic:
        FOut.Write("protected: static ");
        break;
      case ms::StorageClass::PublicStatic:
        FOut.Write("public: static ");
        break;
      // Globals and local statics of functions get neither an access word nor "static".
      default:
        break;
    }
    const std::size_t Start = FOut.Size();
    SymbolName(Name);
    // With a type read apart, the symbol's own qualifiers go along separately: "?x@@3PADB" has the
    // type "char *" and the storage const, which belongs to x. The tree's type already holds them
    // merged, so null is passed with it.
    if (FParts.DataType != nullptr) {
      Declare(FParts.DataType, Start, true, &FParts.DataStorage);
    } else {
      Declare(Symbol.Type, Start, true, nullptr);
    }
  }

  // Tables: "const a::`vftable'{for `b'}".
  void SpecialTable(const ms::SpecialTableSymbolNode& Symbol) {
    LearnTemplateNames(NameOf(Symbol));
    if ((Symbol.Quals & ms::Q_Const) != 0) FOut.Write("const ");
    if ((Symbol.Quals & ms::Q_Volatile) != 0) FOut.Write("volatile ");
    SymbolName(NameOf(Symbol));
    // Without a target the text ends after the table's own name, as in "const a::`vftable'".
    if (Symbol.TargetName != nullptr) {
      FOut.Write("{for `");
      FOut.QualifiedName(Symbol.TargetName);
      FOut.Write("'}");
    }
  }

  // Held by reference, so the parts must outlive the printer; PrintDeclaration keeps the printer
  // within one call.
  const TDeclarationParts& FParts;
  TTextWriter FOut;
};

}  // namespace

std::optional<std::string> PrintDeclaration(const ms::SymbolNode& Symbol,
                                            const TDeclarationParts& Parts, std::size_t Limit,
                                            TBoundedDemangler& Renderer) {
  TDeclarationPrinter Printer(Parts, Limit, Renderer);
  return Printer.Print(Symbol);
}

}  // namespace lintwell::names::microsoft
