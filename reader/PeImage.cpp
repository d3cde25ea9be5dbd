/*
 * Opens a PE image from a file or from bytes in memory, records the outcome as a status, and then
 * answers questions about its headers, sections, directories and addresses. Both ways in reset the
 * old state, load the bytes and hand the result to ImageLoaded, which settles target and status
 * and reads the section names. The export list, the import list and the EC view are made on first
 * request and kept until ResetImage. They depend on the loaded image, so a reference or view taken
 * from them must not outlive the next open.
 */
#include "reader/PeImage.h"

#include <cstdio>

#include "platform/NameBytes.h"
#include "platform/Utf8.h"
#include "reader/Arm64XFixups.h"
#include "reader/HeaderDamage.h"
#include "reader/ImageAddresses.h"
#include "reader/MappedReads.h"
#include "reader/OpenFailure.h"
#include "reader/PeErrors.h"
#include "reader/PeExports.h"
#include "reader/PeImports.h"
#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

// Offset counts from the start of the copied header in Raw, not from the start of the file, so
// these getters work without the mapping.
std::uint32_t LoadU32(std::span<const std::uint8_t> Raw, std::size_t Offset) {
  return TByteReader(Raw).U32(Offset);
}

}  // namespace

std::uint32_t TOptionalHeader32::BaseOfData() const {
  return LoadU32(Raw, layout::kOpt32BaseOfData);
}
std::uint32_t TOptionalHeader32::ImageBase() const { return LoadU32(Raw, layout::kOpt32ImageBase); }
std::uint64_t TOptionalHeader64::ImageBase() const {
  return TByteReader(Raw).U64(layout::kOpt64ImageBase);
}
std::uint32_t TImageSectionHeader::VirtualAddress() const {
  return LoadU32(Raw, layout::kSectionVirtualAddress);
}
std::uint32_t TImageSectionHeader::SizeOfRawData() const {
  return LoadU32(Raw, layout::kSectionSizeOfRawData);
}
std::uint32_t TImageSectionHeader::PointerToRawData() const {
  return LoadU32(Raw, layout::kSectionPointerToRawData);
}

TPeImage::TPeImage() = default;

// A destructor does not reach a derived class's override, so the qualified call names the version
// that runs; a derived class must release its own state itself.
TPeImage::~TPeImage() { TPeImage::ResetImage(); }

void TPeImage::SetFileName(const std::u16string& Value) {
  // A name whose open ended in a failure status is still held, so assigning it again does not
  // retry; assign the empty name first. A name held for in-memory bytes does not count as the
  // same, and the file is opened.
  if (Value == FFileName && !FInMemory) {
    return;
  }
  ResetImage();
  FFileName = Value;
  if (FFileName.empty()) {
    return;
  }
  try {
    ImageLoaded(MapAndLoad(FFileName, FLoadedImage));
  } catch (...) {
    // An open that failed part-way (the file was cut meanwhile) leaves no image, and the name
    // to be opened afresh.
    ResetImage();
    FFileName.clear();
    throw;
  }
}

void TPeImage::SetImageBytes(const std::u16string& Name,
                             std::shared_ptr<const std::vector<std::uint8_t>> Bytes) {
  ResetImage();
  FFileName = Name;
  // Set after ResetImage, which clears it. It also makes a later SetFileName with the same name
  // open the file.
  FInMemory = true;
  ImageLoaded(LoadFromMemory(std::move(Bytes), FLoadedImage));
}

void TPeImage::ImageLoaded(const TLoadResult& Result) {
  FLastError = Result.Outcome == TLoadOutcome::loError ? Result.Code : 0;
  switch (Result.Outcome) {
    case TLoadOutcome::loNotAnImage:
      FStatus = TPeImageStatus::stNotPE;
      return;
    case TLoadOutcome::loNotFound:
      FStatus = TPeImageStatus::stNotFound;
      return;
    case TLoadOutcome::loError:
      FStatus = TPeImageStatus::stError;
      return;
    case TLoadOutcome::loOk:
      break;
  }
  // From here the load has succeeded and the bytes are held. An unsupported image keeps them until
  // ResetImage, while damaged headers give them up at once.
  FTarget = DetectImageTarget();
  if (FTarget == TPeTarget::taUnknown) {
    FStatus = TPeImageStatus::stNotSupported;
    return;
  }
  const std::string Damage = reader::HeaderDamage(FLoadedImage);
  if (!Damage.empty()) {
    // Headers that contradict one another make no image to read.
    UnMapAndLoad(FLoadedImage);
    FHeaderDamage = platform::Utf8ToUtf16(Damage);
    FTarget = TPeTarget::taUnknown;
    FStatus = TPeImageStatus::stNotPE;
    return;
  }
  // Set before the section names are read: if that read throws, ResetImage sees a held mapping and
  // releases it. ImageOpened overrides can also use the getters that require stOk.
  FStatus = TPeImageStatus::stOk;
  LoadSectionList();
  ImageOpened();
}

TPeImage* TPeImage::EcView() {
  if (!StatusOK() || Machine() != TMachine::maArm64X) return nullptr;
  if (FEcViewMade) return FEcView.get();
  // Made once the fixups are read: a read that fails (the file changed) fails every call.
  TEcViewBytes View = ApplyArm64XFixups(FLoadedImage);
  // From here on the outcome is remembered: a view that is refused below leaves FEcView null, and
  // later calls return that null without applying the fixups again.
  FEcViewMade = true;
  if (View.Bytes == nullptr) {
    FEcViewFailure = u"no EC view: " + platform::Utf8ToUtf16(View.Damage);
    return nullptr;
  }
  auto Image = std::make_unique<TPeImage>();
  Image->SetImageBytes(FFileName, std::move(View.Bytes));
  // The view has this file's folder, as the file has.
  Image->FInMemory = FInMemory;
  if (!Image->StatusOK()) {
    FEcViewFailure = u"no EC view: " + DescribeOpenFailure(*Image);
    return nullptr;
  }
  const TMachine Machine = Image->Machine();
  if (Machine != TMachine::maX64 && Machine != TMachine::maArm64EC) {
    char Text[96];
    std::snprintf(Text, sizeof Text,
                  "no EC view: the ARM64X fixups make its machine 0x%04X, not x64",
                  static_cast<unsigned>(Image->FLoadedImage.HeaderMachine));
    FEcViewFailure = platform::Utf8ToUtf16(Text);
    return nullptr;
  }
  // The view reports ARM64EC even where its patched header says x64. As it is then not ARM64X, its
  // own EcView gives null.
  Image->FLoadedImage.Machine = TMachine::maArm64EC;
  FEcView = std::move(Image);
  return FEcView.get();
}

// The image as stored is preferred, and the EC view is made only when the machine's EcProcess is
// the kind asked for. pkNone is refused before the comparisons, so it cannot match an entry's
// field.
TPeImage* TPeImage::ViewLoadedBy(TProcessKind Process) {
  const TMachineInfo* Info = FindMachine(Machine());
  if (!StatusOK() || Info == nullptr || Process == TProcessKind::pkNone) return nullptr;
  if (Info->Process == Process) return this;
  return Info->EcProcess == Process ? EcView() : nullptr;
}

const std::u16string& TPeImage::EcViewFailure() {
  // Makes the view if it has not been tried yet, so the text is current. It stays empty when the
  // view exists or the image is not ARM64X.
  EcView();
  return FEcViewFailure;
}

// Order matters: the export list holds names as views of the mapping, so the lists go before the
// bytes are released, and FStatus changes last because MappingHeld reads it. FFileName is left to
// the callers.
void TPeImage::ResetImage() {
  FEcView.reset();
  FEcViewMade = false;
  FEcViewFailure.clear();
  FImageSections.clear();
  FImportList.reset();
  FExportList.reset();
  if (MappingHeld()) {
    UnMapAndLoad(FLoadedImage);
  }
  FLoadedImage = TLoadedImage{};
  FInMemory = false;
  FHeaderDamage.clear();
  FStatus = TPeImageStatus::stNotLoaded;
}

bool TPeImage::MappingHeld() const {
  return FStatus == TPeImageStatus::stOk || FStatus == TPeImageStatus::stNotSupported;
}

TPeTarget TPeImage::DetectImageTarget() const {
  const TImageWidth* Width = FLoadedImage.Width;
  if (Width == nullptr) return TPeTarget::taUnknown;
  return Width->Is64 ? TPeTarget::taWin64 : TPeTarget::taWin32;
}

void TPeImage::LoadSectionList() {
  const TByteReader& Bytes = FLoadedImage.MappedAddress;
  FImageSections.reserve(FLoadedImage.NumberOfSections);
  for (std::uint32_t I = 0; I < FLoadedImage.NumberOfSections; ++I) {
    const TFileOffset Header = FLoadedImage.Sections + I * layout::kSectionHeaderSize;
    // A name that fills its field, such as ".textbss" with 8 characters, has no terminating zero,
    // so the read runs on into the next header fields and is cut back to the field's size.
    std::string_view Name = Bytes.CString(Header);
    if (Name.size() > layout::kSectionNameSize) {
      Name = Name.substr(0, layout::kSectionNameSize);
    }
    FImageSections.push_back({platform::DecodeNameBytes(Name), Header});
  }
  // The names were decoded from views of the file.
  Bytes.RequireUnchanged();
}

const TByteReader* TPeImage::MappedAddress() const {
  return StatusOK() ? &FLoadedImage.MappedAddress : nullptr;
}

TOptionalHeader32 TPeImage::OptionalHeader32() const {
  TOptionalHeader32 Header;
  if (FTarget == TPeTarget::taWin32 && MappingHeld()) {
    FLoadedImage.MappedAddress.CopyTo(FLoadedImage.FileHeader + layout::kNtOptionalHeader,
                                      Header.Raw);
  }
  return Header;
}

TOptionalHeader64 TPeImage::OptionalHeader64() const {
  TOptionalHeader64 Header;
  if (FTarget == TPeTarget::taWin64 && MappingHeld()) {
    FLoadedImage.MappedAddress.CopyTo(FLoadedImage.FileHeader + layout::kNtOptionalHeader,
                                      Header.Raw);
  }
  return Header;
}

// Gives zeros for an image that is not open or an index out of range. The number of directories
// the header declares is not consulted here; DirectoryStart checks it.
TImageDataDirectory TPeImage::GetDirectories(std::uint16_t Directory) const {
  if (!StatusOK() || Directory >= layout::kDataDirectoryCount) {
    return {};
  }
  const TFileOffset Table =
      FLoadedImage.FileHeader + layout::kNtOptionalHeader + FLoadedImage.Width->DataDirectories;
  const TFileOffset Entry = Table + Directory * layout::kDataDirectoryEntrySize;
  const TByteReader& Bytes = FLoadedImage.MappedAddress;
  return {Bytes.U32(Entry), Bytes.U32(Entry + 4)};
}

std::optional<TFileOffset> TPeImage::DirectoryEntryToData(std::uint16_t Directory) const {
  return ImageDirectoryEntryToData(FLoadedImage, Directory);
}

std::optional<TFileOffset> TPeImage::RvaToVa(std::uint32_t Rva) const {
  return ImageRvaToVa(FLoadedImage, Rva);
}

// With base 0x400000 and SizeOfImage 0x5000, 0x401234 lies between 0x400000 and 0x405000 and gives
// 0x1234, while 0x1234 lies below the base and is returned as it is. A PE32+ base such as
// 0x140000000 is above every 32-bit value, so nothing is converted. Width must be known before the
// call.
std::uint32_t TPeImage::ImageRelative(std::uint32_t Rva) const {
  const TImageWidth& Width = *FLoadedImage.Width;
  const TFileOffset Field =
      FLoadedImage.FileHeader + layout::kNtOptionalHeader + Width.ImageBaseField;
  const TByteReader& Bytes = FLoadedImage.MappedAddress;
  const std::uint64_t Base = Bytes.Word(Field, Width.ImageBaseSize);
  const std::uint64_t End = (Base + FLoadedImage.SizeOfImage) & Width.AddressMask;
  if (Base <= Rva && Rva < End) return static_cast<std::uint32_t>(Rva - Base);
  return Rva;
}

std::optional<TFileOffset> TPeImage::RvaToVaEx(std::uint32_t Rva) const {
  if (FTarget == TPeTarget::taUnknown) return std::nullopt;
  return RvaToVa(ImageRelative(Rva));
}

namespace {

// Fails for bytes the file should hold but does not: it ends before Offset + Length.
void RequireInFile(const TByteReader& Bytes, TFileOffset Offset, TFileOffset Length,
                   std::string_view What) {
  if (Bytes.Contains(Offset, Length)) return;
  // In a file of 1000 bytes, offset 1000 is reported as lying past the end, and 20 bytes at offset
  // 990 as not fitting.
  throw EPeImageError::CutShort(What, Offset >= Bytes.Size());
}

}  // namespace

std::optional<TFileOffset> TPeImage::DirectoryTable(std::uint16_t Directory, TFileOffset EntrySize,
                                                    std::string_view What) const {
  if (!StatusOK()) return std::nullopt;
  const std::optional<TFileOffset> Offset =
      ImageDirectoryEntryToFileOffset(FLoadedImage, Directory);
  // Vouches for the first entry alone; whoever walks the table must check the entries after it.
  if (Offset) RequireInFile(FLoadedImage.MappedAddress, *Offset, EntrySize, What);
  return Offset;
}

std::optional<TFileOffset> TPeImage::RvaToVaInFile(std::uint32_t Rva, std::string_view What) const {
  if (!StatusOK()) return std::nullopt;
  const std::optional<TFileOffset> Offset = ImageRvaToFileOffset(FLoadedImage, Rva);
  // One byte is enough to show that the place is in the file; the length of what is stored there
  // remains the caller's to check.
  if (Offset) RequireInFile(FLoadedImage.MappedAddress, *Offset, 1, What);
  return Offset;
}

std::optional<TFileOffset> TPeImage::RvaToVaExInFile(std::uint32_t Rva,
                                                     std::string_view What) const {
  if (FTarget == TPeTarget::taUnknown) return std::nullopt;
  return RvaToVaInFile(ImageRelative(Rva), What);
}

std::optional<std::uint32_t> TPeImage::DirectoryStart(std::uint16_t Directory) const {
  if (!StatusOK() || Directory >= layout::kDataDirectoryCount) return std::nullopt;
  const TByteReader& Bytes = FLoadedImage.MappedAddress;
  const TFileOffset Optional = FLoadedImage.FileHeader + layout::kNtOptionalHeader;
  // An entry beyond the declared count is not a directory, whatever bytes stand in its place, so
  // the count is tested before the entry is read.
  if (Directory >= Bytes.U32(Optional + FLoadedImage.Width->NumberOfRvaAndSizesField)) {
    return std::nullopt;
  }
  const std::uint32_t Rva = GetDirectories(Directory).VirtualAddress;
  if (Rva == 0 || MemoryRunAt(FLoadedImage.ImageMemory, Rva) == nullptr) return std::nullopt;
  return Rva;
}

// The result is a view, not a copy. Code that copies or decodes it calls RequireUnchanged
// afterwards, as StoredName does, since a file cut short meanwhile reads as zeros.
std::optional<std::string_view> TPeImage::NameBytesAt(std::uint32_t Rva,
                                                      std::string_view What) const {
  if (!StatusOK()) return std::nullopt;
  return MappedNameBytes(FLoadedImage, Rva, What);
}

bool TPeImage::RvaHoldsData(std::uint32_t Rva) const {
  return StatusOK() && ImageRvaHoldsData(FLoadedImage, Rva);
}

// Bounds check shared by the name and header getters. With no image open the list is empty, so any
// index throws EListError.
const TPeImage::TSectionEntry& TPeImage::SectionAt(int Index) const {
  if (Index < 0 || Index >= ImageSectionCount()) {
    throw EListError::IndexOutOfBounds(Index);
  }
  return FImageSections[static_cast<std::size_t>(Index)];
}

const std::u16string& TPeImage::GetImageSectionNames(int Index) const {
  return SectionAt(Index).Name;
}

TImageSectionHeader TPeImage::GetImageSectionHeaders(int Index) const {
  TImageSectionHeader Header;
  FLoadedImage.MappedAddress.CopyTo(SectionAt(Index).Header, Header.Raw);
  return Header;
}

// If building the list throws, FExportList stays null and the next call tries again. The reference
// is good until ResetImage.
TPeExportFuncList& TPeImage::ExportList() {
  if (!FExportList) {
    FExportList = std::make_unique<TPeExportFuncList>(*this);
  }
  return *FExportList;
}

TPeImportList& TPeImage::ImportList() {
  if (!FImportList) {
    FImportList = std::make_unique<TPeImportList>(*this);
  }
  return *FImportList;
}

// A file cut shorter during the open raises an exception here instead of giving a status, and the
// half-made image is freed.
std::unique_ptr<TPeImage> CreatePeImageForFile(const std::u16string& FileName) {
  auto Image = std::make_unique<TPeImage>();
  Image->SetFileName(FileName);
  return Image;
}

std::unique_ptr<TPeImage> CreatePeImageForBytes(
    const std::u16string& Name, std::shared_ptr<const std::vector<std::uint8_t>> Bytes) {
  auto Image = std::make_unique<TPeImage>();
  Image->SetImageBytes(Name, std::move(Bytes));
  return Image;
}

}  // namespace lintwell::reader
