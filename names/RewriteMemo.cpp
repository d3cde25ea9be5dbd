#include "names/RewriteMemo.h"

namespace lintwell::names {

TRewriteMemo& TRewriteMemo::ThisThread() {
  thread_local TRewriteMemo Memo;
  return Memo;
}

void TRewriteMemo::Remember(std::uint32_t Hash, std::u16string_view Name, TNameMangling Mangling,
                            std::u16string_view Text) {
  const std::u16string_view Kept = Mangling == TNameMangling::nmNone ? std::u16string_view() : Text;
  if (FPool.size() + Name.size() + Kept.size() > FCapacity) return;
  // The whole pool is asked for at once: growing it by doubling copied what it held again at
  // every step (a sixth of the memo's work), and pages not yet written take no memory.
  if (FPool.capacity() < FCapacity) FPool.reserve(FCapacity);
  const TEntry Entry{.At = static_cast<std::uint32_t>(FPool.size()),
                     .NameLength = static_cast<std::uint32_t>(Name.size()),
                     .TextLength = static_cast<std::uint32_t>(Kept.size()),
                     .Mangling = Mangling};
  FPool += Name;
  FPool += Kept;
  FEntries.push_back(Entry);
  FTable.FindOrInsert(Hash, static_cast<std::uint32_t>(FEntries.size() - 1),
                      [](std::uint32_t) { return false; });
}

}  // namespace lintwell::names
