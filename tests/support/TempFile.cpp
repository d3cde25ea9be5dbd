/*
 * Gives tests files of their own on disk: each temporary file gets a new folder, is written there
 * in full and goes away with that folder when its object ends.
 */
#include "tests/support/TempFile.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>

#include "tests/support/TestPlatform.h"

namespace lintwell::testing {

std::filesystem::path MakeTempDirectory() {
  static std::atomic<int> Counter{0};
  // The clock keeps apart test processes running at different moments, and the counter keeps apart
  // calls within one process that fall on the same tick.
  const auto Dir = std::filesystem::temp_directory_path() /
                   ("lintwell-test-" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                    "-" + std::to_string(Counter++));
  std::filesystem::create_directories(Dir);
  return Dir;
}

void WriteFile(const std::filesystem::path& Path, const std::vector<std::uint8_t>& Bytes) {
  // Binary mode keeps Windows from turning 0x0A bytes into 0x0D 0x0A, which would shift every
  // offset in an image.
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
}

std::string ReadAll(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// FDirectory must stay declared before FPath, since members are initialised in declaration order
// and the path is built from the folder.
TTempFile::TTempFile(const std::vector<std::uint8_t>& Bytes, const std::string& Name)
    : FDirectory(MakeTempDirectory()), FPath(FDirectory / Name) {
  WriteFile(FPath, Bytes);
}

TTempFile::~TTempFile() {
  std::error_code Ignored;
  // Takes the whole folder, including files a test put beside its own. The error code keeps a
  // failed removal from throwing out of the destructor.
  std::filesystem::remove_all(FDirectory, Ignored);
}

std::u16string TTempFile::Name() const { return PathText(FPath); }

std::filesystem::path FixtureDirectory() { return HostPath(LINTWELL_FIXTURE_DIR); }

}  // namespace lintwell::testing
