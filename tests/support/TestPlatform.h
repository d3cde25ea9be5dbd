#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lintwell::testing {

// The text of a path as the reader takes it.
std::u16string PathText(const std::filesystem::path& Path);

// A path of the build machine as the program under test sees it: Wine shows the machine's root
// folder as drive Z:.
std::filesystem::path HostPath(const std::string& PosixPath);

// Makes a file Size bytes long; the bytes past its old end are never written.
void ResizeFile(const std::filesystem::path& Path, std::uint64_t Size);

// Sets (or, without a value, removes) an environment variable of this process.
void SetEnvironmentValue(const char* Name, const std::optional<std::string>& Value);

// What separates the folders of PATH.
extern const char kSearchListSeparator;

// Sets PATH for one test and puts it back afterwards.
class TPathOverride {
 public:
  explicit TPathOverride(const std::string& Value);
  ~TPathOverride();
  TPathOverride(const TPathOverride&) = delete;
  TPathOverride& operator=(const TPathOverride&) = delete;

 private:
  std::optional<std::string> FOld;
};

}  // namespace lintwell::testing
