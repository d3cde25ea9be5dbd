#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "names/Unmangle.h"
#include "platform/NameHashTable.h"

namespace lintwell::names {

// The readable forms met so far, by stored name: the DLLs of a folder and the files of a batch
// export and import the same C++ names again and again, and a name reads the same every time
// (its reading depends on nothing but the name). Names and texts are held end to end in blocks
// of a fixed size, found through a hash table of their places; past Capacity characters held,
// nothing more is remembered.
class TRewriteMemo {
  // Defined before Recall, whose body needs IsName's deduced return type where clang reads it.
  struct TEntry {
    std::uint32_t Block;  // the block of FBlocks that holds the name, then its text, from At
    std::uint32_t At;
    std::uint32_t NameLength;
    std::uint32_t TextLength;  // 0 for nmNone: the text is the name itself
    TNameMangling Mangling;
  };

  auto IsName(std::u16string_view Name) const {
    return [this, Name](std::uint32_t Index) {
      const TEntry& Entry = FEntries[Index];
      return std::u16string_view(FBlocks[Entry.Block]).substr(Entry.At, Entry.NameLength) == Name;
    };
  }
  std::u16string_view TextOf(const TEntry& Entry) const {
    return std::u16string_view(FBlocks[Entry.Block])
        .substr(Entry.At + Entry.NameLength, Entry.TextLength);
  }

 public:
  explicit TRewriteMemo(std::size_t Capacity = kDefaultCapacity) : FCapacity(Capacity) {}

  // A few megabytes.
  static constexpr std::size_t kDefaultCapacity = std::size_t{2} << 20;

  // The memo of the calling thread.
  static TRewriteMemo& ThisThread();

  // The scheme of Name with its text in Text, as Read gives them, remembered or read now.
  template <typename TRead>
  TNameMangling Recall(std::u16string_view Name, std::u16string& Text, TRead&& Read) {
    const std::uint32_t Hash = platform::HashName(Name);
    if (const std::optional<std::uint32_t> Known = FTable.Find(Hash, IsName(Name))) {
      const TEntry& Entry = FEntries[*Known];
      Text = Entry.Mangling == TNameMangling::nmNone ? Name : TextOf(Entry);
      return Entry.Mangling;
    }
    const TNameMangling Mangling = Read(Name, Text);
    Remember(Hash, Name, Mangling, Text);
    return Mangling;
  }

  std::size_t Held() const { return FHeld; }

 private:
  void Remember(std::uint32_t Hash, std::u16string_view Name, TNameMangling Mangling,
                std::u16string_view Text);

  // Each block is asked for whole and never grows (nothing held is copied again, and a memo
  // that holds little takes little); an entry longer than a block has a block of its own.
  static constexpr std::size_t kBlockUnits = std::size_t{32} << 10;
  std::size_t FCapacity;
  std::size_t FHeld = 0;
  std::vector<std::u16string> FBlocks;
  std::vector<TEntry> FEntries;
  platform::TNameHashTable FTable;
};

}  // namespace lintwell::names
