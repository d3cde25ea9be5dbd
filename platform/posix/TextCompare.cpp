#include "platform/TextCompare.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstring>
#include <memory>

namespace lintwell::platform {

namespace {

// One collator per process, made on first use. Secondary strength ignores case but keeps
// accents apart. The POSIX locale's collator does not ignore case, so the root one stands in.
const icu::Collator& UserCollator() {
  static const std::unique_ptr<icu::Collator> Instance = [] {
    icu::Locale Locale = icu::Locale::getDefault();
    if (std::strcmp(Locale.getName(), "en_US_POSIX") == 0) {
      Locale = icu::Locale::getRoot();
    }
    UErrorCode Status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> Made(icu::Collator::createInstance(Locale, Status));
    if (U_FAILURE(Status) || !Made) {
      Status = U_ZERO_ERROR;
      Made.reset(icu::Collator::createInstance(icu::Locale::getRoot(), Status));
    }
    Made->setStrength(icu::Collator::SECONDARY);
    return Made;
  }();
  return *Instance;
}

template <typename Mapping>
std::u16string MapEachCodePoint(std::u16string_view Text, Mapping Map) {
  std::u16string Out(Text);
  std::size_t I = 0;
  while (I < Out.size()) {
    const std::size_t Start = I;
    UChar32 C = 0;
    U16_NEXT(Out.data(), I, Out.size(), C);
    const UChar32 Mapped = Map(C);
    // Keep the length: a mapping that would need another number of code units is not applied.
    if (U16_LENGTH(Mapped) == static_cast<int>(I - Start) && Mapped != C) {
      std::size_t J = Start;
      U16_APPEND_UNSAFE(Out.data(), J, Mapped);
    }
  }
  return Out;
}

}  // namespace

int CompareTextIgnoreCase(std::u16string_view A, std::u16string_view B) {
  // ICU takes no null pointer, even for an empty text.
  const char16_t* PA = A.empty() ? u"" : A.data();
  const char16_t* PB = B.empty() ? u"" : B.data();
  UErrorCode Status = U_ZERO_ERROR;
  const UCollationResult Result = UserCollator().compare(
      PA, static_cast<std::int32_t>(A.size()), PB, static_cast<std::int32_t>(B.size()), Status);
  return static_cast<int>(Result);
}

std::string CollationKey(std::u16string_view Text) {
  const char16_t* P = Text.empty() ? u"" : Text.data();
  const auto Length = static_cast<std::int32_t>(Text.size());
  std::string Key(Text.size() * 2 + 16, '\0');
  for (;;) {
    const std::int32_t Needed =
        UserCollator().getSortKey(P, Length, reinterpret_cast<std::uint8_t*>(Key.data()),
                                  static_cast<std::int32_t>(Key.size()));
    if (Needed <= static_cast<std::int32_t>(Key.size())) {
      // The key ends with a zero byte that is not part of the order.
      Key.resize(Needed > 0 ? static_cast<std::size_t>(Needed - 1) : 0);
      return Key;
    }
    Key.resize(static_cast<std::size_t>(Needed));
  }
}

std::u16string LowerCaseText(std::u16string_view Text) {
  return MapEachCodePoint(Text, [](UChar32 C) { return u_tolower(C); });
}

char16_t LowerCaseChar(char16_t C) {
  if (U16_IS_SURROGATE(C)) return C;
  const UChar32 Mapped = u_tolower(C);
  return Mapped <= 0xFFFF ? static_cast<char16_t>(Mapped) : C;
}

std::u16string UpperCaseText(std::u16string_view Text) {
  return MapEachCodePoint(Text, [](UChar32 C) { return u_toupper(C); });
}

}  // namespace lintwell::platform
