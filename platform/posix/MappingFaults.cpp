#include "platform/posix/MappingFaults.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace lintwell::platform {

namespace {

struct TSlot {
  std::atomic<std::uintptr_t> Start{0};
  std::atomic<std::size_t> Size{0};
  std::atomic<bool> Changed{false};
};

// Mappings held at one time: the listed file and the libraries looked up for its imports.
constexpr std::size_t kSlots = 1024;
std::array<TSlot, kSlots> Slots;
struct sigaction Previous {};
std::once_flag Installed;

void OnBusError(int Signal, siginfo_t* Info, void* Context) {
  const auto Address = reinterpret_cast<std::uintptr_t>(Info->si_addr);
  for (TSlot& Slot : Slots) {
    const std::uintptr_t Start = Slot.Start.load(std::memory_order_acquire);
    if (Start == 0 || Address < Start || Address - Start >= Slot.Size.load()) continue;
    // A page of zeros where the file's page was: the read that faulted is made again and
    // reads zeros. mmap is a plain system call, safe here.
    const auto Page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    void* At = reinterpret_cast<void*>(Address & ~(Page - 1));
    if (::mmap(At, Page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == At) {
      Slot.Changed.store(true, std::memory_order_release);
      return;
    }
    break;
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
  struct sigaction Action {};
  Action.sa_sigaction = OnBusError;
  Action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&Action.sa_mask);
  ::sigaction(SIGBUS, &Action, &Previous);
}

}  // namespace

int TMappingFaults::Register(const void* Start, std::size_t Size) {
  std::call_once(Installed, Install);
  for (std::size_t I = 0; I < kSlots; ++I) {
    TSlot& Slot = Slots[I];
    std::uintptr_t Free = 0;
    // The size and flag are set while the slot is reserved with a start no mapping has.
    if (!Slot.Start.compare_exchange_strong(Free, 1)) continue;
    Slot.Size.store(Size);
    Slot.Changed.store(false);
    Slot.Start.store(reinterpret_cast<std::uintptr_t>(Start), std::memory_order_release);
    return static_cast<int>(I);
  }
  return -1;
}

void TMappingFaults::Unregister(int Slot) {
  if (Slot < 0) return;
  Slots[static_cast<std::size_t>(Slot)].Start.store(0, std::memory_order_release);
}

bool TMappingFaults::Changed(int Slot) {
  return Slot >= 0 && Slots[static_cast<std::size_t>(Slot)].Changed.load(std::memory_order_acquire);
}

}  // namespace lintwell::platform
