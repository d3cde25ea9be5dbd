/*
 * Turns nodes of LLVM's Microsoft parse tree into the Windows undecorator's spelling by walking
 * the tree recursively and appending to one output string. Names, types and template argument
 * lists call one another: a template name writes its arguments, an argument may be a type, and a
 * type may hold a qualified name. The walk shares three pieces of state: the text with its limit,
 * a failure mark that stays set, and the template names written so far, which later
 * back-references reuse. Neither a full text nor a failure is reported by a return value, so a
 * caller checks Full() and Failed() before it takes the text.
 */
#include "names/microsoft/TextWriter.h"

#include "names/microsoft/Spellings.h"

namespace lintwell::names::microsoft {

namespace ms = llvm::ms_demangle;

// Start must not lie past the end of the text, or substr throws. Shortening the text can also make
// a full writer accept writes again. Template names recorded earlier keep their own copies, so
// cutting does not disturb them.
std::string TTextWriter::CutFrom(std::size_t Start) {
  std::string Text = FOut.substr(Start);
  FOut.resize(Start);
  return Text;
}

// The early return also keeps the subtraction below from wrapping round. The piece that crosses
// the limit is cut: with a limit of 10 and 8 characters held, "const" adds "co", and the text then
// counts as full.
void TTextWriter::Write(std::string_view Text) {
  if (Full()) return;
  FOut.append(Text.substr(0, FLimit - FOut.size()));
}

void TTextWriter::QualifiedName(const ms::QualifiedNameNode* Name) {
  if (Name == nullptr || Name->Components == nullptr) return;
  for (std::size_t I = 0; I < Name->Components->Count && !Full(); ++I) {
    if (I > 0) Write("::");
    Identifier(Name->Components->Nodes[I]);
  }
}

void TTextWriter::Identifier(const ms::Node* Node) {
  if (Node == nullptr || Full()) return;
  switch (Node->kind()) {
    case ms::NodeKind::NamedIdentifier: {
      const auto* Named = static_cast<const ms::NamedIdentifierNode*>(Node);
      // With no parameter node, the name is either plain or a back-reference to a template, whose
      // arguments are already part of the name's text. A back-reference is written from the stored
      // first use and is not recorded again.
      if (Named->TemplateParams == nullptr) {
        if (const std::string* FirstUse = BackReferencedTemplate(View(Named->Name))) {
          Write(*FirstUse);
        } else {
          Write(View(Named->Name));
        }
        return;
      }
      // The offset marks where this name begins, so that the name and its arguments can be copied
      // out together afterwards. Nested templates are recorded first: "a<b<int> >" adds "b<int>"
      // and then "a<b<int> >".
      const std::size_t Start = FOut.size();
      Write(View(Named->Name));
      TemplateArguments(Named->TemplateParams);
      if (FTemplateNames.empty()) FTemplateNames.reserve(kFirstTemplateNames);
      // LLVM's text is left unset here and rendered on the first lookup that reaches this entry,
      // so a name without template back-references pays nothing for it.
      FTemplateNames.push_back({Named, FOut.substr(Start), std::nullopt});
      return;
    }
    case ms::NodeKind::IntrinsicFunctionIdentifier: {
      const auto* Op = static_cast<const ms::IntrinsicFunctionIdentifierNode*>(Node);
      Write(IntrinsicName(Op->Operator));
      TemplateArguments(Op->TemplateParams);
      return;
    }
    case ms::NodeKind::StructorIdentifier: {
      const auto* Structor = static_cast<const ms::StructorIdentifierNode*>(Node);
      if (Structor->IsDestructor) Write("~");
      // The class is itself an identifier node, so a templated class gets its arguments here,
      // ahead of any template arguments of the constructor or destructor itself.
      Identifier(Structor->Class);
      TemplateArguments(Structor->TemplateParams);
      return;
    }
    case ms::NodeKind::ConversionOperatorIdentifier: {
      const auto* Conversion = static_cast<const ms::ConversionOperatorIdentifierNode*>(Node);
      Write("operator");
      // Template arguments come between the keyword and the target type: "operator<int> " and then
      // the type.
      TemplateArguments(Conversion->TemplateParams);
      Write(" ");
      Type(Conversion->TargetType);
      // The system ends a pointer to a const or volatile type with a space.
      if (const ms::TypeNode* Target = Conversion->TargetType;
          Target != nullptr && Target->kind() == ms::NodeKind::PointerType) {
        const ms::TypeNode* Pointee = static_cast<const ms::PointerTypeNode*>(Target)->Pointee;
        // The qualifiers tested are the pointee's, not the pointer's own: "char const *" gains the
        // space, a const pointer to plain char does not. References are pointer nodes too and
        // follow the same rule.
        if (Pointee != nullptr && (Pointee->Quals & (ms::Q_Const | ms::Q_Volatile)) != 0) {
          Write(" ");
        }
      }
      return;
    }
    case ms::NodeKind::LiteralOperatorIdentifier: {
      const auto* Literal = static_cast<const ms::LiteralOperatorIdentifierNode*>(Node);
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
      // Index 0 gets no suffix; index 2 gives "`local static guard'{2}".
      if (Guard->ScopeIndex > 0) {
        Write("{");
        Write(std::to_string(Guard->ScopeIndex));
        Write("}");
      }
      return;
    }
    case ms::NodeKind::VcallThunkIdentifier: {
      const auto* Thunk = static_cast<const ms::VcallThunkIdentifierNode*>(Node);
      Write("`vcall'{");
      Write(std::to_string(Thunk->OffsetInVTable));
      Write(",{flat}}");
      return;
    }
    case ms::NodeKind::DynamicStructorIdentifier: {
      const auto* Dynamic = static_cast<const ms::DynamicStructorIdentifierNode*>(Node);
      Write(Dynamic->IsDestructor ? "`dynamic atexit destructor for '"
                                  : "`dynamic initializer for '");
      if (Dynamic->Variable != nullptr) {
        QualifiedName(Dynamic->Variable->Name);
      } else {
        QualifiedName(Dynamic->Name);
      }
      // Two quotes close two openings, the one before the variable's name and the one at the start
      // of the phrase: "`dynamic initializer for 'x''".
      Write("''");
      return;
    }
    default:
      // Marking the failure does not stop the walk or remove what is already written, so the text
      // may look complete while Failed() is true.
      FFailed = true;
      return;
  }
}

// A null list and an empty one differ: null means the name has no template arguments and writes
// nothing, while a list of zero arguments writes "<void>".
void TTextWriter::TemplateArguments(const ms::NodeArrayNode* Arguments) {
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

// Array dimensions are written through this method as well, since they are integer literal nodes.
void TTextWriter::TemplateArgument(const ms::Node* Node) {
  if (Node == nullptr) return;
  switch (Node->kind()) {
    case ms::NodeKind::IntegerLiteral: {
      const auto* Literal = static_cast<const ms::IntegerLiteralNode*>(Node);
      // The sign is held apart from the magnitude: Value 5 with IsNegative set reads "-5".
      if (Literal->IsNegative) Write("-");
      Write(std::to_string(Literal->Value));
      return;
    }
    case ms::NodeKind::PrimitiveType:
    case ms::NodeKind::TagType:
    case ms::NodeKind::PointerType:
    case ms::NodeKind::ArrayType:
    case ms::NodeKind::FunctionSignature:
    case ms::NodeKind::Custom:
      Type(static_cast<const ms::TypeNode*>(Node));
      return;
    default:
      // Pointers to members and symbols as arguments, alias templates: the system's
      // undecorator gives up on them, and so does this one.
      FFailed = true;
      return;
  }
}

// Writes a type with no declared name. Qualifiers follow the type they apply to, and pointers are
// handed to Pointer(), which comes back here for the pointee.
void TTextWriter::Type(const ms::TypeNode* Node) {
  if (Node == nullptr || Full()) return;
  switch (Node->kind()) {
    case ms::NodeKind::PrimitiveType:
      Write(PrimitiveName(static_cast<const ms::PrimitiveTypeNode*>(Node)->PrimKind));
      CvQualifiers(Node->Quals);
      return;
    case ms::NodeKind::TagType:
      TagKeyword(static_cast<const ms::TagTypeNode*>(Node)->Tag);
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
      ArrayElement(Array);
      Write(" ");
      Dimensions(Array);
      return;
    }
    case ms::NodeKind::FunctionSignature: {
      const auto* Function = static_cast<const ms::FunctionSignatureNode*>(Node);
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

void TTextWriter::TagKeyword(ms::TagKind Tag) {
  // The keyword carries its own trailing space, so the name-only form leaves no gap. This is also
  // why the stored text of a template name can differ from LLVM's.
  if (FStyle != TTextStyle::Declaration) return;
  switch (Tag) {
    case ms::TagKind::Class:
      Write("class ");
      return;
    case ms::TagKind::Struct:
      Write("struct ");
      return;
    case ms::TagKind::Union:
      Write("union ");
      return;
    case ms::TagKind::Enum:
      Write("enum ");
      return;
  }
}

// Both words bring their own leading space, so they can follow a type or a pointer sign directly:
// "int const volatile".
void TTextWriter::CvQualifiers(ms::Qualifiers Quals) {
  if ((Quals & ms::Q_Const) != 0) Write(" const");
  if ((Quals & ms::Q_Volatile) != 0) Write(" volatile");
}

// The spacing depends on what follows: const alone gives "const ", const and volatile give "const
// volatile ", and const with the 64-bit mark gives "const __ptr64" with no space at the end.
void TTextWriter::ThisQualifiers(ms::Qualifiers Quals) {
  const bool Const = (Quals & ms::Q_Const) != 0;
  const bool Volatile = (Quals & ms::Q_Volatile) != 0;
  if (Const) Write("const");
  if (Volatile) Write(Const ? " volatile" : "volatile");
  if ((Quals & ms::Q_Pointer64) != 0) {
    Write(" __ptr64");
  } else if (Const || Volatile) {
    Write(" ");
  }
}

void TTextWriter::PointerModifiers(ms::Qualifiers Quals) {
  // The whole declaration writes a pointer's const and volatile after its other modifiers
  // ("int * __ptr64 const"), as the system does; the name-only text keeps them first.
  if (FStyle == TTextStyle::NameOnly) CvQualifiers(Quals);
  // The unaligned mark is not handled here, because the callers write it before the pointer sign.
  if ((Quals & ms::Q_Pointer64) != 0) Write(" __ptr64");
  if ((Quals & ms::Q_Restrict) != 0) Write(" __restrict");
  if (FStyle == TTextStyle::Declaration) CvQualifiers(Quals);
}

std::string_view TTextWriter::PointerSign(ms::PointerAffinity Affinity) {
  switch (Affinity) {
    case ms::PointerAffinity::Reference:
      return "&";
    case ms::PointerAffinity::RValueReference:
      return "&&";
    default:
      return "*";
  }
}

// In the Declaration style this is a declaration with an empty name, so the code after the first
// branch serves the name-only form.
void TTextWriter::Pointer(const ms::PointerTypeNode* Node) {
  if (FStyle == TTextStyle::Declaration) {
    Declaration(Node, {}, false, nullptr);
    return;
  }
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
    if (Node->ClassParent != nullptr) ThisQualifiers(Function->Quals);
    // The name-only form puts the pointer's modifiers after the parameter list; Declaration() puts
    // them inside the parentheses, next to the sign.
    PointerModifiers(Node->Quals);
    return;
  }
  if (Pointee->kind() == ms::NodeKind::ArrayType) {
    // int (*)[3]
    const auto* Array = static_cast<const ms::ArrayTypeNode*>(Pointee);
    ArrayElement(Array);
    Write(" (");
    Write(PointerSign(Node->Affinity));
    Write(")");
    Dimensions(Array);
    return;
  }
  // The pointee is written first, so pointers build up from left to right: a pointer to a pointer
  // to int reads "int * *".
  Type(Pointee);
  if ((Node->Quals & ms::Q_Unaligned) != 0) Write(" __unaligned");
  Write(" ");
  if (Node->ClassParent != nullptr) {
    QualifiedName(Node->ClassParent);
    Write("::");
  }
  Write(PointerSign(Node->Affinity));
  PointerModifiers(Node->Quals);
}

// Inner is text the caller has already built. For pointers to functions and arrays it must land
// inside the parentheses, between the return or element type and the parameters or dimensions,
// which is why it is passed in rather than appended afterwards.
void TTextWriter::Declaration(const ms::TypeNode* Node, std::string_view Inner, bool InnerIsName,
                              const ms::Qualifiers* Storage) {
  if (Node == nullptr) {
    Write(Inner);
    return;
  }
  if (Node->kind() != ms::NodeKind::PointerType) {
    Type(Node);
    if (!Inner.empty()) {
      Write(" ");
      Write(Inner);
    }
    return;
  }
  const auto* Pointer = static_cast<const ms::PointerTypeNode*>(Node);
  const ms::TypeNode* Pointee = Pointer->Pointee;
  if (Pointee == nullptr) {
    FFailed = true;
    return;
  }
  std::string Signs(PointerSign(Pointer->Affinity));
  // A pointer to a function pointer shares its parentheses: "void (__cdecl** x)(void)".
  if (Pointee->kind() == ms::NodeKind::PointerType && Pointer->ClassParent == nullptr) {
    const auto* Inside = static_cast<const ms::PointerTypeNode*>(Pointee);
    if (Inside->ClassParent == nullptr && Inside->Pointee != nullptr &&
        Inside->Pointee->kind() == ms::NodeKind::FunctionSignature) {
      // The inner sign goes in front: a reference to a function pointer gives "*&", as in "void
      // (__cdecl*& x)(void)". Moving Pointee to the signature sends the code below down its
      // function branch.
      Signs.insert(0, PointerSign(Inside->Affinity));
      Pointee = Inside->Pointee;
    }
  }
  // The pointer's own modifiers; a data symbol's own qualifiers stand for its const and
  // volatile and follow ("int * __ptr64 const __ptr64 x").
  const auto Modifiers = [&] {
    if (Storage == nullptr) {
      PointerModifiers(Pointer->Quals);
      return;
    }
    // Const and volatile are masked out of both calls because PointerModifiers() would write them
    // too; Storage's own pair is written once, between the two.
    PointerModifiers(static_cast<ms::Qualifiers>(Pointer->Quals & ~(ms::Q_Const | ms::Q_Volatile)));
    CvQualifiers(*Storage);
    PointerModifiers(static_cast<ms::Qualifiers>(*Storage & ~(ms::Q_Const | ms::Q_Volatile)));
  };
  const auto Declarator = [&] {
    Write(" (");
    if (Pointee->kind() == ms::NodeKind::FunctionSignature) {
      Write(CallingConventionName(
          static_cast<const ms::FunctionSignatureNode*>(Pointee)->CallConvention));
      if (Pointer->ClassParent != nullptr) {
        Write(" ");
        QualifiedName(Pointer->ClassParent);
        Write("::");
      }
    }
    Write(Signs);
    Modifiers();
    if (!Inner.empty()) {
      // A variable's name is set off from the sign, while a function's text joins it directly:
      // "(__cdecl* x)" but "(__cdecl*__cdecl f(int))".
      if (InnerIsName) Write(" ");
      Write(Inner);
    }
    Write(")");
  };
  if (Pointee->kind() == ms::NodeKind::FunctionSignature) {
    const auto* Function = static_cast<const ms::FunctionSignatureNode*>(Pointee);
    Type(Function->ReturnType);
    Declarator();
    Parameters(Function);
    if (Pointer->ClassParent != nullptr) ThisQualifiers(Function->Quals);
    return;
  }
  if (Pointee->kind() == ms::NodeKind::ArrayType) {
    const auto* Array = static_cast<const ms::ArrayTypeNode*>(Pointee);
    ArrayElement(Array);
    Declarator();
    Dimensions(Array);
    return;
  }
  Type(Pointee);
  if ((Pointer->Quals & ms::Q_Unaligned) != 0) Write(" __unaligned");
  Write(" ");
  if (Pointer->ClassParent != nullptr) {
    QualifiedName(Pointer->ClassParent);
    Write("::");
  }
  Write(Signs);
  Modifiers();
  // Outside parentheses a space comes before Inner whether or not it is a name: "int * x", "int *
  // __cdecl f(int)".
  if (!Inner.empty()) {
    Write(" ");
    Write(Inner);
  }
}

void TTextWriter::ArrayElement(const ms::ArrayTypeNode* Array) {
  // The element's const and volatile ("$$CB") are the array's qualifiers in LLVM's parse.
  Type(Array->ElementType);
  CvQualifiers(Array->Quals);
}

void TTextWriter::Dimensions(const ms::ArrayTypeNode* Array) {
  if (Array->Dimensions == nullptr) return;
  for (std::size_t I = 0; I < Array->Dimensions->Count && !Full(); ++I) {
    Write("[");
    TemplateArgument(Array->Dimensions->Nodes[I]);
    Write("]");
  }
}

// An empty list still has content: "(void)", or "(...)" for a variadic function. With parameters
// the dots follow a comma: "(int,...)".
void TTextWriter::Parameters(const ms::FunctionSignatureNode* Function) {
  Write("(");
  const ms::NodeArrayNode* Params = Function->Params;
  if (Params == nullptr || Params->Count == 0) {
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

// A name that refers back to a template name stands in the tree as LLVM's own text of that
// name, which keeps the class keywords of its arguments ("c<struct d>"); the system writes a
// back-reference as it wrote the first use. That first use is the template name written
// earlier whose LLVM text is Name. Plain names hold no "<": they need no search.
const std::string* TTextWriter::BackReferencedTemplate(std::string_view Name) {
  // The result points into FTemplateNames and holds until the next template name is added, so the
  // caller writes it at once.
  if (Name.find('<') == std::string_view::npos) return nullptr;
  for (TTemplateName& Earlier : FTemplateNames) {
    if (!Earlier.LlvmText) {
      std::string Text;
      // The entry's node belongs to the parse tree, which must therefore outlive this lookup. If
      // rendering fails, the search ends and the caller writes the name as LLVM spelled it.
      if (!FRenderer.Render(*Earlier.Node, ms::OF_Default, Text)) return nullptr;
      Earlier.LlvmText = std::move(Text);
    }
    // In the name-only form "c<struct d>" matches the entry whose Written text is "c<d>". When
    // entries share the same LLVM text, the earliest one wins.
    if (*Earlier.LlvmText == Name) return &Earlier.Written;
  }
  return nullptr;
}
}  // namespace lintwell::names::microsoft
