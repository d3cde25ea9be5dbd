/*
 * Describes the machines the reader supports in one table and names the unsupported ones in
 * another, both searched entry by entry. MachineOfHeader turns a file header's value into an entry
 * when an image opens; from then on the TMachine value is the key, and FindMachine serves the
 * word, name and process lookups, each with its own fallback for maUnknown.
 */
#include "reader/Machine.h"

#include <array>

#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

using enum TMachine;
using enum TProcessKind;

// The size is written out and must match the entries: a spare slot would be zero-filled, and
// FindMachine(maUnknown) would then return it instead of null. Only maArm64X has a second process.
constexpr std::array<TMachineInfo, 6> kMachines{{
    {maX86, layout::kMachineI386, "x86", "x86", &kPe32Width, pkX86, pkNone},
    {maX64, layout::kMachineAmd64, "x64", "x64", &kPe32PlusWidth, pkX64, pkNone},
    {maArm64, layout::kMachineArm64, "arm64", "ARM64", &kPe32PlusWidth, pkArm64, pkNone},
    {maArm64EC, layout::kMachineArm64EC, "arm64ec", "ARM64EC", &kPe32PlusWidth, pkX64, pkNone},
    {maArm64X, layout::kMachineArm64X, "arm64x", "ARM64X", &kPe32PlusWidth, pkArm64, pkX64},
    {maArm, layout::kMachineArmThumb2, "arm", "ARM", &kPe32Width, pkArm, pkNone},
}};

struct TMachineName {
  std::uint16_t Value;
  const char* Name;
};

// Machines of the format the reader does not read, by name.
constexpr TMachineName kOtherMachines[] = {
    {0x0162, "MIPS R3000"},    {0x0166, "MIPS R4000"},   {0x0168, "MIPS R10000"},
    {0x0169, "MIPS WCE v2"},   {0x0184, "Alpha"},        {0x01A2, "SH3"},
    {0x01A3, "SH3 DSP"},       {0x01A6, "SH4"},          {0x01A8, "SH5"},
    {0x01C0, "ARM"},           {0x01C2, "ARM Thumb"},    {0x01D3, "AM33"},
    {0x01F0, "PowerPC"},       {0x01F1, "PowerPC FP"},   {0x0200, "Itanium"},
    {0x0266, "MIPS16"},        {0x0284, "Alpha 64"},     {0x0366, "MIPS FPU"},
    {0x0466, "MIPS16 FPU"},    {0x0520, "TriCore"},      {0x0CEF, "CEF"},
    {0x0EBC, "EFI byte code"}, {0x5032, "RISC-V 32"},    {0x5064, "RISC-V 64"},
    {0x5128, "RISC-V 128"},    {0x6232, "LoongArch 32"}, {0x6264, "LoongArch 64"},
    {0x9041, "M32R"},          {0xC0EE, "CEE"},
};

}  // namespace

std::span<const TMachineInfo> KnownMachines() { return kMachines; }

const TMachineInfo* FindMachine(TMachine Machine) {
  for (const TMachineInfo& Info : kMachines) {
    if (Info.Machine == Machine) return &Info;
  }
  return nullptr;
}

// Judges by the header alone: an x64 header with CHPE metadata gives the maX64 entry here, and
// LocateHeaders changes the machine later.
const TMachineInfo* MachineOfHeader(std::uint16_t Value) {
  for (const TMachineInfo& Info : kMachines) {
    if (Info.HeaderValue == Value) return &Info;
  }
  return nullptr;
}

// Null does not mean the value is unknown to the reader: 0x0200 gives "Itanium", but a supported
// machine's value is not in this table either.
const char* UnsupportedMachineName(std::uint16_t Value) {
  for (const TMachineName& Other : kOtherMachines) {
    if (Other.Value == Value) return Other.Name;
  }
  return nullptr;
}

const char* MachineWord(TMachine Machine) {
  const TMachineInfo* Info = FindMachine(Machine);
  return Info != nullptr ? Info->Word : nullptr;
}

const char* MachineName(TMachine Machine) {
  const TMachineInfo* Info = FindMachine(Machine);
  return Info != nullptr ? Info->Name : "";
}

TProcessKind ProcessKind(TMachine Machine) {
  const TMachineInfo* Info = FindMachine(Machine);
  return Info != nullptr ? Info->Process : TProcessKind::pkNone;
}

}  // namespace lintwell::reader
