/*
 * Opens a PE image from a mapped file or from a buffer in memory, checks its headers once, and
 * answers address questions from the record it filled. Both openers clear the record, set its byte
 * reader and then run the same header check, which reads the section table and turns it into two
 * lists of address runs; a failed check clears the record again. The lookups only read that
 * record, so one of the openers must have succeeded before they can find anything. Directory
 * lookups go through the headers first and then, like every other RVA, through a binary search of
 * the runs.
 */
#include "reader/ImageHelper.h"

#include "reader/PeLayout.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>

namespace lintwell::reader {

namespace {

// A run of RVAs [Start, End) and the index of the first range in table order that covers it.
struct TOwnerSpan {
  std::uint32_t Start;
  std::uint64_t End;
  std::uint32_t Owner;
};

// Splits the RVA space into runs that each belong to the first range (in table order) that
// covers them: a sweep over the range boundaries with the covering ranges in a heap ordered by
// table position. n log n for n ranges; empty ranges cover nothing.
std::vector<TOwnerSpan> FirstOwnerSpans(
    const std::vector<std::pair<std::uint32_t, std::uint64_t>>& Ranges) {
  // Only the starts and ends of ranges can change the owner, so they are the only places to look.
  // For ranges 0 = [0x1000, 0x3000) and 1 = [0x2000, 0x4000) the points are 0x1000, 0x2000, 0x3000
  // and 0x4000, and the spans are [0x1000, 0x2000) and [0x2000, 0x3000) for 0, then [0x3000,
  // 0x4000) for 1. Neighbours with one owner are not joined here; the callers do that by their own
  // rules.
  std::vector<std::uint64_t> Points;
  Points.reserve(Ranges.size() * 2);
  for (const auto& [Start, End] : Ranges) {
    if (End > Start) {
      Points.push_back(Start);
      Points.push_back(End);
    }
  }
  std::sort(Points.begin(), Points.end());
  // Without this, a boundary shared by two ranges would give a span of no length.
  Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
  std::vector<std::uint32_t> ByStart(Ranges.size());
  std::iota(ByStart.begin(), ByStart.end(), 0u);
  std::stable_sort(ByStart.begin(), ByStart.end(), [&](std::uint32_t A, std::uint32_t B) {
    return Ranges[A].first < Ranges[B].first;
  });
  // The smallest index is on top, which is the earliest section in the table. A range that has
  // ended may stay below the top, since only the top is read and ended ones are dropped when they
  // reach it.
  std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> Covering;
  std::vector<TOwnerSpan> Spans;
  std::size_t Next = 0;
  for (std::size_t P = 0; P + 1 < Points.size(); ++P) {
    const std::uint64_t From = Points[P];
    while (Next < ByStart.size() && Ranges[ByStart[Next]].first <= From) {
      if (Ranges[ByStart[Next]].second > Ranges[ByStart[Next]].first) Covering.push(ByStart[Next]);
      ++Next;
    }
    while (!Covering.empty() && Ranges[Covering.top()].second <= From) Covering.pop();
    // No range covers this stretch, so it stays a gap between spans.
    if (Covering.empty()) continue;
    Spans.push_back({static_cast<std::uint32_t>(From), Points[P + 1], Covering.top()});
  }
  return Spans;
}

struct TSectionFields {
  std::uint32_t VirtualAddress;
  std::uint32_t VirtualSize;
  std::uint32_t SizeOfRawData;
  std::uint32_t PointerToRawData;
  std::uint32_t Characteristics;
};

// Needs the whole table to lie inside the file, which LocateHeaders checks before calling. The
// result keeps table order, because the index in it decides which of two overlapping sections
// wins.
std::vector<TSectionFields> ReadSections(const TByteReader& Bytes, TFileOffset Sections,
                                         std::uint32_t Count) {
  std::vector<TSectionFields> Fields;
  Fields.reserve(Count);
  for (std::uint32_t I = 0; I < Count; ++I) {
    const TFileOffset Header = Sections + I * layout::kSectionHeaderSize;
    Fields.push_back({Bytes.U32(Header + layout::kSectionVirtualAddress),
                      Bytes.U32(Header + layout::kSectionVirtualSize),
                      Bytes.U32(Header + layout::kSectionSizeOfRawData),
                      Bytes.U32(Header + layout::kSectionPointerToRawData),
                      Bytes.U32(Header + layout::kSectionCharacteristics)});
  }
  return Fields;
}

// Where each RVA's byte lies in the file: the first section whose raw data covers it.
std::vector<TSectionSpan> BuildSectionSpans(const std::vector<TSectionFields>& Sections) {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> Ranges;
  Ranges.reserve(Sections.size());
  for (const TSectionFields& Section : Sections) {
    // The sum is made in 64 bits: 0xFFFFF000 + 0x2000 gives 0x100001000, where 32 bits would wrap
    // to 0x1000, below the start, and the section would count as empty.
    Ranges.emplace_back(Section.VirtualAddress,
                        std::uint64_t{Section.VirtualAddress} + Section.SizeOfRawData);
  }
  std::vector<TSectionSpan> Spans;
  for (const TOwnerSpan& Span : FirstOwnerSpans(Ranges)) {
    const TSectionFields& Owner = Sections[Span.Owner];
    // Joins the pieces that another section's boundaries cut out of one section. Equal address and
    // file pointer mean that both pieces convert alike, so they may even come from different table
    // entries.
    if (!Spans.empty() && Spans.back().End == Span.Start &&
        Spans.back().VirtualAddress == Owner.VirtualAddress &&
        Spans.back().PointerToRawData == Owner.PointerToRawData) {
      Spans.back().End = Span.End;
    } else {
      // A span may begin in the middle of its section, so the section's own address is stored
      // beside Span.Start for the conversion.
      Spans.push_back({Span.Start, Span.End, Owner.VirtualAddress, Owner.PointerToRawData});
    }
  }
  return Spans;
}

// The runs of RVAs that hold data rather than code: those whose first section in table order,
// counting its whole extent in memory or in the file, is neither code nor executable.
std::vector<TRvaRun> BuildDataRuns(const std::vector<TSectionFields>& Sections) {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> Ranges;
  Ranges.reserve(Sections.size());
  for (const TSectionFields& Section : Sections) {
    Ranges.emplace_back(Section.VirtualAddress,
                        std::uint64_t{Section.VirtualAddress} +
                            std::max(Section.VirtualSize, Section.SizeOfRawData));
  }
  std::vector<TRvaRun> Runs;
  for (const TOwnerSpan& Span : FirstOwnerSpans(Ranges)) {
    if ((Sections[Span.Owner].Characteristics & (layout::kSectionCode | layout::kSectionExecute)) !=
        0)
      continue;
    // Touching runs are joined whatever section they come from, as only the kind matters here. A
    // skipped code span leaves a gap, so the data on its two sides stays apart.
    if (!Runs.empty() && Runs.back().End == Span.Start) {
      Runs.back().End = Span.End;
    } else {
      Runs.push_back({Span.Start, Span.End});
    }
  }
  return Runs;
}

// Checks the headers that later steps read without further tests; fills the record's offsets.
bool LocateHeaders(TLoadedImage& Image) {
  // The checks go in steps: each one covers the bytes that the next reads, and the record's header
  // fields are filled only after the last has passed.
  const TByteReader& Bytes = Image.MappedAddress;
  if (!Bytes.Contains(0, layout::kDosHeaderSize) || Bytes.U16(0) != layout::kDosMagic) {
    return false;
  }
  const TFileOffset Nt = Bytes.U32(layout::kDosLfanew);
  if (Nt == 0 || !Bytes.Contains(Nt, layout::kNtOptionalHeader) ||
      Bytes.U32(Nt) != layout::kNtSignature) {
    return false;
  }
  // The section table follows the optional header, whose length is taken from the file header
  // rather than assumed from the machine.
  const TFileOffset Sections =
      Nt + layout::kNtOptionalHeader + Bytes.U16(Nt + layout::kNtSizeOfOptionalHeader);
  const std::uint32_t Count = Bytes.U16(Nt + layout::kNtNumberOfSections);
  if (!Bytes.Contains(Sections, Count * layout::kSectionHeaderSize)) {
    return false;
  }
  Image.FileHeader = Nt;
  // Too short a header or an unknown machine does not fail the load: Width stays null, directory
  // lookups then give none, and RVA conversion still works.
  if (Bytes.Contains(Nt, layout::kNtHeaders32Size)) {
    Image.Width = WidthForMachine(Bytes.U16(Nt + layout::kNtMachine));
  }
  Image.NumberOfSections = Count;
  Image.Sections = Sections;
  Image.SizeOfImage = Bytes.Size();
  const std::vector<TSectionFields> Fields = ReadSections(Bytes, Sections, Count);
  Image.SectionSpans = BuildSectionSpans(Fields);
  Image.DataRuns = BuildDataRuns(Fields);
  return true;
}

}  // namespace

// LastError is written only on failure; after success it keeps its earlier value.
bool MapAndLoad(const std::u16string& ImageName, TLoadedImage& LoadedImage, int& LastError) {
  UnMapAndLoad(LoadedImage);
  auto Mapping = std::make_unique<platform::TFileMapping>();
  const platform::TMapResult Result = Mapping->Open(ImageName);
  if (Result.Outcome != platform::TMapOutcome::moOk) {
    LastError =
        Result.Outcome == platform::TMapOutcome::moNotFound ? kErrorFileNotFound : Result.Code;
    // A system code that happens to equal one of ours must not read as "not an image".
    if (Result.Outcome == platform::TMapOutcome::moError && LastError == kErrorNotAnImage) {
      LastError = -1;
    }
    return false;
  }
  // The reader is made before the move, because Mapping is null afterwards. The move hands over
  // only the pointer; the mapping object stays where it is.
  LoadedImage.MappedAddress = TByteReader(Mapping->Bytes());
  LoadedImage.Mapping = std::move(Mapping);
  if (!LocateHeaders(LoadedImage)) {
    UnMapAndLoad(LoadedImage);
    LastError = kErrorNotAnImage;
    return false;
  }
  return true;
}

// Bytes is taken by value, so the buffer survives the clearing below even if the record held it
// before. A null pointer becomes an empty buffer, which then fails as not an image.
bool LoadFromMemory(std::shared_ptr<const std::vector<std::uint8_t>> Bytes,
                    TLoadedImage& LoadedImage, int& LastError) {
  UnMapAndLoad(LoadedImage);
  if (Bytes == nullptr) Bytes = std::make_shared<const std::vector<std::uint8_t>>();
  LoadedImage.MappedAddress = TByteReader(std::span<const std::uint8_t>(*Bytes));
  LoadedImage.Memory = std::move(Bytes);
  if (!LocateHeaders(LoadedImage)) {
    UnMapAndLoad(LoadedImage);
    LastError = kErrorNotAnImage;
    return false;
  }
  return true;
}

// Replacing the whole record drops the mapping or buffer together with the reader, offsets and run
// lists that describe it, so none of them outlives the bytes.
void UnMapAndLoad(TLoadedImage& LoadedImage) { LoadedImage = TLoadedImage{}; }

std::optional<TFileOffset> ImageDirectoryEntryToFileOffset(const TLoadedImage& LoadedImage,
                                                           std::uint16_t DirectoryEntry) {
  const TByteReader& Bytes = LoadedImage.MappedAddress;
  const TFileOffset Nt = LoadedImage.FileHeader;
  if (Bytes.Size() == 0 || DirectoryEntry >= layout::kDataDirectoryCount) {
    return std::nullopt;
  }
  const TImageWidth* Width = LoadedImage.Width;
  if (Width == nullptr) {
    return std::nullopt;
  }
  const TFileOffset Optional = Nt + layout::kNtOptionalHeader;
  // An image may announce fewer directories than the format allows: with a count of 2, entries 0
  // and 1 exist and entry 2 gives none.
  if (DirectoryEntry >= Bytes.U32(Optional + Width->NumberOfRvaAndSizesField)) {
    return std::nullopt;
  }
  const TFileOffset Directory = Optional + Width->DataDirectories;
  const std::uint32_t Rva = Bytes.U32(Directory + DirectoryEntry * layout::kDataDirectoryEntrySize);
  if (Rva == 0) {
    return std::nullopt;
  }
  // The headers lie in the file as they lie in memory: a directory inside them (the bound-import
  // table usually is) is found there without the section table.
  const std::uint32_t SizeOfHeaders =
      Bytes.U32(Nt + layout::kNtOptionalHeader + layout::kOptSizeOfHeaders);
  // SizeOfHeaders alone does not decide: an RVA below it but past the end of the file still goes
  // to the section table.
  if (Rva < SizeOfHeaders && Rva < Bytes.Size()) {
    return TFileOffset{Rva};
  }
  return ImageRvaToFileOffset(LoadedImage, Rva);
}

std::optional<TFileOffset> ImageDirectoryEntryToData(const TLoadedImage& LoadedImage,
                                                     std::uint16_t DirectoryEntry) {
  const std::optional<TFileOffset> Offset =
      ImageDirectoryEntryToFileOffset(LoadedImage, DirectoryEntry);
  // Only the first byte is known to lie in the file; the directory's length is not looked at.
  if (Offset && *Offset < LoadedImage.MappedAddress.Size()) return Offset;
  return std::nullopt;
}

std::optional<TFileOffset> ImageRvaToFileOffset(const TLoadedImage& LoadedImage,
                                                std::uint32_t Rva) {
  const std::vector<TSectionSpan>& Spans = LoadedImage.SectionSpans;
  // Finds the first span that starts after Rva, so the one before it is the only candidate. There
  // is none when Rva lies before the first span or the list is empty.
  const auto After = std::upper_bound(
      Spans.begin(), Spans.end(), Rva,
      [](std::uint32_t Value, const TSectionSpan& Span) { return Value < Span.Start; });
  if (After == Spans.begin()) return std::nullopt;
  const TSectionSpan& Span = *(After - 1);
  if (Rva >= Span.End) return std::nullopt;
  // The distance counts from the section's address, not the span's start. For a span starting at
  // 0x1200 in a section at 0x1000 with file pointer 0x400, RVA 0x1210 gives 0x610.
  return TFileOffset{Span.PointerToRawData} + (Rva - Span.VirtualAddress);
}

std::optional<TFileOffset> ImageRvaToVa(const TLoadedImage& LoadedImage, std::uint32_t Rva) {
  const std::optional<TFileOffset> Offset = ImageRvaToFileOffset(LoadedImage, Rva);
  if (Offset && *Offset < LoadedImage.MappedAddress.Size()) return Offset;
  return std::nullopt;
}

// The same search over the data runs. These include memory beyond the raw data, so an RVA can hold
// data and yet have no file offset: in a lone data section at 0x3000 with virtual size 0x2000 and
// raw size 0x200, 0x4000 is such a one.
bool ImageRvaHoldsData(const TLoadedImage& LoadedImage, std::uint32_t Rva) {
  const std::vector<TRvaRun>& Runs = LoadedImage.DataRuns;
  const auto After =
      std::upper_bound(Runs.begin(), Runs.end(), Rva,
                       [](std::uint32_t Value, const TRvaRun& Run) { return Value < Run.Start; });
  return After != Runs.begin() && Rva < (After - 1)->End;
}

}  // namespace lintwell::reader
