#pragma once

#include <atomic>
#include <cstddef>

namespace lintwell::platform {

// The record of one guarded mapping (see TMappingFaults).
struct TFaultSlot;

// Keeps a mapped file that shrinks while it is read from ending the program. Reading a page of
// a mapping that lies past the file's new end raises SIGBUS; for a mapping registered here the
// handler puts a page of zeros in its place, marks the mapping as changed and lets the read go
// on. The reader then sees zeros where the file's bytes were, tests the flag after its read and
// fails with "the file changed while it was read" instead of using them.
// A fault anywhere else is handled as before the handler was installed.
//
// Every mapping is guarded, however many are held at once (a load tree of thousands of DLLs):
// the records grow by blocks allocated here, never in the handler, and published to it
// atomically; a block once published stays for the program's life, its records reused.
//
// The fast path costs nothing: no check is made on a read, only in the handler.
class TMappingFaults {
 public:
  // Registers [Start, Start + Size); gives the record to pass to ChangeFlag and Unregister.
  // Throws std::bad_alloc when a new block of records cannot be allocated.
  static TFaultSlot* Register(const void* Start, std::size_t Size);
  // Null does nothing.
  static void Unregister(TFaultSlot* Slot);
  // Set once a read of the mapping in Slot found a page the file no longer holds; for null, a
  // flag that is never set. It stays valid as long as the record is registered.
  static const std::atomic<bool>& ChangeFlag(const TFaultSlot* Slot);
};

}  // namespace lintwell::platform
