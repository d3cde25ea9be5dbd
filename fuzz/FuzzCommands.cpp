// Runs lintwell-cli's command lines in process on fuzzed files with fuzzed options: the options'
// parsing and rules, the listings' text, JSON, CSV and TSV, the .def writer, the load check's
// reports and the diff's, where the readers' fuzz targets do not reach. The input starts with
// the words of the command line (CommandWords.h), then the files in fuzz-pe's form: a.exe, and,
// after a four-byte length prefix of a.exe, FUZZLIB.DLL beside it (which the seeds import, so
// that deps and the ordinal names reach it). a.exe is standard input too. Standard output goes
// to /dev/null and standard error is dropped; what the program itself would catch is all that
// is caught (a failed allocation ends its runs with a message). Each run is made in the
// process's own folder as the current one: give -artifact_prefix as an absolute path.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/StandardOutput.h"
#include "fuzz/CommandWords.h"

namespace {

namespace fs = std::filesystem;

// A stream buffer that takes everything and keeps nothing.
class TNullBuffer : public std::streambuf {
 protected:
  int overflow(int Character) override { return traits_type::not_eof(Character); }
  std::streamsize xsputn(const char*, std::streamsize Count) override { return Count; }
};

// The per-process folder the files are written to (each run is made in it, as its current
// folder; removed at exit), with standard output on /dev/null and standard error dropped.
const fs::path& Folder() {
  static const fs::path Path = [] {
    const fs::path Base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path Made = Base / ("lintwell-fuzz-commands-" + std::to_string(::getpid()));
    fs::create_directories(Made);
    // Gone with the process (a fork-mode run starts many): a copy that outlives the statics
    // the exit takes apart first.
    static const fs::path* const Removed = new fs::path(Made);
    std::atexit([] {
      std::error_code Ignored;
      fs::remove_all(*Removed, Ignored);
    });
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    static TNullBuffer Null;
    std::cerr.rdbuf(&Null);
    lintwell::cli::KeepStandardOutputOpen();
    return Made;
  }();
  return Path;
}

void Write(const fs::path& Path, const std::uint8_t* Data, std::size_t Size) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const fs::path& Here = Folder();
  std::vector<std::string> Arguments{"lintwell-cli"};
  std::size_t At = 0;
  const std::size_t Words = Size > 0 ? Data[At++] & 31 : 0;
  for (std::size_t I = 0; I < Words && At < Size; ++I) {
    const std::uint8_t Code = Data[At++];
    if (Code < lintwell::fuzz::kRawWord) {
      Arguments.emplace_back(
          lintwell::fuzz::kCommandWords[Code % lintwell::fuzz::kCommandWords.size()]);
      continue;
    }
    const std::size_t Length = std::min<std::size_t>(Code & 15, Size - At);
    std::string Word(reinterpret_cast<const char*>(Data + At), Length);
    At += Length;
    for (char& C : Word) {
      if (C == '/') C = '_';
    }
    if (Word == "..") Word = ".";
    Arguments.push_back(std::move(Word));
  }
  Data += At;
  Size -= At;
  std::size_t FirstSize = Size;
  if (Size >= 4) {
    std::uint32_t Prefix = 0;
    std::memcpy(&Prefix, Data, 4);
    if (Prefix <= Size - 4) {
      FirstSize = Prefix;
      Data += 4;
      Size -= 4;
    }
  }
  Write(Here / "a.exe", Data, FirstSize);
  std::error_code Ignored;
  if (FirstSize < Size) {
    Write(Here / "FUZZLIB.DLL", Data + FirstSize, Size - FirstSize);
  } else {
    fs::remove(Here / "FUZZLIB.DLL", Ignored);
  }
  // What an earlier run's bundle copied, or a word made a folder of, is not there for the next.
  fs::remove_all(Here / "out", Ignored);
  // Standard input: a.exe from its start.
  const int Input = ::open((Here / "a.exe").c_str(), O_RDONLY);
  if (Input >= 0) {
    ::dup2(Input, 0);
    ::close(Input);
  }
  std::clearerr(stdin);
  std::clearerr(stdout);
  // The words name files in the folder, and nothing a run makes (a bundle's folder, a word
  // that is a path) lands anywhere else; the fuzzer's own folders are named from where it runs.
  const fs::path Started = fs::current_path();
  fs::current_path(Here);
  try {
    (void)lintwell::cli::RunCommandLine(Arguments);
  } catch (const std::bad_alloc&) {
    // The program ends such a run with a message and status 1.
  }
  std::fflush(stdout);
  fs::current_path(Started);
  return 0;
}
