#include "reader/CodeUnitRanks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lintwell::reader {

namespace {

constexpr std::size_t kDigitUnits = 3;
// Ranges this small are sorted by comparing their texts.
constexpr std::size_t kSmallRange = 16;

struct TEntry {
  std::uint64_t Digit;
  std::uint32_t Text;
};

// The three units of Text from Depth (zeros past its end), highest first, then how many of them
// the text has: ordered as the texts compare from Depth, a text that ends first coming first.
std::uint64_t DigitAt(std::u16string_view Text, std::size_t Depth) {
  const std::size_t Have = std::min(kDigitUnits, Text.size() - Depth);
  std::uint64_t Digit = 0;
  for (std::size_t I = 0; I < kDigitUnits; ++I) {
    Digit = (Digit << 16) | (I < Have ? std::uint64_t{Text[Depth + I]} : 0);
  }
  return (Digit << 2) | Have;
}

// How many units A and B share from their start, counting no further than Limit (at most the
// length of either): four at a time until they differ.
std::size_t SharedLength(std::u16string_view A, std::u16string_view B, std::size_t Limit) {
  Limit = std::min({Limit, A.size(), B.size()});
  std::size_t I = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; I + 4 <= Limit; I += 4) {
      std::uint64_t X;
      std::uint64_t Y;
      std::memcpy(&X, A.data() + I, sizeof X);
      std::memcpy(&Y, B.data() + I, sizeof Y);
      if (X != Y) return I + static_cast<std::size_t>(std::countr_zero(X ^ Y)) / 16;
    }
  }
  while (I < Limit && A[I] == B[I]) ++I;
  return I;
}

}  // namespace

std::vector<std::uint32_t> RankByCodeUnits(const std::vector<std::u16string_view>& Texts) {
  std::vector<TEntry> Entries(Texts.size());
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    Entries[I] = {0, static_cast<std::uint32_t>(I)};
  }
  // Ranges of entries whose texts share their first Depth units, each text having that many.
  struct TRange {
    std::size_t First;
    std::size_t Last;
    std::size_t Depth;
  };
  std::vector<TRange> Pending;
  if (Entries.size() > 1) Pending.push_back({0, Entries.size(), 0});
  while (!Pending.empty()) {
    const TRange Range = Pending.back();
    Pending.pop_back();
    const auto First = Entries.begin() + static_cast<std::ptrdiff_t>(Range.First);
    const auto Last = Entries.begin() + static_cast<std::ptrdiff_t>(Range.Last);
    if (Range.Last - Range.First <= kSmallRange) {
      std::sort(First, Last, [&](const TEntry& A, const TEntry& B) {
        return CompareCodeUnits(Texts[A.Text].substr(Range.Depth),
                                Texts[B.Text].substr(Range.Depth)) < 0;
      });
      continue;
    }
    // The units that every text of the range shares beyond Depth are passed over at once.
    const std::u16string_view Lead = Texts[First->Text].substr(Range.Depth);
    std::size_t Shared = Lead.size();
    for (auto It = First + 1; It != Last && Shared > 0; ++It) {
      Shared = SharedLength(Lead, Texts[It->Text].substr(Range.Depth), Shared);
    }
    const std::size_t Depth = Range.Depth + Shared;
    for (auto It = First; It != Last; ++It) It->Digit = DigitAt(Texts[It->Text], Depth);
    std::sort(First, Last, [](const TEntry& A, const TEntry& B) { return A.Digit < B.Digit; });
    // Runs of one digit that fills all three units go on with the next three; a shorter digit
    // ends its texts, which are then equal.
    for (auto Run = First; Run != Last;) {
      auto End = Run + 1;
      while (End != Last && End->Digit == Run->Digit) ++End;
      if (End - Run > 1 && (Run->Digit & 3) == kDigitUnits) {
        Pending.push_back({static_cast<std::size_t>(Run - Entries.begin()),
                           static_cast<std::size_t>(End - Entries.begin()), Depth + kDigitUnits});
      }
      Run = End;
    }
  }
  std::vector<std::uint32_t> Ranks(Texts.size());
  std::uint32_t Rank = 0;
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    if (I > 0 && CompareCodeUnits(Texts[Entries[I - 1].Text], Texts[Entries[I].Text]) != 0) ++Rank;
    Ranks[Entries[I].Text] = Rank;
  }
  return Ranks;
}

int CompareCodeUnits(std::u16string_view A, std::u16string_view B) {
  const std::size_t At = SharedLength(A, B, A.size());
  if (At < A.size() && At < B.size()) return static_cast<int>(A[At]) - static_cast<int>(B[At]);
  return static_cast<int>(A.size() > B.size()) - static_cast<int>(A.size() < B.size());
}

}  // namespace lintwell::reader
