#pragma once

#include <string>
#include <vector>

namespace lintwell::testing {

// The inspection run done step by step, the slow way: the reader's file-level queries, one
// FindExportForward (which opens the file again) per entry, and a string-list sort. The fast
// run must give the same lines.
std::vector<std::u16string> StepByStepListing(const std::u16string& FileName, bool Imports,
                                              bool Unmangle, bool Forwarders);

}  // namespace lintwell::testing
