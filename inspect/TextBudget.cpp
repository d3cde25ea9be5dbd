/*
 * Charges each line against an allowance fixed at construction from the file size; Take turns
 * TryTake's refusal into an exception, whose message Failure builds without throwing.
 */
#include "inspect/TextBudget.h"

#include <utility>

#include "platform/Utf8.h"
#include "reader/PeErrors.h"

namespace lintwell::inspect {

std::uint64_t TextBound(std::uint64_t FileBytes) {
  return 8 * FileBytes + (std::uint64_t{8} << 20);
}

TTextBudget::TTextBudget(std::uint64_t FileBytes, std::string What, bool Files)
    : FLeft(TextBound(FileBytes)), FWhat(std::move(What)), FFiles(Files) {}

TTextBudget::TTextBudget(std::uint64_t FileBytes, std::function<std::string()> MakeWhat, bool Files)
    : FLeft(TextBound(FileBytes)), FMakeWhat(std::move(MakeWhat)), FFiles(Files) {}

// The string constructor leaves FMakeWhat empty, which selects FWhat.
std::string TTextBudget::What() const { return FMakeWhat ? FMakeWhat() : FWhat; }

bool TTextBudget::TryTake(std::uint64_t Characters) {
  // The line's end costs one more, so equality is refused: with 10 left, 9 characters fit and
  // leave 0. Comparing before adding avoids overflow.
  if (Characters >= FLeft) return false;
  FLeft -= Characters + 1;
  return true;
}

void TTextBudget::Take(std::uint64_t Characters) {
  if (!TryTake(Characters)) throw reader::EPeImageError::RepeatedText(What(), FFiles);
}

std::u16string TTextBudget::Failure() const {
  return platform::Utf8ToUtf16(reader::EPeImageError::RepeatedText(What(), FFiles).what());
}

}  // namespace lintwell::inspect
