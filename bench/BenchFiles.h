#pragma once

#include <cstdint>
#include <string>

namespace lintwell::bench {

// The bench DLL of a given slot count, written once per process. A later version of it (Later)
// has a hundred names fewer: its last slots are named by fewer entries, so that its names and
// their slots differ from the first version's at the end of the table.
const std::u16string& BenchFile(std::uint32_t Slots, bool Later = false);

}  // namespace lintwell::bench
