/*
 * Appends what Recall has just read to the newest block, then files its place in FEntries and that
 * entry's index in the hash table.
 */
#include "names/RewriteMemo.h"

#include <algorithm>

namespace lintwell::names {

TRewriteMemo& TRewriteMemo::ThisThread() {
  thread_local TRewriteMemo Memo;
  return Memo;
}

void TRewriteMemo::Remember(std::uint32_t Hash, std::u16string_view Name, TNameMangling Mangling,
                            std::u16string_view Text) {
  const std::u16string_view Kept = Mangling == TNameMangling::nmNone ? std::u16string_view() : Text;
  const std::size_t Units = Name.size() + Kept.size();
  // A name refused here is read afresh by each Recall, while a shorter one may still fit later.
  if (FHeld + Units > FCapacity) return;
  if (FBlocks.empty() || FBlocks.back().size() + Units > FBlocks.back().capacity()) {
    FBlocks.emplace_back().reserve(std::max(Units, kBlockUnits));
  }
  std::u16string& Pool = FBlocks.back();
  // Built before the appends below, so At is where the name starts.
  const TEntry Entry{.Block = static_cast<std::uint32_t>(FBlocks.size() - 1),
                     .At = static_cast<std::uint32_t>(Pool.size()),
                     .NameLength = static_cast<std::uint32_t>(Name.size()),
                     .TextLength = static_cast<std::uint32_t>(Kept.size()),
                     .Mangling = Mangling};
  Pool += Name;
  Pool += Kept;
  FHeld += Units;
  FEntries.push_back(Entry);
  // Recall has just missed this name, so no entry is accepted as equal.
  FTable.FindOrInsert(Hash, static_cast<std::uint32_t>(FEntries.size() - 1),
                      [](std::uint32_t) { return false; });
}

}  // namespace lintwell::names
