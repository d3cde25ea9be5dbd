#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "reader/ByteReader.h"

namespace lintwell::reader {

// One function (or datum) an import library says a DLL exports: by name, or by ordinal only.
struct TDeclaredExport {
  std::string Name;  // as the DLL exports it; empty for an export by ordinal only
  std::optional<std::uint16_t> Ordinal;
};

// What an import library's members declare of one DLL, for one machine.
struct TDeclaredLibrary {
  std::string DllName;        // as the library writes it ("KERNEL32.dll")
  std::uint16_t Machine = 0;  // the members' COFF machine (0x014C, 0x8664, 0xAA64, ...)
  std::vector<TDeclaredExport> Exports;
};

// What an archive's members declare: each DLL in the order first met, and the members that
// looked like import members but could not be tied to a DLL or read.
struct TImportArchive {
  std::vector<TDeclaredLibrary> Libraries;
  std::size_t MembersPassedOver = 0;
};

// Reads the import members of an archive (an import library, or a static library holding
// some): GNU dlltool's COFF objects, whose .idata$ sections hold a DLL's name (the tail
// member), its import descriptor (the head) and one function each (an .idata$4 entry naming
// an .idata$6 hint/name or an ordinal, tied to the head through .idata$7), and the short import
// objects other linkers write (a 20-byte header, the symbol and the DLL name). Members that are
// no import members (ordinary objects) are passed over. Fails with EArchiveError when the
// archive itself cannot be read; a damaged import member is passed over and counted. A mapped
// archive whose file is cut meanwhile fails with EFileChanged.
TImportArchive ReadImportArchive(const TByteReader& Archive);
TImportArchive ReadImportArchive(std::span<const std::uint8_t> Bytes);

// The name a short import object's symbol is exported under, by its name type: 1 the symbol as
// it is, 2 without its first "?", "@" or "_", 3 that and cut at the first "@" that follows;
// none for any other type (by ordinal, or a type not known).
std::optional<std::string> ShortImportExportName(std::string_view Symbol, std::uint16_t NameType);

}  // namespace lintwell::reader
