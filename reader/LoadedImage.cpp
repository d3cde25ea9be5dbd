/*
 * Opens a PE image from a file or from memory and fills one TLoadedImage record. MapAndLoad and
 * LoadFromMemory both clear the record, store the bytes beside their owner and end in
 * CheckHeaders, which clears the record again when LocateHeaders rejects the headers.
 * LocateHeaders must keep its order, since each step uses offsets tested by the one before: DOS
 * header, NT headers, section table, the tables built from the sections, and last the hybrid
 * machine kinds.
 */
#include "reader/LoadedImage.h"

#include <utility>

#include "reader/HybridMetadata.h"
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
  // The section table follows the optional header at the size the file header announces: NT
  // headers at 0x80 with an optional header of 0xF0 bytes put it at 0x80 + 0x18 + 0xF0 = 0x188.
  const TFileOffset Sections =
      Nt + layout::kNtOptionalHeader + Bytes.U16(Nt + layout::kNtSizeOfOptionalHeader);
  const std::uint32_t Count = Bytes.U16(Nt + layout::kNtNumberOfSections);
  if (!Bytes.Contains(Sections, Count * layout::kSectionHeaderSize)) {
    return false;
  }
  Image.FileHeader = Nt;
  Image.HeaderMachine = Bytes.U16(Nt + layout::kNtMachine);
  const TMachineInfo* Machine = MachineOfHeader(Image.HeaderMachine);
  // A machine missing from the table does not fail the load: Machine stays maUnknown and Width
  // null, while HeaderMachine keeps the raw value for the failure message.
  if (Machine != nullptr && Bytes.Contains(Nt, layout::kNtHeaders32Size)) {
    Image.Machine = Machine->Machine;
    Image.Width = Machine->Width;
  }
  Image.NumberOfSections = Count;
  Image.Sections = Sections;
  const TFileOffset Optional = Nt + layout::kNtOptionalHeader;
  Image.SizeOfImage = Bytes.U32(Optional + layout::kOptSizeOfImage);
  const std::vector<TSectionFields> Fields = ReadSections(Bytes, Sections, Count);
  Image.SectionSpans = BuildSectionSpans(Fields);
  Image.ImageMemory = BuildImageMemory(
      Fields, {.SectionAlignment = Bytes.U32(Optional + layout::kOptSectionAlignment),
               .SizeOfHeaders = Bytes.U32(Optional + layout::kOptSizeOfHeaders),
               .SizeOfImage = static_cast<std::uint32_t>(Image.SizeOfImage)});
  Image.DataRuns = BuildDataRuns(Fields);
  // The hybrids are told from their load configuration, read through the sections.
  if (Image.Machine == TMachine::maX64 && HasChpeMetadata(Image)) {
    // Width needs no change here or below, as both hybrids share kPe32PlusWidth with the machine
    // they replace.
    Image.Machine = TMachine::maArm64EC;
  } else if (Image.Machine == TMachine::maArm64 && HasArm64XRelocations(Image)) {
    Image.Machine = TMachine::maArm64X;
  }
  return true;
}

// The outcome once the record holds the bytes: the headers are checked, the record cleared when
// they are no PE image's.
TLoadResult CheckHeaders(TLoadedImage& LoadedImage) {
  if (LocateHeaders(LoadedImage)) return {};
  UnMapAndLoad(LoadedImage);
  return {TLoadOutcome::loNotAnImage};
}

}  // namespace

TLoadResult MapAndLoad(const std::u16string& ImageName, TLoadedImage& LoadedImage) {
  UnMapAndLoad(LoadedImage);
  auto Mapping = std::make_unique<platform::TFileMapping>();
  const platform::TMapResult Result = Mapping->Open(ImageName);
  switch (Result.Outcome) {
    case platform::TMapOutcome::moNotFound:
      return {TLoadOutcome::loNotFound};
    case platform::TMapOutcome::moError:
    case platform::TMapOutcome::moTooLarge:  // only standard input has a limit
      return {TLoadOutcome::loError, Result.Code};
    case platform::TMapOutcome::moOk:
      break;
  }
  // Moving the unique_ptr afterwards leaves the mapping object itself in place, so what the reader
  // was given from it stays put.
  LoadedImage.MappedAddress = TByteReader(Mapping->Bytes(), Mapping->ChangeFlag());
  LoadedImage.Mapping = std::move(Mapping);
  return CheckHeaders(LoadedImage);
}

TLoadResult LoadFromMemory(std::shared_ptr<const std::vector<std::uint8_t>> Bytes,
                           TLoadedImage& LoadedImage) {
  UnMapAndLoad(LoadedImage);
  // Null becomes an empty vector, which fails the DOS header test and gives loNotAnImage.
  if (Bytes == nullptr) Bytes = std::make_shared<const std::vector<std::uint8_t>>();
  LoadedImage.MappedAddress = TByteReader(std::span<const std::uint8_t>(*Bytes));
  LoadedImage.Memory = std::move(Bytes);
  return CheckHeaders(LoadedImage);
}

void UnMapAndLoad(TLoadedImage& LoadedImage) { LoadedImage = TLoadedImage{}; }

}  // namespace lintwell::reader
