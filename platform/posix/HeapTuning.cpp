#include "platform/HeapTuning.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lintwell::platform {

void PrepareHeapForLargeLists() {
  constexpr std::size_t kStep = std::size_t{64} << 20;
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  // The heap grows by at least kStep at a time and is not given back until far more is free;
  // blocks below 32 MiB come from it rather than from mappings of their own.
  ::mallopt(M_TOP_PAD, static_cast<int>(kStep));
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kStep));
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  const auto Before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // A block that makes the heap grow by a whole step now (kept from being optimized away).
  void* volatile Probe = std::malloc(1 << 20);
  const auto After = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(Probe);
  const std::uintptr_t Start = (Before + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t End = After & ~(kLargePage - 1);
  if (End > Start) {
    ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
  }
  // The heap's first part cannot use large pages: below the first boundary the range is too
  // short, and the block above was touched before the advice. Its pages are made in one call
  // rather than on one page fault each, the costliest part of a small run.
  const std::uintptr_t Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t First = Before & ~(Page - 1);
  const std::uintptr_t Last = std::min(After, Start + kLargePage);
  if (Last > First) {
    ::madvise(reinterpret_cast<void*>(First), Last - First, MADV_POPULATE_WRITE);
  }
}

}  // namespace lintwell::platform
