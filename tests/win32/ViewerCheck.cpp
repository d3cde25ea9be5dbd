// Drives a running Windows viewer from outside, as a user would, and reads its controls back:
// picks a file in the open dialog, switches modes, toggles an option, saves, opens About and
// closes the window. The expected texts come from the same inspection code.
//   lintwell-viewer-check VIEWER.EXE FILE [PAUSE_MS]
// PAUSE_MS (default 0) holds the main window and the About window on screen for a picture.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "inspect/Inspection.h"
#include "inspect/SavedList.h"
#include "platform/AnsiCodePage.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"
#include "platform/win32/WideText.h"
#include "viewer/MakerLinks.h"
#include "viewer/win32/ControlIds.h"

namespace {

using namespace lintwell;
using namespace lintwell::viewer::win32;

[[noreturn]] void Fail(const std::string& What) {
  std::printf("FAILED: %s\n", What.c_str());
  std::fflush(stdout);
  std::exit(1);
}

void Passed(const std::string& What) {
  std::printf("ok: %s\n", What.c_str());
  std::fflush(stdout);
}

// Polls Condition every 50 ms for up to 30 seconds.
void WaitFor(const std::string& What, const std::function<bool()>& Condition) {
  for (int Round = 0; Round < 600; ++Round) {
    if (Condition()) return;
    ::Sleep(50);
  }
  Fail("timed out waiting for " + What);
}

std::u16string TextOf(HWND Window) {
  const auto Length = ::SendMessageW(Window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  const auto Copied = ::SendMessageW(Window, WM_GETTEXT, static_cast<WPARAM>(Text.size()),
                                     reinterpret_cast<LPARAM>(Text.data()));
  return platform::FromWide(Text.c_str(), static_cast<std::size_t>(Copied));
}

std::string Utf8(const std::u16string& Text) { return platform::Utf16ToUtf8(Text); }

std::u16string Joined(const std::vector<std::u16string>& Lines, const std::u16string& Between) {
  std::u16string Text;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) Text += Between;
    Text += Lines[I];
  }
  return Text;
}

struct TExpected {
  std::vector<std::u16string> Lines;
  std::u16string Count;
};

TExpected Expect(const std::u16string& File, inspect::TInspectMode Mode, bool Forwarders) {
  inspect::TRunOptions Options;
  Options.SetIdentifyForwarders(Forwarders);
  const inspect::TInspection Inspection = inspect::Inspect(File, Mode, Options);
  TExpected Expected;
  for (const inspect::TListedEntry& Entry : Inspection.Entries)
    Expected.Lines.push_back(Entry.Text());
  Expected.Count = inspect::FormatCount(Inspection.StatusFormat, Expected.Lines.size());
  return Expected;
}

class TViewerDriver {
 public:
  explicit TViewerDriver(HWND Main) : FMain(Main) {}
  HWND Control(int Id) const { return ::GetDlgItem(FMain, Id); }

  void WaitForListing(const std::string& What, const TExpected& Expected) {
    const std::u16string Memo = Joined(Expected.Lines, u"\r\n");
    WaitFor(What, [&] {
      return TextOf(Control(idLabel4)) == u"Status: Done." && TextOf(Control(idMemo1)) == Memo &&
             TextOf(Control(idLabel3)) == Expected.Count;
    });
    Passed(What + " (" + std::to_string(Expected.Lines.size()) + " lines, \"" +
           Utf8(Expected.Count) + "\")");
  }

  void ChooseMode(int Index) {
    ::SendMessageW(Control(idCB), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    ::PostMessageW(FMain, WM_COMMAND, MAKEWPARAM(idCB, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Control(idCB)));
  }

  void Menu(int Id) { ::PostMessageW(FMain, WM_COMMAND, MAKEWPARAM(Id, 0), 0); }

 private:
  HWND FMain;
};

// A visible top-level window of the viewer's process, by class and, when given, caption.
struct TWindowSearch {
  DWORD Process;
  std::wstring Class;
  std::u16string Caption;
  HWND Found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND Window, LPARAM Parameter) {
  auto* Search = reinterpret_cast<TWindowSearch*>(Parameter);
  DWORD Process = 0;
  ::GetWindowThreadProcessId(Window, &Process);
  wchar_t Class[64] = {};
  ::GetClassNameW(Window, Class, 64);
  if (Process == Search->Process && Search->Class == Class && ::IsWindowVisible(Window) &&
      (Search->Caption.empty() || TextOf(Window) == Search->Caption)) {
    Search->Found = Window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForWindow(const std::string& What, DWORD Process, const wchar_t* Class,
                   const std::u16string& Caption = u"") {
  TWindowSearch Search{Process, Class, Caption};
  WaitFor(What, [&] {
    ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&Search));
    return Search.Found != nullptr;
  });
  return Search.Found;
}

std::string ReadAll(const std::wstring& Path) {
  std::ifstream In(Path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::printf("usage: lintwell-viewer-check VIEWER.EXE FILE [PAUSE_MS]\n");
    return 2;
  }
  const std::wstring Viewer = argv[1];
  const std::u16string File = platform::FromWide(argv[2], std::wcslen(argv[2]));
  const DWORD PauseMs = argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 0;
  const std::u16string ViewerFolder =
      platform::DirectoryPart(platform::FromWide(Viewer.c_str(), Viewer.size()));
  const std::u16string Saved = inspect::SavedListFileName(ViewerFolder, File, u"Exports");
  ::DeleteFileW(platform::WidePointer(Saved));

  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  std::wstring CommandLine = L"\"" + Viewer + L"\"";
  if (!::CreateProcessW(Viewer.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &Startup, &Process)) {
    Fail("could not start the viewer");
  }
  // Whatever happens, the viewer does not outlive the check.
  static HANDLE ViewerProcess = Process.hProcess;
  std::atexit([] { ::TerminateProcess(ViewerProcess, 1); });
  HWND Main = WaitForWindow("the main window", Process.dwProcessId, kMainWindowClass);
  TViewerDriver Driver(Main);
  // The caption names the version of this build ("Corvane Lintwell v0.2").
  if (TextOf(Main) != lintwell::viewer::kMainCaption) Fail("caption is " + Utf8(TextOf(Main)));
  WaitFor("the ready status",
          [&] { return TextOf(Driver.Control(idLabel4)) == u"Status: Ready."; });
  if (TextOf(Driver.Control(idButton1)) != u"Inspect PE File...") Fail("button caption");
  if (TextOf(Driver.Control(idCB)) != u"Exports") Fail("combo box starts at Exports");
  Passed("main window shown: caption, button, mode and status as designed");

  const auto Choose = [&](const std::u16string& Chosen) {
    ::PostMessageW(Driver.Control(idButton1), BM_CLICK, 0, 0);
    HWND Dialog =
        WaitForWindow("the open dialog", Process.dwProcessId, L"#32770", u"Select a PE File");
    // The file name box is a combo box (cmb13) in the explorer-style dialog, an edit (edt1) in
    // the older one.
    HWND NameBox = ::GetDlgItem(Dialog, 0x47C);
    if (NameBox == nullptr) NameBox = ::GetDlgItem(Dialog, 0x480);
    if (NameBox == nullptr) Fail("no file name box in the open dialog");
    ::SendMessageW(NameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(platform::WidePointer(Chosen)));
    ::PostMessageW(::GetDlgItem(Dialog, IDOK), BM_CLICK, 0, 0);
  };
  Choose(File);
  Passed("file chosen in the open dialog");

  const TExpected Exports = Expect(File, inspect::TInspectMode::imExports, true);
  Driver.WaitForListing("exports listed", Exports);
  if (TextOf(Driver.Control(idLabel1)) != u"File Name: " + File) Fail("file name label");
  if (TextOf(Driver.Control(idLabel2)).rfind(u"File Size: ", 0) != 0) Fail("file size label");
  if (PauseMs > 0) ::Sleep(PauseMs);

  Driver.ChooseMode(1);
  Driver.WaitForListing("imports listed after switching modes",
                        Expect(File, inspect::TInspectMode::imImports, true));

  // The option applies to the next run; the listing shows that it was turned off.
  Driver.Menu(idIdentifyForwarders);
  Driver.ChooseMode(0);
  const TExpected Plain = Expect(File, inspect::TInspectMode::imExports, false);
  Driver.WaitForListing("exports listed without forwarder notes", Plain);

  Driver.Menu(idSaveToFile);
  std::u16string Text = Joined(Plain.Lines, u"\r\n") + u"\r\n";
  const std::string Bytes = platform::EncodeSavedText(Text);
  const std::wstring SavedPath(reinterpret_cast<const wchar_t*>(Saved.c_str()), Saved.size());
  WaitFor("the saved list", [&] { return ReadAll(SavedPath) == Bytes; });
  Passed("list saved as " + Utf8(platform::LastPathComponent(Saved)));

  // The saved list is no PE image: the status line says so and the count line stays empty.
  Choose(Saved);
  WaitFor("the failure on the status line", [&] {
    return TextOf(Driver.Control(idLabel4)) == u"Status: Not listed: not a PE image." &&
           TextOf(Driver.Control(idLabel3)).empty() && TextOf(Driver.Control(idMemo1)).empty();
  });
  Passed("a file that is not a PE image shown as not listed");

  Driver.Menu(idAbout);
  HWND About = WaitForWindow("the About window", Process.dwProcessId, kAboutWindowClass);
  if (TextOf(About) != u"About") Fail("About caption");
  if (::IsWindowEnabled(Main)) Fail("main window still enabled under the modal About window");
  Passed("About shown modally");
  if (PauseMs > 0) ::Sleep(PauseMs);
  ::PostMessageW(About, WM_CLOSE, 0, 0);
  WaitFor("the About window to close", [&] { return !::IsWindowVisible(About); });
  WaitFor("the main window enabled again", [&] { return ::IsWindowEnabled(Main) != FALSE; });
  Passed("About closed");

  ::PostMessageW(Main, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(Process.hProcess, 30000) != WAIT_OBJECT_0) Fail("viewer did not end");
  DWORD Code = 1;
  ::GetExitCodeProcess(Process.hProcess, &Code);
  if (Code != 0) Fail("viewer ended with code " + std::to_string(Code));
  Passed("viewer closed with code 0");
  return 0;
}
