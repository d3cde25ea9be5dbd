#include "reader/ImageHelper.h"

#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

// Checks the headers that later steps read without further tests; fills the record's offsets.
bool LocateHeaders(TLoadedImage& Image) {
  const TByteReader& Bytes = Image.MappedAddress;
  if (!Bytes.Contains(0, layout::kDosHeaderSize) || Bytes.U16(0) != layout::kDosMagic) {
    return false;
  }
  const TFileOffset Nt = Bytes.U32(layout::kDosLfanew);
  if (Nt == 0 || !Bytes.Contains(Nt, layout::kNtOptionalHeader) ||
      Bytes.U32(Nt) != layout::kNtSignature) {
    return false;
  }
  const TFileOffset Sections =
      Nt + layout::kNtOptionalHeader + Bytes.U16(Nt + layout::kNtSizeOfOptionalHeader);
  const std::uint32_t Count = Bytes.U16(Nt + layout::kNtNumberOfSections);
  if (!Bytes.Contains(Sections, Count * layout::kSectionHeaderSize)) {
    return false;
  }
  Image.FileHeader = Nt;
  Image.NumberOfSections = Count;
  Image.Sections = Sections;
  Image.SizeOfImage = Bytes.Size();
  Image.SectionSpans.reserve(Count);
  for (std::uint32_t I = 0; I < Count; ++I) {
    const TFileOffset Header = Sections + I * layout::kSectionHeaderSize;
    Image.SectionSpans.push_back({Bytes.U32(Header + layout::kSectionVirtualAddress),
                                  Bytes.U32(Header + layout::kSectionSizeOfRawData),
                                  Bytes.U32(Header + layout::kSectionPointerToRawData)});
  }
  return true;
}

}  // namespace

bool MapAndLoad(const std::u16string& ImageName, TLoadedImage& LoadedImage, int& LastError) {
  UnMapAndLoad(LoadedImage);
  auto Mapping = std::make_unique<platform::TFileMapping>();
  const platform::TMapResult Result = Mapping->Open(ImageName);
  if (Result.Outcome != platform::TMapOutcome::moOk) {
    LastError =
        Result.Outcome == platform::TMapOutcome::moNotFound ? kErrorFileNotFound : Result.Code;
    // A system code that happens to equal one of ours must not read as "not an image".
    if (Result.Outcome == platform::TMapOutcome::moError && LastError == kErrorNotAnImage) {
      LastError = -1;
    }
    return false;
  }
  LoadedImage.MappedAddress = TByteReader(Mapping->Bytes());
  LoadedImage.Mapping = std::move(Mapping);
  if (!LocateHeaders(LoadedImage)) {
    UnMapAndLoad(LoadedImage);
    LastError = kErrorNotAnImage;
    return false;
  }
  return true;
}

void UnMapAndLoad(TLoadedImage& LoadedImage) { LoadedImage = TLoadedImage{}; }

std::optional<TFileOffset> ImageDirectoryEntryToData(const TLoadedImage& LoadedImage,
                                                     std::uint16_t DirectoryEntry) {
  const TByteReader& Bytes = LoadedImage.MappedAddress;
  const TFileOffset Nt = LoadedImage.FileHeader;
  if (Bytes.Size() == 0 || DirectoryEntry >= layout::kDataDirectoryCount) {
    return std::nullopt;
  }
  TFileOffset CountField = 0;
  TFileOffset Directory = 0;
  switch (Bytes.U16(Nt + layout::kNtMachine)) {
    case kMachineI386:
      CountField = Nt + layout::kNtOptionalHeader + layout::kOpt32NumberOfRvaAndSizes;
      Directory = Nt + layout::kNt32DataDirectory;
      break;
    case kMachineAmd64:
      CountField = Nt + layout::kNtOptionalHeader + layout::kOpt64NumberOfRvaAndSizes;
      Directory = Nt + layout::kNt64DataDirectory;
      break;
    default:
      return std::nullopt;
  }
  if (DirectoryEntry >= Bytes.U32(CountField)) {
    return std::nullopt;
  }
  const std::uint32_t Rva = Bytes.U32(Directory + DirectoryEntry * layout::kDataDirectoryEntrySize);
  if (Rva == 0) {
    return std::nullopt;
  }
  // The headers lie in the file as they lie in memory: a directory inside them (the bound-import
  // table usually is) is found there without the section table.
  const std::uint32_t SizeOfHeaders =
      Bytes.U32(Nt + layout::kNtOptionalHeader + layout::kOptSizeOfHeaders);
  if (Rva < SizeOfHeaders && Rva < Bytes.Size()) {
    return TFileOffset{Rva};
  }
  return ImageRvaToVa(LoadedImage, Rva);
}

std::optional<TFileOffset> ImageRvaToVa(const TLoadedImage& LoadedImage, std::uint32_t Rva) {
  for (const TSectionSpan& Span : LoadedImage.SectionSpans) {
    if (Rva >= Span.VirtualAddress && Rva - Span.VirtualAddress < Span.SizeOfRawData) {
      const TFileOffset Offset = TFileOffset{Span.PointerToRawData} + (Rva - Span.VirtualAddress);
      if (Offset < LoadedImage.MappedAddress.Size()) {
        return Offset;
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace lintwell::reader
