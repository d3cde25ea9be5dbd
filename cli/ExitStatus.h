#pragma once

namespace lintwell::cli {

// The program's exit status: every file listed, a file that could not be (or output that could
// not be written), a load check that found an import that does not resolve (deps, bundle: the
// file would not load, so nothing is copied), bad usage. Bad usage has a status no command gives
// for a result (64, as sysexits.h's EX_USAGE), so that a script tells a typo from an answer.
constexpr int kExitOk = 0;
constexpr int kExitFileFailed = 1;
constexpr int kExitMissing = 2;
constexpr int kExitUsage = 64;

}  // namespace lintwell::cli
