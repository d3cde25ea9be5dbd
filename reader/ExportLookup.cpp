#include "reader/ExportLookup.h"

#include <algorithm>
#include <cstring>

#include "platform/AnsiCodePage.h"
#include "platform/NameBytes.h"
#include "reader/ByteReader.h"
#include "reader/NameText.h"
#include "reader/NameView.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"

namespace lintwell::reader {

namespace {

// An ASCII name's text against a UTF-16 one: the same code units, one per byte.
bool AsciiIs(std::string_view AsciiBytes, std::u16string_view Text) {
  return AsciiBytes.size() == Text.size() &&
         std::equal(Text.begin(), Text.end(), AsciiBytes.begin(),
                    [](char16_t Unit, char Byte) { return Unit == static_cast<char16_t>(Byte); });
}

// Whether ASCII bytes sort before the code units Text, each byte taken as the unit it decodes
// to (a unit past ASCII sorts after every byte).
bool AsciiBefore(std::string_view AsciiBytes, std::u16string_view Text) {
  const std::size_t Common = std::min(AsciiBytes.size(), Text.size());
  for (std::size_t I = 0; I < Common; ++I) {
    const auto Unit = static_cast<char16_t>(static_cast<unsigned char>(AsciiBytes[I]));
    if (Unit != Text[I]) return Unit < Text[I];
  }
  return AsciiBytes.size() < Text.size();
}

}  // namespace

TExportLookup::TExportLookup(const std::vector<std::u16string>& Names,
                             const std::vector<std::uint16_t>& Ordinals)
    : FDeclaredOrdinals(Ordinals.begin(), Ordinals.end()) {
  FNamed.reserve(Names.size());
  FByText.Reserve(Names.size());
  for (const std::u16string& Name : Names) {
    const auto Next = static_cast<std::uint32_t>(FNamed.size());
    const std::uint32_t Found = FByText.FindOrInsert(
        platform::HashName(Name), Next,
        [&](std::uint32_t Stored) { return SameText(FNamed[Stored], std::u16string_view(Name)); });
    if (Found != Next) continue;
    FNamed.push_back({{}, static_cast<std::uint32_t>(FDecoded.size()), 0});
    FDecoded.push_back(Name);
  }
}

TExportLookup::TExportLookup(const TPeImage& Image)
    : FImage(&Image), FTables(LocateExportTables(Image)) {
  if (!FTables) return;
  const TByteReader& Bytes = *Image.MappedAddress();
  const std::size_t Allowance = NameTextAllowance(Bytes.Size());
  std::size_t TextRead = 0;
  FNamed.reserve(FTables->NameCount);
  FAscending = true;
  for (std::uint32_t J = 0; J < FTables->NameCount; ++J) {
    const std::uint32_t Slot = Bytes.U16(FTables->Ordinals + TFileOffset{J} * 2);
    const std::optional<std::string_view> Stored =
        Image.NameBytesAt(Bytes.U32(FTables->Names + TFileOffset{J} * 4), "An export name");
    if (!Stored) continue;
    const std::string_view Name = *Stored;
    TextRead += Name.size();
    if (TextRead > Allowance) throw EPeImageError::RepeatedText("export names");
    if (FAscending) {
      if (KeepsAscending(Name, Slot)) continue;
      // The first name out of order: the names kept so far (each text once) are indexed, and
      // the rest as they come.
      FAscending = false;
      FByText.Reserve(FTables->NameCount);
      for (std::uint32_t I = 0; I < FNamed.size(); ++I) {
        FByText.FindOrInsert(platform::HashName(FNamed[I].Stored), I,
                             [](std::uint32_t) { return false; });
      }
    }
    Index(Name, Slot);
  }
  // The names were hashed and compared as views of the file.
  Bytes.RequireUnchanged();
}

bool TExportLookup::KeepsAscending(std::string_view Name, std::uint32_t Slot) {
  // An ASCII name after the one before in byte order: a table of such names holds each text
  // once, at its only entry, which the binary search of FindAscending finds as the hash index
  // would find the first entry of the text. Kept without hashing or copying.
  if (!IsAsciiBytes(Name) || (!FNamed.empty() && !(FNamed.back().Stored < Name))) return false;
  FNamed.push_back({Name, kStoredText, Slot});
  return true;
}

void TExportLookup::Index(std::string_view Name, std::uint32_t Slot) {
  // The first entry of a text keeps it, as the loader's search of the sorted table finds it.
  const auto Next = static_cast<std::uint32_t>(FNamed.size());
  if (IsAsciiBytes(Name)) {
    const std::uint32_t Found =
        FByText.FindOrInsert(platform::HashName(Name), Next,
                             [&](std::uint32_t Stored) { return SameText(FNamed[Stored], Name); });
    if (Found == Next) FNamed.push_back({Name, kStoredText, Slot});
    return;
  }
  std::u16string Text = platform::DecodeNameBytes(Name);
  const std::uint32_t Found =
      FByText.FindOrInsert(platform::HashName(Text), Next,
                           [&](std::uint32_t Stored) { return SameText(FNamed[Stored], Text); });
  if (Found == Next) {
    FNamed.push_back({Name, static_cast<std::uint32_t>(FDecoded.size()), Slot});
    FDecoded.push_back(std::move(Text));
  }
}

std::optional<std::uint32_t> TExportLookup::FindAscending(std::u16string_view Name,
                                                          std::optional<std::uint16_t> Hint) const {
  // The entry the hint names first, as the loader tries it: in an ascending table a text has
  // one entry, so when the hint's holds the name it is the one the search would find. The hint
  // indexes the name table, which FNamed follows when no entry was passed over.
  if (Hint && FNamed.size() == FTables->NameCount && *Hint < FNamed.size() &&
      AsciiIs(FNamed[*Hint].Stored, Name)) {
    return FNamed[*Hint].Slot;
  }
  const auto At = std::lower_bound(FNamed.begin(), FNamed.end(), Name,
                                   [](const TNamed& Named, std::u16string_view Sought) {
                                     return AsciiBefore(Named.Stored, Sought);
                                   });
  if (At == FNamed.end() || !AsciiIs(At->Stored, Name)) return std::nullopt;
  return At->Slot;
}

bool TExportLookup::SameText(const TNamed& Named, std::u16string_view Text) const {
  return Named.Decoded == kStoredText ? AsciiIs(Named.Stored, Text)
                                      : FDecoded[Named.Decoded] == Text;
}

bool TExportLookup::SameText(const TNamed& Named, std::string_view AsciiBytes) const {
  return Named.Decoded == kStoredText ? Named.Stored == AsciiBytes
                                      : AsciiIs(AsciiBytes, FDecoded[Named.Decoded]);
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
    Match.LoaderForwarder = platform::AnsiBytesToText(*Text);
    Bytes.RequireUnchanged();
  }
  return Match;
}

TExportMatch TExportLookup::FindName(std::u16string_view Name,
                                     std::optional<std::uint16_t> Hint) const {
  std::optional<std::uint32_t> Slot;
  if (FAscending) {
    Slot = FindAscending(Name, Hint);
  } else if (const std::optional<std::uint32_t> Found = FByText.Find(
                 platform::HashName(Name),
                 [&](std::uint32_t Stored) { return SameText(FNamed[Stored], Name); })) {
    Slot = FNamed[*Found].Slot;
  }
  // The names compared are views of the file: a change met while they were read fails here.
  if (FImage != nullptr) FImage->MappedAddress()->RequireUnchanged();
  return Slot ? AtSlot(*Slot) : TExportMatch{};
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
