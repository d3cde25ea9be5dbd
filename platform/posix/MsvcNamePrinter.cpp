/*
 * Turns the syntax tree that LLVM's Microsoft demangler builds for a symbol into the bare name,
 * spelled as Windows spells it, without the symbol's own type or parameters except where an RTTI
 * type descriptor needs its type in front. The two functions at the end each make a fresh printer,
 * start it on a qualified name and let identifiers, template arguments and types call one another
 * down the tree. The pieces go into one text with a fixed limit, and a node with no known spelling
 * sets a failure flag instead of stopping the walk. So the flag and the limit have to be tested
 * before the text is taken: a failed, cut, empty or unfinished name comes back as no value. The
 * printer also remembers the template names it has written, because later parts of the same symbol
 * may refer back to them.
 */
#include "platform/posix/MsvcNamePrinter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lintwell::platform {

namespace {

namespace ms = llvm::ms_demangle;

// A view, not a copy: it is good only while the characters behind Text live.
std::string_view View(llvm::itanium_demangle::StringView Text) {
  return {Text.begin(), Text.size()};
}

// The Windows spelling of each operator and special member, by LLVM's kind.
std::string_view IntrinsicName(ms::IntrinsicFunctionKind Kind) {
  using enum ms::IntrinsicFunctionKind;
  // The names in a backquote and an apostrophe further down belong to functions the compiler makes
  // itself, so they have no spelling in source code.
  switch (Kind) {
    case New:
      return "operator new";
    case Delete:
      return "operator delete";
    case Assign:
      return "operator=";
    case RightShift:
      return "operator>>";
    case LeftShift:
      return "operator<<";
    case LogicalNot:
      return "operator!";
    case Equals:
      return "operator==";
    case NotEquals:
      return "operator!=";
    case ArraySubscript:
      return "operator[]";
    case Pointer:
      return "operator->";
    case Dereference:
      return "operator*";
    case Increment:
      return "operator++";
    case Decrement:
      return "operator--";
    case Minus:
      return "operator-";
    case Plus:
      return "operator+";
    case BitwiseAnd:
      return "operator&";
    case MemberPointer:
      return "operator->*";
    case Divide:
      return "operator/";
    case Modulus:
      return "operator%";
    case LessThan:
      return "operator<";
    case LessThanEqual:
      return "operator<=";
    case GreaterThan:
      return "operator>";
    case GreaterThanEqual:
      return "operator>=";
    case Comma:
      return "operator,";
    case Parens:
      return "operator()";
    case BitwiseNot:
      return "operator~";
    case BitwiseXor:
      return "operator^";
    case BitwiseOr:
      return "operator|";
    case LogicalAnd:
      return "operator&&";
    case LogicalOr:
      return "operator||";
    case TimesEqual:
      return "operator*=";
    case PlusEqual:
      return "operator+=";
    case MinusEqual:
      return "operator-=";
    case DivEqual:
      return "operator/=";
    case ModEqual:
      return "operator%=";
    case RshEqual:
      return "operator>>=";
    case LshEqual:
      return "operator<<=";
    case BitwiseAndEqual:
      return "operator&=";
    case BitwiseOrEqual:
      return "operator|=";
    case BitwiseXorEqual:
      return "operator^=";
    case VbaseDtor:
      return "`vbase destructor'";
    case VecDelDtor:
      return "`vector deleting destructor'";
    case DefaultCtorClosure:
      return "`default constructor closure'";
    case ScalarDelDtor:
      return "`scalar deleting destructor'";
    case VecCtorIter:
      return "`vector constructor iterator'";
    case VecDtorIter:
      return "`vector destructor iterator'";
    case VecVbaseCtorIter:
      return "`vector vbase constructor iterator'";
    case VdispMap:
      return "`virtual displacement map'";
    case EHVecCtorIter:
      return "`eh vector constructor iterator'";
    case EHVecDtorIter:
      return "`eh vector destructor iterator'";
    case EHVecVbaseCtorIter:
      return "`eh vector vbase constructor iterator'";
    case CopyCtorClosure:
      return "`copy constructor closure'";
    case LocalVftableCtorClosure:
      return "`local vftable constructor closure'";
    case ArrayNew:
      return "operator new[]";
    case ArrayDelete:
      return "operator delete[]";
    case ManVectorCtorIter:
      return "`managed vector constructor iterator'";
    case ManVectorDtorIter:
      return "`managed vector destructor iterator'";
    case EHVectorCopyCtorIter:
      return "`eh vector copy constructor iterator'";
    case EHVectorVbaseCopyCtorIter:
      return "`eh vector vbase copy constructor iterator'";
    case VectorCopyCtorIter:
      return "`vector copy constructor iterator'";
    case VectorVbaseCopyCtorIter:
      return "`vector vbase copy constructor iterator'";
    case ManVectorVbaseCopyCtorIter:
      return "`managed vector vbase copy constructor iterator'";
    case CoAwait:
      return "operator co_await";
    case Spaceship:
      return "operator<=>";
    // These two have no spelling and give empty text. Without template arguments, a name ending in
    // one comes out empty or as "Foo::", which the functions at the end turn down.
    case None:
    case MaxIntrinsic:
      break;
  }
  return {};
}

std::string_view PrimitiveName(ms::PrimitiveKind Kind) {
  using enum ms::PrimitiveKind;
  switch (Kind) {
    case Void:
      return "void";
    case Bool:
      return "bool";
    case Char:
      return "char";
    case Schar:
      return "signed char";
    case Uchar:
      return "unsigned char";
    case Char8:
      return "char8_t";
    case Char16:
      return "char16_t";
    case Char32:
      return "char32_t";
    case Short:
      return "short";
    case Ushort:
      return "unsigned short";
    case Int:
      return "int";
    case Uint:
      return "unsigned int";
    case Long:
      return "long";
    case Ulong:
      return "unsigned long";
    // The 64-bit integers keep Microsoft's own keyword, so a long long argument reads "__int64".
    case Int64:
      return "__int64";
    case Uint64:
      return "unsigned __int64";
    case Wchar:
      return "wchar_t";
    case Float:
      return "float";
    case Double:
      return "double";
    case Ldouble:
      return "long double";
    case Nullptr:
      return "std::nullptr_t";
  }
  return {};
}

// Gives only the keyword, with no space around it; the callers place the spaces. For None the text
// is empty, so a pointer to such a function reads "void (*)(void)".
std::string_view CallingConventionName(ms::CallingConv Convention) {
  using enum ms::CallingConv;
  switch (Convention) {
    case Cdecl:
      return "__cdecl";
    case Pascal:
      return "__pascal";
    case Thiscall:
      return "__thiscall";
    case Stdcall:
      return "__stdcall";
    case Fastcall:
      return "__fastcall";
    case Clrcall:
      return "__clrcall";
    case Eabi:
      return "__eabi";
    case Vectorcall:
      return "__vectorcall";
    case Regcall:
      return "__regcall";
    case Swift:
      return "__attribute__((__swiftcall__))";
    case SwiftAsync:
      return "__attribute__((__swiftasynccall__))";
    case None:
      break;
  }
  return {};
}

// Writes one symbol's name-only text; stops writing once the text reaches the limit.
class TPrinter {
 public:
  // The renderer is held by reference and must outlive the printer. One printer serves one name,
  // since the text, the failure flag and the remembered template names are not reset.
  TPrinter(std::size_t Limit, TBoundedMsDemangler& Renderer) : FLimit(Limit), FRenderer(Renderer) {}

  // A text that just fits counts as full too, because it can't be told from one that was cut. With
  // a limit of 4, "Name" is turned down and "Foo" passes; with a limit of 0 the printer is full
  // from the start.
  bool Full() const { return FOut.size() >= FLimit; }
  // Moves the text out, so Full has to be asked first: afterwards the length no longer tells
  // whether the limit was reached.
  std::string Take() { return std::move(FOut); }

  // All text is added here, which is what keeps the limit. The test for Full comes first so that
  // the subtraction can't wrap below zero. With a limit of 10 and 8 characters written, "::ab"
  // adds just "::", and later writes do nothing.
  void Write(std::string_view Text) {
    if (Full()) return;
    FOut.append(Text.substr(0, FLimit - FOut.size()));
  }

  // Writes the components in the order they are stored, outermost scope first. The loop tests Full
  // as well, so that reaching the limit ends the walk through the tree and not just the writing. A
  // missing name writes nothing.
  void QualifiedName(const ms::QualifiedNameNode* Name) {
    if (Name == nullptr || Name->Components == nullptr) return;
    for (std::size_t I = 0; I < Name->Components->Count && !Full(); ++I) {
      if (I > 0) Write("::");
      Identifier(Name->Components->Nodes[I]);
    }
  }

  // Writes one component of a name. The node's kind decides which class it is cast to, so a case
  // and its cast must be changed together.
  void Identifier(const ms::Node* Node) {
    if (Node == nullptr || Full()) return;
    switch (Node->kind()) {
      case ms::NodeKind::NamedIdentifier: {
        const auto* Named = static_cast<const ms::NamedIdentifierNode*>(Node);
        // Without parameters this is either a plain name or a back-reference to a template name,
        // whose text already contains the arguments. The pointer to the first use is spent at
        // once, before a later push_back could move the stored entries.
        if (Named->TemplateParams == nullptr) {
          if (const std::string* FirstUse = BackReferencedTemplate(View(Named->Name))) {
            Write(*FirstUse);
          } else {
            Write(View(Named->Name));
          }
          return;
        }
        // Marks where this component begins, so that the copy kept below leaves out the scope: for
        // "a::b<int>" it holds "b<int>". The text only grows, so Start stays a valid position even
        // when the limit is reached in between.
        const std::size_t Start = FOut.size();
        Write(View(Named->Name));
        TemplateArguments(Named->TemplateParams);
        // Stored after the arguments are written, so the templates nested in them come earlier in
        // the list than the one around them.
        FTemplateNames.push_back({Named, FOut.substr(Start), std::nullopt});
        return;
      }
      case ms::NodeKind::IntrinsicFunctionIdentifier: {
        const auto* Op = static_cast<const ms::IntrinsicFunctionIdentifierNode*>(Node);
        Write(IntrinsicName(Op->Operator));
        // The arguments follow the operator directly: operator< with an int argument gives
        // "operator<<int>".
        TemplateArguments(Op->TemplateParams);
        return;
      }
      case ms::NodeKind::StructorIdentifier: {
        const auto* Structor = static_cast<const ms::StructorIdentifierNode*>(Node);
        if (Structor->IsDestructor) Write("~");
        // The class is written through Identifier again, so a templated class keeps its arguments:
        // "~Vec<int>".
        Identifier(Structor->Class);
        TemplateArguments(Structor->TemplateParams);
        return;
      }
      case ms::NodeKind::ConversionOperatorIdentifier: {
        const auto* Conversion = static_cast<const ms::ConversionOperatorIdentifierNode*>(Node);
        Write("operator");
        // The operator's template arguments come before the target type, as in "operator<int>
        // char".
        TemplateArguments(Conversion->TemplateParams);
        Write(" ");
        Type(Conversion->TargetType);
        // The system ends a pointer to a const or volatile type with a space.
        if (const ms::TypeNode* Target = Conversion->TargetType;
            Target != nullptr && Target->kind() == ms::NodeKind::PointerType) {
          // References are pointer nodes as well, so "operator Foo const &" gets the closing space
          // too. The qualifiers tested are those of the type pointed to, not of the pointer
          // itself.
          const ms::TypeNode* Pointee = static_cast<const ms::PointerTypeNode*>(Target)->Pointee;
          if (Pointee != nullptr && (Pointee->Quals & (ms::Q_Const | ms::Q_Volatile)) != 0) {
            Write(" ");
          }
        }
        return;
      }
      case ms::NodeKind::LiteralOperatorIdentifier: {
        const auto* Literal = static_cast<const ms::LiteralOperatorIdentifierNode*>(Node);
        // The suffix follows the quotes without a space: operator ""_km.
        Write("operator \"\"");
        Write(View(Literal->Name));
        TemplateArguments(Literal->TemplateParams);
        return;
      }
      case ms::NodeKind::RttiBaseClassDescriptor: {
        const auto* Rtti = static_cast<const ms::RttiBaseClassDescriptorNode*>(Node);
        Write("`RTTI Base Class Descriptor at (");
        Write(std::to_string(Rtti->NVOffset));
        Write(",");
        Write(std::to_string(Rtti->VBPtrOffset));
        Write(",");
        Write(std::to_string(Rtti->VBTableOffset));
        Write(",");
        Write(std::to_string(Rtti->Flags));
        Write(")'");
        return;
      }
      case ms::NodeKind::LocalStaticGuardIdentifier: {
        const auto* Guard = static_cast<const ms::LocalStaticGuardIdentifierNode*>(Node);
        Write(Guard->IsThread ? "`local static thread guard'" : "`local static guard'");
        // Index 0 is left out; index 2 gives "`local static guard'{2}".
        if (Guard->ScopeIndex > 0) {
          Write("{");
          Write(std::to_string(Guard->ScopeIndex));
          Write("}");
        }
        return;
      }
      case ms::NodeKind::VcallThunkIdentifier: {
        const auto* Thunk = static_cast<const ms::VcallThunkIdentifierNode*>(Node);
        // An offset of 8 gives "`vcall'{8,{flat}}".
        Write("`vcall'{");
        Write(std::to_string(Thunk->OffsetInVTable));
        Write(",{flat}}");
        return;
      }
      case ms::NodeKind::DynamicStructorIdentifier: {
        const auto* Dynamic = static_cast<const ms::DynamicStructorIdentifierNode*>(Node);
        Write(Dynamic->IsDestructor ? "`dynamic atexit destructor for '"
                                    : "`dynamic initializer for '");
        // The object is given either as a whole variable symbol or as a bare name; for a variable
        // its name alone is written, not its type.
        if (Dynamic->Variable != nullptr) {
          QualifiedName(Dynamic->Variable->Name);
        } else {
          QualifiedName(Dynamic->Name);
        }
        // The first mark closes the quoted name and the second the whole phrase: "`dynamic
        // initializer for 'Foo''".
        Write("''");
        return;
      }
      default:
        // There is no spelling for this kind, and a name with a gap would mislead, so the whole
        // result is given up.
        FFailed = true;
        return;
    }
  }

  // Null means the name is no template and writes nothing; a list that is there but empty gives
  // "<void>". Arguments are parted by a comma without a space.
  void TemplateArguments(const ms::NodeArrayNode* Arguments) {
    if (Arguments == nullptr || Full()) return;
    Write("<");
    if (Arguments->Count == 0) Write("void");
    for (std::size_t I = 0; I < Arguments->Count && !Full(); ++I) {
      if (I > 0) Write(",");
      TemplateArgument(Arguments->Nodes[I]);
    }
    // Closing brackets stay apart: "> >".
    if (!FOut.empty() && FOut.back() == '>') Write(" ");
    Write(">");
  }

  // Serves array dimensions as well as template arguments. What is neither a number nor a
  // reference is handed on as a type, and Type fails on kinds it doesn't know.
  void TemplateArgument(const ms::Node* Node) {
    if (Node == nullptr) return;
    switch (Node->kind()) {
      case ms::NodeKind::IntegerLiteral: {
        const auto* Literal = static_cast<const ms::IntegerLiteralNode*>(Node);
        // The sign is kept apart from the value: -5 is stored as 5 with the flag set.
        if (Literal->IsNegative) Write("-");
        Write(std::to_string(Literal->Value));
        return;
      }
      case ms::NodeKind::TemplateParameterReference:
        // Pointers to members and symbols as arguments: the system's undecorator gives up on
        // them, and so does this one.
        FFailed = true;
        return;
      default:
        Type(static_cast<const ms::TypeNode*>(Node));
        return;
    }
  }

  // A type as the system writes it inside template arguments: no class keywords, "const"
  // after what it qualifies, a space before each "*" or "&".
  void Type(const ms::TypeNode* Node) {
    if (Node == nullptr || Full()) return;
    switch (Node->kind()) {
      case ms::NodeKind::PrimitiveType:
        Write(PrimitiveName(static_cast<const ms::PrimitiveTypeNode*>(Node)->PrimKind));
        CvQualifiers(Node->Quals);
        return;
      case ms::NodeKind::TagType:
        QualifiedName(static_cast<const ms::TagTypeNode*>(Node)->QualifiedName);
        CvQualifiers(Node->Quals);
        return;
      case ms::NodeKind::Custom:
        Identifier(static_cast<const ms::CustomTypeNode*>(Node)->Identifier);
        return;
      case ms::NodeKind::PointerType:
        Pointer(static_cast<const ms::PointerTypeNode*>(Node));
        return;
      case ms::NodeKind::ArrayType: {
        const auto* Array = static_cast<const ms::ArrayTypeNode*>(Node);
        // Reached for an array that is not behind a pointer, as in "int [3]"; Pointer writes the
        // other form itself.
        Type(Array->ElementType);
        Write(" ");
        Dimensions(Array);
        return;
      }
      case ms::NodeKind::FunctionSignature: {
        const auto* Function = static_cast<const ms::FunctionSignatureNode*>(Node);
        // A function type on its own, such as the argument in "function<void __cdecl(int)>".
        // Behind a pointer it is written by Pointer, since the sign has to go inside brackets.
        Type(Function->ReturnType);
        Write(" ");
        Write(CallingConventionName(Function->CallConvention));
        Parameters(Function);
        return;
      }
      default:
        FFailed = true;
        return;
    }
  }

  // Each word brings its own leading space, so this can follow any finished type text and adds
  // nothing when neither bit is set.
  void CvQualifiers(ms::Qualifiers Quals) {
    if ((Quals & ms::Q_Const) != 0) Write(" const");
    if ((Quals & ms::Q_Volatile) != 0) Write(" volatile");
  }

  // A member function's own qualifiers, as the system writes them: "(void)const ",
  // "(void)const __ptr64", "(void) __ptr64".
  void ThisQualifiers(ms::Qualifiers Quals) {
    const bool Const = (Quals & ms::Q_Const) != 0;
    const bool Volatile = (Quals & ms::Q_Volatile) != 0;
    if (Const) Write("const");
    if (Volatile) Write(Const ? " volatile" : "volatile");
    // " __ptr64" brings its own space in front, so the closing space is written only without it. A
    // function with none of these qualifiers gets nothing after its parameters.
    if ((Quals & ms::Q_Pointer64) != 0) {
      Write(" __ptr64");
    } else if (Const || Volatile) {
      Write(" ");
    }
  }

  // These belong to the pointer itself and follow its sign: a constant 64-bit pointer to constant
  // characters is "char const * const __ptr64".
  void PointerModifiers(ms::Qualifiers Quals) {
    CvQualifiers(Quals);
    if ((Quals & ms::Q_Pointer64) != 0) Write(" __ptr64");
    if ((Quals & ms::Q_Restrict) != 0) Write(" __restrict");
  }

  std::string_view PointerSign(ms::PointerAffinity Affinity) {
    switch (Affinity) {
      case ms::PointerAffinity::Reference:
        return "&";
      case ms::PointerAffinity::RValueReference:
        return "&&";
      default:
        return "*";
    }
  }

  // Functions and arrays are handled first because the sign sits in the middle of their text; for
  // other types it simply follows the type pointed to.
  void Pointer(const ms::PointerTypeNode* Node) {
    const ms::TypeNode* Pointee = Node->Pointee;
    if (Pointee == nullptr) {
      FFailed = true;
      return;
    }
    if (Pointee->kind() == ms::NodeKind::FunctionSignature) {
      // void (__cdecl*)(int), void (__thiscall Foo::*)(void)
      const auto* Function = static_cast<const ms::FunctionSignatureNode*>(Pointee);
      Type(Function->ReturnType);
      Write(" (");
      Write(CallingConventionName(Function->CallConvention));
      if (Node->ClassParent != nullptr) {
        Write(" ");
        QualifiedName(Node->ClassParent);
        Write("::");
      }
      Write(PointerSign(Node->Affinity));
      Write(")");
      Parameters(Function);
      // The member function's qualifiers come from its signature and go right after the
      // parameters; the pointer's own come last.
      if (Node->ClassParent != nullptr) ThisQualifiers(Function->Quals);
      PointerModifiers(Node->Quals);
      return;
    }
    if (Pointee->kind() == ms::NodeKind::ArrayType) {
      // int (*)[3]
      const auto* Array = static_cast<const ms::ArrayTypeNode*>(Pointee);
      // A reference takes the same form with its own sign: "int (&)[3]".
      Type(Array->ElementType);
      Write(" (");
      Write(PointerSign(Node->Affinity));
      Write(")");
      Dimensions(Array);
      return;
    }
    // Pointers to pointers come from the recursion: the inner call writes "int *" and this one
    // adds " *", giving "int * *".
    Type(Pointee);
    // This bit is read from the pointer node but written before the sign, since it describes the
    // data pointed to: "int __unaligned *".
    if ((Node->Quals & ms::Q_Unaligned) != 0) Write(" __unaligned");
    Write(" ");
    // A pointer to a data member names its class before the sign: "int Foo::*".
    if (Node->ClassParent != nullptr) {
      QualifiedName(Node->ClassParent);
      Write("::");
    }
    Write(PointerSign(Node->Affinity));
    PointerModifiers(Node->Quals);
  }

  void Dimensions(const ms::ArrayTypeNode* Array) {
    if (Array->Dimensions == nullptr) return;
    for (std::size_t I = 0; I < Array->Dimensions->Count && !Full(); ++I) {
      Write("[");
      // The sizes are integer nodes like numeric template arguments, so the same method writes
      // them; two dimensions give "[2][3]".
      TemplateArgument(Array->Dimensions->Nodes[I]);
      Write("]");
    }
  }

  void Parameters(const ms::FunctionSignatureNode* Function) {
    Write("(");
    const ms::NodeArrayNode* Params = Function->Params;
    if (Params == nullptr || Params->Count == 0) {
      // An empty list is spelled out as "(void)", or "(...)" when it is variadic; with parameters
      // the dots come last, as in "(int,...)".
      Write(Function->IsVariadic ? "..." : "void");
    } else {
      for (std::size_t I = 0; I < Params->Count && !Full(); ++I) {
        if (I > 0) Write(",");
        Type(static_cast<const ms::TypeNode*>(Params->Nodes[I]));
      }
      if (Function->IsVariadic) Write(",...");
    }
    Write(")");
  }

  bool Failed() const { return FFailed; }

 private:
  // A template name written so far: its node, the text written for it, and LLVM's own text of
  // it once asked for.
  struct TTemplateName {
    // Not owned: the tree must live as long as the printer, because the node may be rendered much
    // later.
    const ms::NamedIdentifierNode* Node;
    // A copy of its own, since the output text goes on growing and is moved out at the end.
    std::string Written;
    std::optional<std::string> LlvmText;
  };

  // A name that refers back to a template name stands in the tree as LLVM's own text of that
  // name, which keeps the class keywords of its arguments ("c<struct d>"); the system writes a
  // back-reference as it wrote the first use. That first use is the template name written
  // earlier whose LLVM text is Name. Plain names hold no "<": they need no search.
  const std::string* BackReferencedTemplate(std::string_view Name) {
    if (Name.find('<') == std::string_view::npos) return nullptr;
    for (TTemplateName& Earlier : FTemplateNames) {
      // LLVM's text is made at the first search that reaches this entry and then kept, so a symbol
      // without back-references never pays for it.
      if (!Earlier.LlvmText) {
        std::string Text;
        // When LLVM's text can't be made, the search ends and the caller writes the name as it
        // stands in the tree.
        if (!FRenderer.Render(*Earlier.Node, ms::OF_Default, Text)) return nullptr;
        Earlier.LlvmText = std::move(Text);
      }
      // For a first use written as "c<d>", LLVM's text is "c<struct d>"; a later name with that
      // text is then written as "c<d>". The earliest match wins.
      if (*Earlier.LlvmText == Name) return &Earlier.Written;
    }
    return nullptr;
  }

  std::string FOut;
  std::size_t FLimit;
  TBoundedMsDemangler& FRenderer;
  std::vector<TTemplateName> FTemplateNames;
  // Never cleared once set, so one unknown node anywhere in the tree is enough to drop the name.
  bool FFailed = false;
};

// The length is compared first, since otherwise the subtraction would wrap for a Text shorter than
// End.
bool EndsWith(std::string_view Text, std::string_view End) {
  return Text.size() >= End.size() && Text.substr(Text.size() - End.size()) == End;
}

}  // namespace

std::optional<std::string> PrintMsvcNameOnly(const ms::SymbolNode& Symbol, std::size_t Limit,
                                             TBoundedMsDemangler& Renderer) {
  // A string literal has no name to walk, so it gets this fixed text whatever the limit is.
  if (Symbol.kind() == ms::NodeKind::EncodedStringLiteral) return std::string("`string'");
  TPrinter Printer(Limit, Renderer);
  if (Symbol.kind() == ms::NodeKind::VariableSymbol && Symbol.Name != nullptr &&
      Symbol.Name->Components != nullptr && Symbol.Name->Components->Count == 1) {
    // A type's descriptor is named after the type: "Foo * __ptr64 `RTTI Type Descriptor'".
    const ms::Node* Last = Symbol.Name->Components->Nodes[0];
    // The cast rests on the symbol kind tested in the condition above, just as Nodes[0] rests on
    // the count of 1.
    const auto& Variable = static_cast<const ms::VariableSymbolNode&>(Symbol);
    if (Last->kind() == ms::NodeKind::NamedIdentifier &&
        View(static_cast<const ms::NamedIdentifierNode*>(Last)->Name) == "`RTTI Type Descriptor'") {
      // The type has to be written before the qualified name, which then adds the descriptor's own
      // text behind the space.
      Printer.Type(Variable.Type);
      Printer.Write(" ");
    }
  }
  Printer.QualifiedName(Symbol.Name);
  // Tested before Take: a text that is cut or has a gap must not be given out as the name.
  if (Printer.Failed() || Printer.Full()) return std::nullopt;
  std::string Text = Printer.Take();
  // A trailing "::" means the last component wrote nothing, as with an operator kind that has no
  // spelling: "Foo", "::" and "" leave "Foo::".
  if (Text.empty() || EndsWith(Text, "::")) return std::nullopt;
  return Text;
}

// The same walk and the same tests for a name without a symbol around it, so string literals and
// type descriptors get no special treatment here.
std::optional<std::string> PrintMsvcQualifiedName(const ms::QualifiedNameNode& Name,
                                                  std::size_t Limit,
                                                  TBoundedMsDemangler& Renderer) {
  TPrinter Printer(Limit, Renderer);
  Printer.QualifiedName(&Name);
  if (Printer.Failed() || Printer.Full()) return std::nullopt;
  std::string Text = Printer.Take();
  if (Text.empty() || EndsWith(Text, "::")) return std::nullopt;
  return Text;
}

}  // namespace lintwell::platform
