/*
 * Paints the icon, the logo and the two social buttons with QPainter at fixed pixel sizes. Each
 * picture starts from a transparent pixmap; the logo reuses the icon, and both buttons share one
 * badge routine.
 */
#include "viewer/qt/Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lintwell::viewer::qt {

namespace {

QPixmap Blank(int Width, int Height) {
  QPixmap Picture(Width, Height);
  // A new pixmap's contents are undefined until filled, and the corners outside the rounded shapes
  // must stay clear.
  Picture.fill(Qt::transparent);
  return Picture;
}

// A rounded square with a letter, in the given colour: the social buttons.
QPixmap Badge(const QColor& Colour, const QString& Letter) {
  QPixmap Picture = Blank(36, 33);
  QPainter Painter(&Picture);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setBrush(Colour);
  Painter.setPen(Qt::NoPen);
  Painter.drawRoundedRect(QRectF(2, 1, 32, 31), 6, 6);
  QFont Font("Tahoma");
  Font.setPixelSize(20);
  Font.setBold(true);
  Painter.setFont(Font);
  // The pen was switched off for the square's outline; text is drawn with the pen, so it must be
  // set again.
  Painter.setPen(Qt::white);
  Painter.drawText(QRectF(2, 1, 32, 31), Qt::AlignCenter, Letter);
  return Picture;
}

}  // namespace

QPixmap DrawApplicationIcon() {
  QPixmap Picture = Blank(32, 32);
  QPainter Painter(&Picture);
  Painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient Fill(0, 0, 0, 32);
  Fill.setColorAt(0, QColor(0x2B, 0x6C, 0xB0));
  Fill.setColorAt(1, QColor(0x1A, 0x3E, 0x6E));
  Painter.setBrush(Fill);
  Painter.setPen(Qt::NoPen);
  Painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
  // Three lines of a listing, the middle one marked.
  Painter.setBrush(Qt::white);
  // The bars start at y 8, 14 and 20, each 3 high; the middle one is 18 wide, the others 14.
  for (int Line = 0; Line < 3; ++Line) {
    Painter.drawRect(QRectF(7, 8 + Line * 6, Line == 1 ? 18 : 14, 3));
  }
  Painter.setBrush(QColor(0xF2, 0xB1, 0x34));
  Painter.drawEllipse(QRectF(21, 18, 8, 8));
  return Picture;
}

QPixmap DrawLogo() {
  QPixmap Picture = Blank(154, 31);
  QPainter Painter(&Picture);
  Painter.setRenderHint(QPainter::Antialiasing);
  // Scaled from 32 to 30 pixels to fit the height of 31; the text starts at 36, leaving a gap of
  // 6.
  Painter.drawPixmap(
      0, 0, DrawApplicationIcon().scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  QFont Font("Tahoma");
  Font.setPixelSize(20);
  Font.setBold(true);
  Painter.setFont(Font);
  Painter.setPen(QColor(0x1A, 0x3E, 0x6E));
  Painter.drawText(QRectF(36, 0, 118, 31), Qt::AlignVCenter | Qt::AlignLeft, "Lintwell");
  return Picture;
}

QPixmap DrawLikeButton() { return Badge(QColor(0x3B, 0x59, 0x98), "f"); }
QPixmap DrawTweetButton() { return Badge(QColor(0x1D, 0xA1, 0xF2), "t"); }

}  // namespace lintwell::viewer::qt
