#include "reader/OpenFailure.h"

#include <cstdio>

#include "platform/FileMapping.h"
#include "platform/Utf8.h"
#include "reader/PeImageWords.h"
#include "reader/PeLayout.h"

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
      const TLoadedImage& Loaded = Image.LoadedImage();
      char Text[48];
      std::snprintf(
          Text, sizeof Text, "unsupported machine 0x%04X",
          static_cast<unsigned>(Loaded.MappedAddress.U16(Loaded.FileHeader + layout::kNtMachine)));
      return platform::Utf8ToUtf16(Text);
    }
    case TPeImageStatus::stError:
      break;
  }
  return platform::DescribeOpenError(Image.LastError());
}

}  // namespace lintwell::reader
