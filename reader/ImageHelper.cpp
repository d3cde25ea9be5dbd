#include "reader/ImageHelper.h"

#include "reader/PeLayout.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>

namespace lintwell::reader {

namespace {

struct TSectionRange {
  std::uint32_t Start;
  std::uint64_t End;
  std::uint32_t PointerToRawData;
};

// Splits the RVA space into runs that each belong to the first section (in table order) whose
// raw data covers them: a sweep over the section boundaries with the covering sections in a
// heap ordered by table position. n log n for n sections.
std::vector<TSectionSpan> BuildSectionSpans(const TByteReader& Bytes, TFileOffset Sections,
                                            std::uint32_t Count) {
  std::vector<TSectionRange> Ranges;
  Ranges.reserve(Count);
  for (std::uint32_t I = 0; I < Count; ++I) {
    const TFileOffset Header = Sections + I * layout::kSectionHeaderSize;
    const std::uint32_t Start = Bytes.U32(Header + layout::kSectionVirtualAddress);
    const std::uint32_t Size = Bytes.U32(Header + layout::kSectionSizeOfRawData);
    Ranges.push_back(
        {Start, std::uint64_t{Start} + Size, Bytes.U32(Header + layout::kSectionPointerToRawData)});
  }
  std::vector<std::uint64_t> Points;
  Points.reserve(Ranges.size() * 2);
  for (const TSectionRange& Range : Ranges) {
    if (Range.End > Range.Start) {
      Points.push_back(Range.Start);
      Points.push_back(Range.End);
    }
  }
  std::sort(Points.begin(), Points.end());
  Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
  std::vector<std::uint32_t> ByStart(Ranges.size());
  std::iota(ByStart.begin(), ByStart.end(), 0u);
  std::stable_sort(ByStart.begin(), ByStart.end(), [&](std::uint32_t A, std::uint32_t B) {
    return Ranges[A].Start < Ranges[B].Start;
  });
  std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> Covering;
  std::vector<TSectionSpan> Spans;
  std::size_t Next = 0;
  for (std::size_t P = 0; P + 1 < Points.size(); ++P) {
    const std::uint64_t From = Points[P];
    while (Next < ByStart.size() && Ranges[ByStart[Next]].Start <= From) {
      if (Ranges[ByStart[Next]].End > Ranges[ByStart[Next]].Start) Covering.push(ByStart[Next]);
      ++Next;
    }
    while (!Covering.empty() && Ranges[Covering.top()].End <= From) Covering.pop();
    if (Covering.empty()) continue;
    const TSectionRange& Owner = Ranges[Covering.top()];
    if (!Spans.empty() && Spans.back().End == From && Spans.back().VirtualAddress == Owner.Start &&
        Spans.back().PointerToRawData == Owner.PointerToRawData) {
      Spans.back().End = Points[P + 1];
    } else {
      Spans.push_back(
          {static_cast<std::uint32_t>(From), Points[P + 1], Owner.Start, Owner.PointerToRawData});
    }
  }
  return Spans;
}

// Checks the headers that later steps read without further tests; fills the record's offsets.
bool LocateHeaders(TLoadedImage& Image) {
  const TByteReader& Bytes = Image.MappedAddress;
  if (!Bytes.Contains(0, layout::kDosHeaderSize) || Bytes.U16(0) != layout::kDosMagic) {
    return false;
  }
  const TFileOffset Nt = Bytes.U32(layout::kDosLfanew);
  if (Nt == 0 || !Bytes.Contains(Nt, layout::kNtOptionalHeader) ||
      Bytes.U32(Nt) != layout::kNtSignature) {
    return false;
  }
  const TFileOffset Sections =
      Nt + layout::kNtOptionalHeader + Bytes.U16(Nt + layout::kNtSizeOfOptionalHeader);
  const std::uint32_t Count = Bytes.U16(Nt + layout::kNtNumberOfSections);
  if (!Bytes.Contains(Sections, Count * layout::kSectionHeaderSize)) {
    return false;
  }
  Image.FileHeader = Nt;
  Image.NumberOfSections = Count;
  Image.Sections = Sections;
  Image.SizeOfImage = Bytes.Size();
  Image.SectionSpans = BuildSectionSpans(Bytes, Sections, Count);
  return true;
}

}  // namespace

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
  LoadedImage.MappedAddress = TByteReader(Mapping->Bytes());
  LoadedImage.Mapping = std::move(Mapping);
  if (!LocateHeaders(LoadedImage)) {
    UnMapAndLoad(LoadedImage);
    LastError = kErrorNotAnImage;
    return false;
  }
  return true;
}

void UnMapAndLoad(TLoadedImage& LoadedImage) { LoadedImage = TLoadedImage{}; }

std::optional<TFileOffset> ImageDirectoryEntryToData(const TLoadedImage& LoadedImage,
                                                     std::uint16_t DirectoryEntry) {
  const TByteReader& Bytes = LoadedImage.MappedAddress;
  const TFileOffset Nt = LoadedImage.FileHeader;
  if (Bytes.Size() == 0 || DirectoryEntry >= layout::kDataDirectoryCount) {
    return std::nullopt;
  }
  TFileOffset CountField = 0;
  TFileOffset Directory = 0;
  switch (Bytes.U16(Nt + layout::kNtMachine)) {
    case kMachineI386:
      CountField = Nt + layout::kNtOptionalHeader + layout::kOpt32NumberOfRvaAndSizes;
      Directory = Nt + layout::kNt32DataDirectory;
      break;
    case kMachineAmd64:
      CountField = Nt + layout::kNtOptionalHeader + layout::kOpt64NumberOfRvaAndSizes;
      Directory = Nt + layout::kNt64DataDirectory;
      break;
    default:
      return std::nullopt;
  }
  if (DirectoryEntry >= Bytes.U32(CountField)) {
    return std::nullopt;
  }
  const std::uint32_t Rva = Bytes.U32(Directory + DirectoryEntry * layout::kDataDirectoryEntrySize);
  if (Rva == 0) {
    return std::nullopt;
  }
  // The headers lie in the file as they lie in memory: a directory inside them (the bound-import
  // table usually is) is found there without the section table.
  const std::uint32_t SizeOfHeaders =
      Bytes.U32(Nt + layout::kNtOptionalHeader + layout::kOptSizeOfHeaders);
  if (Rva < SizeOfHeaders && Rva < Bytes.Size()) {
    return TFileOffset{Rva};
  }
  return ImageRvaToVa(LoadedImage, Rva);
}

std::optional<TFileOffset> ImageRvaToVa(const TLoadedImage& LoadedImage, std::uint32_t Rva) {
  const std::vector<TSectionSpan>& Spans = LoadedImage.SectionSpans;
  const auto After = std::upper_bound(
      Spans.begin(), Spans.end(), Rva,
      [](std::uint32_t Value, const TSectionSpan& Span) { return Value < Span.Start; });
  if (After == Spans.begin()) return std::nullopt;
  const TSectionSpan& Span = *(After - 1);
  if (Rva >= Span.End) return std::nullopt;
  const TFileOffset Offset = TFileOffset{Span.PointerToRawData} + (Rva - Span.VirtualAddress);
  if (Offset < LoadedImage.MappedAddress.Size()) return Offset;
  return std::nullopt;
}

}  // namespace lintwell::reader
