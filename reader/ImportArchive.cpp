#include "reader/ImportArchive.h"

#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "reader/ByteReader.h"
#include "reader/CoffArchive.h"
#include "reader/CoffObject.h"

namespace lintwell::reader {

namespace {

// A short import object: Sig1 0, Sig2 0xFFFF, Version 0, Machine, TimeDateStamp, SizeOfData,
// OrdinalHint, the type bits; then SizeOfData bytes: the symbol, the DLL name, and for name type
// 4 the name it is exported as, each ended by a zero byte.
constexpr TFileOffset kShortHeaderSize = 20;
constexpr std::uint16_t kNameTypeOrdinal = 0;
constexpr std::uint16_t kNameTypeExportAs = 4;
// The storage class of a symbol other objects can refer to.
constexpr std::uint8_t kExternal = 2;

bool IsShortImport(const TByteReader& Bytes) {
  return Bytes.Contains(0, kShortHeaderSize) && Bytes.U16(0) == 0 && Bytes.U16(2) == 0xFFFF;
}

// The width of an import lookup entry for a machine: 4 bytes for the 32-bit ones.
std::uint32_t EntrySize(std::uint16_t Machine) {
  return Machine == 0x014C || Machine == 0x01C4 || Machine == 0x01C2 ? 4 : 8;
}

// A function member's declaration, waiting for its DLL: the head symbol its .idata$7 refers to.
struct TPendingExport {
  std::uint16_t Machine;
  std::string Head;
  TDeclaredExport Export;
};

class TArchiveReader {
 public:
  explicit TArchiveReader(TImportArchive& Out) : FOut(Out) {}

  void ReadShortImport(const TByteReader& Bytes) {
    // Version 1 and later are anonymous objects (whole-program code), not imports.
    if (Bytes.U16(4) != 0) return;
    const std::uint16_t Machine = Bytes.U16(6);
    const std::uint32_t DataSize = Bytes.U32(12);
    const std::uint16_t OrdinalHint = Bytes.U16(16);
    const std::uint16_t NameType = (Bytes.U16(18) >> 2) & 0x7;
    if (!Bytes.Contains(kShortHeaderSize, DataSize)) {
      ++FOut.MembersPassedOver;
      return;
    }
    // The strings lie in the data; a zero byte must end each inside it.
    const TFileOffset End = kShortHeaderSize + DataSize;
    TFileOffset At = kShortHeaderSize;
    const auto Next = [&]() -> std::optional<std::string_view> {
      if (At >= End) return std::nullopt;
      const std::string_view Text = Bytes.CString(At);
      if (Text.size() >= End - At) return std::nullopt;
      At += Text.size() + 1;
      return Text;
    };
    const std::optional<std::string_view> Symbol = Next();
    const std::optional<std::string_view> Dll = Next();
    if (!Symbol || !Dll || Dll->empty()) {
      ++FOut.MembersPassedOver;
      return;
    }
    TDeclaredExport Export;
    if (NameType == kNameTypeOrdinal) {
      Export.Ordinal = OrdinalHint;
    } else if (NameType == kNameTypeExportAs) {
      const std::optional<std::string_view> Name = Next();
      if (!Name || Name->empty()) {
        ++FOut.MembersPassedOver;
        return;
      }
      Export.Name = *Name;
    } else if (std::optional<std::string> Name = ShortImportExportName(*Symbol, NameType)) {
      Export.Name = std::move(*Name);
    } else {
      ++FOut.MembersPassedOver;
      return;
    }
    Add(std::string(*Dll), Machine, std::move(Export));
  }

  void ReadObject(const TByteReader& Bytes) {
    // An ordinary object of a static library: passed over on a look at its section table.
    if (!TCoffObject::HasSectionStartingWith(Bytes, ".idata$")) return;
    const TCoffObject Object(Bytes);
    // The symbols this member defines in its .idata$7 (the DLL's name, in a tail) and
    // .idata$2 (the import descriptor, in a head).
    for (std::uint32_t I = 0; I < Object.SymbolCount(); ++I) {
      const std::optional<TCoffSymbol> Header = Object.SymbolWithoutName(I);
      if (!Header || Header->StorageClass != kExternal || Header->Section <= 0 ||
          static_cast<std::size_t>(Header->Section) > Object.Sections().size()) {
        continue;
      }
      const std::string_view Place = Object.Sections()[Header->Section - 1].Name;
      if (Place != ".idata$7" && Place != ".idata$2") continue;
      const std::optional<TCoffSymbol> Symbol = Object.Symbol(I);
      const TCoffSection& Section = Object.Sections()[Symbol->Section - 1];
      if (Section.Name == ".idata$7") {
        if (const std::optional<std::string_view> Name = Object.StringIn(Section, Symbol->Value);
            Name && !Name->empty()) {
          FDllNames.emplace(std::string(Symbol->Name), std::string(*Name));
        }
      } else if (Section.Name == ".idata$2") {
        ReadHead(Object, Section, *Symbol);
      }
    }
    ReadFunction(Object);
  }

  // Ties each function to its DLL, through its head's name symbol; one that cannot be tied
  // belongs to the archive's only DLL, when it names one.
  void Finish() {
    for (const THead& Head : FHeads) {
      if (const auto Dll = FDllNames.find(Head.NameSymbol); Dll != FDllNames.end()) {
        FHeadDll.emplace(Head.Symbol, Dll->second);
        // A DLL the library declares no function of is still one it declares.
        AddLibrary(Dll->second, Head.Machine);
      }
    }
    std::optional<std::string> OnlyDll;
    if (FLibraryAt.size() == 1) OnlyDll = FOut.Libraries.front().DllName;
    for (TPendingExport& Pending : FPending) {
      if (const auto Dll = FHeadDll.find(Pending.Head); Dll != FHeadDll.end()) {
        Add(Dll->second, Pending.Machine, std::move(Pending.Export));
      } else if (FHeadDll.size() == 1) {
        Add(FHeadDll.begin()->second, Pending.Machine, std::move(Pending.Export));
      } else if (OnlyDll) {
        Add(*OnlyDll, Pending.Machine, std::move(Pending.Export));
      } else {
        ++FOut.MembersPassedOver;
      }
    }
  }

 private:
  // A head: the descriptor's Name field (offset 12) refers to the DLL's name, a symbol of a
  // tail, or (as other linkers write it) a string in this object.
  void ReadHead(const TCoffObject& Object, const TCoffSection& Descriptor,
                const TCoffSymbol& Head) {
    const std::optional<std::uint32_t> Target = Object.RelocationAt(Descriptor, Head.Value + 12);
    if (!Target) return;
    const std::optional<TCoffSymbol> Name = Object.Symbol(*Target);
    if (!Name) return;
    if (Name->Section > 0 && static_cast<std::size_t>(Name->Section) <= Object.Sections().size()) {
      const TCoffSection& Section = Object.Sections()[Name->Section - 1];
      const std::optional<std::uint64_t> Addend = Object.WordIn(Descriptor, Head.Value + 12, 4);
      const std::uint64_t Offset = std::uint64_t{Name->Value} + Addend.value_or(0);
      if (Offset > 0xFFFFFFFF) return;
      if (const std::optional<std::string_view> Dll =
              Object.StringIn(Section, static_cast<std::uint32_t>(Offset));
          Dll && !Dll->empty()) {
        FHeadDll.emplace(std::string(Head.Name), std::string(*Dll));
        AddLibrary(std::string(*Dll), Object.Machine());
      }
    } else {
      FHeads.push_back({std::string(Head.Name), std::string(Name->Name), Object.Machine()});
    }
  }

  // A function member: its import lookup entry holds an ordinal (the top bit set) or refers to
  // its hint/name entry; a zero entry without a reference is a table's end (a tail's).
  void ReadFunction(const TCoffObject& Object) {
    const TCoffSection* Lookup = Object.Find(".idata$4");
    if (Lookup == nullptr || Lookup->RawSize == 0) Lookup = Object.Find(".idata$5");
    const TCoffSection* Link = Object.Find(".idata$7");
    if (Lookup == nullptr || Link == nullptr) return;
    const std::uint32_t Size = EntrySize(Object.Machine());
    const std::optional<std::uint64_t> Entry = Object.WordIn(*Lookup, 0, Size);
    const std::optional<std::uint32_t> NameRef = Object.RelocationAt(*Lookup, 0);
    if (!Entry || (*Entry == 0 && !NameRef)) return;
    TPendingExport Pending{Object.Machine(), {}, {}};
    const std::uint64_t OrdinalFlag = std::uint64_t{1} << (Size * 8 - 1);
    if ((*Entry & OrdinalFlag) != 0) {
      Pending.Export.Ordinal = static_cast<std::uint16_t>(*Entry & 0xFFFF);
    } else {
      const std::optional<TCoffSymbol> Target =
          NameRef ? Object.Symbol(*NameRef) : std::optional<TCoffSymbol>();
      if (!Target || Target->Section <= 0 ||
          static_cast<std::size_t>(Target->Section) > Object.Sections().size()) {
        ++FOut.MembersPassedOver;
        return;
      }
      const TCoffSection& HintName = Object.Sections()[Target->Section - 1];
      // The entry holds the offset within the referred-to place; the name follows a 2-byte hint.
      const std::uint64_t Offset = std::uint64_t{Target->Value} + (*Entry & 0xFFFFFFFF) + 2;
      const std::optional<std::string_view> Name =
          Offset > 0xFFFFFFFF ? std::nullopt
                              : Object.StringIn(HintName, static_cast<std::uint32_t>(Offset));
      if (!Name || Name->empty()) {
        ++FOut.MembersPassedOver;
        return;
      }
      Pending.Export.Name = *Name;
    }
    const std::optional<std::uint32_t> HeadRef = Object.RelocationAt(*Link, 0);
    const std::optional<TCoffSymbol> Head =
        HeadRef ? Object.Symbol(*HeadRef) : std::optional<TCoffSymbol>();
    if (Head) Pending.Head = Head->Name;
    FPending.push_back(std::move(Pending));
  }

  TDeclaredLibrary& AddLibrary(std::string Dll, std::uint16_t Machine) {
    const auto [At, Fresh] = FLibraryAt.emplace(std::pair(Dll, Machine), FOut.Libraries.size());
    if (Fresh) FOut.Libraries.push_back({std::move(Dll), Machine, {}});
    return FOut.Libraries[At->second];
  }

  void Add(std::string Dll, std::uint16_t Machine, TDeclaredExport Export) {
    AddLibrary(std::move(Dll), Machine).Exports.push_back(std::move(Export));
  }

  TImportArchive& FOut;
  std::map<std::pair<std::string, std::uint16_t>, std::size_t> FLibraryAt;
  // A tail's name symbol to the DLL name it holds.
  std::unordered_map<std::string, std::string> FDllNames;
  // A head's symbol to its descriptor's name symbol, and to the DLL it names once tied.
  struct THead {
    std::string Symbol;
    std::string NameSymbol;
    std::uint16_t Machine;
  };
  std::vector<THead> FHeads;
  std::unordered_map<std::string, std::string> FHeadDll;
  std::vector<TPendingExport> FPending;
};

}  // namespace

std::optional<std::string> ShortImportExportName(std::string_view Symbol, std::uint16_t NameType) {
  const auto WithoutPrefix = [](std::string_view Name) {
    if (!Name.empty() && (Name[0] == '?' || Name[0] == '@' || Name[0] == '_')) {
      Name.remove_prefix(1);
    }
    return Name;
  };
  switch (NameType) {
    case 1:
      return std::string(Symbol);
    case 2:
      return std::string(WithoutPrefix(Symbol));
    case 3: {
      const std::string_view Name = WithoutPrefix(Symbol);
      return std::string(Name.substr(0, Name.find('@')));
    }
    default:
      return std::nullopt;
  }
}

TImportArchive ReadImportArchive(std::span<const std::uint8_t> Bytes) {
  return ReadImportArchive(TByteReader(Bytes));
}

TImportArchive ReadImportArchive(const TByteReader& Archive) {
  TImportArchive Out;
  TArchiveReader Reader(Out);
  for (const TArchiveMember& Member : ReadArchiveMembers(Archive)) {
    const TByteReader Contents = Archive.Part(Member.Offset, Member.Size);
    if (IsShortImport(Contents)) {
      Reader.ReadShortImport(Contents);
      continue;
    }
    try {
      Reader.ReadObject(Contents);
    } catch (const EArchiveError&) {
      // Not an object, or a damaged one: no import member.
    }
  }
  Reader.Finish();
  // The names were copied from views of the archive.
  Archive.RequireUnchanged();
  return Out;
}

}  // namespace lintwell::reader
