#pragma once

namespace lintwell::cli {

// The program's exit status: every file listed, a file that could not be (or output that could
// not be written), bad usage. Bad usage has a status no command gives for a result (64, as
// sysexits.h's EX_USAGE), so that a script tells a typo from an answer.
constexpr int kExitOk = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 64;

}  // namespace lintwell::cli
