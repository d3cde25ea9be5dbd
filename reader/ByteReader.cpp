/*
 * Finds zero-ended strings and copies byte ranges, an offset past the end giving no text or all
 * zeros; the strings are views into the reader's bytes, not copies.
 */
#include "reader/ByteReader.h"

#include <algorithm>
#include <cstring>

#include "reader/PeErrors.h"

namespace lintwell::reader {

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
  RequireUnchanged();
  return {reinterpret_cast<const char*>(Rest.data()), Length};
}

std::optional<std::string_view> TByteReader::TerminatedString(TFileOffset Offset) const {
  const std::string_view Text = CString(Offset);
  // A text that fills the rest had no zero: with 10 bytes and offset 6, length 4 gives none and
  // length 3 is returned. The offset is tested first, as the subtraction would wrap.
  if (Offset >= Size() || Text.size() >= Size() - Offset) return std::nullopt;
  return Text;
}

void TByteReader::CopyTo(TFileOffset Offset, std::span<std::uint8_t> Out) const {
  std::fill(Out.begin(), Out.end(), std::uint8_t{0});
  if (Offset >= Size()) {
    return;
  }
  // A range that runs past the end keeps zeros in its tail.
  const auto Available =
      static_cast<std::size_t>(std::min<TFileOffset>(Out.size(), Size() - Offset));
  std::memcpy(Out.data(), FBytes.data() + Offset, Available);
  RequireUnchanged();
}

void TByteReader::ThrowFileChanged() { throw EFileChanged(); }

}  // namespace lintwell::reader
