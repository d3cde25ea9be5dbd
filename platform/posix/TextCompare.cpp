#include "platform/TextCompare.h"

#include "platform/KeySort.h"
#include "platform/NameHashTable.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace lintwell::platform {

namespace {

// One collator per process, made on first use. Secondary strength ignores case but keeps
// accents apart. The POSIX locale's collator does not ignore case, so the root one stands in.
const icu::Collator& UserCollator() {
  static const std::unique_ptr<icu::Collator> Instance = [] {
    // Referred to, not copied: a copy made without memory leaves a locale ICU cannot read.
    const icu::Locale& Default = icu::Locale::getDefault();
    if (Default.isBogus()) throw std::bad_alloc();
    const icu::Locale& Locale =
        std::strcmp(Default.getName(), "en_US_POSIX") == 0 ? icu::Locale::getRoot() : Default;
    UErrorCode Status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> Made(icu::Collator::createInstance(Locale, Status));
    if (U_FAILURE(Status) || !Made) {
      Status = U_ZERO_ERROR;
      Made.reset(icu::Collator::createInstance(icu::Locale::getRoot(), Status));
    }
    // The root order's data is always there: no collator at all means no memory for one.
    if (!Made) throw std::bad_alloc();
    Made->setStrength(icu::Collator::SECONDARY);
    return Made;
  }();
  return *Instance;
}

// The collator's order of the ASCII characters, as one rank per character (0: ignored), when
// its rules treat ASCII text character by character (no tailoring touches ASCII, as in the root
// order and most locales): then comparing rank strings orders ASCII texts as the collator does.
using TAsciiRanks = std::array<std::uint8_t, 128>;

const std::optional<TAsciiRanks>& AsciiRanks() {
  static const std::optional<TAsciiRanks> Ranks = []() -> std::optional<TAsciiRanks> {
    UErrorCode Status = U_ZERO_ERROR;
    const std::unique_ptr<icu::UnicodeSet> Tailored(UserCollator().getTailoredSet(Status));
    if (U_FAILURE(Status) || !Tailored) return std::nullopt;
    for (int I = 0; I < Tailored->getRangeCount(); ++I) {
      if (Tailored->getRangeStart(I) < 0x80) return std::nullopt;
    }
    icu::UnicodeSetIterator Strings(*Tailored);
    while (Strings.next()) {
      if (Strings.isString() && !Strings.getString().isEmpty() && Strings.getString()[0] < 0x80) {
        return std::nullopt;
      }
    }
    std::array<char16_t, 128> Chars{};
    std::iota(Chars.begin(), Chars.end(), char16_t{0});
    auto Compare = [](char16_t A, char16_t B) {
      return CompareTextIgnoreCase(std::u16string_view(&A, 1), std::u16string_view(&B, 1));
    };
    std::stable_sort(Chars.begin(), Chars.end(),
                     [&](char16_t A, char16_t B) { return Compare(A, B) < 0; });
    TAsciiRanks Ranks{};
    std::uint8_t Rank = 0;
    for (std::size_t I = 0; I < Chars.size(); ++I) {
      if (CompareTextIgnoreCase(std::u16string_view(&Chars[I], 1), u"") == 0) continue;
      if (Rank == 0 || Compare(Chars[I - 1], Chars[I]) != 0) ++Rank;
      Ranks[Chars[I]] = Rank;
    }
    return Ranks;
  }();
  return Ranks;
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

namespace {

// A key whose byte order (memcmp, shorter first on a common prefix) is the order of
// CompareTextIgnoreCase: equal keys exactly for texts that compare equal.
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

}  // namespace

namespace {

constexpr std::size_t kNoQuickKey = ~std::size_t{0};

// Writes Text's quick key at Out, which has room for one byte per character: the rank of each
// character that the order does not ignore. Gives the key's length, or kNoQuickKey when the
// text is not ASCII or the order has no ranks (the collator's own key then stands).
std::size_t QuickKey(const std::optional<TAsciiRanks>& Ranks, std::u16string_view Text, char* Out) {
  if (!Ranks) return kNoQuickKey;
  const TAsciiRanks& Table = *Ranks;
  std::size_t Length = 0;
  for (const char16_t C : Text) {
    if (C >= 0x80) return kNoQuickKey;
    // Written whatever the rank, within the room of the characters read so far; kept (the
    // length moved past it) only when the order does not ignore it: no branch on the rank.
    const std::uint8_t Rank = Table[C];
    Out[Length] = static_cast<char>(Rank);
    Length += Rank != 0 ? 1 : 0;
  }
  return Length;
}

// The positions of the quick texts in the order of their keys' bytes, equal keys by position:
// what std::stable_sort by the keys gives. Only the first position of each place is sorted
// (a radix sort, work in proportion to the bytes that tell the keys apart); the positions
// that share its place follow it, and a run of places with equal keys is put back in position
// order.
template <typename TKeyOf>
std::vector<std::uint32_t> SortQuickKeys(const std::vector<std::uint32_t>& FirstOf,
                                         const std::vector<bool>& Quick, TKeyOf&& KeyOf) {
  constexpr std::uint32_t kNone = ~std::uint32_t{0};
  std::vector<std::uint32_t> Firsts;
  std::vector<std::string_view> Keys;
  // Each place's positions after its first, in order, as a list through Next.
  std::vector<std::uint32_t> Next(FirstOf.size(), kNone);
  std::vector<std::uint32_t> Tail(FirstOf.size(), kNone);
  for (std::uint32_t I = 0; I < FirstOf.size(); ++I) {
    if (!Quick[I]) continue;
    if (FirstOf[I] == I) {
      Firsts.push_back(I);
      Keys.push_back(KeyOf(I));
      Tail[I] = I;
    } else {
      Next[Tail[FirstOf[I]]] = I;
      Tail[FirstOf[I]] = I;
    }
  }
  std::vector<std::uint32_t> Ranked(Firsts.size());
  std::iota(Ranked.begin(), Ranked.end(), 0u);
  SortByKeyBytes(Ranked, Keys);
  std::vector<std::uint32_t> Order;
  Order.reserve(FirstOf.size());
  std::size_t RunStart = 0;
  for (std::size_t K = 0; K < Ranked.size(); ++K) {
    const bool SameKey = K > 0 && Keys[Ranked[K]] == Keys[Ranked[K - 1]];
    if (!SameKey) {
      std::sort(Order.begin() + static_cast<std::ptrdiff_t>(RunStart), Order.end());
      RunStart = Order.size();
    }
    for (std::uint32_t I = Firsts[Ranked[K]]; I != kNone; I = Next[I]) Order.push_back(I);
  }
  std::sort(Order.begin() + static_cast<std::ptrdiff_t>(RunStart), Order.end());
  return Order;
}

// The positions of Texts in collation order; with OrderRanks, also each text's rank in it.
std::vector<std::size_t> SortByCollation(const std::vector<std::u16string_view>& Texts,
                                         std::vector<std::uint32_t>* OrderRanks) {
  // Each text gets the quick key where it can (ASCII under per-character rules), else the
  // collator's own; a pair of one of each compares with collator keys, made when first needed.
  const std::optional<TAsciiRanks>& Ranks = AsciiRanks();
  // A long text that recurs in the same storage (one name that many entries show) gets one key:
  // the positions are found by where their texts are stored.
  TNameHashTable LongTexts;
  std::vector<std::uint32_t> FirstOf(Texts.size());
  std::size_t Total = 0;
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    FirstOf[I] =
        FirstAtPlace(LongTexts, Texts[I], static_cast<std::uint32_t>(I), [&](std::uint32_t Stored) {
          return Texts[Stored].data() == Texts[I].data() && Texts[Stored].size() == Texts[I].size();
        });
    if (FirstOf[I] == I) Total += Texts[I].size();
  }
  // Quick keys are written by index into a pool that holds a byte per character of the texts
  // that are first in their place; the collator's keys, which may be longer, into one of their
  // own. Positions that share a place share the first one's key.
  std::string Pool(Total, '\0');
  std::size_t PoolEnd = 0;
  std::string Collated;
  std::vector<std::pair<std::size_t, std::uint32_t>> Spans(Texts.size());
  std::vector<bool> Quick(Texts.size(), false);
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    if (FirstOf[I] != I) {
      Quick[I] = Quick[FirstOf[I]];
      Spans[I] = Spans[FirstOf[I]];
      continue;
    }
    const std::size_t Length = QuickKey(Ranks, Texts[I], Pool.data() + PoolEnd);
    Quick[I] = Length != kNoQuickKey;
    if (Quick[I]) {
      Spans[I] = {PoolEnd, static_cast<std::uint32_t>(Length)};
      PoolEnd += Length;
    } else {
      const std::size_t Start = Collated.size();
      Collated += CollationKey(Texts[I]);
      Spans[I] = {Start, static_cast<std::uint32_t>(Collated.size() - Start)};
    }
  }
  auto KeyOf = [&](std::size_t I) {
    return std::string_view(Quick[I] ? Pool : Collated).substr(Spans[I].first, Spans[I].second);
  };
  // Collator keys of quick texts, by the first position of the same text in the same storage.
  std::unordered_map<std::size_t, std::string> FullKeys;
  auto FullKey = [&](std::size_t I) -> std::string_view {
    if (!Quick[I]) return KeyOf(I);
    I = FirstOf[I];
    const auto [It, New] = FullKeys.try_emplace(I);
    if (New) It->second = CollationKey(Texts[I]);
    return It->second;
  };
  // What the sort moves: each text's key and position side by side, so that most comparisons
  // read nothing but the two keys.
  struct TSortItem {
    const char* Key;
    std::uint32_t Length;
    std::uint32_t Position : 31;
    std::uint32_t Quick : 1;
  };
  const auto ItemOf = [&](std::size_t I) {
    const std::string_view Key = KeyOf(I);
    return TSortItem{Key.data(), static_cast<std::uint32_t>(Key.size()),
                     static_cast<std::uint32_t>(I), Quick[I] ? 1u : 0u};
  };
  const auto Before = [&](const TSortItem& A, const TSortItem& B) {
    if (A.Quick == B.Quick) {
      // Texts that share a key are equal without a look at it.
      if (A.Key == B.Key && A.Length == B.Length) return false;
      return std::string_view(A.Key, A.Length) < std::string_view(B.Key, B.Length);
    }
    return FullKey(A.Position) < FullKey(B.Position);
  };
  // The quick texts by their keys' bytes, the others by the collator's keys, each in position
  // order where keys are equal; then merged, equal keys again by position: the order one
  // stable sort of all by Before gives.
  const std::vector<std::uint32_t> QuickOrder = SortQuickKeys(FirstOf, Quick, KeyOf);
  std::vector<TSortItem> QuickItems;
  std::vector<TSortItem> OtherItems;
  QuickItems.reserve(QuickOrder.size());
  for (const std::uint32_t I : QuickOrder) QuickItems.push_back(ItemOf(I));
  for (std::size_t I = 0; I < Texts.size(); ++I) {
    if (!Quick[I]) OtherItems.push_back(ItemOf(I));
  }
  std::stable_sort(OtherItems.begin(), OtherItems.end(), Before);
  std::vector<TSortItem> Items(Texts.size());
  std::merge(QuickItems.begin(), QuickItems.end(), OtherItems.begin(), OtherItems.end(),
             Items.begin(), [&](const TSortItem& A, const TSortItem& B) {
               const int Order = FullKey(A.Position).compare(FullKey(B.Position));
               return Order != 0 ? Order < 0 : A.Position < B.Position;
             });
  std::vector<std::size_t> Order(Texts.size());
  for (std::size_t I = 0; I < Items.size(); ++I) Order[I] = Items[I].Position;
  if (OrderRanks != nullptr) {
    OrderRanks->resize(Texts.size());
    std::uint32_t Rank = 0;
    for (std::size_t I = 0; I < Items.size(); ++I) {
      if (I > 0 && Before(Items[I - 1], Items[I])) ++Rank;
      (*OrderRanks)[Items[I].Position] = Rank;
    }
  }
  return Order;
}

}  // namespace

std::vector<std::size_t> CollationOrder(const std::vector<std::u16string_view>& Texts) {
  return SortByCollation(Texts, nullptr);
}

std::vector<std::uint32_t> CollationRanks(const std::vector<std::u16string_view>& Texts) {
  std::vector<std::uint32_t> Ranks;
  SortByCollation(Texts, &Ranks);
  return Ranks;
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
