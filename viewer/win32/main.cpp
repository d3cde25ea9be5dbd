// Lintwell64.exe / Lintwell32.exe: the viewer's Windows start-up. Creates the main window
// (which creates the About window, hidden) and runs the message loop until it closes.
#include <windows.h>

#include <commctrl.h>

#include "platform/FileSearch.h"
#include "viewer/win32/MainWindow.h"

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int ShowCommand) {
  INITCOMMONCONTROLSEX Controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&Controls);
  lintwell::viewer::win32::TMainWindow Window(Instance, lintwell::platform::ProgramFolder());
  Window.Show(ShowCommand);
  MSG Message{};
  while (::GetMessageW(&Message, nullptr, 0, 0) > 0) {
    if (::IsDialogMessageW(Window.Handle(), &Message)) continue;
    ::TranslateMessage(&Message);
    ::DispatchMessageW(&Message);
  }
  return static_cast<int>(Message.wParam);
}
