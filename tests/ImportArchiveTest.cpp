/*
 * Checks that import archives are read into libraries, grouped by DLL and machine, with the
 * exports each declares. Archives come from fixture files, from mingw-w64 folders on the host, or
 * from bytes built in memory by ShortImport and wrapped by MakeArchive. ReadImportArchive parses
 * them, and Declared flattens the result into a sorted set of strings, so tests compare content
 * without regard to member order. Two kinds of trouble are kept apart: a damaged archive throws
 * EArchiveError, while a single unusable import member is only counted in MembersPassedOver.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "reader/CoffArchive.h"
#include "reader/ImportArchive.h"
#include "tests/support/TempFile.h"

namespace lintwell::reader {
namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes ReadBytes(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  // The default-constructed second iterator marks the end of the stream. A path that does not open
  // yields an empty vector, not an error.
  return TBytes(std::istreambuf_iterator<char>(In), {});
}

// Each declared export as "DLL!Name" or "DLL!#N", with the machine.
std::set<std::string> Declared(const TImportArchive& Archive) {
  std::set<std::string> Out;
  for (const TDeclaredLibrary& Library : Archive.Libraries) {
    for (const TDeclaredExport& Export : Library.Exports) {
      // The machine is printed in decimal, so 0x8664 appears as 34404 and 0x014C as 332. An
      // ordinal wins over the name when present. Being a set, the result hides duplicates.
      Out.insert(std::to_string(Library.Machine) + " " + Library.DllName + "!" +
                 (Export.Ordinal ? "#" + std::to_string(*Export.Ordinal) : Export.Name));
    }
  }
  return Out;
}

void Append(TBytes& Out, std::string_view Text) { Out.insert(Out.end(), Text.begin(), Text.end()); }

// An archive of the members given, each under a 60-byte header; SizeText, when set, replaces
// the last member's size field.
TBytes MakeArchive(const std::vector<TBytes>& Members, std::string SizeText = {}) {
  TBytes Out;
  Append(Out, "!<arch>\n");
  for (std::size_t I = 0; I < Members.size(); ++I) {
    // 16 bytes of name and 32 blanks put the size field at offset 48; its 10 characters and the
    // two-byte end mark complete the 60.
    std::string Header = "member.o/       " + std::string(32, ' ');
    std::string Size =
        I + 1 == Members.size() && !SizeText.empty() ? SizeText : std::to_string(Members[I].size());
    // Pads the decimal text with blanks to the fixed field width; text longer than 10 characters
    // would be cut to fit.
    Size.resize(10, ' ');
    Header += Size + "`\n";
    Append(Out, Header);
    Out.insert(Out.end(), Members[I].begin(), Members[I].end());
    // Members start at even offsets, so odd data gets a filler byte that the size field does not
    // count.
    if (Members[I].size() % 2 != 0) Out.push_back('\n');
  }
  return Out;
}

void Put16(TBytes& Out, std::size_t At, std::uint16_t Value) {
  // Little-endian, written in place: both bytes must already exist in Out.
  Out[At] = static_cast<std::uint8_t>(Value);
  Out[At + 1] = static_cast<std::uint8_t>(Value >> 8);
}

void Put32(TBytes& Out, std::size_t At, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

// A short import object: the header, then the strings, each ended by a zero byte.
TBytes ShortImport(std::uint16_t Machine, std::uint16_t NameType, std::uint16_t OrdinalHint,
                   const std::vector<std::string>& Strings) {
  TBytes Out(20, 0);
  // The first two bytes stay 0 and the next two become 0xFFFF; this pair tells a short import
  // object from an ordinary COFF object, which starts with its machine.
  Put16(Out, 2, 0xFFFF);
  Put16(Out, 6, Machine);
  for (const std::string& Text : Strings) {
    Append(Out, Text);
    Out.push_back(0);
  }
  // Must follow the loop, since it counts the string bytes: "One" and "first.dll" with their zero
  // bytes give 4 + 10 = 14.
  Put32(Out, 12, static_cast<std::uint32_t>(Out.size() - 20));
  Put16(Out, 16, OrdinalHint);
  // The name type sits above the two bits of the import type, which stay 0: name type 4 is stored
  // as 0x10.
  Put16(Out, 18, static_cast<std::uint16_t>(NameType << 2));
  return Out;
}

std::filesystem::path DeclaredFixture(const std::string& Name) {
  return testing::FixtureDirectory() / "declared" / Name;
}

TEST(ImportArchiveTest, BothMemberFormsDeclareTheSameExports) {
  // One .def through GNU dlltool (COFF members tied by their .idata$ sections and symbols) and
  // LLVM's (short import objects): a name, data, an ordinal-only export, a decorated name.
  for (const auto& [Bits, Machine] : {std::pair("64", 0x8664), std::pair("32", 0x014C)}) {
    const std::string M = std::to_string(Machine) + " Widget.dll!";
    // The ordinal-only export must appear as #7, without a name, from both tools.
    const std::set<std::string> Expected = {M + "PlainFunction", M + "Counter", M + "#7",
                                            M + "Decorated@8", M + "?Method@Widget@@QAEXXZ"};
    for (const std::string Tool : {"gnu", "llvm"}) {
      const TImportArchive Archive =
          ReadImportArchive(ReadBytes(DeclaredFixture(Tool + Bits + ".a")));
      EXPECT_EQ(Declared(Archive), Expected) << Tool << Bits;
      EXPECT_EQ(Archive.MembersPassedOver, 0u) << Tool << Bits;
      // One library proves that the members were all gathered under one DLL and machine, which the
      // set of strings alone could not show.
      ASSERT_EQ(Archive.Libraries.size(), 1u) << Tool << Bits;
    }
  }
}

TEST(ImportArchiveTest, ShortImportNameTypes) {
  struct TCase {
    std::uint16_t NameType;
    std::vector<std::string> Strings;
    std::string Expected;  // empty: passed over
  };
  // The same symbol shows how the types differ: "_Plain@4" stays whole under type 1, loses its
  // first character under 2, and is also cut at the "@" under 3. "@Fast@8" needs the leading "@"
  // dropped before the cut, or nothing would be left. Type 4 ignores the symbol and takes a third
  // string.
  const TCase Cases[] = {
      {0, {"_ByOrdinal", "a.dll"}, "a.dll!#9"},
      {1, {"_Plain@4", "a.dll"}, "a.dll!_Plain@4"},
      {2, {"_Plain@4", "a.dll"}, "a.dll!Plain@4"},
      {2, {"?Method@@YAXXZ", "a.dll"}, "a.dll!Method@@YAXXZ"},
      {3, {"_Plain@4", "a.dll"}, "a.dll!Plain"},
      {3, {"@Fast@8", "a.dll"}, "a.dll!Fast"},
      {4, {"__imp_sym", "a.dll", "Exported"}, "a.dll!Exported"},
      // An export name missing, a DLL name missing, a name type no linker writes.
      {4, {"__imp_sym", "a.dll"}, ""},
      {1, {"Plain"}, ""},
      {5, {"Plain", "a.dll"}, ""},
  };
  for (const TCase& Case : Cases) {
    // The value 9 goes into each object, but it is an ordinal only for name type 0; for the other
    // types the field is a hint and does not show in the result.
    const TImportArchive Archive =
        ReadImportArchive(MakeArchive({ShortImport(0x8664, Case.NameType, 9, Case.Strings)}));
    const std::set<std::string> Got = Declared(Archive);
    if (Case.Expected.empty()) {
      EXPECT_TRUE(Got.empty()) << Case.Strings[0];
      // An unusable member does not fail the archive: it declares nothing and is counted.
      EXPECT_EQ(Archive.MembersPassedOver, 1u) << Case.Strings[0];
    } else {
      EXPECT_EQ(Got, std::set<std::string>{"34404 " + Case.Expected}) << Case.Strings[0];
    }
  }
}

TEST(ImportArchiveTest, GroupsByDllAndMachine) {
  // "Four" comes after two other groups have been opened and must still join the first one, while
  // "Three" shares the DLL name but not the machine and gets its own. Libraries keep the order in
  // which they first appear.
  const TImportArchive Archive = ReadImportArchive(MakeArchive({
      ShortImport(0x8664, 1, 0, {"One", "first.dll"}),
      ShortImport(0x8664, 1, 0, {"Two", "second.dll"}),
      ShortImport(0x014C, 1, 0, {"Three", "first.dll"}),
      ShortImport(0x8664, 1, 0, {"Four", "first.dll"}),
  }));
  ASSERT_EQ(Archive.Libraries.size(), 3u);
  EXPECT_EQ(Archive.Libraries[0].DllName, "first.dll");
  EXPECT_EQ(Archive.Libraries[0].Machine, 0x8664);
  EXPECT_EQ(Archive.Libraries[0].Exports.size(), 2u);
  EXPECT_EQ(Archive.Libraries[1].DllName, "second.dll");
  EXPECT_EQ(Archive.Libraries[2].Machine, 0x014C);
}

TEST(ImportArchiveTest, DamagedArchivesFailWithWhy) {
  const TBytes Member = ShortImport(0x8664, 1, 0, {"One", "first.dll"});
  TBytes Thin;
  Append(Thin, "!<thin>\n");
  TBytes NotArchive;
  Append(NotArchive, "MZ not an archive at all");
  TBytes CutHeader = MakeArchive({Member});
  // Keeps the 8-byte archive signature and half of the 60-byte header.
  CutHeader.resize(8 + 30);
  TBytes NoEndMark = MakeArchive({Member});
  // Offset 58 of the header is the first of the two end mark bytes.
  NoEndMark[8 + 58] = 'x';
  const std::pair<TBytes, std::string> Cases[] = {
      {NotArchive, "not an archive"},
      {Thin, "a thin archive: its members lie in other files"},
      {CutHeader,
       "the archive member header at offset 8 does not fit in the file: the file is cut short"},
      {NoEndMark, "the archive member header at offset 8 is damaged (no end mark)"},
      {MakeArchive({Member}, "12x"),
       "the archive member header at offset 8 has a size that is no number"},
      {MakeArchive({Member}, "99999"),
       "the archive member header at offset 8 gives a member size of 99999 bytes, past the end "
       "of the file: the file is cut short"},
  };
  for (const auto& [Bytes, Message] : Cases) {
    try {
      ReadImportArchive(Bytes);
      // Reached only when nothing was thrown; without it a damaged archive that reads would pass
      // unnoticed.
      ADD_FAILURE() << "no failure for: " << Message;
    } catch (const EArchiveError& Error) {
      EXPECT_EQ(Error.what(), Message);
    }
  }
}

TEST(ImportArchiveTest, EveryCutOfARealLibraryFailsOrReadsLess) {
  // Each prefix of a GNU dlltool archive either fails as an archive or declares a part of what
  // the whole declares; none reads outside the bytes (the sanitizer builds check that).
  const TBytes Whole = ReadBytes(DeclaredFixture("gnu32.a"));
  const std::set<std::string> All = Declared(ReadImportArchive(Whole));
  // With an empty whole, the subset check below would prove nothing about what the cuts declare.
  ASSERT_FALSE(All.empty());
  for (std::size_t Size = 0; Size < Whole.size(); ++Size) {
    const TBytes Cut(Whole.begin(), Whole.begin() + static_cast<std::ptrdiff_t>(Size));
    try {
      const std::set<std::string> Part = Declared(ReadImportArchive(Cut));
      // std::includes needs both ranges sorted alike, which the sets guarantee. A cut at a member
      // boundary may be a valid, smaller archive, so a subset is accepted as well as a failure.
      EXPECT_TRUE(std::includes(All.begin(), All.end(), Part.begin(), Part.end())) << Size;
    } catch (const EArchiveError&) {
    }
  }
}

TEST(ImportArchiveTest, RealImportLibraries) {
  // These are the folders where mingw-w64 packages install their libraries on Linux; the test
  // needs both on the host.
  const std::filesystem::path Lib64 = "/usr/x86_64-w64-mingw32/lib";
  const std::filesystem::path Lib32 = "/usr/i686-w64-mingw32/lib";
  struct TCase {
    std::filesystem::path File;
    std::string Expected;
  };
  const TCase Cases[] = {
      {Lib64 / "libkernel32.a", "34404 KERNEL32.dll!CreateFileW"},
      {Lib32 / "libkernel32.a", "332 KERNEL32.dll!CreateFileW"},
      {Lib64 / "libws2_32.a", "34404 WS2_32.dll!WSAStartup"},
      // The umbrella libraries name the API sets' functions.
      {Lib64 / "libucrt.a", "34404 api-ms-win-crt-runtime-l1-1-0.dll!_initterm"},
      {Lib32 / "libucrt.a", "332 api-ms-win-crt-stdio-l1-1-0.dll!__stdio_common_vfprintf"},
      {Lib64 / "libwindowsapp.a", "34404 api-ms-win-core-synch-l1-2-0.dll!Sleep"},
      // A static library with an import library inside: mingw-w64's C runtime.
      {Lib64 / "libmsvcrt.a", "34404 msvcrt.dll!printf"},
  };
  for (const TCase& Case : Cases) {
    const TImportArchive Archive = ReadImportArchive(ReadBytes(Case.File));
    // Looks for one known export per library, since the full set depends on the installed
    // mingw-w64.
    EXPECT_TRUE(Declared(Archive).contains(Case.Expected)) << Case.File << " " << Case.Expected;
    EXPECT_EQ(Archive.MembersPassedOver, 0u) << Case.File;
  }
  // Every archive of both folders reads, each import member tied to its DLL.
  std::size_t Libraries = 0;
  for (const std::filesystem::path& Folder : {Lib64, Lib32}) {
    for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
      if (Entry.path().extension() != ".a") continue;
      const TImportArchive Archive = ReadImportArchive(ReadBytes(Entry.path()));
      EXPECT_EQ(Archive.MembersPassedOver, 0u) << Entry.path();
      // Archives without import members add nothing here, so they pass the loop without raising
      // the total.
      Libraries += Archive.Libraries.size();
    }
  }
  // A floor, not an exact count: it catches a reader that accepts the archives but finds no
  // libraries in them.
  EXPECT_GT(Libraries, 1000u);
}

}  // namespace
}  // namespace lintwell::reader
