// Writes a bench DLL: lintwell-make-bench-dll OUT SLOTS NAMES
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "bench/BenchDll.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: lintwell-make-bench-dll OUT SLOTS NAMES\n";
    return 2;
  }
  // Sizes are read as decimal. The image is complete in memory before the output file is opened,
  // and so before an existing one is truncated.
  const auto Bytes =
      lintwell::bench::MakeBenchDll(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                                    static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
  std::ofstream Out(argv[1], std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  // A failed open makes the write fail too, so one test covers both.
  return Out ? 0 : 1;
}
