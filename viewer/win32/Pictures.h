#pragma once

#include <windows.h>

namespace lintwell::viewer::win32 {

// The pictures of the About window, drawn into Area of a device context.
void DrawLogo(HDC Dc, const RECT& Area, HICON Icon);
void DrawLikeButton(HDC Dc, const RECT& Area);
void DrawTweetButton(HDC Dc, const RECT& Area);

}  // namespace lintwell::viewer::win32
