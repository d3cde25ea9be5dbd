#include "platform/ProcessExit.h"

#include <windows.h>

#include <cstdlib>

namespace lintwell::platform {

void EndProcessNow() {
  ::TerminateProcess(::GetCurrentProcess(), 0);
  std::_Exit(0);  // not reached: the process ends inside the call above
}

}  // namespace lintwell::platform
