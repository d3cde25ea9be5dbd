#include "cli/SchemeWord.h"

namespace lintwell::cli {

const char* SchemeWord(reader::TNameMangling Mangling) {
  switch (Mangling) {
    case reader::TNameMangling::nmBorland:
      return "borland";
    case reader::TNameMangling::nmMicrosoft:
      return "microsoft";
    case reader::TNameMangling::nmItanium:
      return "itanium";
    case reader::TNameMangling::nmNone:
      break;
  }
  return "none";
}

}  // namespace lintwell::cli
