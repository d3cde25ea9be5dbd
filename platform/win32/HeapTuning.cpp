#include "platform/HeapTuning.h"

namespace lintwell::platform {

// The Windows heap needs no preparation.
void PrepareHeapForLargeLists() {}

}  // namespace lintwell::platform
