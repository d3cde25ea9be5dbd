#include "reader/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace lintwell::reader {

template <typename T>
T TByteReader::Load(TFileOffset Offset) const {
  if (!Contains(Offset, sizeof(T))) {
    return 0;
  }
  T Value = 0;
  const auto Start = static_cast<std::size_t>(Offset);
  for (std::size_t I = 0; I < sizeof(T); ++I) {
    Value |= static_cast<T>(static_cast<T>(FBytes[Start + I]) << (8 * I));
  }
  return Value;
}

std::uint8_t TByteReader::U8(TFileOffset Offset) const { return Load<std::uint8_t>(Offset); }
std::uint16_t TByteReader::U16(TFileOffset Offset) const { return Load<std::uint16_t>(Offset); }
std::uint32_t TByteReader::U32(TFileOffset Offset) const { return Load<std::uint32_t>(Offset); }
std::uint64_t TByteReader::U64(TFileOffset Offset) const { return Load<std::uint64_t>(Offset); }

std::string_view TByteReader::CString(TFileOffset Offset) const {
  if (Offset >= Size()) {
    return {};
  }
  const auto Rest = FBytes.subspan(static_cast<std::size_t>(Offset));
  const void* Zero = std::memchr(Rest.data(), 0, Rest.size());
  const std::size_t Length =
      Zero == nullptr
          ? Rest.size()
          : static_cast<std::size_t>(static_cast<const std::uint8_t*>(Zero) - Rest.data());
  return {reinterpret_cast<const char*>(Rest.data()), Length};
}

void TByteReader::CopyTo(TFileOffset Offset, std::span<std::uint8_t> Out) const {
  std::fill(Out.begin(), Out.end(), std::uint8_t{0});
  if (Offset >= Size()) {
    return;
  }
  const auto Available =
      static_cast<std::size_t>(std::min<TFileOffset>(Out.size(), Size() - Offset));
  std::memcpy(Out.data(), FBytes.data() + Offset, Available);
}

}  // namespace lintwell::reader
