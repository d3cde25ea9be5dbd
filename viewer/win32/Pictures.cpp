/*
 * Draws the logo and the social buttons with GDI into the caller's area. Pens, brushes and fonts
 * are deselected before they are deleted, but the text colour and the transparent background mode
 * stay set in the device context.
 */
#include "viewer/win32/Pictures.h"

#include "viewer/win32/Fonts.h"

namespace lintwell::viewer::win32 {

namespace {

// A rounded square with a white letter: the social buttons.
void DrawBadge(HDC Dc, const RECT& Area, COLORREF Colour, const wchar_t* Letter) {
  HBRUSH Fill = ::CreateSolidBrush(Colour);
  HPEN Edge = ::CreatePen(PS_SOLID, 1, Colour);
  HGDIOBJ OldBrush = ::SelectObject(Dc, Fill);
  HGDIOBJ OldPen = ::SelectObject(Dc, Edge);
  // A fifth of the width: an area 40 wide gets corners 8 across.
  const int Round = (Area.right - Area.left) / 5;
  ::RoundRect(Dc, Area.left + 2, Area.top + 1, Area.right - 2, Area.bottom - 1, Round, Round);
  ::SelectObject(Dc, OldPen);
  ::SelectObject(Dc, OldBrush);
  ::DeleteObject(Edge);
  ::DeleteObject(Fill);
  // Released at the end of the function, after OldFont is back in place.
  const TFont Font(-20, true);
  HGDIOBJ OldFont = ::SelectObject(Dc, Font.Handle());
  ::SetBkMode(Dc, TRANSPARENT);
  ::SetTextColor(Dc, RGB(0xFF, 0xFF, 0xFF));
  RECT Text = Area;
  ::DrawTextW(Dc, Letter, -1, &Text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(Dc, OldFont);
}

}  // namespace

void DrawLogo(HDC Dc, const RECT& Area, HICON Icon) {
  const int Side = Area.bottom - Area.top;
  ::DrawIconEx(Dc, Area.left, Area.top, Icon, Side, Side, 0, nullptr, DI_NORMAL);
  const TFont Font(-20, true);
  HGDIOBJ OldFont = ::SelectObject(Dc, Font.Handle());
  ::SetBkMode(Dc, TRANSPARENT);
  ::SetTextColor(Dc, RGB(0x1A, 0x3E, 0x6E));
  RECT Text = Area;
  // The icon is a square as high as the area, with a gap of a fifth: at a height of 40 the name
  // starts 48 from the left.
  Text.left += Side + Side / 5;
  ::DrawTextW(Dc, L"Lintwell", -1, &Text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(Dc, OldFont);
}

void DrawLikeButton(HDC Dc, const RECT& Area) { DrawBadge(Dc, Area, RGB(0x3B, 0x59, 0x98), L"f"); }
void DrawTweetButton(HDC Dc, const RECT& Area) { DrawBadge(Dc, Area, RGB(0x1D, 0xA1, 0xF2), L"t"); }

}  // namespace lintwell::viewer::win32
