/*
 * Wraps stdout so that the first error sticks in FError, after which writing, flushing and closing
 * do nothing more; the exit status is then derived from that error.
 */
#include "cli/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/ExitStatus.h"

namespace lintwell::cli {

bool TOutput::Write(std::string_view Bytes) {
  if (FError != 0) return false;
  if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size()) {
    Fail();
  }
  return FError == 0;
}

bool TOutput::Flush() {
  if (FError == 0 && std::fflush(stdout) != 0) Fail();
  return FError == 0;
}

namespace {

bool KeptOpen = false;

}  // namespace

void KeepStandardOutputOpen() { KeptOpen = true; }

void TOutput::Close() {
  // The stream's own error flag also reveals failed writes that did not go through Write.
  if (FError == 0 && std::ferror(stdout) != 0) Fail();
  if (FError == 0 && (KeptOpen ? std::fflush(stdout) : std::fclose(stdout)) != 0) Fail();
}

// Zero in FError means no failure, so EIO stands in when errno was left at zero.
void TOutput::Fail() { FError = errno != 0 ? errno : EIO; }

int StatusAfterOutput(const TOutput& Out, int Status, std::string_view What) {
  if (Out.Failed() && !Out.ReaderGone()) {
    std::cerr << "lintwell-cli: cannot write " << What << ": " << std::strerror(Out.Error())
              << '\n';
    return kExitFileFailed;
  }
  return Status;
}

}  // namespace lintwell::cli
