#pragma once

namespace lintwell::platform {

// Readies the allocator for a process that builds large lists at once: the heap grows in big
// steps backed by large pages where the system offers them, so that filling it costs a few
// page faults instead of one per 4 KiB. Call once, early, before the work starts.
void PrepareHeapForLargeLists();

}  // namespace lintwell::platform
