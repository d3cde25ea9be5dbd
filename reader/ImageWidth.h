#pragma once

#include <cstdint>

#include "reader/PeLayout.h"

namespace lintwell::reader {

// What differs between a PE32 and a PE32+ image, decided once when the image opens, by its
// machine (reader/Machine.cpp's table): x86 and ARM images have the PE32 layout, x64 and the
// ARM64 kinds the PE32+ one.
struct TImageWidth {
  bool Is64;
  // The optional header's magic that images of this width carry, and the layout's name.
  std::uint16_t Magic;
  const char* LayoutName;
  // Offsets from the start of the optional header, and sizes.
  std::uint64_t OptionalHeaderSize;
  std::uint64_t ImageBaseField;
  std::uint64_t ImageBaseSize;
  std::uint64_t NumberOfRvaAndSizesField;
  std::uint64_t DataDirectories;
  // Addresses are computed in this many bits (they wrap at the width's end).
  std::uint64_t AddressMask;
  // Thunk arrays: entry size and the flag of an import by ordinal.
  std::uint64_t ThunkSize;
  std::uint64_t OrdinalFlag;
  // Delay-load descriptors of the older form hold addresses based on the image base instead
  // of RVAs; only 32-bit images were written so.
  bool DelayFieldsMayBeAddresses;
};

inline constexpr TImageWidth kPe32Width{
    .Is64 = false,
    .Magic = layout::kOptMagic32,
    .LayoutName = "PE32",
    .OptionalHeaderSize = layout::kOptionalHeader32Size,
    .ImageBaseField = layout::kOpt32ImageBase,
    .ImageBaseSize = layout::kOpt32ImageBaseSize,
    .NumberOfRvaAndSizesField = layout::kOpt32NumberOfRvaAndSizes,
    .DataDirectories = layout::kOpt32DataDirectory,
    .AddressMask = 0xFFFFFFFF,
    .ThunkSize = layout::kThunk32Size,
    .OrdinalFlag = layout::kOrdinalFlag32,
    .DelayFieldsMayBeAddresses = true};
inline constexpr TImageWidth kPe32PlusWidth{
    .Is64 = true,
    .Magic = layout::kOptMagic64,
    .LayoutName = "PE32+",
    .OptionalHeaderSize = layout::kOptionalHeader64Size,
    .ImageBaseField = layout::kOpt64ImageBase,
    .ImageBaseSize = layout::kOpt64ImageBaseSize,
    .NumberOfRvaAndSizesField = layout::kOpt64NumberOfRvaAndSizes,
    .DataDirectories = layout::kOpt64DataDirectory,
    .AddressMask = ~std::uint64_t{0},
    .ThunkSize = layout::kThunk64Size,
    .OrdinalFlag = layout::kOrdinalFlag64,
    .DelayFieldsMayBeAddresses = false};

}  // namespace lintwell::reader
