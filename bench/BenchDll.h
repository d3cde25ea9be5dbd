#pragma once

#include <cstdint>
#include <vector>

namespace lintwell::bench {

// A DLL for timing: Slots export slots (a quarter forwarded), Names name entries (a tenth of
// them Microsoft-decorated; past Slots they name slots again, the later name winning), and an
// import table of 10 libraries with Slots / 8 functions in all, the last eighth of each
// library's imported by ordinal from libraries that cannot be found.
std::vector<std::uint8_t> MakeBenchDll(std::uint32_t Slots, std::uint32_t Names);

}  // namespace lintwell::bench
