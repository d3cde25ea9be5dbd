#pragma once

#include <cstddef>

namespace lintwell::platform {

// Keeps a mapped file that shrinks while it is read from ending the program. Reading a page of
// a mapping that lies past the file's new end raises SIGBUS; for a mapping registered here the
// handler puts a page of zeros in its place, marks the mapping as changed and lets the read go
// on. The reader then sees zeros where the file's bytes were, and whoever listed the file asks
// Changed afterwards and reports "the file changed while it was read" instead of the listing.
// A fault anywhere else is handled as before the handler was installed.
//
// The fast path costs nothing: no check is made on a read, only in the handler.
class TMappingFaults {
 public:
  // Registers [Start, Start + Size); gives the slot to pass to Changed and Unregister, or -1
  // when every slot is taken (then the mapping is read without this protection).
  static int Register(const void* Start, std::size_t Size);
  static void Unregister(int Slot);
  // Whether a read of the mapping in Slot found a page the file no longer holds.
  static bool Changed(int Slot);
};

}  // namespace lintwell::platform
