/*
 * Turns the status of an image that did not open into a message, and gives an empty text for stOk.
 * Fixed words serve the plain cases, header damage and the machine value add detail where there is
 * some, and stError leaves the switch for the system's own error text.
 */
#include "reader/OpenFailure.h"

#include <cstdio>

#include "platform/FileMapping.h"
#include "platform/Utf8.h"
#include "reader/Machine.h"
#include "reader/PeImageWords.h"

namespace lintwell::reader {

std::u16string DescribeOpenFailure(const TPeImage& Image) {
  switch (Image.Status()) {
    case TPeImageStatus::stOk:
      return {};
    case TPeImageStatus::stNotLoaded:
    case TPeImageStatus::stNotFound:
      return WordsOf(Image.Status()).Text;
    case TPeImageStatus::stNotPE:
      return Image.HeaderDamage().empty() ? WordsOf(Image.Status()).Text : Image.HeaderDamage();
    case TPeImageStatus::stNotSupported: {
      const std::uint16_t Machine = Image.LoadedImage().HeaderMachine;
      const char* Name = UnsupportedMachineName(Machine);
      // The longest name in the table, "EFI byte code", makes a text of 42 characters, well within
      // the buffer.
      char Text[64];
      if (Name != nullptr) {
        std::snprintf(Text, sizeof Text, "unsupported machine 0x%04X (%s)",
                      static_cast<unsigned>(Machine), Name);
      } else {
        std::snprintf(Text, sizeof Text, "unsupported machine 0x%04X",
                      static_cast<unsigned>(Machine));
      }
      return platform::Utf8ToUtf16(Text);
    }
    case TPeImageStatus::stError:
      break;
  }
  return platform::DescribeOpenError(Image.LastError());
}

}  // namespace lintwell::reader
