/*
 * Registers whichever of two font files exist, then sets the application's font.
 */
#include "viewer/qt/AppFont.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace lintwell::viewer::qt {

void UseTahoma(QApplication& App) {
  for (const char* Path :
       {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    if (QFile::exists(Path)) QFontDatabase::addApplicationFont(Path);
  }
  QFont Font = App.font();
  // Asked after the registration, so that a family just added counts; otherwise the current family
  // stays.
  if (QFontDatabase::families().contains("Tahoma")) Font.setFamily("Tahoma");
  Font.setPixelSize(11);
  App.setFont(Font);
}

}  // namespace lintwell::viewer::qt
