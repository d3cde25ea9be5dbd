#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lintwell::reader {

// Base of the reader's own errors.
class EPeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be used as a PE image, or a table in it that cannot be trusted.
class EPeImageError : public EPeError {
 public:
  using EPeError::EPeError;
};

// An operating-system failure, with the system's error code.
class EOSError : public std::runtime_error {
 public:
  EOSError(int Code, const std::string& Message) : std::runtime_error(Message), FCode(Code) {}
  int Code() const { return FCode; }

 private:
  int FCode;
};

// An index or count outside what a list holds.
class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  static EListError IndexOutOfBounds(std::int64_t Index) {
    return EListError("List index out of bounds (" + std::to_string(Index) + ")");
  }
  static EListError CountOutOfBounds(std::int64_t Count) {
    return EListError("List count out of bounds (" + std::to_string(Count) + ")");
  }
};

}  // namespace lintwell::reader
