#include "reader/ExportSlotNames.h"

#include <algorithm>

#include "platform/NameBytes.h"
#include "reader/MappedReads.h"
#include "reader/NameText.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"
#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

// The text at Rva as bytes; empty where the loader maps nothing. Fails when the file ends inside
// it.
std::string_view BytesAt(const TPeImage& Image, std::uint32_t Rva, std::string_view What) {
  return Image.NameBytesAt(Rva, What).value_or(std::string_view());
}

}  // namespace

TExportSlotNames::TExportSlotNames(const TPeImage& Image)
    : FImage(Image), FTables(LocateExportTables(Image)) {}

std::optional<std::uint32_t> TExportSlotNames::NameRva(std::uint32_t Slot) const {
  if (Slot >= SlotCount()) return std::nullopt;
  if (FNameEntries.empty()) FNameEntries = NameEntryPerSlot(FImage, *FTables);
  // Slots from 65,536 up lie past the end of FNameEntries, as no 16-bit ordinal reaches them.
  if (Slot >= FNameEntries.size() || FNameEntries[Slot] == kNoNameEntry) return std::nullopt;
  return FImage.MappedAddress()->U32(FTables->Names + TFileOffset{FNameEntries[Slot]} * 4);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> TExportSlotNames::NamedSlotOf(
    std::uint32_t Entry) const {
  if (Entry >= NameEntryCount()) return std::nullopt;
  if (FNameEntries.empty()) FNameEntries = NameEntryPerSlot(FImage, *FTables);
  const std::pair<std::uint32_t, std::uint32_t> Named = EntryAt(Entry);
  // If entries 3 and 7 both name slot 5, FNameEntries[5] is 7, so entry 3 gives none and entry 7
  // gives the slot.
  if (Named.first >= FNameEntries.size() || FNameEntries[Named.first] != Entry) {
    return std::nullopt;
  }
  return Named;
}

std::pair<std::uint32_t, std::uint32_t> TExportSlotNames::EntryAt(std::uint32_t Entry) const {
  const TByteReader& Bytes = *FImage.MappedAddress();
  // The ordinal table holds 2-byte slot indices, without the directory's ordinal base, and the
  // name table 4-byte RVAs.
  return {Bytes.U16(FTables->Ordinals + TFileOffset{Entry} * 2),
          Bytes.U32(FTables->Names + TFileOffset{Entry} * 4)};
}

std::uint32_t TExportSlotNames::NameableSlotCount() const {
  return std::min(SlotCount(), layout::kOrdinalRange);
}

void TExportSlotNames::RequireUnchanged() const { FImage.MappedAddress()->RequireUnchanged(); }

std::uint32_t TExportSlotNames::NameStartAt(std::uint32_t Rva) const {
  return static_cast<std::uint32_t>(MappedBytesOrZeros(FImage.LoadedImage(), Rva, 4));
}

std::string_view TExportSlotNames::Read(std::uint32_t Rva, std::string_view What) const {
  const std::string_view Bytes = BytesAt(FImage, Rva, What);
  FBytesRead += Bytes.size();
  if (FBytesRead > NameTextAllowance(FImage.MappedAddress()->Size())) {
    throw EPeImageError::RepeatedText("export names");
  }
  return Bytes;
}

bool TExportSlotNames::NamesMayRepeat() const { return FTables && !NameRvasRise(FImage, *FTables); }

std::u16string TExportSlotNames::ForwardedName(std::uint32_t Slot) const {
  if (Slot >= SlotCount()) return {};
  const std::uint32_t Rva = FImage.MappedAddress()->U32(FTables->Functions + TFileOffset{Slot} * 4);
  if (!FTables->IsForwarderRva(Rva)) return {};
  std::u16string Text = platform::DecodeNameBytes(Read(Rva, "A forwarder string"));
  RequireUnchanged();
  return Text;
}

bool TExportSlotNames::MayBeForwarded(std::uint32_t Slot) const {
  return Slot < SlotCount() && FTables->IsForwarderRva(FImage.MappedAddress()->U32(
                                   FTables->Functions + TFileOffset{Slot} * 4));
}

bool TExportSlotNames::MayHaveForwarders() const {
  const TByteReader& Bytes = *FImage.MappedAddress();
  for (std::uint32_t I = 0; I < SlotCount(); ++I) {
    if (FTables->IsForwarderRva(Bytes.U32(FTables->Functions + TFileOffset{I} * 4))) return true;
  }
  return false;
}

}  // namespace lintwell::reader
