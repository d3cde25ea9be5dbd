#include "reader/HeaderDamage.h"

#include <cstdio>

#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

const char* LayoutOfMagic(std::uint16_t Magic) {
  if (Magic == kPe32Width.Magic) return kPe32Width.LayoutName;
  if (Magic == kPe32PlusWidth.Magic) return kPe32PlusWidth.LayoutName;
  return "no known layout";
}

}  // namespace

std::string HeaderDamage(const TLoadedImage& LoadedImage) {
  const TImageWidth* Width = LoadedImage.Width;
  if (Width == nullptr) return {};
  const TByteReader& Bytes = LoadedImage.MappedAddress;
  const TFileOffset Nt = LoadedImage.FileHeader;
  const std::uint16_t Magic = Bytes.U16(Nt + layout::kNtOptionalHeader + layout::kOptMagic);
  if (Magic == Width->Magic) return {};
  char Text[160];
  std::snprintf(Text, sizeof Text,
                "damaged header: the optional header's magic 0x%04X (%s) contradicts the machine "
                "0x%04X, whose images are %s",
                static_cast<unsigned>(Magic), LayoutOfMagic(Magic),
                static_cast<unsigned>(LoadedImage.HeaderMachine), Width->LayoutName);
  return Text;
}

}  // namespace lintwell::reader
