#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/ByteReader.h"
#include "reader/LoadedImage.h"
#include "reader/PeLayout.h"

namespace lintwell::reader {

class TPeExportFuncList;
class TPeImportList;

enum class TPeImageStatus : std::uint8_t {
  stNotLoaded,
  stOk,
  stNotPE,
  stNotSupported,
  stNotFound,
  stError
};

enum class TPeTarget : std::uint8_t { taUnknown, taWin32, taWin64 };

struct TImageDataDirectory {
  std::uint32_t VirtualAddress = 0;
  std::uint32_t Size = 0;
};

// A copy of the PE32 optional header (zeros where the file has none).
struct TOptionalHeader32 {
  std::array<std::uint8_t, layout::kOptionalHeader32Size> Raw{};
  std::uint32_t BaseOfData() const;
  std::uint32_t ImageBase() const;
};

// A copy of the PE32+ optional header (zeros where the file has none).
struct TOptionalHeader64 {
  std::array<std::uint8_t, layout::kOptionalHeader64Size> Raw{};
  std::uint64_t ImageBase() const;
};

// A copy of one section header.
struct TImageSectionHeader {
  std::array<std::uint8_t, layout::kSectionHeaderSize> Raw{};
  std::uint32_t VirtualAddress() const;
  std::uint32_t SizeOfRawData() const;
  std::uint32_t PointerToRawData() const;
};

// One PE file, opened by name and held as a read-only mapping of the whole file while the image
// stays open. Addresses inside the mapping are file offsets, read through MappedAddress().
// A file that another program cuts shorter while it is read is no image to trust: the read
// that meets the change fails with EFileChanged, and so does every read after it, whichever
// call makes it (SetFileName included, which then leaves the image closed).
class TPeImage {
 public:
  TPeImage();
  virtual ~TPeImage();
  TPeImage(const TPeImage&) = delete;
  TPeImage& operator=(const TPeImage&) = delete;

  const std::u16string& FileName() const { return FFileName; }
  // Opens Value; assigning the name already held does nothing, the empty name only closes.
  void SetFileName(const std::u16string& Value);
  // Opens the image that Bytes hold (read from a pipe, not a file) under Name, which only
  // names it: it is opened nowhere.
  void SetImageBytes(const std::u16string& Name,
                     std::shared_ptr<const std::vector<std::uint8_t>> Bytes);
  // Whether the image came from memory and has no file, and so no folder of its own.
  bool InMemory() const { return FInMemory; }

  TPeImageStatus Status() const { return FStatus; }
  bool StatusOK() const { return FStatus == TPeImageStatus::stOk; }
  TPeTarget Target() const { return FTarget; }
  // The machine the image's code is for (maUnknown unless the image opened or its machine is
  // one the reader does not read).
  TMachine Machine() const { return FLoadedImage.Machine; }
  // An ARM64X image's EC view: the image as x64 and ARM64EC processes load it, with the
  // fixups of its ARM64X dynamic value relocations applied (an image of its own over a copy of
  // the bytes, machine ARM64EC, named as this one). Null for any other image, or when the
  // relocations cannot be applied: EcViewFailure then says why. Made on the first call.
  TPeImage* EcView();
  const std::u16string& EcViewFailure();
  // The view of this image that a process of kind Process loads: the image as stored, its EC
  // view, or none (null).
  TPeImage* ViewLoadedBy(TProcessKind Process);
  // What differs between PE32 and PE32+, for an image whose target is known.
  const TImageWidth& Width() const { return *FLoadedImage.Width; }
  // The system's error code when the last open failed with stError; 0 otherwise.
  int LastError() const { return FLastError; }
  // For stNotPE: how the headers contradict one another, when that is why; else empty.
  const std::u16string& HeaderDamage() const { return FHeaderDamage; }
  bool ReadOnlyAccess() const { return FReadOnlyAccess; }
  void SetReadOnlyAccess(bool Value) { FReadOnlyAccess = Value; }

  const TLoadedImage& LoadedImage() const { return FLoadedImage; }
  // The mapped file while Status is stOk, else null.
  const TByteReader* MappedAddress() const;

  TOptionalHeader32 OptionalHeader32() const;
  TOptionalHeader64 OptionalHeader64() const;
  TImageDataDirectory GetDirectories(std::uint16_t Directory) const;
  std::optional<TFileOffset> DirectoryEntryToData(std::uint16_t Directory) const;
  std::optional<TFileOffset> RvaToVa(std::uint32_t Rva) const;
  // For values that may be absolute addresses (image base + RVA) instead of RVAs.
  std::optional<TFileOffset> RvaToVaEx(std::uint32_t Rva) const;
  // Whether Rva lies in a section that holds data: neither code nor executable.
  bool RvaHoldsData(std::uint32_t Rva) const;
  // Rva, or the RVA that Rva stands for when it is an address based on the image base (fields
  // that may hold either).
  std::uint32_t ImageRelative(std::uint32_t Rva) const;
  // The RVA where a data directory's table starts, for tables read as the loader maps the image
  // (see MappedReads.h): none when the image has no such directory or the loader maps nothing
  // there.
  std::optional<std::uint32_t> DirectoryStart(std::uint16_t Directory) const;
  // The bytes of the name stored at Rva, read as the loader maps the image (see
  // MappedNameBytes): none where it maps nothing. Fails with EPeImageError, whose message
  // starts with What, where the file ends inside it.
  std::optional<std::string_view> NameBytesAt(std::uint32_t Rva, std::string_view What) const;

  // For tables and texts the file must hold. The start of a data directory's table, as
  // DirectoryEntryToData gives it, with its first entry of EntrySize bytes inside the file; and
  // RvaToVa, RvaToVaEx for an RVA whose bytes must be in the file. Where the headers or the
  // section table place those bytes at or past the end of the file, the file is cut short: they
  // fail with EPeImageError, whose message starts with What ("The import directory").
  std::optional<TFileOffset> DirectoryTable(std::uint16_t Directory, TFileOffset EntrySize,
                                            std::string_view What) const;
  std::optional<TFileOffset> RvaToVaInFile(std::uint32_t Rva, std::string_view What) const;
  std::optional<TFileOffset> RvaToVaExInFile(std::uint32_t Rva, std::string_view What) const;

  int ImageSectionCount() const { return static_cast<int>(FImageSections.size()); }
  const std::u16string& GetImageSectionNames(int Index) const;
  TImageSectionHeader GetImageSectionHeaders(int Index) const;

  TPeExportFuncList& ExportList();
  TPeImportList& ImportList();

 protected:
  virtual void ResetImage();
  virtual void ImageOpened() {}

 private:
  struct TSectionEntry {
    std::u16string Name;
    TFileOffset Header;
  };

  bool MappingHeld() const;
  TPeTarget DetectImageTarget() const;
  void LoadSectionList();
  // Sets the status from what MapAndLoad or LoadFromMemory gave.
  void ImageLoaded(const TLoadResult& Result);
  const TSectionEntry& SectionAt(int Index) const;

  std::u16string FFileName;
  std::vector<TSectionEntry> FImageSections;
  TLoadedImage FLoadedImage;
  std::unique_ptr<TPeExportFuncList> FExportList;
  std::unique_ptr<TPeImportList> FImportList;
  bool FReadOnlyAccess = true;
  bool FInMemory = false;
  TPeImageStatus FStatus = TPeImageStatus::stNotLoaded;
  TPeTarget FTarget = TPeTarget::taUnknown;
  int FLastError = 0;
  std::u16string FHeaderDamage;
  std::unique_ptr<TPeImage> FEcView;
  bool FEcViewMade = false;
  std::u16string FEcViewFailure;
};

// An image that reports open failures only through Status, opened on FileName. The caller owns
// it and tests StatusOK.
std::unique_ptr<TPeImage> CreatePeImageForFile(const std::u16string& FileName);
// The same for an image held in memory (see SetImageBytes).
std::unique_ptr<TPeImage> CreatePeImageForBytes(
    const std::u16string& Name, std::shared_ptr<const std::vector<std::uint8_t>> Bytes);

}  // namespace lintwell::reader
