/*
 * Sets the limit on decoded name text and reads zero-terminated names, failing on unterminated
 * ones.
 */
#include "reader/NameText.h"

#include <cstdint>
#include <optional>

#include "reader/PeErrors.h"

namespace lintwell::reader {

std::size_t NameTextAllowance(std::uint64_t FileSize) {
  // The fixed 1 MiB gives small files room: 1,000 bytes allow 4,000 + 1,048,576 units.
  return static_cast<std::size_t>(FileSize) * 4 + (std::size_t{1} << 20);
}

std::string_view StoredNameBytes(const TByteReader& Bytes, TFileOffset Offset,
                                 std::string_view What) {
  if (const std::optional<std::string_view> Name = Bytes.TerminatedString(Offset)) return *Name;
  throw EPeImageError::CutShort(What, Offset >= Bytes.Size());
}

}  // namespace lintwell::reader
