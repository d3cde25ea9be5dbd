#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lintwell::reader {

// An offset from byte 0 of a mapped file. Offsets are 64-bit on every host, so that no result
// depends on the host's pointer width.
using TFileOffset = std::uint64_t;

// The one way the reader reads file bytes: every load is checked against the end of the mapped
// file and is a fixed-width little-endian load. A load that would leave the file gives 0; callers
// that must tell "absent" from "zero" ask Contains first.
class TByteReader {
 public:
  TByteReader() = default;
  explicit TByteReader(std::span<const std::uint8_t> Bytes) : FBytes(Bytes) {}

  TFileOffset Size() const { return FBytes.size(); }
  bool Contains(TFileOffset Offset, TFileOffset Length) const {
    return Offset <= Size() && Length <= Size() - Offset;
  }

  // Inline: table walks read millions of entries.
  std::uint8_t U8(TFileOffset Offset) const { return Load<std::uint8_t>(Offset); }
  std::uint16_t U16(TFileOffset Offset) const { return Load<std::uint16_t>(Offset); }
  std::uint32_t U32(TFileOffset Offset) const { return Load<std::uint32_t>(Offset); }
  std::uint64_t U64(TFileOffset Offset) const { return Load<std::uint64_t>(Offset); }
  // A 4- or 8-byte field, as Size says (fields whose width follows the image's).
  std::uint64_t Word(TFileOffset Offset, TFileOffset Size) const {
    return Size == 8 ? U64(Offset) : U32(Offset);
  }

  // The bytes from Offset up to, not including, the first zero byte; cut at the end of the file
  // when no zero byte comes first. Empty when Offset lies outside the file.
  std::string_view CString(TFileOffset Offset) const;
  // The same bytes when a zero byte ends them inside the file; none when the file ends first
  // (or Offset lies outside it).
  std::optional<std::string_view> TerminatedString(TFileOffset Offset) const;

  // Copies Out.size() bytes from Offset; the part that lies outside the file is zero-filled.
  void CopyTo(TFileOffset Offset, std::span<std::uint8_t> Out) const;

 private:
  // Assembled byte by byte, lowest first, whatever the host's byte order.
  template <typename T>
  T Load(TFileOffset Offset) const {
    if (!Contains(Offset, sizeof(T))) return 0;
    T Value = 0;
    const auto Start = static_cast<std::size_t>(Offset);
    for (std::size_t I = 0; I < sizeof(T); ++I) {
      Value |= static_cast<T>(static_cast<T>(FBytes[Start + I]) << (8 * I));
    }
    return Value;
  }

  std::span<const std::uint8_t> FBytes;
};

}  // namespace lintwell::reader
