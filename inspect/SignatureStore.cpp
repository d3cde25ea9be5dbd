/*
 * Keeps one signature text per stored name and hands out its index, charging each new text's
 * length to a character budget.
 */
#include "inspect/SignatureStore.h"

#include "inspect/TextBudget.h"
#include "names/Signature.h"

namespace lintwell::inspect {

std::uint32_t TSignatureStore::Add(reader::TNameView Name, names::TNameMangling Scheme) {
  if (Scheme == names::TNameMangling::nmNone || Name.empty() || FLeft == 0) return 0;
  const auto Next = static_cast<std::uint32_t>(FTexts.size());
  const std::uint32_t Place =
      FByName.FindOrInsert(platform::HashPlace(Name.Place()), Next,
                           [&](std::uint32_t Stored) { return FNames[Stored] == Name.Place(); });
  // Next is FTexts.size(), so FTexts and FNames must grow together for a new index to fit both.
  if (Place != Next) return Place;
  std::u16string Wide;
  std::u16string Signature = names::SignatureOf(Name.Widened(Wide), Scheme);
  if (Signature.size() > FLeft) {
    // With 10 characters left, a 12-character signature ends the budget: later calls return 0,
    // even for names already stored.
    FLeft = 0;
    Signature.clear();
  } else {
    FLeft -= Signature.size();
  }
  FTexts.push_back(std::move(Signature));
  FNames.push_back(Name.Place());
  return Next;
}

std::uint64_t SignatureBudget(std::uint64_t FileSize) { return TextBound(FileSize); }

}  // namespace lintwell::inspect
