#pragma once

#include <atomic>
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
//
// The bytes of a mapped file can change under the reader: another program may cut the file
// shorter, and the pages it lost then read as zeros (see platform/FileMapping.h). A read that
// meets such a change fails with EFileChanged, and so does every read after it: no result is
// ever made of those zeros. The views CString and TerminatedString give are read again by their
// user; whoever keeps one beyond the next read asks RequireUnchanged once done with it.
class TByteReader {
 public:
  TByteReader() = default;
  explicit TByteReader(std::span<const std::uint8_t> Bytes) : FBytes(Bytes) {}
  // The bytes of a mapping whose guard sets Changed when a read finds the file cut shorter.
  TByteReader(std::span<const std::uint8_t> Bytes, const std::atomic<bool>& Changed)
      : FBytes(Bytes), FChanged(&Changed) {}
  // Length bytes from Offset, which the caller has checked lie inside, read as these are.
  TByteReader Part(TFileOffset Offset, TFileOffset Length) const {
    TByteReader Part(*this);
    Part.FBytes =
        FBytes.subspan(static_cast<std::size_t>(Offset), static_cast<std::size_t>(Length));
    return Part;
  }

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

  // Fails with EFileChanged when a read of the bytes, by a load or through a view, met a change
  // of the file.
  void RequireUnchanged() const {
    // The reads before this one, which may have met the change, are not moved past it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (FChanged->load(std::memory_order_relaxed)) [[unlikely]] {
      ThrowFileChanged();
    }
  }

 private:
  [[noreturn]] static void ThrowFileChanged();

  // Assembled byte by byte, lowest first, whatever the host's byte order.
  template <typename T>
  T Load(TFileOffset Offset) const {
    if (!Contains(Offset, sizeof(T))) return 0;
    T Value = 0;
    const auto Start = static_cast<std::size_t>(Offset);
    for (std::size_t I = 0; I < sizeof(T); ++I) {
      Value |= static_cast<T>(static_cast<T>(FBytes[Start + I]) << (8 * I));
    }
    RequireUnchanged();
    return Value;
  }

  // Bytes in memory never change.
  static constexpr std::atomic<bool> kNeverChanged{false};

  std::span<const std::uint8_t> FBytes;
  const std::atomic<bool>* FChanged = &kNeverChanged;
};

}  // namespace lintwell::reader
