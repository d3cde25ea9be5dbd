#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/ByteReader.h"

namespace lintwell::reader {

// How many code units of decoded names one table of a file of FileSize bytes may account for.
// Names laid end to end take at most the file's size; more means names that start inside one
// another or are read again and again, which could multiply the text (and a listing of it)
// without bound. Readers fail a table that goes beyond it.
std::size_t NameTextAllowance(std::uint64_t FileSize);

// The bytes of the name stored at Offset, up to its terminating zero. A name the file ends
// inside (no zero byte before the end, or Offset past it) would be listed cut: it fails with
// EPeImageError, whose message starts with What and says the file is cut short.
std::string_view StoredNameBytes(const TByteReader& Bytes, TFileOffset Offset,
                                 std::string_view What);

// What Make (platform::DecodeNameBytes, say) makes of the bytes StoredNameBytes gives: Make reads
// them again, so a change of the file that its reads meet fails with EFileChanged after it.
template <typename TMake>
auto StoredNameAs(const TByteReader& Bytes, TFileOffset Offset, std::string_view What,
                  TMake&& Make) {
  auto Text = Make(StoredNameBytes(Bytes, Offset, What));
  Bytes.RequireUnchanged();
  return Text;
}

// The bytes of the name stored at Offset, copied.
inline std::string StoredNameCopy(const TByteReader& Bytes, TFileOffset Offset,
                                  std::string_view What) {
  return StoredNameAs(Bytes, Offset, What, [](std::string_view Name) { return std::string(Name); });
}

}  // namespace lintwell::reader
