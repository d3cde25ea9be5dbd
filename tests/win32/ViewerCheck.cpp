// Drives a running Windows viewer from outside, as a user would, and reads its controls back:
// starts it with a file to list (named in the caption), grows the window, drops a file on it (on
// a window of its own, where a long file name is cut and then selected), picks a file in the
// open dialog (with Ctrl+O), switches modes, toggles an option (which lists the file again),
// saves with Ctrl+S and, in the save dialog, Ctrl+Shift+S, finds text with Ctrl+F and the Find
// dialog, shows the listing as a table (Ctrl+T; sorted, filtered, copied: TableCheck.cpp), lists
// again with F5, opens About and closes the window; then reads what was kept for the next run
// and starts the viewer again, which lists with the option kept and quits on Ctrl+Q. The
// expected texts come from the same inspection code.
//   lintwell-viewer-check VIEWER.EXE FILE [PAUSE_MS]
// PAUSE_MS (default 0) holds the windows on screen for a picture at a few points, each announced
// by a line "pause: NAME" before it.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "inspect/ChangeLines.h"
#include "inspect/FileListing.h"
#include "inspect/ListingDiff.h"
#include "inspect/ListingTable.h"
#include "inspect/LoadTree.h"
#include "inspect/LoadTreeText.h"
#include "inspect/SavedList.h"
#include "platform/AnsiCodePage.h"
#include "platform/PathParts.h"
#include "platform/UserDataFolder.h"
#include "platform/Utf8.h"
#include "platform/win32/WideText.h"
#include "tests/win32/CheckSupport.h"
#include "tests/win32/DependencyCheck.h"
#include "tests/win32/TableCheck.h"
#include "viewer/DependencyTree.h"
#include "viewer/ListingWorker.h"
#include "viewer/MakerLinks.h"
#include "viewer/win32/ControlIds.h"
#include "viewer/win32/MainWindow.h"

namespace {

using namespace lintwell;
using namespace lintwell::check;
using namespace lintwell::viewer::win32;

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
  // The status line at the end: a load tree's says whether the file loads.
  std::u16string Status = u"Status: Done.";
};

TExpected Expect(const std::u16string& File, inspect::TInspectMode Mode, bool Forwarders,
                 inspect::TViewChoice View = inspect::TViewChoice::vcDefault) {
  inspect::TRunOptions Options;
  Options.SetIdentifyForwarders(Forwarders);
  const inspect::TInspection Inspection = inspect::Inspect(File, Mode, Options, nullptr, View);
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
    // A listing under emulated Wine on a loaded machine can take well over 30 s (imports search
    // every folder for the libraries they name by ordinal); on a timeout, say what was shown.
    WaitFor(
        What,
        [&] {
          return TextOf(Control(idLabel4)) == Expected.Status && TextOf(Control(idMemo1)) == Memo &&
                 TextOf(Control(idLabel3)) == Expected.Count;
        },
        [&] {
          const std::u16string Shown = TextOf(Control(idMemo1));
          std::string Differs = "list as expected";
          if (Shown != Memo) {
            // The first line shown that differs from the one expected there.
            std::size_t At = 0;
            while (At < Shown.size() && At < Memo.size() && Shown[At] == Memo[At]) ++At;
            const std::size_t Start =
                Shown.rfind(u'\n', At) == std::u16string::npos ? 0 : Shown.rfind(u'\n', At) + 1;
            Differs = "list differs at \"" +
                      Utf8(Shown.substr(Start, Shown.find(u'\r', Start) - Start)) + "\"";
          }
          return "status \"" + Utf8(TextOf(Control(idLabel4))) + "\", count \"" +
                 Utf8(TextOf(Control(idLabel3))) + "\", " + Differs;
        },
        120);
    Passed(What + " (" + std::to_string(Expected.Lines.size()) + " lines, \"" +
           Utf8(Expected.Count) + "\")");
  }

  void ChooseMode(int Index) {
    ::SendMessageW(Control(idCB), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    ::PostMessageW(FMain, WM_COMMAND, MAKEWPARAM(idCB, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Control(idCB)));
  }

  void ChooseView(int Index) {
    ::SendMessageW(Control(idViewBox), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    ::PostMessageW(FMain, WM_COMMAND, MAKEWPARAM(idViewBox, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Control(idViewBox)));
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
                   const std::u16string& Caption = u"", int Seconds = 30) {
  TWindowSearch Search{Process, Class, Caption};
  WaitFor(
      What,
      [&] {
        ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&Search));
        return Search.Found != nullptr;
      },
      nullptr, Seconds);
  return Search.Found;
}

// A program's first window under emulated Wine on a busy machine can take more than half a
// minute: the process starts, loads and draws through the emulator.
constexpr int kFirstWindowSeconds = 120;

// Drops File on a main window made in this process, as the shell does: a DROPFILES block in
// global memory, which only the process that owns it can read (so the viewer driven from outside
// cannot be given one). True once the window lists the file.
bool DropOnWindowOfOurOwn(const std::u16string& File, const TExpected& Expected) {
  TMainWindow Window(::GetModuleHandleW(nullptr), u"", u"");
  Window.Show(SW_SHOWNOACTIVATE);
  const std::size_t Bytes = sizeof(DROPFILES) + (File.size() + 2) * sizeof(wchar_t);
  HGLOBAL Memory = ::GlobalAlloc(GHND, Bytes);
  auto* Drop = static_cast<DROPFILES*>(::GlobalLock(Memory));
  Drop->pFiles = sizeof(DROPFILES);
  Drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(Drop) + sizeof(DROPFILES), File.data(),
              File.size() * sizeof(wchar_t));
  ::GlobalUnlock(Memory);
  ::SendMessageW(Window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(Memory), 0);
  const std::u16string Memo = Joined(Expected.Lines, u"\r\n");
  for (int Round = 0; Round < 600; ++Round) {
    MSG Message{};
    while (::PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&Message);
      ::DispatchMessageW(&Message);
    }
    HWND Main = Window.Handle();
    if (TextOf(::GetDlgItem(Main, idLabel1)) == u"File Name: " + File &&
        TextOf(::GetDlgItem(Main, idMemo1)) == Memo &&
        TextOf(::GetDlgItem(Main, idLabel3)) == Expected.Count) {
      return true;
    }
    ::Sleep(50);
  }
  return false;
}

// A name too long for the file name line loses its middle there; clicked into, the line shows
// it whole, selected for copying.
// On a main window made in this process, which can be given the keyboard from here.
void CheckFileNameLine() {
  TMainWindow Window(::GetModuleHandleW(nullptr), u"", u"");
  Window.Show(SW_SHOWNORMAL);
  HWND Line = ::GetDlgItem(Window.Handle(), idLabel1);
  const std::u16string Long = u"File Name: C:\\" + std::u16string(300, u'd') + u"\\libstdc++-6.dll";
  Window.SetFileNameLabel(Long);
  const std::u16string Shown = TextOf(Line);
  if (Shown.size() >= Long.size() || Shown.find(u'\u2026') == std::u16string::npos ||
      Shown.rfind(u"File Name: C:\\ddd", 0) != 0 || !Shown.ends_with(u"\\libstdc++-6.dll")) {
    Fail("the long name shows as " + Utf8(Shown));
  }
  ::SetFocus(Line);
  MSG Message{};
  while (::PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&Message);
    ::DispatchMessageW(&Message);
  }
  DWORD Start = 0;
  DWORD End = 0;
  ::SendMessageW(Line, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
  if (TextOf(Line) != Long || Start != 0 || End != Long.size()) {
    Fail("the file name line clicked into holds " + Utf8(TextOf(Line)));
  }
  Passed("file name line cut in the middle, whole and selected when clicked into");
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
  const std::u16string Fixture = platform::FromWide(argv[2], std::wcslen(argv[2]));
  const DWORD PauseMs = argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 0;
  const auto Pause = [PauseMs](const char* Name) {
    if (PauseMs == 0) return;
    std::printf("pause: %s\n", Name);
    std::fflush(stdout);
    ::Sleep(PauseMs);
  };
  const std::u16string ViewerFolder =
      platform::DirectoryPart(platform::FromWide(Viewer.c_str(), Viewer.size()));

  // The file listed at start is a copy, which F5 lists again once it has changed.
  wchar_t Temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, Temp);
  const std::u16string Folder = platform::FromWide(Temp, std::wcslen(Temp)) + u"lintwell-check-" +
                                platform::Utf8ToUtf16(std::to_string(::GetCurrentProcessId()));
  ::CreateDirectoryW(platform::WidePointer(Folder), nullptr);
  const std::u16string File = Folder + u"\\sample.dll";
  if (!::CopyFileW(platform::WidePointer(Fixture), platform::WidePointer(File), FALSE)) {
    Fail("could not copy the fixture");
  }
  const std::u16string Saved = inspect::SavedListFileName(ViewerFolder, File, u"Exports");
  ::DeleteFileW(platform::WidePointer(Saved));
  // The viewer starts as on first use: nothing kept from an earlier run (mode, options, size).
  const std::u16string Kept = platform::UserDataFolder() + u"Lintwell.ini";
  ::DeleteFileW(platform::WidePointer(Kept));

  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  std::wstring CommandLine =
      L"\"" + Viewer + L"\" \"" + std::wstring(platform::WidePointer(File)) + L"\"";
  if (!::CreateProcessW(Viewer.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &Startup, &Process)) {
    Fail("could not start the viewer");
  }
  // Whatever happens, the viewer does not outlive the check.
  static HANDLE ViewerProcess = Process.hProcess;
  std::atexit([] { ::TerminateProcess(ViewerProcess, 1); });
  HWND Main = WaitForWindow("the main window", Process.dwProcessId, kMainWindowClass, u"",
                            kFirstWindowSeconds);
  TViewerDriver Driver(Main);
  // The caption names the version of this build ("Corvane Lintwell v0.2"), then the file.
  if (TextOf(Main).rfind(lintwell::viewer::kMainCaption, 0) != 0) {
    Fail("caption is " + Utf8(TextOf(Main)));
  }
  if (TextOf(Driver.Control(idButton1)) != u"Inspect PE File...") Fail("button caption");
  if (TextOf(Driver.Control(idCB)) != u"Exports") Fail("combo box starts at Exports");
  Passed("main window shown: caption, button and mode as designed");

  const TExpected Exports = Expect(File, inspect::TInspectMode::imExports, true);
  Driver.WaitForListing("the file named on the command line listed at start", Exports);
  if (TextOf(Driver.Control(idLabel1)) != u"File Name: " + File) Fail("file name label");
  if (TextOf(Main) != std::u16string(lintwell::viewer::kMainCaption) + u" - sample.dll") {
    Fail("caption with the file is " + Utf8(TextOf(Main)));
  }
  // The size line has the size, then what the file is ("... bytes · x64 (64-bit) DLL · ...").
  const std::u16string SizeLine = TextOf(Driver.Control(idLabel2));
  if (SizeLine.rfind(u"File Size: ", 0) != 0 ||
      SizeLine.find(u" bytes \u00B7 ") == std::u16string::npos ||
      SizeLine.find(u"-bit) DLL") == std::u16string::npos) {
    Fail("file size line is " + Utf8(SizeLine));
  }
  Pause("designed-size");

  // The window grows from its designed size, which is also the smallest; the memo takes the
  // room, the controls above it stay, the count line keeps to the memo's right edge.
  RECT Designed{};
  ::GetWindowRect(Main, &Designed);
  const RECT ButtonBefore = ChildRect(Main, Driver.Control(idButton1));
  const RECT MemoBefore = ChildRect(Main, Driver.Control(idMemo1));
  RECT ClientBefore{};
  ::GetClientRect(Main, &ClientBefore);
  ::SetWindowPos(Main, nullptr, 0, 0, 1200, 800, SWP_NOMOVE | SWP_NOZORDER);
  RECT Client{};
  ::GetClientRect(Main, &Client);
  const RECT Memo = ChildRect(Main, Driver.Control(idMemo1));
  const RECT Button = ChildRect(Main, Driver.Control(idButton1));
  const RECT Count = ChildRect(Main, Driver.Control(idLabel3));
  Pause("1200x800");
  const int Margin = MemoBefore.left;
  if (Memo.left != MemoBefore.left || Memo.top != MemoBefore.top ||
      Memo.right != Client.right - Margin ||
      Client.bottom - Memo.bottom != ClientBefore.bottom - MemoBefore.bottom) {
    Fail("memo at " + std::to_string(Memo.left) + "," + std::to_string(Memo.top) + "-" +
         std::to_string(Memo.right) + "," + std::to_string(Memo.bottom));
  }
  if (Memo.bottom - Memo.top <= MemoBefore.bottom - MemoBefore.top + 300) Fail("memo did not grow");
  if (std::memcmp(&Button, &ButtonBefore, sizeof Button) != 0) Fail("the button moved");
  if (Count.right != Memo.right || !::IsWindowVisible(Driver.Control(idLabel3))) {
    Fail("count line not at the memo's right edge");
  }
  ::SetWindowPos(Main, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  RECT Small{};
  ::GetWindowRect(Main, &Small);
  if (Small.right - Small.left < Designed.right - Designed.left ||
      Small.bottom - Small.top < Designed.bottom - Designed.top) {
    Fail("the window became smaller than designed");
  }
  Passed("window grows, memo takes the room, designed size is the smallest");

  // A file dropped on the window is listed.
  if (!DropOnWindowOfOurOwn(Fixture, Expect(Fixture, inspect::TInspectMode::imExports, true))) {
    Fail("the dropped file was not listed");
  }
  Passed("dropped file listed");
  CheckFileNameLine();

  // Ctrl+O opens the dialog.
  ::SetForegroundWindow(Main);
  const auto Choose = [&](const std::u16string& Chosen, bool WithKeys) {
    if (WithKeys) {
      PressKeys({VK_CONTROL, 'O'});
    } else {
      ::PostMessageW(Driver.Control(idButton1), BM_CLICK, 0, 0);
    }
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
  Choose(File, true);
  Driver.WaitForListing("file chosen in the open dialog opened with Ctrl+O", Exports);

  Driver.ChooseMode(1);
  Driver.WaitForListing("imports listed after switching modes",
                        Expect(File, inspect::TInspectMode::imImports, true));
  {
    inspect::TLoadTreeChecker Checker;
    const inspect::TLoadCheck Check = Checker.Check(File);
    const TExpected Dependencies{
        inspect::DependencyLines(Check),
        inspect::FormatCount(inspect::kMissingFormat, Check.Missing.size()),
        viewer::LoadVerdict(Check)};
    Driver.ChooseMode(2);
    Driver.WaitForListing("dependencies listed after switching modes", Dependencies);
    // The dependency view on planted files; then the file again, in the same mode.
    CheckDependencyView(
        Process.hProcess, Main, [&](const std::u16string& Program) { Choose(Program, false); },
        Pause);
    Choose(File, false);
    Driver.WaitForListing("the file listed again in the Dependencies mode", Dependencies);
  }
  Driver.ChooseMode(0);
  Driver.WaitForListing("exports listed again", Exports);

  // An ARM64X file (the fixtures' one, beside the file given) shows the view box at its native
  // view; EC (x64) lists its EC view, the count line saying which is shown; the sample listed
  // again hides the box.
  {
    const std::u16string Hybrid =
        platform::FileInFolder(platform::DirectoryPart(Fixture), u"arm64x\\hybrid.dll");
    Choose(Hybrid, false);
    Driver.WaitForListing("an ARM64X file listed in its native view",
                          Expect(Hybrid, inspect::TInspectMode::imExports, true));
    if (!::IsWindowVisible(Driver.Control(idViewBox))) Fail("no view box for an ARM64X file");
    Driver.ChooseView(1);
    Driver.WaitForListing(
        "its EC view chosen in the view box",
        Expect(Hybrid, inspect::TInspectMode::imExports, true, inspect::TViewChoice::vcEc));
    Pause("arm64x-ec");
    Choose(File, false);
    Driver.WaitForListing("the sample listed again", Exports);
    if (::IsWindowVisible(Driver.Control(idViewBox))) Fail("a view box for an x64 file");
    Passed("the view box shown for an ARM64X file only");
  }

  // Turning an option lists the file again at once.
  Driver.Menu(idIdentifyForwarders);
  const TExpected Plain = Expect(File, inspect::TInspectMode::imExports, false);
  Driver.WaitForListing("exports listed again without forwarder notes", Plain);

  // Ctrl+S saves, and the status line names the file.
  ::SetForegroundWindow(Main);
  PressKeys({VK_CONTROL, 'S'});
  std::u16string Text = Joined(Plain.Lines, u"\r\n") + u"\r\n";
  const std::string Bytes = platform::EncodeSavedText(Text);
  const std::wstring SavedPath(reinterpret_cast<const wchar_t*>(Saved.c_str()), Saved.size());
  WaitFor("the saved list", [&] { return ReadAll(SavedPath) == Bytes; });
  WaitFor("the status line naming the saved list",
          [&] { return TextOf(Driver.Control(idLabel4)) == u"Status: Saved " + Saved + u"."; });
  Passed("list saved with Ctrl+S as " + Utf8(platform::LastPathComponent(Saved)));

  // Ctrl+Shift+S asks where, in the save dialog, and writes the same list there.
  {
    PressKeys({VK_CONTROL, VK_SHIFT, 'S'});
    HWND Dialog =
        WaitForWindow("the save dialog", Process.dwProcessId, L"#32770", u"Save the List As");
    HWND NameBox = ::GetDlgItem(Dialog, 0x47C);
    if (NameBox == nullptr) NameBox = ::GetDlgItem(Dialog, 0x480);
    if (NameBox == nullptr) Fail("no file name box in the save dialog");
    const std::u16string Chosen = Folder + u"\\chosen.log";
    ::SendMessageW(NameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(platform::WidePointer(Chosen)));
    ::PostMessageW(::GetDlgItem(Dialog, IDOK), BM_CLICK, 0, 0);
    const std::wstring ChosenPath(platform::WidePointer(Chosen));
    WaitFor("the list saved as chosen", [&] { return ReadAll(ChosenPath) == Bytes; });
    WaitFor("the status line naming it",
            [&] { return TextOf(Driver.Control(idLabel4)) == u"Status: Saved " + Chosen + u"."; });
    ::DeleteFileW(ChosenPath.c_str());
    Passed("list saved with Ctrl+Shift+S where the save dialog said");
  }

  // Ctrl+F: the system's Find dialog selects the next match in the memo; a missing text says so.
  PressKeys({VK_CONTROL, 'F'});
  HWND Find = WaitForWindow("the Find dialog", Process.dwProcessId, L"#32770", u"Find");
  const std::size_t Target = Plain.Lines.size() / 2;
  const std::u16string Wanted = Plain.Lines[Target];
  ::SendMessageW(::GetDlgItem(Find, 0x480), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(platform::WidePointer(Wanted)));
  ::PostMessageW(::GetDlgItem(Find, IDOK), BM_CLICK, 0, 0);
  std::size_t Offset = 0;
  for (std::size_t I = 0; I < Target; ++I) Offset += Plain.Lines[I].size() + 2;
  WaitFor("the match selected", [&] {
    DWORD Start = 0;
    DWORD End = 0;
    ::SendMessageW(Driver.Control(idMemo1), EM_GETSEL, reinterpret_cast<WPARAM>(&Start),
                   reinterpret_cast<LPARAM>(&End));
    // The line, or an earlier line that holds its text.
    return End - Start == Wanted.size() && Start <= Offset;
  });
  Pause("find");
  ::SendMessageW(::GetDlgItem(Find, 0x480), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(L"NoSuchNameAnywhere"));
  ::PostMessageW(::GetDlgItem(Find, IDOK), BM_CLICK, 0, 0);
  Pause("find-not-found");
  HWND NotFound =
      WaitForWindow("the not-found message", Process.dwProcessId, L"#32770", u"Lintwell");
  ::PostMessageW(NotFound, WM_COMMAND, IDOK, 0);
  WaitFor("the not-found message to close",
          [&] { return !::IsWindow(NotFound) || !::IsWindowVisible(NotFound); });
  ::PostMessageW(Find, WM_COMMAND, IDCANCEL, 0);
  WaitFor("the Find dialog to close",
          [&] { return !::IsWindow(Find) || !::IsWindowVisible(Find); });
  Passed("Ctrl+F finds text in the list and says when it is not there");

  // The listing as a table: shown, sorted, filtered, copied (TableCheck.cpp).
  {
    inspect::TRunOptions Options;
    Options.SetIdentifyForwarders(false);
    CheckTable(Process.hProcess, Main, File, Options, Pause);
  }

  // Compare with..., the table shown: the dialog asks for the file to compare with, and the
  // changes come as a table, summed up on the status line. The other file is a copy with an
  // export renamed.
  {
    std::string Bytes = ReadAll(std::wstring(platform::WidePointer(File)));
    const std::size_t At = Bytes.find(std::string("Alpha\0", 6));
    if (At == std::string::npos) Fail("no export Alpha in the fixture");
    Bytes[At + 4] = 'b';
    const std::u16string Changed = Folder + u"\\changed.dll";
    std::ofstream(platform::WidePointer(Changed), std::ios::binary) << Bytes;
    const inspect::TListingDiff Diff =
        inspect::DiffFiles(File, Changed, inspect::TInspectMode::imExports);
    const std::u16string Summary = u"Status: " + inspect::DiffSummary(Diff.Changes) + u".";
    const std::u16string Rows = platform::Utf8ToUtf16(std::to_string(Diff.Changes.size()));
    // The filter typed into the table's field goes first. View > Show Empty Slots shows every
    // slot, and the second time leaves the empty ones out again.
    ::SendMessageW(Driver.Control(idTableFilter), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    Driver.Menu(idViewTable);
    const std::u16string Slots = platform::Utf8ToUtf16(std::to_string(
        inspect::MakeListingTable(std::make_shared<const inspect::TInspection>(
                                      inspect::Inspect(File, inspect::TInspectMode::imExports)),
                                  inspect::TInspectMode::imExports)
            ->RowCount()));
    Driver.Menu(idShowEmptySlots);
    WaitFor("every slot shown",
            [&] { return TextOf(Driver.Control(idTableCount)) == Slots + u" of " + Slots; });
    Pause("empty-slots");
    Driver.Menu(idShowEmptySlots);
    WaitFor("the empty slots left out again", [&] {
      return TextOf(Driver.Control(idTableCount)).find(u"hidden") != std::u16string::npos;
    });
    Passed("View > Show Empty Slots shows the table's " + Utf8(Slots) +
           " slots, and again leaves the empty ones out");
    Driver.Menu(idCompareWith);
    HWND Dialog = WaitForWindow("the dialog of Compare with...", Process.dwProcessId, L"#32770",
                                u"Select the PE File to Compare With");
    HWND NameBox = ::GetDlgItem(Dialog, 0x47C);
    if (NameBox == nullptr) NameBox = ::GetDlgItem(Dialog, 0x480);
    if (NameBox == nullptr) Fail("no file name box in the dialog of Compare with...");
    ::SendMessageW(NameBox, WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(platform::WidePointer(Changed)));
    ::PostMessageW(::GetDlgItem(Dialog, IDOK), BM_CLICK, 0, 0);
    WaitFor(
        "the comparison as a table",
        [&] {
          return TextOf(Driver.Control(idLabel4)) == Summary &&
                 TextOf(Driver.Control(idTableCount)) == Rows + u" of " + Rows &&
                 ::IsWindowVisible(Driver.Control(idTable)) != FALSE;
        },
        [&] {
          return "status \"" + Utf8(TextOf(Driver.Control(idLabel4))) + "\", count \"" +
                 Utf8(TextOf(Driver.Control(idTableCount))) + "\"";
        });
    Passed("Compare with... asks for the file to compare with and shows the changes as a table (" +
           Utf8(Summary) + ")");
    Pause("compare");
    Driver.Menu(idViewTextList);
  }

  // F5 lists the file again, as it now is: no longer a PE image.
  ::CopyFileW(platform::WidePointer(Saved), platform::WidePointer(File), FALSE);
  ::SetForegroundWindow(Main);
  PressKeys({VK_F5});
  WaitFor("the failure on the status line", [&] {
    return TextOf(Driver.Control(idLabel4)) == u"Status: Not listed: not a PE image." &&
           TextOf(Driver.Control(idLabel3)).empty() && TextOf(Driver.Control(idMemo1)).empty();
  });
  Passed("F5 lists the file again; one that is not a PE image shown as not listed");

  // The button still opens the dialog.
  Choose(Fixture, false);
  Driver.WaitForListing("file chosen with the button",
                        Expect(Fixture, inspect::TInspectMode::imExports, false));

  Driver.Menu(idAbout);
  HWND About = WaitForWindow("the About window", Process.dwProcessId, kAboutWindowClass);
  if (TextOf(About) != u"About") Fail("About caption");
  if (::IsWindowEnabled(Main)) Fail("main window still enabled under the modal About window");
  Passed("About shown modally");
  Pause("about");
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

  // What the next run finds: the recent files (the last inspected first) and the options.
  const auto KeptText = [&](const wchar_t* Key) {
    wchar_t Value[4096] = {};
    const DWORD Length =
        ::GetPrivateProfileStringW(L"Viewer", Key, L"", Value, 4096, platform::WidePointer(Kept));
    return platform::FromWide(Value, Length);
  };
  if (KeptText(L"RecentFile1") != Fixture || KeptText(L"RecentFile2") != File) {
    Fail("recent files kept as " + Utf8(KeptText(L"RecentFile1")) + ", " +
         Utf8(KeptText(L"RecentFile2")));
  }
  if (KeptText(L"IdentifyForwarders") != u"0") Fail("the option turned off was not kept");
  Passed("recent files and options kept in " + Utf8(Kept));
  {
    // Started again, the viewer lists without forwarder notes, as it was left; Ctrl+Q ends it.
    PROCESS_INFORMATION Again{};
    std::wstring Line =
        L"\"" + Viewer + L"\" \"" + std::wstring(platform::WidePointer(Fixture)) + L"\"";
    if (!::CreateProcessW(Viewer.c_str(), Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &Startup, &Again)) {
      Fail("could not start the viewer again");
    }
    ViewerProcess = Again.hProcess;
    HWND Next = WaitForWindow("the main window again", Again.dwProcessId, kMainWindowClass, u"",
                              kFirstWindowSeconds);
    TViewerDriver(Next).WaitForListing("the options kept from the last run",
                                       Expect(Fixture, inspect::TInspectMode::imExports, false));
    ::SetForegroundWindow(Next);
    PressKeys({VK_CONTROL, 'Q'});
    if (::WaitForSingleObject(Again.hProcess, 30000) != WAIT_OBJECT_0) Fail("Ctrl+Q did not quit");
    DWORD AgainCode = 1;
    ::GetExitCodeProcess(Again.hProcess, &AgainCode);
    if (AgainCode != 0) Fail("Ctrl+Q ended the viewer with code " + std::to_string(AgainCode));
    Passed("Ctrl+Q quits");
  }
  ::DeleteFileW(platform::WidePointer(Kept));
  ::DeleteFileW(platform::WidePointer(File));
  ::RemoveDirectoryW(platform::WidePointer(Folder));
  return 0;
}
