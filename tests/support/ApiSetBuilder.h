#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lintwell::testing {

// One value of an API set: the importer it is for ("" for the default) and its host.
struct TApiSetValue {
  std::u16string Importer;
  std::u16string Host;
};

// One API set: its name without ".dll" (hashed up to its last hyphen) and its values.
struct TApiSet {
  std::u16string Name;
  std::vector<TApiSetValue> Values;
};

// An API-set namespace of schema version 6: the header, the entries (24 bytes each), each
// entry's values (20 bytes each) after its name, names in UTF-16LE, offsets from its start.
std::vector<std::uint8_t> MakeApiSetNamespace(const std::vector<TApiSet>& Sets);

// A PE32+ image whose ".apiset" section holds that namespace, as apisetschema.dll does.
std::vector<std::uint8_t> MakeApiSetSchemaDll(const std::vector<TApiSet>& Sets);

}  // namespace lintwell::testing
