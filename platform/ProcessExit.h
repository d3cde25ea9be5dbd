#pragma once

namespace lintwell::platform {

// Ends the process at once with exit code 0: no clean-up runs and no window is asked.
[[noreturn]] void EndProcessNow();

}  // namespace lintwell::platform
