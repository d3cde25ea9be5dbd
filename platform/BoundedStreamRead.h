#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace lintwell::platform {

enum class TStreamEnd : std::uint8_t { seEnd, seTooLarge, seFailed };

// Reads a stream of unknown length on to its end after what Bytes already holds, keeping no more
// than Limit bytes in all. ReadSome(Buffer, Room) reads at most Room bytes into Buffer and gives
// how many, 0 at the end of the stream, or a negative number when the read fails (its code is
// the caller's to fetch). The stream is read in blocks of 16 MiB and joined once at its end: it
// never takes more than twice its own size (a vector that doubles would take three times and
// copy it over and over). seTooLarge once one byte past Limit was read, and no more; Bytes is
// then empty, as after a failure.
template <typename TReadSome>
TStreamEnd ReadBoundedStream(std::vector<std::uint8_t>& Bytes, std::uint64_t Limit,
                             TReadSome&& ReadSome) {
  constexpr std::size_t kBlock = std::size_t{1} << 24;
  const std::uint64_t Room =
      std::min<std::uint64_t>(Limit, std::numeric_limits<std::size_t>::max() - 1) + 1;
  std::vector<std::unique_ptr<std::uint8_t[]>> Blocks;
  std::uint64_t Total = Bytes.size();
  std::size_t InLast = kBlock;
  for (;;) {
    if (Total >= Room) {
      Bytes.clear();
      Bytes.shrink_to_fit();
      return TStreamEnd::seTooLarge;
    }
    if (InLast == kBlock) {
      Blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlock));
      InLast = 0;
    }
    const auto Want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlock - InLast, Room - Total));
    const auto Got = ReadSome(Blocks.back().get() + InLast, Want);
    if (Got == 0) break;
    if (Got < 0) {
      Bytes.clear();
      return TStreamEnd::seFailed;
    }
    InLast += static_cast<std::size_t>(Got);
    Total += static_cast<std::uint64_t>(Got);
  }
  Bytes.reserve(static_cast<std::size_t>(Total));
  for (std::size_t I = 0; I < Blocks.size(); ++I) {
    const std::size_t Length = I + 1 == Blocks.size() ? InLast : kBlock;
    Bytes.insert(Bytes.end(), Blocks[I].get(), Blocks[I].get() + Length);
    Blocks[I].reset();
  }
  return TStreamEnd::seEnd;
}

}  // namespace lintwell::platform
