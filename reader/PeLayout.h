#pragma once

#include <cstdint>

// Offsets of the PE/COFF fields the reader uses, from the start of the structure named.
namespace lintwell::reader::layout {

constexpr std::uint64_t kDosHeaderSize = 64;
constexpr std::uint16_t kDosMagic = 0x5A4D;  // "MZ"
constexpr std::uint64_t kDosLfanew = 0x3C;

constexpr std::uint32_t kNtSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint64_t kNtMachine = 4;
constexpr std::uint64_t kNtNumberOfSections = 6;
constexpr std::uint64_t kNtTimeDateStamp = 8;
constexpr std::uint64_t kNtSizeOfOptionalHeader = 20;
constexpr std::uint64_t kNtOptionalHeader = 24;
constexpr std::uint64_t kNtCharacteristics = 22;
constexpr std::uint16_t kFileDll = 0x2000;  // IMAGE_FILE_DLL

// Machines the reader reads (the file header's Machine field). An ARM64EC image's header says
// AMD64 and an ARM64X image's ARM64: 0xA641 and 0xA64E are their object files' values.
constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint16_t kMachineArm64 = 0xAA64;
constexpr std::uint16_t kMachineArm64EC = 0xA641;
constexpr std::uint16_t kMachineArm64X = 0xA64E;
constexpr std::uint16_t kMachineArmThumb2 = 0x01C4;

// The optional header: PE32 (Opt32), PE32+ (Opt64), or both (Opt).
constexpr std::uint16_t kOptMagic32 = 0x10B;
constexpr std::uint16_t kOptMagic64 = 0x20B;
constexpr std::uint64_t kOptionalHeader32Size = 224;
constexpr std::uint64_t kOptionalHeader64Size = 240;
constexpr std::uint64_t kOpt32BaseOfData = 24;
constexpr std::uint64_t kOpt32ImageBase = 28;
constexpr std::uint64_t kOpt32ImageBaseSize = 4;
constexpr std::uint64_t kOpt64ImageBase = 24;
constexpr std::uint64_t kOpt64ImageBaseSize = 8;
constexpr std::uint64_t kOptMagic = 0;
constexpr std::uint64_t kOptSectionAlignment = 32;
constexpr std::uint64_t kOptSizeOfImage = 56;
constexpr std::uint64_t kOptSizeOfHeaders = 60;
constexpr std::uint64_t kOptSubsystem = 68;
constexpr std::uint64_t kOptDllCharacteristics = 70;
constexpr std::uint16_t kDllWdmDriver = 0x2000;  // IMAGE_DLLCHARACTERISTICS_WDM_DRIVER
constexpr std::uint64_t kOpt32NumberOfRvaAndSizes = 92;
constexpr std::uint64_t kOpt64NumberOfRvaAndSizes = 108;
constexpr std::uint64_t kOpt32DataDirectory = 96;
constexpr std::uint64_t kOpt64DataDirectory = 112;
constexpr std::uint64_t kDataDirectoryEntrySize = 8;
constexpr std::uint16_t kDataDirectoryCount = 16;

// The NT headers of a PE32 image: signature, file header, optional header.
constexpr std::uint64_t kNtHeaders32Size = kNtOptionalHeader + kOptionalHeader32Size;

constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint64_t kSectionNameSize = 8;
constexpr std::uint64_t kSectionVirtualSize = 8;
constexpr std::uint64_t kSectionVirtualAddress = 12;
constexpr std::uint64_t kSectionSizeOfRawData = 16;
constexpr std::uint64_t kSectionPointerToRawData = 20;
constexpr std::uint64_t kSectionCharacteristics = 36;

// Data directory indexes.
constexpr std::uint16_t kDirectoryExport = 0;
constexpr std::uint16_t kDirectoryImport = 1;
constexpr std::uint16_t kDirectoryLoadConfig = 10;
constexpr std::uint16_t kDirectoryBoundImport = 11;
constexpr std::uint16_t kDirectoryDelayImport = 13;
constexpr std::uint16_t kDirectoryClrHeader = 14;

// Section flags.
constexpr std::uint32_t kSectionCode = 0x00000020;     // IMAGE_SCN_CNT_CODE
constexpr std::uint32_t kSectionExecute = 0x20000000;  // IMAGE_SCN_MEM_EXECUTE

// IMAGE_EXPORT_DIRECTORY
constexpr std::uint64_t kExportDirectorySize = 40;
constexpr std::uint64_t kExpBase = 16;
constexpr std::uint64_t kExpNumberOfFunctions = 20;
constexpr std::uint64_t kExpNumberOfNames = 24;
constexpr std::uint64_t kExpAddressOfFunctions = 28;
constexpr std::uint64_t kExpAddressOfNames = 32;
constexpr std::uint64_t kExpAddressOfNameOrdinals = 36;

// Thunk array entries, by width, and the flag of an import by ordinal.
constexpr std::uint64_t kThunk32Size = 4;
constexpr std::uint64_t kThunk64Size = 8;
constexpr std::uint64_t kOrdinalFlag32 = 0x80000000;
constexpr std::uint64_t kOrdinalFlag64 = std::uint64_t{1} << 63;

// IMAGE_IMPORT_DESCRIPTOR
constexpr std::uint64_t kImportDescriptorSize = 20;
constexpr std::uint64_t kImpOriginalFirstThunk = 0;
constexpr std::uint64_t kImpName = 12;
constexpr std::uint64_t kImpFirstThunk = 16;

// Delay-load descriptor
constexpr std::uint64_t kDelayDescriptorSize = 32;
constexpr std::uint64_t kDelayName = 4;
constexpr std::uint64_t kDelayNameTable = 16;

// IMAGE_BOUND_IMPORT_DESCRIPTOR
constexpr std::uint64_t kBoundDescriptorSize = 8;
constexpr std::uint64_t kBoundOffsetModuleName = 4;
constexpr std::uint64_t kBoundForwarderRefs = 6;

// IMAGE_LOAD_CONFIG_DIRECTORY64: its size, then the fields that hybrid images use. The CHPE
// metadata pointer is an address (image base + RVA); the dynamic value relocation table lies at
// an offset into a section's raw data (section numbers start at 1).
constexpr std::uint64_t kLoadConfigSize = 0;
constexpr std::uint64_t kLoadConfig64ChpeMetadata = 200;
constexpr std::uint64_t kLoadConfig64DvrtOffset = 224;
constexpr std::uint64_t kLoadConfig64DvrtSection = 228;

// The dynamic value relocation table (version 1): a header {Version, Size}, then records
// {Symbol (8 bytes), BaseRelocSize (4)} each followed by BaseRelocSize bytes of blocks
// {PageRVA, BlockSize} of 16-bit entries. ARM64X records (symbol 6) hold the fixups that make
// the EC view: entry bits 0-11 the offset in the page, 12-13 the type (0 zero fill, 1 value,
// 2 delta), 14-15 its argument; a value of 2 to 8 bytes or a 16-bit delta follows the entry.
constexpr std::uint64_t kDvrtHeaderSize = 8;
constexpr std::uint64_t kDvrtVersion = 0;
constexpr std::uint64_t kDvrtSize = 4;
constexpr std::uint64_t kDvrtRecordSize = 12;
constexpr std::uint64_t kDvrtRecordSymbol = 0;
constexpr std::uint64_t kDvrtRecordBaseRelocSize = 8;
constexpr std::uint64_t kDvrtSymbolArm64X = 6;
constexpr std::uint64_t kRelocBlockHeaderSize = 8;
constexpr std::uint64_t kRelocBlockPage = 0;
constexpr std::uint64_t kRelocBlockSize = 4;

// Ordinals are 16 bits: an export table's names reach its first 65,536 slots only.
constexpr std::uint32_t kOrdinalRange = 0x10000;

}  // namespace lintwell::reader::layout
