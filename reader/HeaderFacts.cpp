#include "reader/HeaderFacts.h"

#include "reader/PeImage.h"

namespace lintwell::reader {

std::optional<THeaderFacts> ReadHeaderFacts(const TPeImage& Image) {
  const TByteReader* Bytes = Image.MappedAddress();
  if (Bytes == nullptr || !Image.StatusOK()) return std::nullopt;
  const TLoadedImage& Loaded = Image.LoadedImage();
  const TImageWidth& Width = Image.Width();
  const TFileOffset Optional = Loaded.FileHeader + layout::kNtOptionalHeader;
  THeaderFacts Facts;
  Facts.Machine = Image.Machine();
  Facts.Is64 = Width.Is64;
  Facts.TimeDateStamp = Bytes->U32(Loaded.FileHeader + layout::kNtTimeDateStamp);
  Facts.Dll = (Bytes->U16(Loaded.FileHeader + layout::kNtCharacteristics) & layout::kFileDll) != 0;
  Facts.Subsystem = Bytes->U16(Optional + layout::kOptSubsystem);
  Facts.WdmDriver =
      (Bytes->U16(Optional + layout::kOptDllCharacteristics) & layout::kDllWdmDriver) != 0;
  // Only the directories the header counts are there; past them lies whatever follows.
  const std::uint32_t Directories = Bytes->U32(Optional + Width.NumberOfRvaAndSizesField);
  Facts.Managed = Directories > layout::kDirectoryClrHeader &&
                  Image.GetDirectories(layout::kDirectoryClrHeader).VirtualAddress != 0;
  return Facts;
}

}  // namespace lintwell::reader
