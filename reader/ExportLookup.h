#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/NameHashTable.h"
#include "reader/ExportTables.h"

namespace lintwell::reader {

class TPeImage;

// What an import finds in a library's export table, as the loader binds it.
struct TExportMatch {
  enum class TKind : std::uint8_t { ekNone, ekExport, ekForwarder };
  TKind Kind = TKind::ekNone;
  // The forwarder string ("NTDLL.RtlAllocateHeap", "LIB.#12") of a forwarded export; and its
  // bytes as the loader reads them, one character per byte in the ANSI code page (the library
  // part is a file name to it).
  std::u16string Forwarder;
  std::u16string LoaderForwarder;
};

// An image's exports looked up as the loader looks them up: a name exactly (case matters), an
// ordinal as the slot Ordinal - Base. A slot that holds RVA 0 is no export. The names are
// indexed once, on construction; the image must stay open while the lookup is used. Every call
// fails with EFileChanged once a read of the image has met a change of the file.
class TExportLookup {
 public:
  // Fails with EPeImageError when the export tables cannot be trusted, or their names would
  // hold more text than the file could account for.
  explicit TExportLookup(const TPeImage& Image);
  // The exports an import library declares of a DLL: each name exported, each ordinal a slot
  // that holds an export (no forwarders: a declaration does not say where an export leads).
  TExportLookup(const std::vector<std::u16string>& Names,
                const std::vector<std::uint16_t>& Ordinals);

  // Hint: the importer's guess at the name's entry in the name table, tried first.
  TExportMatch FindName(std::u16string_view Name,
                        std::optional<std::uint16_t> Hint = std::nullopt) const;
  TExportMatch FindOrdinal(std::uint32_t Ordinal) const;

 private:
  TExportMatch AtSlot(std::uint32_t Slot) const;

  // A name of the name table, the first entry of its text: an ASCII name as a view of its bytes
  // in the mapping (its text is its bytes, widened), any other with its text decoded.
  struct TNamed {
    std::string_view Stored;
    std::uint32_t Decoded;  // index in FDecoded; kStoredText for an ASCII name
    std::uint32_t Slot;
  };
  static constexpr std::uint32_t kStoredText = 0xFFFFFFFF;
  // Whether the name Named stands for has the text Text (UTF-16, or ASCII bytes).
  bool SameText(const TNamed& Named, std::u16string_view Text) const;
  bool SameText(const TNamed& Named, std::string_view AsciiBytes) const;
  // Keeps Name in FNamed when the table is still ascending with it (see FAscending).
  bool KeepsAscending(std::string_view Name, std::uint32_t Slot);
  // Adds a name of the table to the hash index, unless a text it stands for is there already.
  void Index(std::string_view Name, std::uint32_t Slot);
  // The slot of the name Name in a table kept in ascending order (FAscending), or none.
  std::optional<std::uint32_t> FindAscending(std::u16string_view Name,
                                             std::optional<std::uint16_t> Hint) const;

  // Null for declared exports.
  const TPeImage* FImage = nullptr;
  std::optional<TExportTables> FTables;
  std::unordered_set<std::uint32_t> FDeclaredOrdinals;
  // Each text to the slot of its first name-table entry: entries of FNamed, found by the hash of
  // their text; no text is copied but the few that are not ASCII.
  std::vector<TNamed> FNamed;
  std::vector<std::u16string> FDecoded;
  platform::TNameHashTable FByText;
  // Whether every name of the table is ASCII and each sorts after the one before, as linkers
  // write the table: FNamed then holds every name in that order, and no hash index is made.
  bool FAscending = false;
};

// A forwarder string "LIB.Name" or "LIB.#N" taken apart at its last dot: the library (".dll"
// added when it has no dot of its own), and the name or the ordinal. None when it has no dot,
// an empty part, or a "#" not followed by a decimal ordinal below 65,536.
struct TForwarderTarget {
  std::u16string Library;
  std::u16string Name;
  std::optional<std::uint16_t> Ordinal;
};
std::optional<TForwarderTarget> ParseForwarder(std::u16string_view Forwarder);

}  // namespace lintwell::reader
