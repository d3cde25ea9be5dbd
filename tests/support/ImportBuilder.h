#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/PeBuilder.h"

namespace lintwell::testing {

// One entry of a thunk array: an import by name (a hint/name entry is written), or a raw value.
struct TImportFunction {
  static TImportFunction ByName(std::string Name, std::uint16_t Hint = 0) {
    return {std::move(Name), Hint, std::nullopt};
  }
  static TImportFunction ByOrdinal(std::uint16_t Ordinal, bool Wide);
  static TImportFunction Raw(std::uint64_t Value) { return {{}, 0, Value}; }

  std::string Name;
  std::uint16_t Hint = 0;
  std::optional<std::uint64_t> RawValue;
};

struct TImportLibrary {
  std::string Name;
  std::vector<TImportFunction> Functions;
  // False: OriginalFirstThunk is 0 and the names stand in the FirstThunk array.
  bool OriginalFirstThunk = true;
};

// Writes the libraries' names, thunk arrays and a descriptor table with its terminator into
// Section, and points data directory 1 at the table. Gives the table's RVA.
std::uint32_t AddImports(TPeBuilder& Builder, int Section,
                         const std::vector<TImportLibrary>& Libraries);

// The same for delay-load descriptors (data directory 13). With ImageBaseAddresses the name and
// name-table fields hold image base + RVA, as the older 32-bit form does.
std::uint32_t AddDelayImports(TPeBuilder& Builder, int Section,
                              const std::vector<TImportLibrary>& Libraries,
                              bool ImageBaseAddresses = false);

// A bound-import table (data directory 11) naming these libraries; the first one gets two
// forwarder references, which a reader must skip to reach the next library.
std::uint32_t AddBoundImports(TPeBuilder& Builder, int Section,
                              const std::vector<std::string>& Names);

}  // namespace lintwell::testing
