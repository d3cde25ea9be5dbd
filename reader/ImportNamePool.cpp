#include "reader/ImportNamePool.h"

#include "platform/NameBytes.h"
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

const std::u16string& TImportNamePool::Keep(std::u16string Name) {
  if (Name.empty()) return NoName();
  return FNames.emplace_back(std::move(Name));
}

void TImportNamePool::Reserve(std::size_t Names) { FAt.Reserve(Names); }

const std::u16string& TImportNamePool::NameAt(const TByteReader& Bytes, TFileOffset Offset) {
  const auto Next = static_cast<std::uint32_t>(FOffsets.size());
  const std::uint32_t At = FAt.FindOrInsert(
      platform::HashPlace(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(Offset))), Next,
      [&](std::uint32_t Stored) { return FOffsets[Stored] == Offset; });
  if (At == Next) {
    std::u16string Name = ImportNameAt(Bytes, Offset, "An imported function's name");
    FTextRead += Name.size();
    if (FTextRead > NameTextAllowance(Bytes.Size())) {
      throw EPeImageError::RepeatedText("import names");
    }
    FOffsets.push_back(Offset);
    FRead.push_back(&Keep(std::move(Name)));
  }
  return *FRead[At];
}

}  // namespace lintwell::reader
