/*
 * Creates a GDI font with its height scaled to the screen and deletes it with the object, so the
 * font must be deselected from any device context by then.
 */
#include "viewer/win32/Fonts.h"

#include "viewer/win32/Dpi.h"

namespace lintwell::viewer::win32 {

TFont::TFont(int Height, bool Bold, bool Underline)
    : FHandle(::CreateFontW(TDpiScale()(Height), 0, 0, 0, Bold ? FW_BOLD : FW_NORMAL, FALSE,
                            Underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                            L"Tahoma")) {}

TFont::~TFont() {
  if (FHandle != nullptr) ::DeleteObject(FHandle);
}

}  // namespace lintwell::viewer::win32
