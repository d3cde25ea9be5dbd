#pragma once

#include <cstdint>
#include <string>

#include "platform/EnumWords.h"
#include "reader/PeImage.h"

namespace lintwell::inspect {

// Which view of an ARM64X file a listing or a load check reads: native (the file as stored,
// what ARM64 processes load) or EC (with its ARM64X fixups applied, what x64 and ARM64EC
// processes load). Every other file has its native view only.
enum class TImageView : std::uint8_t { ivNative, ivEc };

// The view asked for: by default an ARM64X file lists its native view and its EC view beside
// it (TInspection::EcView), and its load check is its native view's; a view named is that
// view alone, of an ARM64X file only.
enum class TViewChoice : std::uint8_t { vcDefault, vcNative, vcEc };

// The words of a view: the JSON "view" and its name in the viewer.
inline constexpr platform::TEnumWords<TImageView> kImageViewWords[] = {
    {.Value = TImageView::ivNative, .Json = "native", .Text = u"Native"},
    {.Value = TImageView::ivEc, .Json = "ec", .Text = u"EC (x64)"},
};

constexpr const platform::TEnumWords<TImageView>& WordsOf(TImageView View) {
  return platform::WordsIn(kImageViewWords, View);
}

// The image of the view Choice names (Image itself by default and for the native view), or
// null with Failure set: a view named for a file that is not ARM64X (the message names its
// machine), or an EC view that cannot be made (why).
reader::TPeImage* ChosenView(reader::TPeImage& Image, TViewChoice Choice, std::u16string& Failure);

}  // namespace lintwell::inspect
