/*
 * Decodes import names from an image and keeps one copy for each RVA, so that repeated lookups
 * return the same string. The places are keyed by RVA alone, so one pool must serve one image.
 */
#include "reader/ImportNamePool.h"

#include "platform/NameBytes.h"
#include "reader/MappedReads.h"
#include "reader/NameText.h"
#include "reader/PeErrors.h"

namespace lintwell::reader {

std::u16string ImportNameAt(const TByteReader& Bytes, std::optional<TFileOffset> Offset,
                            std::string_view What) {
  if (!Offset) return {};
  return StoredNameAs(Bytes, *Offset, What, platform::DecodeNameBytes);
}

const std::u16string& TImportNamePool::NoName() {
  static const std::u16string kNoName;
  return kNoName;
}

// FRead holds pointers to these strings, so FNames must not move its elements as it grows. Empty
// names all share NoName and take no room.
const std::u16string& TImportNamePool::Keep(std::u16string Name) {
  if (Name.empty()) return NoName();
  return FNames.emplace_back(std::move(Name));
}

void TImportNamePool::Reserve(std::size_t Names) { FAt.Reserve(Names); }

const std::u16string& TImportNamePool::NameAt(const TLoadedImage& Image, std::uint64_t Rva) {
  const auto Next = static_cast<std::uint32_t>(FPlaces.size());
  // Next is the index a new RVA would get: with 3 places stored it is 3, and a known RVA yields 0
  // to 2. The comparison settles equal hashes.
  const std::uint32_t At = FAt.FindOrInsert(
      platform::HashPlace(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(Rva))), Next,
      [&](std::uint32_t Stored) { return FPlaces[Stored] == Rva; });
  if (At == Next) {
    const std::optional<std::string_view> Stored =
        MappedNameBytes(Image, Rva, "An imported function's name");
    std::u16string Name = Stored ? platform::DecodeNameBytes(*Stored) : std::u16string();
    Image.MappedAddress.RequireUnchanged();
    // Decoded from a view of the file.
    Image.MappedAddress.RequireUnchanged();
    // Only first reads count towards the allowance, which limits names that overlap in the same
    // bytes.
    FTextRead += Name.size();
    if (FTextRead > NameTextAllowance(Image.MappedAddress.Size())) {
      throw EPeImageError::RepeatedText("import names");
    }
    // Both lists grow together, so one index serves both.
    FPlaces.push_back(Rva);
    FRead.push_back(&Keep(std::move(Name)));
  }
  return *FRead[At];
}

}  // namespace lintwell::reader
