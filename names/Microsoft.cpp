#include "names/Microsoft.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/AnsiCodePage.h"

#if !defined(_WIN32)
#include "names/microsoft/DirectNameOnly.h"
#endif

namespace lintwell::names {

namespace {

// The name-only form is shown in a listing line, whose buffer holds 512 characters; a whole
// declaration (a signature) may be far longer ("std::pair<std::string,std::string>"'s
// constructors) and gets a buffer of its own.
constexpr std::uint32_t kNameOnlyLength = 512;
constexpr std::uint32_t kDeclarationLength = 64 * 1024;

// Name with a terminating zero, as the undecorator reads it. A name shorter than kShortName units
// (every real one) is copied into the object itself, a longer one into a string: either way
// the undecorator sees the same units followed by a zero, and a short name costs no allocation.
class TTerminatedName {
 public:
  static constexpr std::size_t kShortName = 1024;

  explicit TTerminatedName(std::u16string_view Name) {
    if (Name.size() < kShortName) {
      std::copy(Name.begin(), Name.end(), FShort.begin());
      FShort[Name.size()] = u'\0';
      FText = FShort.data();
    } else {
      FLong.assign(Name);
      FText = FLong.c_str();
    }
  }
  const char16_t* c_str() const { return FText; }

 private:
  std::array<char16_t, kShortName> FShort;
  std::u16string FLong;
  const char16_t* FText;
};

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

TUndecoratorBinding::TEntries TUndecoratorBinding::Entries() {
  const std::lock_guard<std::mutex> Guard(FLock);
  BindIfNeeded();
  return {FWide, FAnsi};
}

bool TUndecoratorBinding::Undecorate(std::u16string_view Name, std::u16string& Text,
                                     std::uint32_t Flags) {
  const TEntries Bound = Entries();
  if ((Flags & platform::kUndnameNameOnly) != 0) {
    return Call(Bound, Name, Text, Flags, kNameOnlyLength);
  }
  // Most declarations fit the small buffer, and a text that fits one buffer is the same in a
  // larger one: only a name refused there, or one whose text fills it, is read again with the
  // large buffer, which is not cleared for every name.
  return Call(Bound, Name, Text, Flags, kNameOnlyLength) ||
         Call(Bound, Name, Text, Flags, kDeclarationLength);
}

bool TUndecoratorBinding::UndecorateWithin(std::u16string_view Name, std::u16string& Text,
                                           std::uint32_t Flags, std::uint32_t Length) {
  return Call(Entries(), Name, Text, Flags, Length);
}

bool TUndecoratorBinding::Call(const TEntries& Bound, std::u16string_view Name,
                               std::u16string& Text, std::uint32_t Flags, std::uint32_t Length) {
  Text.clear();
  const platform::TUnDecorateSymbolNameW Wide = Bound.Wide;
  const platform::TUnDecorateSymbolNameA Ansi = Bound.Ansi;
  bool Result = false;
  if (Wide != nullptr) {
    // The name-only form's buffer, the one asked for most, is on the stack.
    std::array<char16_t, kNameOnlyLength> Small{};
    std::u16string Large;
    char16_t* Buffer = Small.data();
    if (Length > Small.size()) {
      Large.assign(Length, u'\0');
      Buffer = Large.data();
    }
    const TTerminatedName Terminated(Name);
    if (Wide(Terminated.c_str(), Buffer, Length, Flags) != 0) {
      const std::u16string_view Chars(Buffer, Length);
      Text = Chars.substr(0, Chars.find(u'\0'));
      Result = true;
    }
  } else if (Ansi != nullptr) {
    std::string Buffer(Length, '\0');
    const std::string Terminated = platform::TextToAnsiBytes(Name);
    if (Ansi(Terminated.c_str(), Buffer.data(), Length, Flags) != 0) {
      Text = platform::AnsiBytesToText(std::string_view(Buffer).substr(0, Buffer.find('\0')));
      Result = true;
    }
  }
  // A text that fills the buffer to its last character may have been cut: keep the name.
  if (Result && Text.size() >= Length - 1) {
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
#if !defined(_WIN32)
  // The binding's entries are the stand-in undecorator's own here: the form a listing shows
  // is read from it directly (DirectNameOnly.h).
  if (Flags == platform::kUndnameNameOnly) {
    if (const std::optional<bool> Read = microsoft::UndecorateAsciiNameOnly(Name, Text)) {
      return *Read;
    }
  }
#endif
  static TUndecoratorBinding Binding(&platform::ObtainUndecoratorModule,
                                     &platform::LookupUndecoratorEntry);
  return Binding.Undecorate(Name, Text, Flags);
}

}  // namespace lintwell::names
