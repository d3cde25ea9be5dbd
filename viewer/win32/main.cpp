// Lintwell64.exe / Lintwell32.exe: the viewer's Windows start-up. Answers --help and --version
// (and rejects what it does not know) on the console it was started from, or in a message box
// when there is none; otherwise creates the main window (which creates the About window,
// hidden), lists the file named on the command line, and runs the message loop until the window
// closes.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "ProgramName.h"
#include "lintwell/Version.h"
#include "platform/CommandLine.h"
#include "platform/FileSearch.h"
#include "platform/UserDataFolder.h"
#include "platform/Utf8.h"
#include "platform/win32/WideText.h"
#include "viewer/StartupArguments.h"
#include "viewer/win32/MainWindow.h"

namespace {

// Writes Text to the standard output (or error) the program was given, or to the console of the
// program that started it; a message box when there is neither.
void Answer(const std::string& Text, bool Error) {
  const std::u16string Wide = lintwell::platform::Utf8ToUtf16(Text);
  HANDLE Out = ::GetStdHandle(Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  bool Console = false;
  if ((Out == nullptr || Out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    Out = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                        nullptr);
    Console = Out != INVALID_HANDLE_VALUE;
  }
  if (Out == nullptr || Out == INVALID_HANDLE_VALUE) {
    ::MessageBoxW(nullptr, lintwell::platform::WidePointer(Wide), L"Lintwell",
                  MB_OK | (Error ? MB_ICONWARNING : MB_ICONINFORMATION));
    return;
  }
  DWORD Mode = 0;
  DWORD Written = 0;
  if (Console || ::GetConsoleMode(Out, &Mode)) {
    ::WriteConsoleW(Out, lintwell::platform::WidePointer(Wide), static_cast<DWORD>(Wide.size()),
                    &Written, nullptr);
  } else {
    ::WriteFile(Out, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr);
  }
  if (Console) ::CloseHandle(Out);
}

// The file as given, made absolute against the current folder.
std::u16string AbsoluteFileName(const std::u16string& File) {
  const DWORD Needed =
      ::GetFullPathNameW(lintwell::platform::WidePointer(File), 0, nullptr, nullptr);
  if (Needed == 0) return File;
  std::wstring Full(Needed, L'\0');
  const DWORD Length =
      ::GetFullPathNameW(lintwell::platform::WidePointer(File), Needed, Full.data(), nullptr);
  if (Length == 0 || Length >= Needed) return File;
  return lintwell::platform::FromWide(Full.c_str(), Length);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int ShowCommand) {
  using namespace lintwell::viewer;
  const TStartup Startup = ReadStartupArguments(lintwell::platform::ProgramArguments(0, nullptr));
  switch (Startup.Action) {
    case TStartAction::saHelp:
      Answer(HelpText(LINTWELL_PROGRAM_NAME), false);
      return 0;
    case TStartAction::saVersion:
      Answer(std::string("Lintwell ") + LINTWELL_VERSION_TEXT + "\n", false);
      return 0;
    case TStartAction::saUsageError:
      Answer(Startup.Message, true);
      return kUsageErrorExit;
    case TStartAction::saShowWindow:
      break;
  }
  // The tool tip of the file name line is one of the common controls too.
  INITCOMMONCONTROLSEX Controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&Controls);
  win32::TMainWindow Window(Instance, lintwell::platform::ProgramFolder(),
                            lintwell::platform::UserDataFolder());
  Window.Show(ShowCommand);
  if (!Startup.File.empty()) Window.InspectFile(AbsoluteFileName(Startup.File));
  MSG Message{};
  while (::GetMessageW(&Message, nullptr, 0, 0) > 0) {
    if (Window.PreTranslate(Message)) continue;
    ::TranslateMessage(&Message);
    ::DispatchMessageW(&Message);
  }
  return static_cast<int>(Message.wParam);
}
