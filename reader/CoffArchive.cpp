#include "reader/CoffArchive.h"

#include <string>
#include <string_view>

namespace lintwell::reader {

namespace {

constexpr std::string_view kMagic = "!<arch>\n";
constexpr std::string_view kThinMagic = "!<thin>\n";
constexpr TFileOffset kHeaderSize = 60;
// The header's fields: the name, 16 bytes from 0; the size in decimal, 10 bytes from 48; "`\n"
// at 58.
constexpr TFileOffset kSizeField = 48;
constexpr TFileOffset kSizeLength = 10;
constexpr TFileOffset kEndMark = 58;

bool StartsWith(const TByteReader& Bytes, TFileOffset Offset, std::string_view Text) {
  if (!Bytes.Contains(Offset, Text.size())) return false;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Bytes.U8(Offset + I) != static_cast<std::uint8_t>(Text[I])) return false;
  }
  return true;
}

std::string Where(TFileOffset Offset) {
  return "the archive member header at offset " + std::to_string(Offset);
}

// The linker's symbol tables ("/", "/SYM64/", "__.SYMDEF") and the long-name table ("//"):
// tables of the archive, not members.
bool IsArchiveTable(const TByteReader& Bytes, TFileOffset Header) {
  const std::uint8_t First = Bytes.U8(Header);
  if (First != '/' && First != '_') return false;
  for (std::string_view Name : {"/ ", "// ", "/SYM64/ ", "__.SYMDEF ", "__.SYMDEF/ "}) {
    if (StartsWith(Bytes, Header, Name)) return true;
  }
  return false;
}

}  // namespace

bool IsArchive(const TByteReader& Bytes) { return StartsWith(Bytes, 0, kMagic); }

std::vector<TArchiveMember> ReadArchiveMembers(const TByteReader& Bytes) {
  if (StartsWith(Bytes, 0, kThinMagic)) {
    throw EArchiveError("a thin archive: its members lie in other files");
  }
  if (!IsArchive(Bytes)) throw EArchiveError("not an archive");
  std::vector<TArchiveMember> Members;
  TFileOffset At = kMagic.size();
  while (At < Bytes.Size()) {
    // Members start at even offsets; a lone padding byte may end the file.
    if (At + 1 == Bytes.Size() && Bytes.U8(At) == '\n') break;
    if (!Bytes.Contains(At, kHeaderSize)) {
      throw EArchiveError(Where(At) + " does not fit in the file: the file is cut short");
    }
    if (!StartsWith(Bytes, At + kEndMark, "`\n")) {
      throw EArchiveError(Where(At) + " is damaged (no end mark)");
    }
    TFileOffset Size = 0;
    TFileOffset Digits = 0;
    for (TFileOffset I = 0; I < kSizeLength; ++I) {
      const std::uint8_t C = Bytes.U8(At + kSizeField + I);
      if (C == ' ') break;
      if (C < '0' || C > '9') throw EArchiveError(Where(At) + " has a size that is no number");
      Size = Size * 10 + (C - '0');
      ++Digits;
    }
    if (Digits == 0) throw EArchiveError(Where(At) + " has a size that is no number");
    const TFileOffset Contents = At + kHeaderSize;
    if (!Bytes.Contains(Contents, Size)) {
      throw EArchiveError(Where(At) + " gives a member size of " + std::to_string(Size) +
                          " bytes, past the end of the file: the file is cut short");
    }
    if (!IsArchiveTable(Bytes, At)) Members.push_back({Contents, Size});
    At = Contents + Size + (Size & 1);
  }
  return Members;
}

}  // namespace lintwell::reader
