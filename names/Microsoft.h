#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Undecorator.h"

namespace lintwell::names {

// Binds the platform undecorator's two entries by name on first use and keeps them: a module
// that cannot be obtained leaves the binding unresolved (the next call tries again); an entry
// whose lookup failed is never looked up again.
class TUndecoratorBinding {
 public:
  using TObtainModule = platform::TModuleHandle (*)();
  using TLookupEntry = void* (*)(platform::TModuleHandle, const char*);

  TUndecoratorBinding(TObtainModule Obtain, TLookupEntry Lookup)
      : FObtain(Obtain), FLookup(Lookup) {}

  // Undecorates Name with the wide entry, or the 8-bit entry when there is no wide one. False,
  // with Text empty, when no entry is bound or the undecorator refuses the name or its text
  // fills the whole buffer (it may have been cut). A text of exactly "long" gives Name itself.
  // The buffer holds 512 characters for the name-only form (kUndnameNameOnly) and 64 Ki for
  // a whole declaration.
  bool Undecorate(std::u16string_view Name, std::u16string& Text, std::uint32_t Flags);

  // The same with a buffer of Length characters.
  bool UndecorateWithin(std::u16string_view Name, std::u16string& Text, std::uint32_t Flags,
                        std::uint32_t Length);

 private:
  struct TEntries {
    platform::TUnDecorateSymbolNameW Wide;
    platform::TUnDecorateSymbolNameA Ansi;
  };
  TEntries Entries();
  void BindIfNeeded();
  static bool Call(const TEntries& Bound, std::u16string_view Name, std::u16string& Text,
                   std::uint32_t Flags, std::uint32_t Length);

  TObtainModule FObtain;
  TLookupEntry FLookup;
  std::mutex FLock;
  platform::TUnDecorateSymbolNameW FWide = nullptr;
  bool FWideFailed = false;
  platform::TUnDecorateSymbolNameA FAnsi = nullptr;
  bool FAnsiFailed = false;
};

// The process-wide binding over the platform undecorator.
bool UndecorateMicrosoftSymbol(std::u16string_view Name, std::u16string& Text, std::uint32_t Flags);

}  // namespace lintwell::names
