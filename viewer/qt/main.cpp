// lintwell: the viewer's Qt start-up. Creates the main window (which creates the About window,
// hidden) and runs the event loop until the main window closes.
#include <QApplication>

#include "platform/FileSearch.h"
#include "viewer/qt/AppFont.h"
#include "viewer/qt/MainWindow.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  App.setApplicationName("Lintwell");
  lintwell::viewer::qt::UseTahoma(App);
  lintwell::viewer::qt::TMainWindow Window(lintwell::platform::ProgramFolder());
  Window.show();
  return App.exec();
}
