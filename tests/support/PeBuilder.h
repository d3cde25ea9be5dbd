#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lintwell::testing {

enum class TPeKind : std::uint8_t { Pe32, Pe32Plus };

// Section flags.
constexpr std::uint32_t kDataSection = 0xC0000040;  // initialised data, read, write
constexpr std::uint32_t kReadOnlyDataSection = 0x40000040;
constexpr std::uint32_t kBssSection = 0xC0000080;   // uninitialised data, read, write
constexpr std::uint32_t kCodeSection = 0x60000020;  // code, execute, read
constexpr std::uint32_t kExecutableDataSection = 0xE0000040;

// Writes small PE32 and PE32+ images for tests: DOS header, NT headers, section table and each
// section's raw data, with data directories and contents chosen by the test. Nothing is checked,
// so broken images are as easy to make as sound ones.
class TPeBuilder {
 public:
  explicit TPeBuilder(TPeKind Kind);

  TPeKind Kind;
  std::uint16_t Machine;
  std::uint64_t ImageBase;
  std::uint32_t BaseOfData = 0;
  std::uint32_t NumberOfRvaAndSizes = 16;

  // Adds a section whose contents start at VirtualAddress (default: 1 MiB after the previous
  // one's start, 0x1000 for the first). Gives its index.
  int AddSection(std::string Name, std::optional<std::uint32_t> VirtualAddress = std::nullopt);
  // Appends bytes to a section's raw data; gives their RVA.
  std::uint32_t Append(int Section, std::span<const std::uint8_t> Bytes);
  // Appends the text with a terminating zero byte; gives its RVA.
  std::uint32_t AppendString(int Section, std::string_view Text);
  std::uint32_t AppendU32(int Section, std::uint32_t Value);
  // Section flags: initialised readable data unless set (see the constants below).
  void SetCharacteristics(int Section, std::uint32_t Characteristics);
  // The size in memory; by default the size of the data appended.
  void SetVirtualSize(int Section, std::uint32_t VirtualSize);
  // Pads the section's raw data to a multiple of Alignment.
  void Align(int Section, std::uint32_t Alignment);
  // The RVA the next appended byte of Section gets.
  std::uint32_t NextRva(int Section) const;

  // Overwrites bytes already appended, starting at Rva.
  void ReplaceBytes(int Section, std::uint32_t Rva, std::span<const std::uint8_t> Bytes);

  void SetDirectory(int Index, std::uint32_t Rva, std::uint32_t Size);

  std::vector<std::uint8_t> Build() const;
  // Where an RVA lands in the built file.
  std::uint64_t FileOffsetOf(std::uint32_t Rva) const;
  // Offset of the NT headers in the built file.
  static constexpr std::uint32_t kNtOffset = 0x80;
  std::uint64_t SectionHeaderOffset(int Section) const;

 private:
  struct TSection {
    std::string Name;
    std::uint32_t VirtualAddress;
    std::vector<std::uint8_t> Data;
    std::uint32_t Characteristics;
    std::optional<std::uint32_t> VirtualSize;
  };
  std::uint32_t OptionalHeaderSize() const;
  std::uint64_t HeadersSize() const;
  // Where each section's raw data starts in the file, and (last) the file's size.
  std::vector<std::uint64_t> RawPointers() const;

  std::vector<TSection> FSections;
  struct TDirectory {
    std::uint32_t Rva = 0;
    std::uint32_t Size = 0;
  };
  TDirectory FDirectories[16];
};

// One slot of an export address table: an RVA, or a forwarder string the builder writes inside
// the export directory's range.
struct TExportSlot {
  TExportSlot(std::uint32_t ARva) : Rva(ARva) {}  // NOLINT: a bare RVA reads best in tables
  TExportSlot(std::uint32_t ARva, std::string AForwarder)
      : Rva(ARva), Forwarder(std::move(AForwarder)) {}
  std::uint32_t Rva;
  std::string Forwarder;
};

struct TExportName {
  std::string Name;
  std::uint16_t Slot;
};

struct TExportLayout {
  std::uint32_t Base = 1;
  std::vector<TExportSlot> Slots;
  // In name-table order; the builder does not sort them.
  std::vector<TExportName> Names;
};

// RVAs of what AddExports wrote, so that tests can damage it afterwards.
struct TExportTables {
  std::uint32_t Directory = 0;
  std::uint32_t Functions = 0;
  std::uint32_t Names = 0;
  std::uint32_t Ordinals = 0;
  std::uint32_t End = 0;
};

// Writes an export directory, its tables, names and forwarder strings into Section and points
// data directory 0 at it, its size covering all of them.
TExportTables AddExports(TPeBuilder& Builder, int Section, const TExportLayout& Layout);

void PatchU16(std::vector<std::uint8_t>& File, std::uint64_t Offset, std::uint16_t Value);
void PatchU32(std::vector<std::uint8_t>& File, std::uint64_t Offset, std::uint32_t Value);

}  // namespace lintwell::testing
