// Stands in for the system undecorator with LLVM's Microsoft demangler, rendering what the
// system's name-only form gives: the qualified name, template arguments joined by "," and
// closing brackets kept apart ("> >").
#include "platform/Undecorator.h"

#include <llvm/Demangle/MicrosoftDemangle.h>
#include <llvm/Demangle/MicrosoftDemangleNodes.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AnsiCodePage.h"
#include "platform/Utf8.h"

namespace lintwell::platform {

namespace {

namespace ms = llvm::ms_demangle;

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

std::optional<std::string> Undecorate(const char* Name, std::uint32_t Flags) {
  ms::Demangler Demangler;
  llvm::itanium_demangle::StringView Rest(Name);
  const ms::SymbolNode* Symbol = Demangler.parse(Rest);
  // Trailing bytes the parse did not take mean the name is not one symbol: leave it alone.
  if (Demangler.Error || Symbol == nullptr || !Rest.empty()) return std::nullopt;
  if ((Flags & kUndnameNameOnly) == 0) return SystemTemplateSpelling(Symbol->toString());
  if (Symbol->kind() == ms::NodeKind::EncodedStringLiteral) return std::string("`string'");
  if (Symbol->Name == nullptr) return std::nullopt;
  std::string Text = Symbol->Name->toString(ms::OF_NoTagSpecifier);
  // RTTI descriptors render unlike the system's form; report them as not undecorated.
  if (Text.empty() || Text.find("`RTTI") != std::string::npos) return std::nullopt;
  return SystemTemplateSpelling(Text);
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
  const std::optional<std::string> Text = Undecorate(Utf16ToUtf8(Wide).c_str(), Flags);
  return Text ? CopyOut(Utf8ToUtf16(*Text), Out, Length) : 0;
}

std::uint32_t UnDecorateSymbolNameA(const char* Name, char* Out, std::uint32_t Length,
                                    std::uint32_t Flags) {
  const std::optional<std::string> Text =
      Undecorate(Utf16ToUtf8(AnsiBytesToText(Name)).c_str(), Flags);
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
