#pragma once

#include <cstdint>

namespace lintwell::reader {

// What differs between a PE32 and a PE32+ image, decided once when the image opens, by its
// machine: i386 images have the PE32 layout, x86-64 images the PE32+ one.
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

inline constexpr TImageWidth kPe32Width{.Is64 = false,
                                        .Magic = 0x10B,
                                        .LayoutName = "PE32",
                                        .OptionalHeaderSize = 224,
                                        .ImageBaseField = 28,
                                        .ImageBaseSize = 4,
                                        .NumberOfRvaAndSizesField = 92,
                                        .DataDirectories = 96,
                                        .AddressMask = 0xFFFFFFFF,
                                        .ThunkSize = 4,
                                        .OrdinalFlag = 0x80000000,
                                        .DelayFieldsMayBeAddresses = true};
inline constexpr TImageWidth kPe32PlusWidth{.Is64 = true,
                                            .Magic = 0x20B,
                                            .LayoutName = "PE32+",
                                            .OptionalHeaderSize = 240,
                                            .ImageBaseField = 24,
                                            .ImageBaseSize = 8,
                                            .NumberOfRvaAndSizesField = 108,
                                            .DataDirectories = 112,
                                            .AddressMask = ~std::uint64_t{0},
                                            .ThunkSize = 8,
                                            .OrdinalFlag = std::uint64_t{1} << 63,
                                            .DelayFieldsMayBeAddresses = false};

constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMachineAmd64 = 0x8664;

// The width of an image of this machine; null for a machine the reader does not read.
constexpr const TImageWidth* WidthForMachine(std::uint16_t Machine) {
  return Machine == kMachineI386    ? &kPe32Width
         : Machine == kMachineAmd64 ? &kPe32PlusWidth
                                    : nullptr;
}

}  // namespace lintwell::reader
