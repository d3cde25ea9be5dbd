/*
 * Words the failure to open a file: the first entry of OpenErrorCodes with the same code picks a
 * fixed phrase, and a code not listed there gets the system's text.
 */
#include "platform/FileMapping.h"
#include "platform/OpenErrorCodes.h"

namespace lintwell::platform {

std::u16string DescribeOpenError(int Code) {
  // By TOpenFailureKind.
  constexpr std::u16string_view kTexts[] = {kIsAFolder, u"permission denied",
                                            u"not a regular file"};
  for (const TOpenErrorCode& Known : OpenErrorCodes()) {
    if (Known.Code == static_cast<std::uint32_t>(Code)) {
      return std::u16string(kTexts[static_cast<std::size_t>(Known.Kind)]);
    }
  }
  return u"unreadable: " + SystemErrorText(Code);
}

}  // namespace lintwell::platform
