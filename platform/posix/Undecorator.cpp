// Stands in for the system undecorator with LLVM's Microsoft demangler, its work bounded
// (BoundedMsDemangle.h), and printers of ours for the name-only form and the whole declaration
// the system writes (MsvcNamePrinter.h, MsvcDeclarationPrinter.h).
#include "platform/Undecorator.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AnsiCodePage.h"
#include "platform/Utf8.h"
#include "platform/posix/BoundedMsDemangle.h"
#include "platform/posix/MsvcDataPointerType.h"
#include "platform/posix/MsvcDeclarationPrinter.h"
#include "platform/posix/MsvcNamePrinter.h"

namespace lintwell::platform {

namespace {

namespace ms = llvm::ms_demangle;

// The Microsoft compiler writes no decorated name longer than this (it replaces a longer one
// by a hash of it); a longer name is not read.
constexpr std::size_t kMaxNameLength = 4096;
// The system's buffer: a text that does not fit with its terminating zero is a failure.
constexpr std::size_t kTextLimit = 512;
// Symbols inside symbols (the function a local static belongs to) nest at most this deep.
constexpr int kMaxNesting = 4;
// Places where a local static's function may end that are tried, each a parse of it (see
// MsvcDataPointerType.cpp's kMaxNameEnds).
constexpr int kMaxScopeEnds = 16;

// C++/CX handles ("P$AAV..."): the same as pointers for every text this undecorator writes,
// and unknown to LLVM's parser, which gives up on them.
std::string WithoutHandleMarks(std::string_view Name) {
  std::string Out;
  Out.reserve(Name.size());
  for (std::size_t I = 0; I < Name.size(); ++I) {
    const bool AfterPointer = !Out.empty() && std::strchr("PQRSAB", Out.back()) != nullptr;
    const bool AfterPtr64 = Out.size() >= 2 && Out.back() == 'E' &&
                            std::strchr("PQRSAB", Out[Out.size() - 2]) != nullptr;
    if (Name.substr(I, 2) == "$A" && (AfterPointer || AfterPtr64)) {
      ++I;
      continue;
    }
    Out += Name[I];
  }
  return Out;
}

// The symbol a local static's scope names: the function after the first "@?N?" (N a number)
// of the name.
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

// Whether a symbol's name starts with a local scope as LLVM writes it: "`...'::`2'".
bool HasLocalScope(const ms::SymbolNode& Symbol) {
  if (Symbol.Name == nullptr || Symbol.Name->Components == nullptr ||
      Symbol.Name->Components->Count == 0) {
    return false;
  }
  const ms::Node* First = Symbol.Name->Components->Nodes[0];
  if (First->kind() != ms::NodeKind::NamedIdentifier) return false;
  const auto* Named = static_cast<const ms::NamedIdentifierNode*>(First);
  const std::string_view Text(Named->Name.begin(), Named->Name.size());
  return !Text.empty() && Text[0] == '`' && Text.find("'::`") != std::string_view::npos;
}

// A function template's name ("??$name@args@scope@@signature") read as a class type's name,
// and its signature read after a plain name in its place. Newer compilers count the template
// among the names its signature may refer back to (older ones, and LLVM 14, do not), so the
// plain parse fails on their names; a class type's name counts it.
struct TFunctionTemplate {
  explicit TFunctionTemplate(TRenderBudget& Budget) : TypeParse(Budget), CheckParse(Budget) {}

  TBoundedMsDemangler TypeParse;
  TBoundedMsDemangler CheckParse;
  const ms::TagTypeNode* Type = nullptr;
  const ms::SymbolNode* Symbol = nullptr;

  bool Read(std::string_view Name) {
    if (Name.substr(0, 3) != "??$") return false;
    std::string TypeName = ".?AV";
    TypeName.append(Name.substr(1));
    std::size_t Used = 0;
    Type = TypeParse.ParseTypeName(TypeName, Used);
    if (Type == nullptr || Type->QualifiedName == nullptr) return false;
    const ms::NodeArrayNode* Parts = Type->QualifiedName->Components;
    // The check stands the template in with "X" and spells the scopes again: plain names only.
    std::string Check = "?X@";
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
    Symbol = CheckParse.ParseSymbol(Check, CheckUsed);
    return Symbol != nullptr && Symbol->kind() == ms::NodeKind::FunctionSymbol;
  }
};

class TUndecorator {
 public:
  std::optional<std::string> NameOnly(std::string_view Name, int Depth);
  std::optional<std::string> Full(std::string_view Name);

 private:
  std::optional<std::string> NameOnlyOfParse(std::string_view Name, int Depth);
  std::optional<std::string> FunctionTemplateName(std::string_view Name);
  bool WithLocalScopes(std::string& Text, std::string_view Name, int Depth);
  std::optional<std::string> LocalScopeDeclaration(std::string_view Name);

  TRenderBudget FBudget;
};

std::optional<std::string> TUndecorator::NameOnly(std::string_view Name, int Depth) {
  if (Depth > kMaxNesting) return std::nullopt;
  if (std::optional<std::string> Text = NameOnlyOfParse(Name, Depth)) return Text;
  const std::string Plain = WithoutHandleMarks(Name);
  if (Plain != Name) return NameOnlyOfParse(Plain, Depth);
  return std::nullopt;
}

std::optional<std::string> TUndecorator::NameOnlyOfParse(std::string_view Name, int Depth) {
  TBoundedMsDemangler Demangler(FBudget);
  std::size_t Used = 0;
  const ms::SymbolNode* Symbol = Demangler.ParseSymbol(Name, Used);
  // Bytes after the symbol are ignored, as the system does.
  if (Symbol == nullptr) return FunctionTemplateName(Name);
  std::optional<std::string> Text = PrintMsvcNameOnly(*Symbol, kTextLimit, Demangler);
  if (!Text || !WithLocalScopes(*Text, Name, Depth)) return std::nullopt;
  return Text;
}

std::optional<std::string> TUndecorator::FunctionTemplateName(std::string_view Name) {
  TFunctionTemplate Template(FBudget);
  if (!Template.Read(Name)) return std::nullopt;
  return PrintMsvcQualifiedName(*Template.Type->QualifiedName, kTextLimit, Template.TypeParse);
}

// LLVM writes the function a local static belongs to in full ("`int __cdecl f(void)'::`2'::x");
// the system writes its name only ("`f'::`2'::x").
bool TUndecorator::WithLocalScopes(std::string& Text, std::string_view Name, int Depth) {
  if (Text.empty() || Text[0] != '`') return true;
  // The end of the outermost part: the last "'::`N'".
  std::size_t End = std::string::npos;
  for (std::size_t At = Text.find("'::`"); At != std::string::npos;
       At = Text.find("'::`", At + 1)) {
    std::size_t I = At + 4;
    while (I < Text.size() && Text[I] >= '0' && Text[I] <= '9') ++I;
    if (I > At + 4 && I < Text.size() && Text[I] == '\'') End = At;
  }
  if (End == std::string::npos) return true;
  // A scope whose function could not be found in the name is not written half-read.
  const std::optional<std::string_view> Scope = LocalScopeSymbol(Name);
  if (!Scope) return false;
  std::optional<std::string> Inner = NameOnly(*Scope, Depth + 1);
  if (!Inner) return false;
  Text.replace(1, End - 1, *Inner);
  return Text.size() < kTextLimit;
}

// The declaration of the function a local static belongs to ("?x@?1??f@@YAXXZ@4HA"). Its
// back-references count the static's own name first, so it is read where the same count
// holds: as the symbol argument of a template named in its place (".?AV?$X@$1?f@@YAXXZ@@").
// The function's end is where the static's name ends, before its storage class digit. Scopes
// inside scopes, and statics whose own name is not a plain one, are not read.
std::optional<std::string> TUndecorator::LocalScopeDeclaration(std::string_view Name) {
  const std::optional<std::string_view> Scope = LocalScopeSymbol(Name);
  if (!Scope || Name.size() < 2 || Name[1] == '?' || Name[1] == '$') return std::nullopt;
  int Tried = 0;
  for (std::size_t End = Scope->find('@'); End != std::string_view::npos && Tried < kMaxScopeEnds;
       End = Scope->find('@', End + 1)) {
    if (End + 1 >= Scope->size() || (*Scope)[End + 1] < '0' || (*Scope)[End + 1] > '4') continue;
    ++Tried;
    std::string TypeName = ".?AV?$X@$1";
    TypeName.append(Scope->substr(0, End));
    TypeName += "@@";
    TBoundedMsDemangler Parse(FBudget);
    std::size_t Used = 0;
    const ms::TagTypeNode* Type = Parse.ParseTypeName(TypeName, Used);
    if (Type == nullptr || Used != TypeName.size() || Type->QualifiedName == nullptr) continue;
    const ms::NodeArrayNode* Parts = Type->QualifiedName->Components;
    if (Parts == nullptr || Parts->Count != 1) continue;
    const auto* Template = static_cast<const ms::IdentifierNode*>(Parts->Nodes[0]);
    const ms::NodeArrayNode* Arguments = Template->TemplateParams;
    if (Arguments == nullptr || Arguments->Count != 1 ||
        Arguments->Nodes[0]->kind() != ms::NodeKind::TemplateParameterReference) {
      continue;
    }
    const ms::SymbolNode* Function =
        static_cast<const ms::TemplateParameterReferenceNode*>(Arguments->Nodes[0])->Symbol;
    if (Function == nullptr || Function->kind() != ms::NodeKind::FunctionSymbol ||
        HasLocalScope(*Function)) {
      return std::nullopt;
    }
    return PrintMsvcDeclaration(*Function, {}, kTextLimit, Parse);
  }
  return std::nullopt;
}

// The whole declaration. Bytes after the symbol are ignored, as for the name only; C++/CX
// handles are not read (the system's undecorator writes no sound text for them).
std::optional<std::string> TUndecorator::Full(std::string_view Name) {
  TBoundedMsDemangler Demangler(FBudget);
  std::size_t Used = 0;
  const ms::SymbolNode* Symbol = Demangler.ParseSymbol(Name, Used);
  if (Symbol == nullptr) {
    TFunctionTemplate Template(FBudget);
    if (!Template.Read(Name)) return std::nullopt;
    TMsvcDeclarationParts Parts;
    Parts.Name = Template.Type->QualifiedName;
    return PrintMsvcDeclaration(*Template.Symbol, Parts, kTextLimit, Template.CheckParse);
  }
  TMsvcDeclarationParts Parts;
  if (HasLocalScope(*Symbol)) {
    Parts.LocalScope = LocalScopeDeclaration(Name);
    if (!Parts.LocalScope) return std::nullopt;
  }
  TDataPointerType Data(FBudget);
  if (Symbol->kind() == ms::NodeKind::VariableSymbol) {
    const ms::TypeNode* Type = static_cast<const ms::VariableSymbolNode*>(Symbol)->Type;
    if (Type != nullptr && Type->kind() == ms::NodeKind::PointerType &&
        static_cast<const ms::PointerTypeNode*>(Type)->ClassParent == nullptr &&
        Data.Read(Name.substr(0, Used))) {
      Parts.DataType = Data.Type();
      Parts.DataStorage = Data.Storage();
    }
  }
  return PrintMsvcDeclaration(*Symbol, Parts, kTextLimit, Demangler);
}

std::optional<std::string> Undecorate(const std::string& Name, std::uint32_t Flags) {
  const std::string_view Text(Name.c_str());  // the name ends at its first zero
  if (Text.empty() || Text[0] != '?' || Text.size() > kMaxNameLength) return std::nullopt;
  TUndecorator Undecorator;
  if ((Flags & kUndnameNameOnly) == 0) return Undecorator.Full(Text);
  return Undecorator.NameOnly(Text, 0);
}

template <typename TChar>
std::uint32_t CopyOut(const std::basic_string<TChar>& Text, TChar* Out, std::uint32_t Length) {
  // A text that does not fit with its terminating zero is a failure, never a cut name.
  if (Text.size() + 1 > Length) return 0;
  std::memcpy(Out, Text.data(), Text.size() * sizeof(TChar));
  Out[Text.size()] = 0;
  return static_cast<std::uint32_t>(Text.size());
}

std::uint32_t UnDecorateSymbolNameW(const char16_t* Name, char16_t* Out, std::uint32_t Length,
                                    std::uint32_t Flags) {
  const std::u16string Wide(Name);
  const std::optional<std::string> Text = Undecorate(Utf16ToUtf8(Wide), Flags);
  return Text ? CopyOut(Utf8ToUtf16(*Text), Out, Length) : 0;
}

std::uint32_t UnDecorateSymbolNameA(const char* Name, char* Out, std::uint32_t Length,
                                    std::uint32_t Flags) {
  const std::optional<std::string> Text = Undecorate(Utf16ToUtf8(AnsiBytesToText(Name)), Flags);
  return Text ? CopyOut(TextToAnsiBytes(Utf8ToUtf16(*Text)), Out, Length) : 0;
}

int ModuleTag = 0;

}  // namespace

TModuleHandle ObtainUndecoratorModule() { return &ModuleTag; }

void* LookupUndecoratorEntry(TModuleHandle Module, const char* EntryName) {
  if (Module != &ModuleTag) return nullptr;
  if (std::strcmp(EntryName, "UnDecorateSymbolNameW") == 0) {
    return reinterpret_cast<void*>(&UnDecorateSymbolNameW);
  }
  if (std::strcmp(EntryName, "UnDecorateSymbolName") == 0) {
    return reinterpret_cast<void*>(&UnDecorateSymbolNameA);
  }
  return nullptr;
}

}  // namespace lintwell::platform
