/*
 * Makes each bench DLL in the temporary folder the first time it is asked for and returns its
 * path, remembered by slot count and version.
 */
#include "bench/BenchFiles.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "bench/BenchDll.h"
#include "platform/Utf8.h"

namespace lintwell::bench {

const std::u16string& BenchFile(std::uint32_t Slots, bool Later) {
  namespace fs = std::filesystem;
  // Map nodes stay put as others are added, so a returned reference remains valid for later calls.
  static std::map<std::pair<std::uint32_t, bool>, std::u16string> Files;
  auto It = Files.find({Slots, Later});
  if (It == Files.end()) {
    const fs::path Path = fs::temp_directory_path() / ("lintwell-bench-" + std::to_string(Slots) +
                                                       (Later ? "-later" : "") + ".dll");
    // A name count in proportion to the largest file's 100,000 names for 65,536 slots.
    const auto Names =
        static_cast<std::uint32_t>(std::uint64_t{Slots} * 100000 / 65536) - (Later ? 100u : 0u);
    // 6,554 slots get 10,000 names (655,400,000 / 65,536, rounded down), or 9,900 when Later.
    const auto Bytes = MakeBenchDll(Slots, Names);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
    It = Files.emplace(std::pair{Slots, Later}, platform::Utf8ToUtf16(Path.string())).first;
  }
  return It->second;
}

}  // namespace lintwell::bench
