#include "reader/ExportLookup.h"

#include "platform/NameBytes.h"
#include "reader/ByteReader.h"
#include "reader/NameText.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"

namespace lintwell::reader {

TExportLookup::TExportLookup(const std::vector<std::u16string>& Names,
                             const std::vector<std::uint16_t>& Ordinals)
    : FDeclaredOrdinals(Ordinals.begin(), Ordinals.end()) {
  FSlotByName.reserve(Names.size());
  for (const std::u16string& Name : Names) FSlotByName.emplace(Name, 0);
}

TExportLookup::TExportLookup(const TPeImage& Image)
    : FImage(&Image), FTables(LocateExportTables(Image)) {
  if (!FTables) return;
  const TByteReader& Bytes = *Image.MappedAddress();
  const std::size_t Allowance = NameTextAllowance(Bytes.Size());
  std::size_t TextRead = 0;
  FSlotByName.reserve(FTables->NameCount);
  for (std::uint32_t J = 0; J < FTables->NameCount; ++J) {
    const std::uint32_t Slot = Bytes.U16(FTables->Ordinals + TFileOffset{J} * 2);
    const std::optional<TFileOffset> Offset =
        Image.RvaToVaInFile(Bytes.U32(FTables->Names + TFileOffset{J} * 4), "An export name");
    if (!Offset) continue;
    const std::string_view Name = StoredNameBytes(Bytes, *Offset, "An export name");
    TextRead += Name.size();
    if (TextRead > Allowance) throw EPeImageError::RepeatedText("export names");
    FSlotByName.emplace(platform::DecodeNameBytes(Name), Slot);
  }
}

TExportMatch TExportLookup::AtSlot(std::uint32_t Slot) const {
  TExportMatch Match;
  if (FImage == nullptr) {
    Match.Kind = TExportMatch::TKind::ekExport;
    return Match;
  }
  if (!FTables || Slot >= FTables->FunctionCount) return Match;
  const TByteReader& Bytes = *FImage->MappedAddress();
  const std::uint32_t Rva = Bytes.U32(FTables->Functions + TFileOffset{Slot} * 4);
  if (Rva == 0) return Match;
  if (!FTables->IsForwarderRva(Rva)) {
    Match.Kind = TExportMatch::TKind::ekExport;
    return Match;
  }
  Match.Kind = TExportMatch::TKind::ekForwarder;
  // A forwarder string the file does not hold, or ends inside, is an empty one: it leads nowhere.
  const std::optional<TFileOffset> Offset = FImage->RvaToVa(Rva);
  if (!Offset) return Match;
  if (const std::optional<std::string_view> Text = Bytes.TerminatedString(*Offset)) {
    Match.Forwarder = platform::DecodeNameBytes(*Text);
  }
  return Match;
}

TExportMatch TExportLookup::FindName(std::u16string_view Name) const {
  const auto Found = FSlotByName.find(std::u16string(Name));
  return Found == FSlotByName.end() ? TExportMatch{} : AtSlot(Found->second);
}

TExportMatch TExportLookup::FindOrdinal(std::uint32_t Ordinal) const {
  if (FImage == nullptr) {
    return FDeclaredOrdinals.contains(Ordinal) ? AtSlot(0) : TExportMatch{};
  }
  if (!FTables || Ordinal < FTables->Base) return {};
  return AtSlot(Ordinal - FTables->Base);
}

std::optional<TForwarderTarget> ParseForwarder(std::u16string_view Forwarder) {
  const std::size_t Dot = Forwarder.rfind(u'.');
  if (Dot == std::u16string_view::npos || Dot == 0 || Dot + 1 == Forwarder.size()) {
    return std::nullopt;
  }
  TForwarderTarget Target;
  Target.Library = Forwarder.substr(0, Dot);
  if (Target.Library.find(u'.') == std::u16string::npos) Target.Library += u".dll";
  const std::u16string_view Export = Forwarder.substr(Dot + 1);
  if (Export[0] != u'#') {
    Target.Name = Export;
    return Target;
  }
  std::uint32_t Ordinal = 0;
  if (Export.size() == 1 || Export.size() > 6) return std::nullopt;
  for (const char16_t C : Export.substr(1)) {
    if (C < u'0' || C > u'9') return std::nullopt;
    Ordinal = Ordinal * 10 + (C - u'0');
  }
  if (Ordinal > 0xFFFF) return std::nullopt;
  Target.Ordinal = static_cast<std::uint16_t>(Ordinal);
  return Target;
}

}  // namespace lintwell::reader
