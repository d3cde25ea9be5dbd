#include "inspect/SignatureStore.h"

#include "reader/Signature.h"

namespace lintwell::inspect {

std::uint32_t TSignatureStore::Add(const std::u16string& Name, reader::TNameMangling Scheme) {
  if (Scheme == reader::TNameMangling::nmNone || Name.empty()) return 0;
  const auto Next = static_cast<std::uint32_t>(FTexts.size());
  const std::uint32_t Place =
      FByName.FindOrInsert(platform::HashPlace(&Name), Next,
                           [&](std::uint32_t Stored) { return FNames[Stored] == &Name; });
  if (Place != Next) return Place;
  FTexts.push_back(reader::SignatureOf(Name, Scheme));
  FNames.push_back(&Name);
  return Next;
}

}  // namespace lintwell::inspect
