#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lintwell::testing {

// A file written for one test and removed with the object.
class TTempFile {
 public:
  explicit TTempFile(const std::vector<std::uint8_t>& Bytes, const std::string& Name = "image.dll");
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  // The path as the reader takes it.
  std::u16string Name() const;

 private:
  std::filesystem::path FDirectory;
  std::filesystem::path FPath;
};

// A fresh empty folder under the system temp folder; the caller removes it.
std::filesystem::path MakeTempDirectory();

void WriteFile(const std::filesystem::path& Path, const std::vector<std::uint8_t>& Bytes);

// The whole file's bytes; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& Path);

// Where the mingw-built fixture DLLs are.
std::filesystem::path FixtureDirectory();

}  // namespace lintwell::testing
