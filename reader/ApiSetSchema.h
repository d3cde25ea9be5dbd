#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lintwell::reader {

class TPeImage;

// Whether a library name names an API set: it starts with "api-" or "ext-", in any case.
bool IsApiSetName(std::u16string_view LibraryName);

// The API-set namespace of a schema file (its ".apiset" section, version 6): which DLL hosts
// each set. Read from the bytes it is given, every offset and length checked against them; the
// entries are indexed once, each entry's hosts read when it is looked up.
class TApiSetSchema {
 public:
  // An empty schema: every set is unknown.
  TApiSetSchema() = default;

  // The namespace that Bytes hold (the section's contents, the namespace at its start). Fails
  // with EPeImageError when its header or entry table does not fit in them, or its version is
  // not 6.
  static TApiSetSchema Parse(std::span<const std::uint8_t> Bytes);
  // The namespace in Image's ".apiset" section. Fails as Parse does, and when the image has no
  // such section or the file ends inside it.
  static TApiSetSchema FromImage(const TPeImage& Image);

  std::size_t EntryCount() const { return FEntries.size(); }

  // The host of the set that LibraryName names, for a module named ImporterName (a file name,
  // without folder): the value that names the importer wins, else the first. None when the
  // schema has no such set; an empty text when it has the set but no host. A set's values are
  // read and indexed on its first lookup, so each lookup after costs the same however many
  // values the set has.
  std::optional<std::u16string> Host(std::u16string_view LibraryName,
                                     std::u16string_view ImporterName) const;

 private:
  struct TEntry {
    std::uint32_t ValueOffset;
    std::uint32_t ValueCount;
  };

  // A set's importer names as read once: each importer a value names (ASCII lower-cased) to the
  // first value that names it. Hosts are read when chosen: a value table may repeat one long
  // text many times.
  struct TValues {
    std::unordered_map<std::u16string, std::uint64_t> ByImporter;
  };

  // The UTF-16LE text of Length bytes at Offset; none when it does not lie in the bytes.
  std::optional<std::u16string> TextAt(std::uint64_t Offset, std::uint64_t Length) const;
  // Entry's values, read on first need; entries that share one value table share them.
  const TValues& ValuesOf(const TEntry& Entry) const;

  std::vector<std::uint8_t> FBytes;
  std::vector<TEntry> FEntries;
  // An entry's hashed name (its name up to the last hyphen), ASCII lower-cased, to its index.
  std::unordered_map<std::u16string, std::uint32_t> FIndex;
  // The values read so far, by value table (its offset and count).
  mutable std::unordered_map<std::uint64_t, TValues> FValues;
};

}  // namespace lintwell::reader
