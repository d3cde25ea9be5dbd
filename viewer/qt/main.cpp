// lintwell: the viewer's Qt start-up. Answers --help and --version (and rejects what it does not
// know) before any display is opened, and says so when there is no display to open; otherwise
// creates the main window (which creates the About
// window, hidden), lists the file named on the command line, and runs the event loop until the
// main window closes.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "lintwell/Version.h"
#include "platform/CommandLine.h"
#include "platform/FileSearch.h"
#include "platform/UserDataFolder.h"
#include "platform/Utf8.h"
#include "viewer/DisplayNeeded.h"
#include "viewer/StartupArguments.h"
#include "viewer/qt/AppFont.h"
#include "viewer/qt/MainWindow.h"
#include "viewer/qt/ShellLauncher.h"

namespace {

// The file as given, made absolute against the current folder, so that the file name line and
// the open dialog's folder name it wherever the program was started.
std::u16string AbsoluteFileName(const std::u16string& File) {
  std::error_code Failed;
  const std::filesystem::path Absolute =
      std::filesystem::absolute(lintwell::platform::NativePath(File), Failed);
  return Failed ? File : lintwell::platform::FileNameFromBytes(Absolute.native());
}

// The options QApplication reads and takes out of the arguments itself.
const lintwell::viewer::TToolkitOptions kQtOptions{
    {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
     "-qwindowicon", "-qwindowtitle", "-session", "-display", "-geometry", "-title", "-name",
     "-style", "-stylesheet"},
    {"-reverse", "-widgetcount", "-nograb", "-dograb"}};

}  // namespace

int main(int argc, char** argv) {
  using namespace lintwell::viewer;
  const std::vector<std::string> Arguments = lintwell::platform::ProgramArguments(argc, argv);
  const TStartup Startup = ReadStartupArguments(Arguments, kQtOptions);
  switch (Startup.Action) {
    case TStartAction::saHelp:
      std::fputs(HelpText("lintwell").c_str(), stdout);
      return 0;
    case TStartAction::saVersion:
      std::fputs("lintwell " LINTWELL_VERSION_TEXT "\n", stdout);
      return 0;
    case TStartAction::saUsageError:
      std::fputs(Startup.Message.c_str(), stderr);
      return kUsageErrorExit;
    case TStartAction::saShowWindow:
      break;
  }
  // Qt would abort with a message about its platform plugin.
  if (!HasDisplay(Arguments, [](const char* Name) { return std::getenv(Name); })) {
    std::fputs(kNoDisplayMessage, stderr);
    return kNoDisplayExit;
  }
  QApplication App(argc, argv);
  App.setApplicationName("Lintwell");
  // Ties the window to the installed desktop entry, whose icon the desktop then shows.
  QGuiApplication::setDesktopFileName("lintwell");
  qt::UseTahoma(App);
  qt::TMainWindow Window(lintwell::platform::ProgramFolder(), lintwell::platform::UserDataFolder());
  // Links and documents open with xdg-open; one that cannot be opened is named on the status line.
  qt::TShellLauncher Launcher(
      [&Window](const std::u16string& Target) { Window.Core().ShellOpenFailed(Target); });
  Window.show();
  if (!Startup.File.empty()) {
    // Listed once the window is on screen.
    QTimer::singleShot(0, &Window, [&Window, File = AbsoluteFileName(Startup.File)] {
      Window.Core().InspectFile(File);
    });
  }
  return App.exec();
}
