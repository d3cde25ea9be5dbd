#include "reader/LoadedImage.h"

#include <utility>

#include "reader/PeLayout.h"
#include "reader/SectionTable.h"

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
  if (Bytes.Contains(Nt, layout::kNtHeaders32Size)) {
    Image.Width = WidthForMachine(Bytes.U16(Nt + layout::kNtMachine));
  }
  Image.NumberOfSections = Count;
  Image.Sections = Sections;
  Image.SizeOfImage = Bytes.U32(Nt + layout::kNtOptionalHeader + layout::kOptSizeOfImage);
  const std::vector<TSectionFields> Fields = ReadSections(Bytes, Sections, Count);
  Image.SectionSpans = BuildSectionSpans(Fields);
  Image.DataRuns = BuildDataRuns(Fields);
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

bool LoadFromMemory(std::shared_ptr<const std::vector<std::uint8_t>> Bytes,
                    TLoadedImage& LoadedImage, int& LastError) {
  UnMapAndLoad(LoadedImage);
  if (Bytes == nullptr) Bytes = std::make_shared<const std::vector<std::uint8_t>>();
  LoadedImage.MappedAddress = TByteReader(std::span<const std::uint8_t>(*Bytes));
  LoadedImage.Memory = std::move(Bytes);
  if (!LocateHeaders(LoadedImage)) {
    UnMapAndLoad(LoadedImage);
    LastError = kErrorNotAnImage;
    return false;
  }
  return true;
}

void UnMapAndLoad(TLoadedImage& LoadedImage) { LoadedImage = TLoadedImage{}; }

}  // namespace lintwell::reader
