/*
 * Builds one constant set of listing options on the first call and returns that same object every
 * time.
 */
#include "inspect/ReadableNames.h"

namespace lintwell::inspect {

const TRunOptions& ReadableNameOptions() {
  struct TReadableNameOptions : TRunOptions {
    TReadableNameOptions() {
      SetResolveMangledNames(true);
      SetIdentifyForwarders(false);
    }
  };
  static const TReadableNameOptions Options;
  return Options;
}

}  // namespace lintwell::inspect
