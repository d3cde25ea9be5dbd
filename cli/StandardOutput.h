#pragma once

#include <cerrno>
#include <string_view>

namespace lintwell::cli {

// Standard output, every write checked. Once a write fails nothing more is written; the run
// then ends quietly when the reader has gone (a pipe into "head"), or with an error otherwise.
class TOutput {
 public:
  bool Write(std::string_view Bytes);
  bool Flush();
  // Flushes and closes standard output: a file system may report a failed write only then.
  // A write that failed before, made around this object (the parser's help), counts too.
  void Close();
  bool Failed() const { return FError != 0; }
  // Whether the failure is the reader's leaving, which ends the run without a word.
  bool ReaderGone() const { return FError == EPIPE; }
  int Error() const { return FError; }

 private:
  void Fail();
  int FError = 0;
};

// For a caller that runs command lines in process one after another (the fuzz target): Close
// then flushes standard output and leaves it open for the next.
void KeepStandardOutputOpen();

// The exit status once Out is closed: a failed write (other than to a reader that has gone) is
// reported on standard error as What that could not be written, and fails the run; otherwise
// Status stands.
int StatusAfterOutput(const TOutput& Out, int Status, std::string_view What = "the listing");

}  // namespace lintwell::cli
