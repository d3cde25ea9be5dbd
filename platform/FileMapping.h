#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lintwell::platform {

struct TFaultSlot;

// moTooLarge: standard input held more than the limit it was read with.
enum class TMapOutcome : std::uint8_t { moOk, moNotFound, moError, moTooLarge };

// What opening a file for mapping gave; Code is the operating system's error code on failure.
struct TMapResult {
  TMapOutcome Outcome = TMapOutcome::moOk;
  int Code = 0;
};

// A read-only mapping of a whole file, held until Close or destruction. The file is never
// written. An empty file opens with no bytes and no mapping. A file that another program cuts
// shorter while it is mapped does not end the program: the bytes it no longer holds read as
// zeros, and ChangeFlag tells so (on Windows a mapped file cannot be cut: the open shares
// reading only).
class TFileMapping {
 public:
  TFileMapping() = default;
  ~TFileMapping();
  TFileMapping(const TFileMapping&) = delete;
  TFileMapping& operator=(const TFileMapping&) = delete;

  // Maps FileName (opened with its full Unicode name); any previous mapping is released first.
  TMapResult Open(const std::u16string& FileName);
  void Close();

  std::span<const std::uint8_t> Bytes() const { return {FData, FSize}; }
  // Set once a read of the mapping finds the file shorter than it was when mapped: what was
  // read since cannot be trusted. It lives as long as the mapping; the reader's loads test it
  // (reader/ByteReader.h).
  const std::atomic<bool>& ChangeFlag() const;

 private:
  const std::uint8_t* FData = nullptr;
  std::size_t FSize = 0;
  // The guard's record of the mapping (POSIX only).
  TFaultSlot* FFaultSlot = nullptr;
};

// The system's text for an error code, as shown in error messages.
std::u16string SystemErrorText(int Code);

// Why a file could not be opened, from the code of a failed Open, in a few words: "is a
// folder" (kIsAFolder), "permission denied", "not a regular file" (a device or a pipe), else
// "unreadable: " and the system's text.
inline constexpr std::u16string_view kIsAFolder = u"is a folder";
std::u16string DescribeOpenError(int Code);

// The most that standard input may hold: 4 GiB. Every offset and size in a PE image's headers
// is 32 bits, so an image cannot usefully be larger; a stream past it (a device, a pipe that
// never ends) is refused instead of filling the memory.
constexpr std::uint64_t kStandardInputLimit = std::uint64_t{1} << 32;

// Reads standard input to its end into Bytes (the whole image is held in memory: a pipe cannot
// be mapped). The outcome is moError with the system's code when reading fails, and moTooLarge
// when it holds more than Limit bytes: then no more than Limit + 1 bytes were read (none from a
// file whose size says so) and Bytes is empty.
TMapResult ReadStandardInput(std::vector<std::uint8_t>& Bytes,
                             std::uint64_t Limit = kStandardInputLimit);

}  // namespace lintwell::platform
