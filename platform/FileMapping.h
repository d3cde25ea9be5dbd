#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lintwell::platform {

enum class TMapOutcome : std::uint8_t { moOk, moNotFound, moError };

// What opening a file for mapping gave; Code is the operating system's error code on failure.
struct TMapResult {
  TMapOutcome Outcome = TMapOutcome::moOk;
  int Code = 0;
};

// A read-only mapping of a whole file, held until Close or destruction. The file is never
// written. An empty file opens with no bytes and no mapping.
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

 private:
  const std::uint8_t* FData = nullptr;
  std::size_t FSize = 0;
};

// The system's text for an error code, as shown in error messages.
std::u16string SystemErrorText(int Code);

// Why a file could not be opened, from the code of a failed Open, in a few words: "is a
// folder", "permission denied", "not a regular file" (a device or a pipe), else "unreadable: "
// and the system's text.
std::u16string DescribeOpenError(int Code);

// Reads standard input to its end into Bytes (the whole image is held in memory: a pipe cannot
// be mapped). The outcome is moError with the system's code when reading fails.
TMapResult ReadStandardInput(std::vector<std::uint8_t>& Bytes);

}  // namespace lintwell::platform
