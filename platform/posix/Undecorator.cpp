// Stands in for the system undecorator with LLVM's Microsoft demangler, its work bounded
// (BoundedMsDemangle.h), and a printer of ours for the name-only form the system writes
// (MsvcNamePrinter.h).
#include "platform/Undecorator.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AnsiCodePage.h"
#include "platform/Utf8.h"
#include "platform/posix/BoundedMsDemangle.h"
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

// Rewrites LLVM's template spelling into the system's: ", " becomes "," and ">>" becomes
// "> >", except inside an operator's own name (operator>>, operator->).
std::string SystemTemplateSpelling(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + 8);
  constexpr std::string_view kOperator = "operator";
  std::size_t I = 0;
  while (I < Text.size()) {
    const bool WordStart =
        I == 0 || !(std::isalnum(static_cast<unsigned char>(Text[I - 1])) || Text[I - 1] == '_');
    if (WordStart && Text.substr(I, kOperator.size()) == kOperator) {
      Out += kOperator;
      I += kOperator.size();
      while (I < Text.size() && std::string_view("<>=-*").find(Text[I]) != std::string_view::npos) {
        Out += Text[I++];
      }
      continue;
    }
    if (Text.substr(I, 2) == ", ") {
      Out += ',';
      I += 2;
      continue;
    }
    Out += Text[I];
    if (Text[I] == '>' && I + 1 < Text.size() && Text[I + 1] == '>') Out += ' ';
    ++I;
  }
  return Out;
}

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

class TUndecorator {
 public:
  std::optional<std::string> NameOnly(std::string_view Name, int Depth);
  std::optional<std::string> Full(std::string_view Name);

 private:
  std::optional<std::string> NameOnlyOfParse(std::string_view Name, int Depth);
  std::optional<std::string> FunctionTemplateName(std::string_view Name);
  bool WithLocalScopes(std::string& Text, std::string_view Name, int Depth);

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

// A function template's name ("??$name@args@scope@@signature"). Newer compilers count the
// template among the names its signature may refer back to (older ones, and LLVM 14, do not),
// so the plain parse fails on their names. The name is read as a class type's name instead
// (which counts it), and the signature is checked after a plain name in its place.
std::optional<std::string> TUndecorator::FunctionTemplateName(std::string_view Name) {
  if (Name.substr(0, 3) != "??$") return std::nullopt;
  std::string TypeName = ".?AV";
  TypeName.append(Name.substr(1));
  TBoundedMsDemangler TypeParse(FBudget);
  std::size_t Used = 0;
  const ms::TagTypeNode* Type = TypeParse.ParseTypeName(TypeName, Used);
  if (Type == nullptr || Type->QualifiedName == nullptr) return std::nullopt;
  const ms::NodeArrayNode* Parts = Type->QualifiedName->Components;
  // The check stands the template in with "X" and spells the scopes again: plain names only.
  std::string Check = "?X@";
  for (std::size_t I = Parts->Count - 1; I-- > 0;) {
    const ms::Node* Part = Parts->Nodes[I];
    if (Part->kind() != ms::NodeKind::NamedIdentifier) return std::nullopt;
    const auto* Named = static_cast<const ms::NamedIdentifierNode*>(Part);
    const std::string_view Text(Named->Name.begin(), Named->Name.size());
    if (Named->TemplateParams != nullptr || Text.empty() ||
        Text.find_first_of("`'?@<> ") != std::string_view::npos) {
      return std::nullopt;
    }
    Check.append(Text);
    Check += '@';
  }
  Check += '@';
  Check.append(TypeName.substr(Used));
  TBoundedMsDemangler CheckParse(FBudget);
  std::size_t CheckUsed = 0;
  const ms::SymbolNode* Symbol = CheckParse.ParseSymbol(Check, CheckUsed);
  if (Symbol == nullptr || Symbol->kind() != ms::NodeKind::FunctionSymbol) return std::nullopt;
  return PrintMsvcQualifiedName(*Type->QualifiedName, kTextLimit, TypeParse);
}

// LLVM writes the function a local static belongs to in full ("`int __cdecl f(void)'::`2'::x");
// the system writes its name only ("`f'::`2'::x"). That function is the symbol after the
// first "@?N?" (N a number) of the name.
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
    if (Name.substr(I, 2) != "??") continue;
    std::optional<std::string> Inner = NameOnly(Name.substr(I + 1), Depth + 1);
    if (!Inner) return false;
    Text.replace(1, End - 1, *Inner);
    return Text.size() < kTextLimit;
  }
  // A scope whose function could not be found in the name is not written half-read.
  return false;
}

std::optional<std::string> TUndecorator::Full(std::string_view Name) {
  TBoundedMsDemangler Demangler(FBudget);
  std::size_t Used = 0;
  const ms::SymbolNode* Symbol = Demangler.ParseSymbol(Name, Used);
  std::string Text;
  if (Symbol == nullptr || Used != Name.size() ||
      !Demangler.Render(*Symbol, ms::OF_Default, Text)) {
    return std::nullopt;
  }
  return SystemTemplateSpelling(Text);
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
