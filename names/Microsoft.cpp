#include "names/Microsoft.h"

#include <array>

#include "platform/AnsiCodePage.h"

namespace lintwell::names {

namespace {

constexpr std::uint32_t kBufferLength = 512;

}  // namespace

void TUndecoratorBinding::BindIfNeeded() {
  const bool AnsiOpen = FAnsi == nullptr && !FAnsiFailed;
  const bool WideOpen = FWide == nullptr && !FWideFailed;
  if (!AnsiOpen && !WideOpen) return;
  const platform::TModuleHandle Module = FObtain();
  if (Module == nullptr) return;
  FAnsi =
      reinterpret_cast<platform::TUnDecorateSymbolNameA>(FLookup(Module, "UnDecorateSymbolName"));
  FAnsiFailed = FAnsi == nullptr;
  FWide =
      reinterpret_cast<platform::TUnDecorateSymbolNameW>(FLookup(Module, "UnDecorateSymbolNameW"));
  FWideFailed = FWide == nullptr;
}

bool TUndecoratorBinding::Undecorate(std::u16string_view Name, std::u16string& Text,
                                     std::uint32_t Flags) {
  Text.clear();
  platform::TUnDecorateSymbolNameW Wide = nullptr;
  platform::TUnDecorateSymbolNameA Ansi = nullptr;
  {
    const std::lock_guard<std::mutex> Guard(FLock);
    BindIfNeeded();
    Wide = FWide;
    Ansi = FAnsi;
  }
  bool Result = false;
  if (Wide != nullptr) {
    std::array<char16_t, kBufferLength> Buffer{};
    const std::u16string Terminated(Name);
    if (Wide(Terminated.c_str(), Buffer.data(), kBufferLength, Flags) != 0) {
      const std::u16string_view Chars(Buffer.data(), kBufferLength);
      Text = Chars.substr(0, Chars.find(u'\0'));
      Result = true;
    }
  } else if (Ansi != nullptr) {
    std::array<char, kBufferLength> Buffer{};
    const std::string Terminated = platform::TextToAnsiBytes(Name);
    if (Ansi(Terminated.c_str(), Buffer.data(), kBufferLength, Flags) != 0) {
      const std::string_view Bytes(Buffer.data(), kBufferLength);
      Text = platform::AnsiBytesToText(Bytes.substr(0, Bytes.find('\0')));
      Result = true;
    }
  }
  // A text that fills the buffer to its last character may have been cut: keep the name.
  if (Result && Text.size() >= kBufferLength - 1) {
    Text.clear();
    Result = false;
  }
  if (Result && Text == u"long") {
    Text = Name;
  }
  return Result;
}

bool UndecorateMicrosoftSymbol(std::u16string_view Name, std::u16string& Text,
                               std::uint32_t Flags) {
  static TUndecoratorBinding Binding(&platform::ObtainUndecoratorModule,
                                     &platform::LookupUndecoratorEntry);
  return Binding.Undecorate(Name, Text, Flags);
}

}  // namespace lintwell::names
