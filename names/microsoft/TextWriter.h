#pragma once

#include <llvm/Demangle/MicrosoftDemangleNodes.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names/microsoft/BoundedDemangler.h"

namespace lintwell::names::microsoft {

// Which of the Windows undecorator's two forms a text is written in. Both write names, types
// and argument lists alike ("," between arguments, "> >", "const" after what it qualifies, a
// space before each "*" or "&", "__ptr64" on 64-bit pointers), except that the whole
// declaration names the kind of each class type ("class std::locale", "struct tm") and the
// name-only form does not.
enum class TTextStyle { NameOnly, Declaration };

// Writes names and types of LLVM's parse tree of a Microsoft-scheme name as the Windows
// undecorator spells them. Writing stops once the text reaches Limit characters, so a tree that
// expands to a huge text costs no more than Limit. A node the undecorator has no text for
// marks the text failed.
class TTextWriter {
 public:
  // The text starts with room for a typical name (or the whole limit, if less), which it would
  // otherwise reach by doubling from nothing: four or five allocations and copies per name.
  TTextWriter(TTextStyle Style, std::size_t Limit, TBoundedDemangler& Renderer)
      : FStyle(Style), FLimit(Limit), FRenderer(Renderer) {
    FOut.reserve(std::min<std::size_t>(Limit, kFirstRoom));
  }

  bool Full() const { return FOut.size() >= FLimit; }
  bool Failed() const { return FFailed; }
  void Fail() { FFailed = true; }
  std::size_t Size() const { return FOut.size(); }
  // The text from Start on, removed from the text.
  std::string CutFrom(std::size_t Start);
  std::string Take() { return std::move(FOut); }

  void Write(std::string_view Text);

  void QualifiedName(const llvm::ms_demangle::QualifiedNameNode* Name);
  void Identifier(const llvm::ms_demangle::Node* Node);
  void TemplateArguments(const llvm::ms_demangle::NodeArrayNode* Arguments);
  void TemplateArgument(const llvm::ms_demangle::Node* Node);
  // A type with no name declared (a parameter, a template argument).
  void Type(const llvm::ms_demangle::TypeNode* Node);
  // Node declaring Inner, which is a data symbol's name (InnerIsName) or a function's calling
  // convention, name and parameters: "int * x", "void (__cdecl* x)(void)", "int (* x)[3]",
  // "void (__cdecl*__cdecl f(int))(int)". Storage, when given, are a data symbol's own
  // qualifiers, written after the pointer's sign in place of the const or volatile of its type
  // ("int const * __ptr64 const __ptr64 x").
  void Declaration(const llvm::ms_demangle::TypeNode* Node, std::string_view Inner,
                   bool InnerIsName, const llvm::ms_demangle::Qualifiers* Storage);
  void CvQualifiers(llvm::ms_demangle::Qualifiers Quals);
  // A member function's own qualifiers, as the system writes them: "(void)const ",
  // "(void)const __ptr64", "(void) __ptr64".
  void ThisQualifiers(llvm::ms_demangle::Qualifiers Quals);
  void PointerModifiers(llvm::ms_demangle::Qualifiers Quals);
  void Parameters(const llvm::ms_demangle::FunctionSignatureNode* Function);
  // An array's element type with its qualifiers ("char const"), and its dimensions ("[4]").
  void ArrayElement(const llvm::ms_demangle::ArrayTypeNode* Array);
  void Dimensions(const llvm::ms_demangle::ArrayTypeNode* Array);
  static std::string_view PointerSign(llvm::ms_demangle::PointerAffinity Affinity);

 private:
  void Pointer(const llvm::ms_demangle::PointerTypeNode* Node);
  void TagKeyword(llvm::ms_demangle::TagKind Tag);

  // A template name written so far: its node, the text written for it, and LLVM's own text of
  // it once asked for.
  struct TTemplateName {
    const llvm::ms_demangle::NamedIdentifierNode* Node;
    std::string Written;
    std::optional<std::string> LlvmText;
  };
  const std::string* BackReferencedTemplate(std::string_view Name);

  static constexpr std::size_t kFirstRoom = 256;
  // Template names written in one name: room for this many before the list grows.
  static constexpr std::size_t kFirstTemplateNames = 8;

  TTextStyle FStyle;
  std::string FOut;
  std::size_t FLimit;
  TBoundedDemangler& FRenderer;
  std::vector<TTemplateName> FTemplateNames;
  bool FFailed = false;
};

}  // namespace lintwell::names::microsoft
