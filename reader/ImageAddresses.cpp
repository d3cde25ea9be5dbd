/*
 * Turns data-directory indexes and RVAs of a loaded image into file offsets. Each conversion has
 * two forms: one gives the offset the headers state, the other calls it and drops an offset
 * outside the mapped bytes. A directory lookup ends in the RVA lookup unless the headers hold the
 * directory, so the record's section spans must be built first.
 */
#include "reader/ImageAddresses.h"

#include "reader/PeLayout.h"

namespace lintwell::reader {

std::optional<TFileOffset> ImageDirectoryEntryToFileOffset(const TLoadedImage& LoadedImage,
                                                           std::uint16_t DirectoryEntry) {
  const TByteReader& Bytes = LoadedImage.MappedAddress;
  const TFileOffset Nt = LoadedImage.FileHeader;
  // The emptiness test comes before the first header read, and the fixed limit holds however many
  // directories the image announces.
  if (Bytes.Size() == 0 || DirectoryEntry >= layout::kDataDirectoryCount) {
    return std::nullopt;
  }
  const TImageWidth* Width = LoadedImage.Width;
  if (Width == nullptr) {
    return std::nullopt;
  }
  const TFileOffset Optional = Nt + layout::kNtOptionalHeader;
  // The image's own count bounds the index too: a count of 6 admits entries 0 to 5.
  if (DirectoryEntry >= Bytes.U32(Optional + Width->NumberOfRvaAndSizesField)) {
    return std::nullopt;
  }
  const TFileOffset Directory = Optional + Width->DataDirectories;
  const std::uint32_t Rva = Bytes.U32(Directory + DirectoryEntry * layout::kDataDirectoryEntrySize);
  if (Rva == 0) {
    return std::nullopt;
  }
  // The headers lie in the file as they lie in memory: a directory inside them (the bound-import
  // table usually is) is found there without the section table.
  const std::uint32_t SizeOfHeaders =
      Bytes.U32(Nt + layout::kNtOptionalHeader + layout::kOptSizeOfHeaders);
  // With SizeOfHeaders 0x400, RVA 0x250 is returned as offset 0x250, while 0x400 goes to the
  // section spans, as does a header RVA past the file's end.
  if (Rva < SizeOfHeaders && Rva < Bytes.Size()) {
    return TFileOffset{Rva};
  }
  return ImageRvaToFileOffset(LoadedImage, Rva);
}

std::optional<TFileOffset> ImageDirectoryEntryToData(const TLoadedImage& LoadedImage,
                                                     std::uint16_t DirectoryEntry) {
  const std::optional<TFileOffset> Offset =
      ImageDirectoryEntryToFileOffset(LoadedImage, DirectoryEntry);
  // An offset equal to the size is refused, since no byte lies there.
  if (Offset && *Offset < LoadedImage.MappedAddress.Size()) return Offset;
  return std::nullopt;
}

std::optional<TFileOffset> ImageRvaToFileOffset(const TLoadedImage& LoadedImage,
                                                std::uint32_t Rva) {
  return SpanFileOffset(LoadedImage.SectionSpans, Rva);
}

std::optional<TFileOffset> ImageRvaToVa(const TLoadedImage& LoadedImage, std::uint32_t Rva) {
  const std::optional<TFileOffset> Offset = ImageRvaToFileOffset(LoadedImage, Rva);
  if (Offset && *Offset < LoadedImage.MappedAddress.Size()) return Offset;
  return std::nullopt;
}

bool ImageRvaHoldsData(const TLoadedImage& LoadedImage, std::uint32_t Rva) {
  return RunsHold(LoadedImage.DataRuns, Rva);
}

}  // namespace lintwell::reader
