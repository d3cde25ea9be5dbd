#pragma once

namespace lintwell::cli {

// The program's exit status: every file listed, a file that could not be (or output that could
// not be written), bad usage.
constexpr int kExitOk = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitUsage = 2;

}  // namespace lintwell::cli
