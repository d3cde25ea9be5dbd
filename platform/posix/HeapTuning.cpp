#include "platform/HeapTuning.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace lintwell::platform {

namespace {

// Whether the run may take only so much memory (ulimit -v, -d): then the heap is left as the
// system sets it up, since a step of the heap's growth asks for far more than a block needs,
// and under the cap it would fail where the block alone would not.
bool MemoryIsCapped() {
  for (const int Resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit Limit {};
    if (::getrlimit(Resource, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY) return true;
  }
  return false;
}

}  // namespace

void PrepareHeapForLargeLists() {
  if (MemoryIsCapped()) return;
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  // The heap grows by at least a step at a time (address space only: pages are made when
  // touched) and is never given back; every block comes from it, large ones too, so that all of
  // it can use large pages. A step is a gigabyte, or a quarter of the memory where there is less.
  const long Pages = ::sysconf(_SC_PHYS_PAGES);
  const long PageSize = ::sysconf(_SC_PAGESIZE);
  std::size_t Step = std::size_t{1} << 30;
  if (Pages > 0 && PageSize > 0) {
    Step = std::min(Step, static_cast<std::size_t>(Pages) * static_cast<std::size_t>(PageSize) / 4);
  }
  Step = std::max(Step, std::size_t{64} << 20);
  ::mallopt(M_TOP_PAD, static_cast<int>(Step));
  ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  ::mallopt(M_MMAP_MAX, 0);
  const auto Before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // A block that makes the heap grow by a whole step now (kept from being optimized away); small,
  // so that the part of the heap it touches stays below the first large-page boundary.
  void* volatile Probe = std::malloc(256 << 10);
  const auto After = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(Probe);
  const std::uintptr_t Start = (Before + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t End = After & ~(kLargePage - 1);
  if (End > Start) {
    ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
  }
  // The heap's first part, below the first boundary, cannot use large pages. Its pages are made
  // in one call rather than on one page fault each, the costliest part of a small run.
  const auto Page = static_cast<std::uintptr_t>(PageSize > 0 ? PageSize : 4096);
  const std::uintptr_t First = Before & ~(Page - 1);
  const std::uintptr_t Last = std::min(After, Start);
  if (Last > First) {
    ::madvise(reinterpret_cast<void*>(First), Last - First, MADV_POPULATE_WRITE);
  }
}

}  // namespace lintwell::platform
