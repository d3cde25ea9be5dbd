// Writes a hostile file for the time and memory bounds: lintwell-make-hostile-file OUT KIND N
// KIND "descriptors": N import descriptors; "thunks": an unterminated thunk array filling a
// file of about N bytes; "exports": an export table of N unnamed slots; "overlapping": N import
// descriptors pointing into one shared run of 5.2 N thunks.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/support/HostileImages.h"

int main(int argc, char** argv) {
  const std::string Kind = argc == 4 ? argv[2] : "";
  if (Kind != "descriptors" && Kind != "thunks" && Kind != "exports" && Kind != "overlapping") {
    std::cerr << "usage: lintwell-make-hostile-file OUT descriptors|thunks|exports|overlapping N\n";
    return 2;
  }
  const unsigned long long N = std::strtoull(argv[3], nullptr, 10);
  const auto Bytes =
      Kind == "descriptors" ? lintwell::testing::MakeManyDescriptors(static_cast<std::uint32_t>(N))
      : Kind == "exports"   ? lintwell::testing::MakeManyExportSlots(static_cast<std::uint32_t>(N))
      : Kind == "overlapping"
          ? lintwell::testing::MakeOverlappingThunks(static_cast<std::uint32_t>(N),
                                                     static_cast<std::uint32_t>(N * 26 / 5))
          : lintwell::testing::MakeUnterminatedThunks(N);
  std::ofstream Out(argv[1], std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  return Out ? 0 : 1;
}
