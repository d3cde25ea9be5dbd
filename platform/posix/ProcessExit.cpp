/*
 * Ends the process with status 0, skipping atexit handlers and static destructors.
 */
#include "platform/ProcessExit.h"

#include <cstdlib>

namespace lintwell::platform {

void EndProcessNow() { std::_Exit(0); }

}  // namespace lintwell::platform
