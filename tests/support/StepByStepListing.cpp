/*
 * Works out the export or import listing of a PE file by plain, repeated walks over its bytes,
 * giving lines that another reader's listing can be compared with. TPlainImage loads the file and
 * maps RVAs to file offsets; ReadExports and ReadImports turn the directories into records, and
 * NameOrdinalImports opens the imported libraries to name imports by ordinal. StepByStepListing
 * then filters and sorts the records and has Rewrite produce the shown text. An unreadable file or
 * one without the PE signatures makes the image constructor throw.
 */
#include "tests/support/StepByStepListing.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "names/Unmangle.h"
#include "platform/NameBytes.h"
#include "platform/TextCompare.h"
#include "platform/Utf8.h"
#include "reader/StringList.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::testing {

namespace {

namespace fs = std::filesystem;

// A PE file read whole and walked by hand, slowly and plainly, sharing nothing with the reader
// but the decoding of name bytes.
class TPlainImage {
 public:
  explicit TPlainImage(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) throw std::runtime_error("cannot read " + Path.string());
    FBytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    if (U16(0) != 0x5A4D) throw std::runtime_error("not a PE image: " + Path.string());
    FNt = U32(0x3C);
    if (U32(FNt) != 0x4550) throw std::runtime_error("not a PE image: " + Path.string());
    // Decided by the machine field, x64, and not by the optional header's magic; it settles the
    // field offsets and thunk width used from here on.
    FWide = U16(FNt + 4) == 0x8664;
    // 24 is the 4-byte signature plus the 20-byte file header; the optional header's own size,
    // read at + 20, leads past it to the section table.
    const std::uint64_t SectionTable = FNt + 24 + U16(FNt + 20);
    for (std::uint32_t I = 0; I < U16(FNt + 6); ++I) {
      const std::uint64_t H = SectionTable + 40 * I;
      FSections.push_back({U32(H + 8), U32(H + 12), U32(H + 16), U32(H + 20), U32(H + 36)});
    }
  }

  bool Wide() const { return FWide; }

  // Bytes past the end read as zero, so a walk over a truncated table meets a terminator instead
  // of running on.
  std::uint8_t U8(std::uint64_t At) const { return At < FBytes.size() ? FBytes[At] : 0; }
  std::uint16_t U16(std::uint64_t At) const { return U8(At) | (U8(At + 1) << 8); }
  std::uint32_t U32(std::uint64_t At) const { return U16(At) | (std::uint32_t{U16(At + 2)} << 16); }
  std::uint64_t U64(std::uint64_t At) const { return U32(At) | (std::uint64_t{U32(At + 4)} << 32); }

  // Data directory Index: its RVA and size, zeros when the header has fewer.
  std::pair<std::uint32_t, std::uint32_t> Directory(int Index) const {
    // The PE32+ optional header has 16 more bytes before the directories, hence 112 against 96;
    // the directory count stands 4 bytes before them.
    const std::uint64_t Opt = FNt + 24;
    const std::uint32_t Count = U32(Opt + (FWide ? 108 : 92));
    if (static_cast<std::uint32_t>(Index) >= Count) return {0, 0};
    const std::uint64_t At = Opt + (FWide ? 112 : 96) + 8 * Index;
    return {U32(At), U32(At + 4)};
  }

  // The file offset of Rva: inside the headers as it stands, else through the first section
  // whose raw data holds it; none past the end of the file.
  std::optional<std::uint64_t> Offset(std::uint32_t Rva, bool Directory = false) const {
    // Only directory tables are looked up in the headers, where RVA and file offset are equal
    // below SizeOfHeaders; strings and thunks go through the sections.
    if (Directory && Rva < U32(FNt + 24 + 60) && Rva < FBytes.size()) return Rva;
    for (const TSection& S : FSections) {
      // With a section at 0x1000 whose raw data starts at 0x400, RVA 0x1010 gives 0x410. The first
      // section that fits decides, even if its offset is past the end of the file.
      if (Rva >= S.VirtualAddress && Rva - S.VirtualAddress < S.SizeOfRawData) {
        const std::uint64_t At = std::uint64_t{S.PointerToRawData} + (Rva - S.VirtualAddress);
        if (At < FBytes.size()) return At;
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Rva, or the RVA that an address based on the image base stands for (old delay tables).
  std::uint32_t Relative(std::uint32_t Value) const {
    // The upper limit is the file's length, not the image's size in memory. With base 0x400000 and
    // a file of 0x3000 bytes, 0x401000 gives 0x1000, while a value below the base, already an RVA,
    // comes back unchanged.
    const std::uint64_t Base = FWide ? U64(FNt + 24 + 24) : U32(FNt + 24 + 28);
    if (Value >= Base && Value < Base + FBytes.size())
      return static_cast<std::uint32_t>(Value - Base);
    return Value;
  }

  // The bytes from At up to a zero byte, cut at the end of the file.
  std::string Text(std::uint64_t At) const {
    std::string Out;
    while (At < FBytes.size() && FBytes[At] != 0) Out += static_cast<char>(FBytes[At++]);
    return Out;
  }

  // Data: the first section in table order whose larger extent holds Rva is neither code nor
  // executable.
  bool HoldsData(std::uint32_t Rva) const {
    for (const TSection& S : FSections) {
      // The sum is taken in 64 bits so that a section near the top of the range does not wrap. An
      // RVA in no section is not data.
      const std::uint64_t End =
          std::uint64_t{S.VirtualAddress} + std::max(S.VirtualSize, S.SizeOfRawData);
      if (Rva >= S.VirtualAddress && Rva < End) return (S.Characteristics & 0x20000020) == 0;
    }
    return false;
  }

 private:
  struct TSection {
    std::uint32_t VirtualSize, VirtualAddress, SizeOfRawData, PointerToRawData, Characteristics;
  };
  std::vector<std::uint8_t> FBytes;
  std::uint64_t FNt = 0;
  bool FWide = false;
  std::vector<TSection> FSections;
};

struct TPlainExport {
  std::uint32_t Rva = 0;
  std::uint16_t Ordinal = 0;
  std::u16string Name;
  std::u16string Forwarder;  // empty: no forwarder
};

// Slots are filled from the address table first and named afterwards through the ordinal table, so
// a slot no name refers to keeps an empty one.
std::vector<TPlainExport> ReadExports(const TPlainImage& Image) {
  std::vector<TPlainExport> Slots;
  const auto [DirRva, DirSize] = Image.Directory(0);
  if (DirRva == 0) return Slots;
  const std::optional<std::uint64_t> Dir = Image.Offset(DirRva, true);
  if (!Dir) return Slots;
  const std::uint32_t Base = Image.U32(*Dir + 16);
  const std::uint32_t Functions = Image.U32(*Dir + 20);
  const std::uint32_t Names = Image.U32(*Dir + 24);
  const std::uint64_t Addresses = Image.Offset(Image.U32(*Dir + 28)).value_or(0);
  const std::uint64_t NameTable = Image.Offset(Image.U32(*Dir + 32)).value_or(0);
  const std::uint64_t Ordinals = Image.Offset(Image.U32(*Dir + 36)).value_or(0);
  for (std::uint32_t I = 0; I < Functions; ++I) {
    TPlainExport Slot;
    Slot.Rva = Image.U32(Addresses + 4 * I);
    Slot.Ordinal = static_cast<std::uint16_t>(Base + I);
    // An RVA inside the directory's range points to a forwarder string, not code; the address just
    // past the range counts as inside.
    if (Slot.Rva >= DirRva && Slot.Rva <= DirRva + DirSize) {
      if (const auto At = Image.Offset(Slot.Rva))
        Slot.Forwarder = platform::DecodeNameBytes(Image.Text(*At));
    }
    Slots.push_back(Slot);
  }
  for (std::uint32_t J = 0; J < Names; ++J) {
    // The ordinal table holds slot indexes, without Base added. A slot named twice keeps the later
    // name, and an index beyond the address table makes at() throw.
    const std::uint16_t Slot = Image.U16(Ordinals + 2 * J);
    if (const auto At = Image.Offset(Image.U32(NameTable + 4 * J))) {
      Slots.at(Slot).Name = platform::DecodeNameBytes(Image.Text(*At));
    } else {
      Slots.at(Slot).Name.clear();
    }
  }
  return Slots;
}

bool IsIdentifierUnit(char16_t C) {
  const std::pair<char16_t, char16_t> Ranges[] = {
      {0x30, 0x39},     {0x41, 0x5A},     {0x5F, 0x5F},     {0x61, 0x7A},
      {0xB7, 0xB7},     {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x37D},
      {0x37F, 0x1FFF},  {0x200C, 0x200D}, {0x203F, 0x2040}, {0x2070, 0x218F},
      {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}};
  return std::any_of(std::begin(Ranges), std::end(Ranges),
                     [C](const auto& R) { return C >= R.first && C <= R.second; });
}

// The first export, in slot order, whose name or name less a trailing "A" or "W" is Name.
const TPlainExport* FindExport(const std::vector<TPlainExport>& Exports,
                               const std::u16string& Name) {
  // Slot order outranks an exact match: looking for "Sleep" with "SleepW" in an earlier slot gives
  // "SleepW". The unit before the suffix must pass IsIdentifierUnit, so a name that ends in A or W
  // right after "@" does not match without it.
  for (const TPlainExport& Export : Exports) {
    if (Export.Name == Name) return &Export;
    const std::u16string& N = Export.Name;
    if (N.size() >= 2 && (N.back() == u'A' || N.back() == u'W') &&
        IsIdentifierUnit(N[N.size() - 2]) && N.substr(0, N.size() - 1) == Name) {
      return &Export;
    }
  }
  return nullptr;
}

// NameOrdinalImports takes Ordinal 0 to mean an import by name.
struct TPlainImport {
  std::u16string Library;  // lower-cased
  std::uint16_t Ordinal = 0;
  std::u16string Name;
};

void ReadThunks(const TPlainImage& Image, std::uint64_t At, bool Delay,
                const std::u16string& Library, std::vector<TPlainImport>& Out) {
  const std::uint64_t Width = Image.Wide() ? 8 : 4;
  for (;; At += Width) {
    const std::uint64_t Entry = Image.Wide() ? Image.U64(At) : Image.U32(At);
    if (Entry == 0) break;
    TPlainImport Import{Library, 0, {}};
    // The top bit of the thunk marks an import by ordinal, whose number is the low 16 bits.
    if ((Entry >> (Image.Wide() ? 63 : 31)) != 0) {
      Import.Ordinal = static_cast<std::uint16_t>(Entry);
    } else {
      const auto Rva = static_cast<std::uint32_t>(Entry);
      // Relative is applied only to delay tables, whose entries may hold addresses on the image
      // base. A hint/name entry that maps nowhere leaves the name empty, and the listing later
      // drops such imports.
      if (const auto HintName = Image.Offset(Delay ? Image.Relative(Rva) : Rva)) {
        Import.Name = platform::DecodeNameBytes(Image.Text(*HintName + 2));
      }
    }
    Out.push_back(Import);
  }
}

std::u16string LibraryName(const TPlainImage& Image, std::optional<std::uint64_t> At) {
  if (!At) return {};
  return platform::LowerCaseText(platform::DecodeNameBytes(Image.Text(*At)));
}

std::vector<TPlainImport> ReadImports(const TPlainImage& Image) {
  std::vector<TPlainImport> Imports;
  // RVA 0 lies inside the headers and would map to the start of the file, so an absent directory
  // needs its own test.
  if (const auto Dir = Image.Offset(Image.Directory(1).first, true);
      Dir && Image.Directory(1).first != 0) {
    for (std::uint64_t At = *Dir; Image.U32(At + 12) != 0; At += 20) {
      const std::uint32_t Original = Image.U32(At);
      const auto Thunks = Image.Offset(Original != 0 ? Original : Image.U32(At + 16));
      const std::u16string Library = LibraryName(Image, Image.Offset(Image.U32(At + 12)));
      if (Thunks) ReadThunks(Image, *Thunks, false, Library, Imports);
    }
  }
  if (const auto Dir = Image.Offset(Image.Directory(13).first, true);
      Dir && Image.Directory(13).first != 0) {
    // Delay tables of 32-bit images may hold addresses instead of RVAs; 64-bit values are taken as
    // RVAs.
    const auto Resolve = [&](std::uint32_t Value) {
      return Image.Offset(Image.Wide() ? Value : Image.Relative(Value));
    };
    for (std::uint64_t At = *Dir; Image.U32(At + 4) != 0; At += 32) {
      const std::u16string Library = LibraryName(Image, Resolve(Image.U32(At + 4)));
      if (const auto Thunks = Resolve(Image.U32(At + 16))) {
        ReadThunks(Image, *Thunks, true, Library, Imports);
      }
    }
  }
  return Imports;
}

// The library's file beside the inspected file, else in a folder of PATH; matched without
// regard to ASCII case.
std::optional<fs::path> FindLibrary(const fs::path& Beside, const std::u16string& Library) {
  // The order of Folders is the search order, so the file's own folder wins over PATH; the piece
  // after the last separator is added once the loop ends.
  std::vector<fs::path> Folders = {Beside};
  if (const char* Path = std::getenv("PATH")) {
    std::string Rest = Path;
    for (std::size_t Sep; (Sep = Rest.find(kSearchListSeparator)) != std::string::npos;
         Rest.erase(0, Sep + 1)) {
      Folders.emplace_back(Rest.substr(0, Sep));
    }
    Folders.emplace_back(Rest);
  }
  const std::string Wanted = platform::Utf16ToUtf8(Library);
  const auto Lower = [](std::string S) {
    for (char& C : S) C = static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C);
    return S;
  };
  for (const fs::path& Folder : Folders) {
    std::error_code Error;
    for (const auto& Entry : fs::directory_iterator(Folder, Error)) {
      if (Entry.is_regular_file() && Lower(Entry.path().filename().string()) == Lower(Wanted)) {
        return Entry.path();
      }
    }
  }
  return std::nullopt;
}

void NameOrdinalImports(const fs::path& File, std::vector<TPlainImport>& Imports) {
  // An import stays unnamed, and so drops out of the listing, when its library is not found,
  // cannot be read as PE or gives that ordinal no name. The library is read again for each import.
  for (TPlainImport& Import : Imports) {
    if (Import.Ordinal == 0) continue;
    const std::optional<fs::path> Library = FindLibrary(File.parent_path(), Import.Library);
    if (!Library) continue;
    try {
      for (const TPlainExport& Export : ReadExports(TPlainImage(*Library))) {
        if (Export.Ordinal == Import.Ordinal) {
          Import.Name = Export.Name;
          break;
        }
      }
    } catch (const std::exception&) {
      // A library that is no PE image names nothing.
    }
  }
}

// Compares UTF-16 code units, with no locale or case folding: "B" sorts before "a", and a prefix
// before the longer name.
int CompareUnits(const std::u16string& A, const std::u16string& B) {
  const std::size_t N = std::min(A.size(), B.size());
  for (std::size_t I = 0; I < N; ++I) {
    if (A[I] != B[I]) return A[I] < B[I] ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

std::u16string Rewrite(const std::vector<TPlainExport>& Exports, const std::u16string& Raw,
                       bool Unmangle, bool Forwarders) {
  std::u16string Text = Raw;
  if (Unmangle) {
    std::u16string Out;
    names::UnmangleSymbol(Raw, Out);
    if (!Out.empty()) Text = Out;
  }
  // Unnamed exports get no note (the empty name would find the first unnamed slot).
  if (Forwarders && !Raw.empty()) {
    // Looks up the raw name, as the export records hold it, among the inspected file's own
    // exports, for imports as well.
    const TPlainExport* Found = FindExport(Exports, Raw);
    if (Found != nullptr && !Found->Forwarder.empty()) {
      Text += u" (Forward --> " + Found->Forwarder + u")";
    }
  }
  return Text;
}

}  // namespace

std::vector<std::u16string> StepByStepListing(const std::u16string& FileName, bool Imports,
                                              bool Unmangle, bool Forwarders) {
  const fs::path File = fs::path(platform::Utf16ToUtf8(FileName));
  const TPlainImage Image(File);
  const std::vector<TPlainExport> Exports = ReadExports(Image);
  std::vector<std::u16string> Lines;
  if (!Imports) {
    // Exports are sorted as finished lines in TStringList's order, while imports are sorted by raw
    // name before Rewrite.
    reader::TStringList List;
    for (const TPlainExport& Export : Exports) {
      // A forwarder's RVA points at a string, which may stand in a data section, so forwarders are
      // ruled out first. Data exports are left out only for images that are not wide.
      const bool Data = Export.Forwarder.empty() && Image.HoldsData(Export.Rva);
      if (Image.Wide() || !Data) List.Add(Rewrite(Exports, Export.Name, Unmangle, Forwarders));
    }
    List.Sort();
    for (int I = 0; I < List.Count(); ++I) Lines.push_back(List.Strings(I));
    return Lines;
  }
  std::vector<TPlainImport> Listed = ReadImports(Image);
  NameOrdinalImports(File, Listed);
  // Has to follow NameOrdinalImports, or every import by ordinal would be removed.
  std::erase_if(Listed, [](const TPlainImport& Import) { return Import.Name.empty(); });
  std::stable_sort(Listed.begin(), Listed.end(), [](const TPlainImport& A, const TPlainImport& B) {
    if (const int ByName = CompareUnits(A.Name, B.Name); ByName != 0) return ByName < 0;
    if (const int ByLibrary = CompareUnits(A.Library, B.Library); ByLibrary != 0)
      return ByLibrary < 0;
    return A.Ordinal < B.Ordinal;
  });
  for (const TPlainImport& Import : Listed) {
    std::u16string Line;
    for (const char16_t C :
         Import.Library + u"=" + Rewrite(Exports, Import.Name, Unmangle, Forwarders)) {
      // Each = becomes an arrow, in names too: kernel32.dll=Sleep gives kernel32.dll-->Sleep, and
      // an operator= in a name turns into operator-->.
      if (C == u'=') {
        Line += u"-->";
      } else {
        Line += C;
      }
    }
    Lines.push_back(Line);
  }
  return Lines;
}

}  // namespace lintwell::testing
