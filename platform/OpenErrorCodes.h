#pragma once

#include <cstdint>
#include <span>

namespace lintwell::platform {

// The failures to open a file that messages tell in their own words; any other is told with the
// system's text.
enum class TOpenFailureKind : std::uint8_t { ofFolder, ofDenied, ofNotRegular };

struct TOpenErrorCode {
  std::uint32_t Code;
  TOpenFailureKind Kind;
};

// The system's error codes of each kind, as this OS reports them.
std::span<const TOpenErrorCode> OpenErrorCodes();

}  // namespace lintwell::platform
