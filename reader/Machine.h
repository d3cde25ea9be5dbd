#pragma once

#include <cstdint>
#include <span>

#include "reader/ImageWidth.h"

namespace lintwell::reader {

// The machine an image's code is for, one value decided when the image opens: from the file
// header, and for the two hybrid kinds from the load configuration (ARM64EC: an x64 header with
// CHPE metadata; ARM64X: an ARM64 header with ARM64X dynamic value relocations).
enum class TMachine : std::uint8_t { maUnknown, maX86, maX64, maArm64, maArm64EC, maArm64X, maArm };

// The processes a DLL can be loaded into: x64 processes run x64 and ARM64EC code alike.
enum class TProcessKind : std::uint8_t { pkNone, pkX86, pkX64, pkArm64, pkArm };

// One machine the reader reads. A new machine is one more entry of the table in Machine.cpp.
struct TMachineInfo {
  TMachine Machine;
  // The file header's value of an image of this machine.
  std::uint16_t HeaderValue;
  // Its name in JSON ("arm64ec") and in text ("ARM64EC").
  const char* Word;
  const char* Name;
  const TImageWidth* Width;
  // The process the image as stored is loaded into, and, for a hybrid with a second view, the
  // process that view is loaded into (pkNone when there is none).
  TProcessKind Process;
  TProcessKind EcProcess;
};

// Every machine the reader reads, in the order of TMachine (maUnknown has none).
std::span<const TMachineInfo> KnownMachines();
// The entry of Machine; null for maUnknown.
const TMachineInfo* FindMachine(TMachine Machine);
// The entry whose file-header value is Value (the object-file values 0xA641 and 0xA64E that an
// image may carry name ARM64EC and ARM64X); null for a machine the reader does not read.
const TMachineInfo* MachineOfHeader(std::uint16_t Value);
// The name of a machine the reader does not read, where it is known ("Itanium"); else null.
const char* UnsupportedMachineName(std::uint16_t Value);

// The JSON word of a machine, null for maUnknown.
const char* MachineWord(TMachine Machine);
// Its name in text ("ARM64X"), "" for maUnknown.
const char* MachineName(TMachine Machine);
// The process an image of Machine is loaded into as stored; pkNone for maUnknown.
TProcessKind ProcessKind(TMachine Machine);

}  // namespace lintwell::reader
