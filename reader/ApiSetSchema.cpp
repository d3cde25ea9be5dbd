#include "reader/ApiSetSchema.h"

#include <algorithm>
#include <string>

#include "reader/ByteReader.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"

namespace lintwell::reader {

namespace {

// The namespace header {Version, Size, Flags, Count, EntryOffset, HashOffset, HashFactor}, an
// entry {Flags, NameOffset, NameLength, HashedLength, ValueOffset, ValueCount} and a value
// {Flags, NameOffset, NameLength, ValueOffset, ValueLength}: 32-bit fields, offsets from the
// namespace's start, lengths in bytes of UTF-16LE text.
constexpr std::uint64_t kHeaderSize = 28;
constexpr std::uint64_t kHeaderVersion = 0;
constexpr std::uint64_t kHeaderCount = 12;
constexpr std::uint64_t kHeaderEntryOffset = 16;
constexpr std::uint64_t kEntrySize = 24;
constexpr std::uint64_t kEntryNameOffset = 4;
constexpr std::uint64_t kEntryHashedLength = 12;
constexpr std::uint64_t kEntryValueOffset = 16;
constexpr std::uint64_t kEntryValueCount = 20;
constexpr std::uint64_t kValueSize = 20;
// The longest file name, in characters, that an importer's name can be.
constexpr std::uint32_t kLongestFileName = 255;
constexpr std::uint64_t kValueNameOffset = 4;
constexpr std::uint64_t kValueNameLength = 8;
constexpr std::uint64_t kValueValueOffset = 12;
constexpr std::uint64_t kValueValueLength = 16;
constexpr std::uint32_t kSchemaVersion = 6;
// No file name is longer than 255 characters: a longer set name can never be imported, and
// passing it over bounds the index by the entry count.
constexpr std::uint64_t kLongestName = 255;

char16_t AsciiLower(char16_t C) { return C >= u'A' && C <= u'Z' ? C + (u'a' - u'A') : C; }

std::u16string AsciiLowerText(std::u16string_view Text) {
  std::u16string Out(Text);
  for (char16_t& C : Out) C = AsciiLower(C);
  return Out;
}

bool SameIgnoringAsciiCase(std::u16string_view A, std::u16string_view B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(),
                    [](char16_t X, char16_t Y) { return AsciiLower(X) == AsciiLower(Y); });
}

bool StartsIgnoringAsciiCase(std::u16string_view Text, std::u16string_view Prefix) {
  return Text.size() >= Prefix.size() &&
         SameIgnoringAsciiCase(Text.substr(0, Prefix.size()), Prefix);
}

}  // namespace

bool IsApiSetName(std::u16string_view LibraryName) {
  return StartsIgnoringAsciiCase(LibraryName, u"api-") ||
         StartsIgnoringAsciiCase(LibraryName, u"ext-");
}

std::optional<std::u16string> TApiSetSchema::TextAt(std::uint64_t Offset,
                                                    std::uint64_t Length) const {
  const TByteReader Bytes(FBytes);
  if (!Bytes.Contains(Offset, Length)) return std::nullopt;
  std::u16string Text(Length / 2, u'\0');
  for (std::uint64_t I = 0; I < Text.size(); ++I) Text[I] = Bytes.U16(Offset + I * 2);
  return Text;
}

TApiSetSchema TApiSetSchema::Parse(std::span<const std::uint8_t> Namespace) {
  TApiSetSchema Schema;
  Schema.FBytes.assign(Namespace.begin(), Namespace.end());
  const TByteReader Bytes(Schema.FBytes);
  if (!Bytes.Contains(0, kHeaderSize)) {
    throw EPeImageError::DoesNotFit("The API-set schema's header");
  }
  const std::uint32_t Version = Bytes.U32(kHeaderVersion);
  if (Version != kSchemaVersion) {
    throw EPeImageError("The API-set schema is of version " + std::to_string(Version) +
                        "; version 6 is read");
  }
  const std::uint64_t Count = Bytes.U32(kHeaderCount);
  const std::uint64_t Entries = Bytes.U32(kHeaderEntryOffset);
  // Checked before anything is allocated for them: the count cannot exceed what the bytes hold.
  if (!Bytes.Contains(Entries, Count * kEntrySize)) {
    throw EPeImageError::DoesNotFit("The API-set schema's entry table");
  }
  Schema.FEntries.reserve(Count);
  for (std::uint64_t I = 0; I < Count; ++I) {
    const std::uint64_t At = Entries + I * kEntrySize;
    const TEntry Entry{Bytes.U32(At + kEntryValueOffset), Bytes.U32(At + kEntryValueCount)};
    if (!Bytes.Contains(Entry.ValueOffset, std::uint64_t{Entry.ValueCount} * kValueSize)) {
      throw EPeImageError::DoesNotFit("An API set's value table");
    }
    const auto Index = static_cast<std::uint32_t>(Schema.FEntries.size());
    Schema.FEntries.push_back(Entry);
    const std::uint64_t Hashed = Bytes.U32(At + kEntryHashedLength);
    if (Hashed / 2 > kLongestName) continue;
    const std::optional<std::u16string> Name =
        Schema.TextAt(Bytes.U32(At + kEntryNameOffset), Hashed);
    if (!Name) throw EPeImageError::DoesNotFit("An API set's name");
    // Of two entries of one name, the first is kept.
    Schema.FIndex.emplace(AsciiLowerText(*Name), Index);
  }
  return Schema;
}

TApiSetSchema TApiSetSchema::FromImage(const TPeImage& Image) {
  const TByteReader* Bytes = Image.MappedAddress();
  if (Bytes == nullptr) throw EPeImageError("The API-set schema file is not open");
  for (int I = 0; I < Image.ImageSectionCount(); ++I) {
    if (Image.GetImageSectionNames(I) != u".apiset") continue;
    const TImageSectionHeader Header = Image.GetImageSectionHeaders(I);
    const TFileOffset Start = Header.PointerToRawData();
    const TFileOffset Size = Header.SizeOfRawData();
    if (!Bytes->Contains(Start, Size)) {
      throw EPeImageError::CutShort("The API-set schema's section", Start >= Bytes->Size());
    }
    std::vector<std::uint8_t> Section(static_cast<std::size_t>(Size));
    Bytes->CopyTo(Start, Section);
    return Parse(Section);
  }
  throw EPeImageError("The API-set schema file has no .apiset section");
}

std::optional<std::u16string> TApiSetSchema::Host(std::u16string_view LibraryName,
                                                  std::u16string_view ImporterName) const {
  std::u16string_view Name = LibraryName;
  if (Name.size() >= 4 && SameIgnoringAsciiCase(Name.substr(Name.size() - 4), u".dll")) {
    Name.remove_suffix(4);
  }
  // The version after the last hyphen does not count: "-l1-1-0" and "-l1-1-1" name one set.
  const std::size_t Hyphen = Name.rfind(u'-');
  if (Hyphen != std::u16string_view::npos) Name = Name.substr(0, Hyphen);
  const auto Found = FIndex.find(AsciiLowerText(Name));
  if (Found == FIndex.end()) return std::nullopt;
  const TEntry& Entry = FEntries[Found->second];
  if (Entry.ValueCount == 0) return std::u16string();
  const TValues& Values = ValuesOf(Entry);
  std::uint64_t Chosen = 0;
  if (!ImporterName.empty()) {
    const auto Own = Values.ByImporter.find(AsciiLowerText(ImporterName));
    if (Own != Values.ByImporter.end()) Chosen = Own->second;
  }
  // A host that does not lie in the bytes is no host.
  const TByteReader Bytes(FBytes);
  const std::uint64_t At = Entry.ValueOffset + Chosen * kValueSize;
  return TextAt(Bytes.U32(At + kValueValueOffset), Bytes.U32(At + kValueValueLength))
      .value_or(std::u16string());
}

const TApiSetSchema::TValues& TApiSetSchema::ValuesOf(const TEntry& Entry) const {
  const std::uint64_t Key = (std::uint64_t{Entry.ValueOffset} << 32) | Entry.ValueCount;
  const auto [Slot, Fresh] = FValues.try_emplace(Key);
  if (!Fresh) return Slot->second;
  TValues& Values = Slot->second;
  const TByteReader Bytes(FBytes);
  for (std::uint64_t I = 0; I < Entry.ValueCount; ++I) {
    const std::uint64_t At = Entry.ValueOffset + I * kValueSize;
    // An importer is a file name: a longer name can name none, and is not kept.
    const std::uint32_t Length = Bytes.U32(At + kValueNameLength);
    if (Length == 0 || Length > 2 * kLongestFileName) continue;
    if (const std::optional<std::u16string> Importer =
            TextAt(Bytes.U32(At + kValueNameOffset), Length)) {
      Values.ByImporter.try_emplace(AsciiLowerText(*Importer), I);
    }
  }
  return Values;
}

}  // namespace lintwell::reader
