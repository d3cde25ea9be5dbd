// Stands in for the system undecorator with LLVM's Microsoft demangler, its work bounded
// (BoundedDemangler.h), and printers of ours for the name-only form and the whole declaration
// the system writes (NamePrinter.h, DeclarationPrinter.h).
#include "platform/Undecorator.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "names/microsoft/AsciiName.h"
#include "names/microsoft/BoundedDemangler.h"
#include "names/microsoft/DataPointerType.h"
#include "names/microsoft/DeclarationPrinter.h"
#include "names/microsoft/DirectNameOnly.h"
#include "names/microsoft/FunctionTemplate.h"
#include "names/microsoft/LocalScope.h"
#include "names/microsoft/NamePrinter.h"
#include "names/microsoft/TemplateSymbol.h"
#include "platform/AnsiCodePage.h"
#include "platform/AsciiUnits.h"
#include "platform/Utf8.h"

namespace lintwell::names::microsoft {

namespace {

namespace ms = llvm::ms_demangle;
using platform::AnsiBytesToText;
using platform::kUndnameNameOnly;
using platform::TextToAnsiBytes;
using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// Symbols inside symbols (the function a local static belongs to) nest at most this deep.
constexpr int kMaxNesting = 4;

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

// One name read into a buffer of Limit characters: a text that does not fit with its
// terminating zero is a failure.
class TUndecorator {
 public:
  explicit TUndecorator(std::size_t Limit) : FLimit(Limit) {}
  std::optional<std::string> NameOnly(std::string_view Name, int Depth);
  std::optional<std::string> Full(std::string_view Name);

 private:
  std::optional<std::string> NameOnlyOfParse(std::string_view Name, int Depth);
  std::optional<std::string> FunctionTemplateName(std::string_view Name);
  bool WithLocalScopes(std::string& Text, std::string_view Name, int Depth);
  std::optional<std::string> LocalScopeDeclaration(std::string_view Name);

  std::size_t FLimit;
  TRenderBudget FBudget;
};

std::optional<std::string> TUndecorator::NameOnly(std::string_view Name, int Depth) {
  if (Depth > kMaxNesting) return std::nullopt;
  if (Name.starts_with("?$"))
    return TemplateSymbolText(Name, TTextStyle::NameOnly, FLimit, FBudget);
  if (std::optional<std::string> Text = NameOnlyOfParse(Name, Depth)) return Text;
  const std::string Plain = WithoutHandleMarks(Name);
  if (Plain != Name) return NameOnlyOfParse(Plain, Depth);
  return std::nullopt;
}

std::optional<std::string> TUndecorator::NameOnlyOfParse(std::string_view Name, int Depth) {
  TBoundedDemangler Demangler(FBudget);
  std::size_t Used = 0;
  const ms::SymbolNode* Symbol = Demangler.ParseSymbol(Name, Used);
  // Bytes after the symbol are ignored, as the system does.
  if (Symbol == nullptr) return FunctionTemplateName(Name);
  std::optional<std::string> Text = PrintNameOnly(*Symbol, FLimit, Demangler);
  if (!Text || !WithLocalScopes(*Text, Name, Depth)) return std::nullopt;
  return Text;
}

std::optional<std::string> TUndecorator::FunctionTemplateName(std::string_view Name) {
  TFunctionTemplate Template(FBudget);
  if (!Template.Read(Name)) return std::nullopt;
  return PrintQualifiedName(*Template.Name(), FLimit, Template.Parse());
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
  return Text.size() < FLimit;
}

// An extern "C" function decorated without its signature ("?f@@9"), as the name of a local
// static's scope: the system writes its name alone ("int `f'::`2'::x", and "f" for the function).
bool IsUnsignedExternC(const ms::SymbolNode& Symbol) {
  if (Symbol.kind() != ms::NodeKind::FunctionSymbol) return false;
  const ms::FunctionSignatureNode* Signature =
      static_cast<const ms::FunctionSymbolNode&>(Symbol).Signature;
  // A vcall thunk is decorated without a parameter list too, but is not extern "C".
  const auto Wanted = static_cast<ms::FuncClass>(ms::FC_ExternC | ms::FC_NoParameterList);
  return Signature != nullptr && (Signature->FunctionClass & Wanted) == Wanted;
}

// The declaration of the function a local static belongs to, read in its place
// (LocalScope.h). Scopes inside scopes are not read.
std::optional<std::string> TUndecorator::LocalScopeDeclaration(std::string_view Name) {
  TLocalScopeFunction Scope(FBudget);
  if (!Scope.Read(Name) || HasLocalScope(*Scope.Function())) return std::nullopt;
  if (IsUnsignedExternC(*Scope.Function()) && Scope.Function()->Name != nullptr) {
    return PrintQualifiedName(*Scope.Function()->Name, FLimit, Scope.Parse());
  }
  return PrintDeclaration(*Scope.Function(), {}, FLimit, Scope.Parse());
}

// The whole declaration. Bytes after the symbol are ignored, as for the name only; C++/CX
// handles are not read (the system's undecorator writes no sound text for them).
std::optional<std::string> TUndecorator::Full(std::string_view Name) {
  if (Name.starts_with("?$")) {
    return TemplateSymbolText(Name, TTextStyle::Declaration, FLimit, FBudget);
  }
  TBoundedDemangler Demangler(FBudget);
  std::size_t Used = 0;
  const ms::SymbolNode* Symbol = Demangler.ParseSymbol(Name, Used);
  if (Symbol == nullptr) {
    TFunctionTemplate Template(FBudget);
    if (!Template.Read(Name)) return std::nullopt;
    TDeclarationParts Parts;
    Parts.Name = Template.Name();
    return PrintDeclaration(*Template.Signature(), Parts, FLimit, Template.Parse());
  }
  if (IsUnsignedExternC(*Symbol) && Symbol->Name != nullptr) {
    return PrintQualifiedName(*Symbol->Name, FLimit, Demangler);
  }
  TDeclarationParts Parts;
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
  return PrintDeclaration(*Symbol, Parts, FLimit, Demangler);
}

// Name is the name up to its first zero; one longer than kMaxNameLength is not read.
std::optional<std::string> Undecorate(std::string_view Text, std::uint32_t Flags,
                                      std::uint32_t Length) {
  if (Text.empty() || Text[0] != '?' || Text.size() > kMaxNameLength) return std::nullopt;
  TUndecorator Undecorator(Length);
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

// Text widened into Out: an ASCII text (as every name the compiler writes reads) unit by unit
// without a copy in between, which is what its UTF-16 form holds.
std::uint32_t CopyOutWide(const std::string& Text, char16_t* Out, std::uint32_t Length) {
  const bool Ascii = std::all_of(Text.begin(), Text.end(),
                                 [](char C) { return static_cast<unsigned char>(C) < 0x80; });
  if (!Ascii) return CopyOut(Utf8ToUtf16(Text), Out, Length);
  if (Text.size() + 1 > Length) return 0;
  std::copy(Text.begin(), Text.end(), Out);
  Out[Text.size()] = 0;
  return static_cast<std::uint32_t>(Text.size());
}

// The name as UTF-8: an ASCII name (every name the compiler writes) narrowed into Ascii's
// buffer (AsciiName.h), any other one encoded into Encoded.
std::string_view NameBytes(std::u16string_view Name, TAsciiName& Ascii, std::string& Encoded) {
  if (const std::optional<std::string_view> Narrow = Ascii.Narrow(Name)) return *Narrow;
  Encoded = Utf16ToUtf8(Name);
  return Encoded;
}

std::uint32_t UnDecorateSymbolNameW(const char16_t* Name, char16_t* Out, std::uint32_t Length,
                                    std::uint32_t Flags) {
  TAsciiName Ascii;
  std::string Encoded;
  const std::optional<std::string> Text =
      Undecorate(NameBytes(std::u16string_view(Name), Ascii, Encoded), Flags, Length);
  return Text ? CopyOutWide(*Text, Out, Length) : 0;
}

std::uint32_t UnDecorateSymbolNameA(const char* Name, char* Out, std::uint32_t Length,
                                    std::uint32_t Flags) {
  const std::string Bytes = Utf16ToUtf8(AnsiBytesToText(Name));
  const std::optional<std::string> Text =
      Undecorate(std::string_view(Bytes.c_str()), Flags, Length);
  return Text ? CopyOut(TextToAnsiBytes(Utf8ToUtf16(*Text)), Out, Length) : 0;
}

int ModuleTag = 0;

}  // namespace

std::optional<bool> UndecorateAsciiNameOnly(std::u16string_view Name, std::u16string& Text) {
  // The binding's buffer for the name-only form (names/Microsoft.cpp).
  constexpr std::size_t kLength = 512;
  TAsciiName Ascii;
  std::optional<std::string_view> Bytes = Ascii.Narrow(Name);
  if (!Bytes) return std::nullopt;
  // Read up to the first zero, as the binding's terminated copy is (a zero unit narrows to a
  // zero byte).
  Bytes = Bytes->substr(0, Bytes->find('\0'));
  Text.clear();
  const std::optional<std::string> Read = Undecorate(*Bytes, kUndnameNameOnly, kLength);
  if (!Read || Read->size() + 1 >= kLength) return false;
  if (*Read == "long") {
    Text = Name;
    return true;
  }
  // The text widened as the binding's copy widens it: only an ASCII text without zeros (the
  // binding would cut it at the first) is answered here.
  Text.resize(Read->size());
  if (!platform::WidenAsciiBytes(Read->data(), Read->size(), Text.data()) ||
      Read->find('\0') != std::string::npos) {
    Text.clear();
    return std::nullopt;
  }
  return true;
}

}  // namespace lintwell::names::microsoft

// The system undecorator's interface (platform/Undecorator.h), answered by the printer above:
// POSIX builds link this where Windows binds imagehlp.dll.
namespace lintwell::platform {

TModuleHandle ObtainUndecoratorModule() { return &names::microsoft::ModuleTag; }

void* LookupUndecoratorEntry(TModuleHandle Module, const char* EntryName) {
  if (Module != &names::microsoft::ModuleTag) return nullptr;
  if (std::strcmp(EntryName, "UnDecorateSymbolNameW") == 0) {
    return reinterpret_cast<void*>(&names::microsoft::UnDecorateSymbolNameW);
  }
  if (std::strcmp(EntryName, "UnDecorateSymbolName") == 0) {
    return reinterpret_cast<void*>(&names::microsoft::UnDecorateSymbolNameA);
  }
  return nullptr;
}

}  // namespace lintwell::platform
