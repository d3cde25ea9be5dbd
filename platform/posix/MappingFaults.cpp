#include "platform/posix/MappingFaults.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace lintwell::platform {

struct TFaultSlot {
  std::atomic<std::uintptr_t> Start{0};
  std::atomic<std::size_t> Size{0};
  std::atomic<bool> Changed{false};
  // The next free record while this one is free; guarded by the registration lock.
  TFaultSlot* NextFree = nullptr;
};

namespace {

static_assert(std::atomic<std::uintptr_t>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the handler reads the records without locks");

// Records come in blocks; the first is static, the others are allocated as the mappings held at
// one time outgrow those there are, and linked on.
constexpr std::size_t kBlockSlots = 1024;
struct TBlock {
  std::array<TFaultSlot, kBlockSlots> Slots;
  std::atomic<TBlock*> Next{nullptr};
};
static_assert(std::atomic<TBlock*>::is_always_lock_free);

TBlock FirstBlock;
struct sigaction Previous {};
std::uintptr_t PageSize = 0;
std::once_flag Installed;

// Registration's own state, under Lock: the last block, how many of its records were ever
// handed out, and the records given back.
std::mutex Lock;
TBlock* LastBlock = &FirstBlock;
std::size_t UsedInLast = 0;
TFaultSlot* FreeSlots = nullptr;

// The record of the mapping that holds Address, if one does. Runs in the handler: atomic loads
// only.
TFaultSlot* SlotHolding(std::uintptr_t Address) {
  for (TBlock* Block = &FirstBlock; Block != nullptr;
       Block = Block->Next.load(std::memory_order_acquire)) {
    for (TFaultSlot& Slot : Block->Slots) {
      const std::uintptr_t Start = Slot.Start.load(std::memory_order_acquire);
      if (Start != 0 && Address >= Start && Address - Start < Slot.Size.load()) return &Slot;
    }
  }
  return nullptr;
}

void OnBusError(int Signal, siginfo_t* Info, void* Context) {
  if (TFaultSlot* Slot = SlotHolding(reinterpret_cast<std::uintptr_t>(Info->si_addr))) {
    // A page of zeros where the file's page was: the read that faulted is made again and
    // reads zeros. mmap is a plain system call, safe here.
    void* At =
        reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(Info->si_addr) & ~(PageSize - 1));
    if (::mmap(At, PageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == At) {
      Slot->Changed.store(true, std::memory_order_release);
      return;
    }
  }
  // Not a mapping of ours: as if no handler were here.
  if ((Previous.sa_flags & SA_SIGINFO) != 0 && Previous.sa_sigaction != nullptr) {
    Previous.sa_sigaction(Signal, Info, Context);
    return;
  }
  if (Previous.sa_handler != SIG_DFL && Previous.sa_handler != SIG_IGN &&
      Previous.sa_handler != nullptr) {
    Previous.sa_handler(Signal);
    return;
  }
  ::signal(Signal, SIG_DFL);
  ::raise(Signal);
}

void Install() {
  PageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction Action {};
  Action.sa_sigaction = OnBusError;
  Action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&Action.sa_mask);
  ::sigaction(SIGBUS, &Action, &Previous);
}

// A record no mapping holds; a new block when every one is taken.
TFaultSlot* TakeSlot() {
  const std::lock_guard<std::mutex> Hold(Lock);
  if (FreeSlots != nullptr) {
    TFaultSlot* Slot = FreeSlots;
    FreeSlots = Slot->NextFree;
    return Slot;
  }
  if (UsedInLast == kBlockSlots) {
    auto* Block = new TBlock;
    // Its records are all free (start 0) before the handler can see them.
    LastBlock->Next.store(Block, std::memory_order_release);
    LastBlock = Block;
    UsedInLast = 0;
  }
  return &LastBlock->Slots[UsedInLast++];
}

}  // namespace

TFaultSlot* TMappingFaults::Register(const void* Start, std::size_t Size) {
  std::call_once(Installed, Install);
  TFaultSlot* Slot = TakeSlot();
  // The size and flag are set while the record's start is 0, which the handler skips.
  Slot->Size.store(Size);
  Slot->Changed.store(false);
  Slot->Start.store(reinterpret_cast<std::uintptr_t>(Start), std::memory_order_release);
  return Slot;
}

void TMappingFaults::Unregister(TFaultSlot* Slot) {
  if (Slot == nullptr) return;
  Slot->Start.store(0, std::memory_order_release);
  const std::lock_guard<std::mutex> Hold(Lock);
  Slot->NextFree = FreeSlots;
  FreeSlots = Slot;
}

const std::atomic<bool>& TMappingFaults::ChangeFlag(const TFaultSlot* Slot) {
  static constexpr std::atomic<bool> kNeverChanged{false};
  return Slot != nullptr ? Slot->Changed : kNeverChanged;
}

}  // namespace lintwell::platform
