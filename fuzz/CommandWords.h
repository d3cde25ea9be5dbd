#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintwell::fuzz {

// The words fuzz-commands builds its command lines of: every command, option and value the
// commands take, the files the input writes (a.exe, and FUZZLIB.DLL beside it), the folder
// itself, standard input, a file that is not there and a few names to unmangle. An input's
// first byte is the count of words (up to 31), then a byte per word: below kRawWord the word of
// that place in this table (modulo its size), from kRawWord on a word of the next (byte & 15)
// input bytes as they are (a '/' read as '_', so that a word never leaves the folder).
inline constexpr std::array<std::string_view, 52> kCommandWords = {"exports",
                                                                   "imports",
                                                                   "deps",
                                                                   "bundle",
                                                                   "unmangle",
                                                                   "diff",
                                                                   "def",
                                                                   "--no-unmangle",
                                                                   "--no-forwarders",
                                                                   "--count",
                                                                   "--json",
                                                                   "--json-lines",
                                                                   "--format",
                                                                   "text",
                                                                   "tsv",
                                                                   "csv",
                                                                   "--view",
                                                                   "native",
                                                                   "ec",
                                                                   "-r",
                                                                   "--dll-path",
                                                                   "--system",
                                                                   "import-libraries",
                                                                   "--missing",
                                                                   "--to",
                                                                   "out",
                                                                   "--list",
                                                                   "--force",
                                                                   "--full",
                                                                   "--imports",
                                                                   "--by-name",
                                                                   "--comments",
                                                                   "--help",
                                                                   "--version",
                                                                   "--",
                                                                   "a.exe",
                                                                   "FUZZLIB.DLL",
                                                                   ".",
                                                                   "-",
                                                                   "nothere.dll",
                                                                   "--format=csv",
                                                                   "--dll-path=.",
                                                                   "--view=ec",
                                                                   "--recursive",
                                                                   "?f@@YAXAEAY03$$CBD@Z",
                                                                   "_Z3fooi",
                                                                   "@Unit@Proc$qqrv",
                                                                   "??_C@_05CJBACGMB@hello?$AA@",
                                                                   "--json=1",
                                                                   "-x",
                                                                   "a.exe.",
                                                                   "A.EXE"};
inline constexpr std::uint8_t kRawWord = 0xF0;

// The input bytes that give Words (each one of kCommandWords), for the seeds.
inline std::vector<std::uint8_t> CommandWordBytes(const std::vector<std::string_view>& Words) {
  std::vector<std::uint8_t> Out{static_cast<std::uint8_t>(Words.size())};
  for (const std::string_view Word : Words) {
    for (std::size_t I = 0; I < kCommandWords.size(); ++I) {
      if (kCommandWords[I] == Word) Out.push_back(static_cast<std::uint8_t>(I));
    }
  }
  return Out;
}

}  // namespace lintwell::fuzz
