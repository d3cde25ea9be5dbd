#pragma once

#include "inspect/FileListing.h"

namespace lintwell::inspect {

// The options of a listing read for its names rather than shown: names unmangled (each entry's
// text is its readable form) and no forwarder notes (forwarders are read from the entries).
// What the diff and the module-definition file list with.
const TRunOptions& ReadableNameOptions();

}  // namespace lintwell::inspect
