/*
 * Reads fields and names by RVA through the image's memory runs, each of which maps a range of
 * RVAs to file bytes or to zeros. A read finds the run holding its RVA, turns the RVA into a file
 * offset with File + (Rva - Start), and then checks that offset against the file's size. Past the
 * end of the file the run's fill decides: mfStored means the bytes should be there, so
 * TMappedReader and MappedNameBytes fail, while other runs read as zeros.
 */
#include "reader/MappedReads.h"

#include <algorithm>

#include "reader/PeErrors.h"

namespace lintwell::reader {

TMappedReader::TMappedReader(const TLoadedImage& Image, std::string_view What)
    : FImage(&Image), FWhat(What) {}

void TMappedReader::RequireStart(std::uint64_t Rva) {
  const TMemoryRun* Run = MemoryRunAt(FImage->ImageMemory, Rva);
  if (Run != nullptr && Run->Fill == TMemoryFill::mfStored &&
      Run->File + (Rva - Run->Start) >= FImage->MappedAddress.Size()) {
    throw EPeImageError::CutShort(FWhat, true);
  }
}

void TMappedReader::Require(std::uint64_t Rva, std::uint64_t Size) {
  const TByteReader& Bytes = FImage->MappedAddress;
  // Steps one run at a time, so a large table costs one lookup per run it touches. Runs that read
  // as zeros pass, and a Size of 0 checks nothing.
  for (std::uint64_t At = Rva; At < Rva + Size;) {
    const TMemoryRun* Run = MemoryRunAt(FImage->ImageMemory, At);
    if (Run == nullptr) throw EPeImageError::OutsideImage(FWhat);
    const std::uint64_t End = std::min(Run->End, Rva + Size);
    if (Run->Fill == TMemoryFill::mfStored &&
        !Bytes.Contains(Run->File + (At - Run->Start), End - At)) {
      throw EPeImageError::CutShort(FWhat, false);
    }
    At = End;
  }
}

std::uint64_t TMappedReader::Word(std::uint64_t Rva, std::uint64_t Size) {
  // FRun is only a cache of the last run found, so reads may come in any order; one outside it
  // costs a new lookup.
  if (FRun == nullptr || Rva < FRun->Start || Rva >= FRun->End) {
    FRun = MemoryRunAt(FImage->ImageMemory, Rva);
    if (FRun == nullptr) throw EPeImageError::OutsideImage(FWhat);
  }
  const TByteReader& Bytes = FImage->MappedAddress;
  if (Size <= FRun->End - Rva) {
    if (FRun->Fill == TMemoryFill::mfZeros) return 0;
    const TFileOffset At = FRun->File + (Rva - FRun->Start);
    if (Bytes.Contains(At, Size)) {
      return Size == 8   ? Bytes.U64(At)
             : Size == 4 ? Bytes.U32(At)
             : Size == 2 ? Bytes.U16(At)
                         : Bytes.U8(At);
    }
    // A run of another fill falls through to the byte loop, which takes the bytes the file still
    // has and zeros for the rest.
    if (FRun->Fill == TMemoryFill::mfStored) throw EPeImageError::CutShort(FWhat, false);
  }
  // Across the end of a run, or past the end of the file where that reads zeros.
  std::uint64_t Value = 0;
  // Each byte finds its own run. With a run ending at 0x2000, a 4-byte field at 0x1FFE takes 11 22
  // from it and 33 44 from the next, giving 0x44332211.
  for (std::uint64_t I = 0; I < Size; ++I) Value |= std::uint64_t{Byte(Rva + I)} << (8 * I);
  return Value;
}

std::uint8_t TMappedReader::Byte(std::uint64_t Rva) {
  const TMemoryRun* Run = MemoryRunAt(FImage->ImageMemory, Rva);
  if (Run == nullptr) throw EPeImageError::OutsideImage(FWhat);
  if (Run->Fill == TMemoryFill::mfZeros) return 0;
  const TByteReader& Bytes = FImage->MappedAddress;
  const TFileOffset At = Run->File + (Rva - Run->Start);
  if (Bytes.Contains(At, 1)) return Bytes.U8(At);
  if (Run->Fill == TMemoryFill::mfStored) throw EPeImageError::CutShort(FWhat, false);
  return 0;
}

std::uint64_t MappedBytesOrZeros(const TLoadedImage& Image, std::uint64_t Rva, std::uint64_t Size) {
  std::uint64_t Value = 0;
  const TMemoryRun* Run = nullptr;
  for (std::uint64_t I = 0; I < Size; ++I) {
    // RVAs only grow here, so passing End is the one way to leave a run; after a gap the lookup is
    // repeated for each byte.
    if (Run == nullptr || Rva + I >= Run->End) Run = MemoryRunAt(Image.ImageMemory, Rva + I);
    if (Run == nullptr || Run->Fill == TMemoryFill::mfZeros) continue;
    const TFileOffset At = Run->File + (Rva + I - Run->Start);
    Value |= std::uint64_t{Image.MappedAddress.U8(At)} << (8 * I);
  }
  return Value;
}

std::optional<std::string_view> MappedNameBytes(const TLoadedImage& Image, std::uint64_t Rva,
                                                std::string_view What) {
  const TMemoryRun* Run = MemoryRunAt(Image.ImageMemory, Rva);
  if (Run == nullptr) return std::nullopt;
  if (Run->Fill == TMemoryFill::mfZeros) return std::string_view();
  const TByteReader& Bytes = Image.MappedAddress;
  const TFileOffset Start = Run->File + (Rva - Run->Start);
  if (Run->Fill == TMemoryFill::mfStored && Start >= Bytes.Size()) {
    throw EPeImageError::CutShort(What, true);
  }
  // The name's bytes lie in the file from Start on, run after run while each run's bytes follow
  // the last one's in the file too; the first zero byte, or zero mapped, ends them.
  const std::string_view File = Bytes.CString(Start);
  // Length counts the name's bytes in the runs already passed. For a 7-byte name whose first run
  // ends after 4 bytes, Length becomes 4, and the remaining 3 must end inside the next run.
  std::uint64_t Length = 0;
  std::uint64_t At = Rva;
  for (;;) {
    const TFileOffset Offset = Run->File + (At - Run->Start);
    const std::uint64_t InRun = Run->End - At;
    const std::uint64_t InFile = Offset < Bytes.Size() ? Bytes.Size() - Offset : 0;
    const std::uint64_t Rest = File.size() - Length;
    // The comparisons are strict because the zero byte needs room too: when Rest equals InRun, the
    // terminator is the first byte of the next run.
    if (Rest < InRun && Rest < InFile) return File;  // its zero byte lies in this run
    if (InFile < InRun) {
      // The file ends inside the run.
      if (Run->Fill == TMemoryFill::mfStored) throw EPeImageError::CutShort(What, false);
      return File.substr(0, Length + InFile);
    }
    Length += InRun;
    At = Run->End;
    const TMemoryRun* Next = MemoryRunAt(Image.ImageMemory, At);
    if (Next == nullptr) throw EPeImageError::OutsideImage(What);
    // The zeros mapped here end the name, even if the file holds more nonzero bytes at this point.
    if (Next->Fill == TMemoryFill::mfZeros) return File.substr(0, Length);
    // The result is a single view of the file, so it can cross runs only where their file bytes
    // are adjacent.
    if (Next->File != Offset + InRun) {
      throw EPeImageError(std::string(What) + " runs from one section's data into another's");
    }
    Run = Next;
  }
}

}  // namespace lintwell::reader
