#pragma once

#include <cstdint>
#include <optional>

#include "reader/Machine.h"

namespace lintwell::reader {

class TPeImage;

// What the headers of an image say about it as a whole: its machine and width, when it was
// linked, whether it is a DLL, the subsystem it runs in, and whether it holds managed code.
struct THeaderFacts {
  TMachine Machine = TMachine::maUnknown;
  bool Is64 = false;
  // The file header's time stamp: seconds since 1970 (UTC); 0 where the linker wrote none.
  std::uint32_t TimeDateStamp = 0;
  // The file header's IMAGE_FILE_DLL flag.
  bool Dll = false;
  // The optional header's Subsystem (IMAGE_SUBSYSTEM_*) and its WDM driver flag.
  std::uint16_t Subsystem = 0;
  bool WdmDriver = false;
  // The image has a CLR header (its data directory 14 is set): it holds .NET code.
  bool Managed = false;
};

// The facts of an opened image; none unless it opened (StatusOK).
std::optional<THeaderFacts> ReadHeaderFacts(const TPeImage& Image);

}  // namespace lintwell::reader
