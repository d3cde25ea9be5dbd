#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lintwell::reader {

// Base of the reader's own errors.
class EPeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be used as a PE image, or a table in it that cannot be trusted. Its
// message says what is wrong in the file; the kinds of damage the reader finds are made here.
class EPeImageError : public EPeError {
 public:
  using EPeError::EPeError;
  // What ("The export name table") lies partly or wholly outside the file.
  static EPeImageError DoesNotFit(std::string_view What) {
    return EPeImageError(std::string(What) + " does not fit in the file");
  }
  // What lies where the headers place it but the file ends before it: the file is cut short.
  static EPeImageError CutShort(std::string_view What, bool StartsPastTheEnd) {
    return EPeImageError(
        std::string(What) +
        (StartsPastTheEnd ? " lies past the end of the file" : " does not fit in the file") +
        ": the file is cut short");
  }
  // What ("An import name table") runs on into memory the loader does not map.
  static EPeImageError OutsideImage(std::string_view What) {
    return EPeImageError(std::string(What) + " runs outside the image's memory");
  }
  // Names ("export names") that start inside one another, or are read again and again, so
  // that they would hold more text than the file could account for (with Files: than the
  // files compared or checked together).
  static EPeImageError RepeatedText(std::string_view Names, bool Files = false) {
    return EPeImageError("The " + std::string(Names) + " repeat more text than the " +
                         (Files ? "files hold" : "file holds"));
  }
};

// The file was cut shorter while it was read: a read met the pages it lost (they read as
// zeros), and nothing read from it since it was opened can be trusted. Raised by that read and
// by every one after it (see TByteReader).
class EFileChanged : public EPeImageError {
 public:
  EFileChanged() : EPeImageError("the file changed while it was read") {}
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
