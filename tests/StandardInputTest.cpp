#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"

namespace lintwell::inspect {
namespace {

namespace fs = std::filesystem;

// Standard input taken from Fd while it lives; the test's own is put back afterwards.
class TStandardInputFrom {
 public:
  explicit TStandardInputFrom(int Fd) : FSaved(::dup(STDIN_FILENO)) { ::dup2(Fd, STDIN_FILENO); }
  ~TStandardInputFrom() {
    ::dup2(FSaved, STDIN_FILENO);
    ::close(FSaved);
  }
  TStandardInputFrom(const TStandardInputFrom&) = delete;
  TStandardInputFrom& operator=(const TStandardInputFrom&) = delete;

 private:
  int FSaved;
};

TEST(StandardInputTest, InputPastTheLimitIsRefusedAndNotReadFurther) {
  constexpr std::uint64_t kLimit = 1000;
  // A pipe holding 5,000 bytes: refused after reading the limit and one byte more.
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  const std::vector<char> Stream(5000, 'M');
  ASSERT_EQ(::write(Ends[1], Stream.data(), Stream.size()), 5000);
  ::close(Ends[1]);
  {
    const TStandardInputFrom Input(Ends[0]);
    const TInspection Result = InspectStandardInput(TInspectMode::imExports, {}, kLimit);
    EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
    EXPECT_EQ(Result.Failure,
              u"standard input holds more than 1000 bytes, more than a PE image "
              u"can: it was not read past that");
  }
  std::vector<char> Rest(5000);
  EXPECT_EQ(::read(Ends[0], Rest.data(), Rest.size()), 5000 - 1001);
  ::close(Ends[0]);

  // A file that says it is too large is not read at all; one of the limit's size is listed.
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  Builder.AppendString(Builder.AddSection(".text"), "x");
  std::vector<std::uint8_t> Image = Builder.Build();
  for (const std::uint64_t Size : {kLimit + 1, kLimit}) {
    Image.resize(Size);
    const testing::TTempFile File(Image);
    const int Fd = ::open(File.Path().c_str(), O_RDONLY);
    ASSERT_GE(Fd, 0);
    {
      const TStandardInputFrom Input(Fd);
      const TInspection Result = InspectStandardInput(TInspectMode::imExports, {}, kLimit);
      EXPECT_EQ(Result.Outcome,
                Size > kLimit ? TInspectionOutcome::ioFailed : TInspectionOutcome::ioListed)
          << Size;
    }
    EXPECT_EQ(::lseek(Fd, 0, SEEK_CUR), Size > kLimit ? 0 : static_cast<off_t>(Size)) << Size;
    ::close(Fd);
  }
}

}  // namespace
}  // namespace lintwell::inspect
