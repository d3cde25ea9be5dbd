/*
 * Maps a mangling scheme to a string literal, which callers must not free; a value outside the
 * cases also gives "none".
 */
#include "cli/SchemeWord.h"

namespace lintwell::cli {

const char* SchemeWord(names::TNameMangling Mangling) {
  switch (Mangling) {
    case names::TNameMangling::nmBorland:
      return "borland";
    case names::TNameMangling::nmMicrosoft:
      return "microsoft";
    case names::TNameMangling::nmItanium:
      return "itanium";
    case names::TNameMangling::nmNone:
      break;
  }
  return "none";
}

}  // namespace lintwell::cli
