/*
 * Builds the viewer's main window and turns its messages into calls on the core, which works the
 * window's controls back through the methods here. The constructor makes menus, window and
 * controls before the core, so message cases that need the core first check that it exists. User
 * input comes in through WindowProc and HandleMessage, and commands go on to OnCommand. Worker
 * results wait in a locked queue and are applied one by one when a posted message reaches the
 * window's thread. The memo's text is also held as lines with their start offsets, and these must
 * stay in step with the control for searching to work.
 */
#include "viewer/win32/MainWindow.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "inspect/InspectMode.h"
#include "platform/win32/WideText.h"
#include "viewer/MainWindowLayout.h"
#include "viewer/MakerLinks.h"
#include "viewer/OpenDialogFilter.h"
#include "viewer/TextFind.h"
#include "viewer/win32/ControlIds.h"
#include "viewer/win32/Dpi.h"
#include "viewer/win32/ShellOpen.h"
#include "viewer/win32/WindowClass.h"

namespace lintwell::viewer::win32 {

namespace {

// Worker updates arrive as this message; the updates themselves wait in a queue, in order.
constexpr UINT kUpdatePosted = WM_APP + 1;
// The first two are one-shot: they are killed as they fire. tiTimer3 repeats every 100 ms from the
// end of the constructor until WM_DESTROY.
enum TTimerId : UINT_PTR { tiTimer1 = 1, tiTimer2 = 2, tiTimer3 = 3 };

// The buffer has one character more than the length, for the terminating null. The count really
// copied decides the result, so a failed read gives an empty text.
std::u16string WindowText(HWND Window) {
  const int Length = ::GetWindowTextLengthW(Window);
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  const int Copied = ::GetWindowTextW(Window, Text.data(), Length + 1);
  return platform::FromWide(Text.c_str(), static_cast<std::size_t>(Copied > 0 ? Copied : 0));
}

// For a child window, CreateWindowExW takes the control's id in its menu parameter. The id is
// widened to pointer size before the cast.
HMENU MenuId(int Id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)); }

// The message the Find dialog sends its owner.
UINT FindMessage() {
  // The system assigns the number at run time, so it can't be a case label; HandleMessage compares
  // it before its switch. It is asked for once and is 0 if registering failed.
  static const UINT Message = ::RegisterWindowMessageW(FINDMSGSTRINGW);
  return Message;
}

// Ctrl+O, Ctrl+S, Ctrl+Shift+S, Ctrl+F, F3, F5, Ctrl+T, Ctrl+1 to Ctrl+3, Alt+Left and Ctrl+Q, as
// the menus show them.
HACCEL CreateShortcuts() {
  // Each key sends WM_COMMAND with the id of the matching menu item, so OnCommand serves both.
  // Ctrl+1 to Ctrl+3 count on the mode ids following one another from idModeFirst.
  ACCEL Keys[] = {
      {FVIRTKEY | FCONTROL, 'O', idInspectFile},
      {FVIRTKEY | FCONTROL, 'S', idSaveToFile},
      {FVIRTKEY | FCONTROL | FSHIFT, 'S', idSaveAs},
      {FVIRTKEY | FCONTROL, 'Q', idExit},
      {FVIRTKEY | FCONTROL, 'F', idFind},
      {FVIRTKEY, VK_F3, idFindNext},
      {FVIRTKEY, VK_F5, idListAgain},
      {FVIRTKEY | FCONTROL, 'T', idToggleTable},
      {FVIRTKEY | FALT, VK_LEFT, idBack},
      {FVIRTKEY | FCONTROL, '1', idModeFirst},
      {FVIRTKEY | FCONTROL, '2', idModeFirst + 1},
      {FVIRTKEY | FCONTROL, '3', idModeFirst + 2},
  };
  return ::CreateAcceleratorTableW(Keys, static_cast<int>(std::size(Keys)));
}

}  // namespace

// UserFolder must end in a separator, as the ini file's name is appended directly. When it is
// empty, the settings get no file name and keep nothing.
TMainWindow::TMainWindow(HINSTANCE Instance, std::u16string ProgramFolder,
                         std::u16string UserFolder)
    : FInstance(Instance),
      FProgramFolder(std::move(ProgramFolder)),
      FKept(UserFolder.empty() ? u"" : UserFolder + u"Lintwell.ini") {
  RegisterWindowClass(Instance, kMainWindowClass, &TMainWindow::WindowProc,
                      ::LoadIconW(Instance, MAKEINTRESOURCEW(1)));
  // Makes the File and Options menus that the bar below takes in, so it must run first.
  CreateMainMenu();
  // A sizing border around the designed client area and the menu bar, centred on the desktop;
  // that size is the smallest.
  const TDpiScale S;
  const DWORD Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  // AdjustWindowRectEx grows this client rectangle outwards by the frame, caption and menu bar.
  // Left and top become negative, so the outer size is the difference of the edges, not right and
  // bottom alone.
  RECT Frame{0, 0, S(kClientWidth), S(kClientHeight)};
  ::AdjustWindowRectEx(&Frame, Style, TRUE, 0);
  RECT Desktop{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &Desktop, 0);
  FMinimum = {Frame.right - Frame.left, Frame.bottom - Frame.top};
  const SIZE Kept = KeptWindowSize(FMinimum);
  const int Width = Kept.cx;
  const int Height = Kept.cy;
  HMENU Bar = ::CreateMenu();
  ::AppendMenuW(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(FFileMenu), L"&File");
  ::AppendMenuW(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreateViewMenu()), L"&View");
  ::AppendMenuW(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(FOptionsMenu), L"&Options");
  HMENU Help = ::CreatePopupMenu();
  ::AppendMenuW(Help, MF_STRING, idHomepage, L"&Homepage");
  ::AppendMenuW(Help, MF_STRING, idAbout, L"&About");
  ::AppendMenuW(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Help), L"&Help");
  FShortcuts = CreateShortcuts();
  // The last argument reaches WindowProc in WM_NCCREATE, which ties the window to this object
  // before the call returns. The position centres the window in the work area: with edges at 0 and
  // 1920 and a width of 800, left is (0 + 1920 - 800) / 2 = 560.
  FWindow = ::CreateWindowExW(
      0, kMainWindowClass, platform::WidePointer(std::u16string(kMainCaption)), Style,
      (Desktop.left + Desktop.right - Width) / 2, (Desktop.top + Desktop.bottom - Height) / 2,
      Width, Height, nullptr, Bar, Instance, this);
  CreateControls();
  CreateFileNameTip();
  CreateTable();
  CreateDependencyView();
  CreateCellTips();
  ::DragAcceptFiles(FWindow, TRUE);
  FAbout = std::make_unique<TAboutWindow>(Instance, FWindow, FProgramFolder);
  // Made once the controls exist, as the core calls back into this window to fill them. Until
  // here, commands, drops and timers find FCore null and are dropped.
  FCore = std::make_unique<TMainWindowCore>(*this, FProgramFolder, std::move(UserFolder));
  RestoreKeptState();
  FCore->FormCreate();
  ::SetTimer(FWindow, tiTimer3, 100, nullptr);
}

// The core goes first, while the window and controls it may call still exist; messages sent by
// DestroyWindow then find FCore null. The IsWindow tests are needed because closing the window
// destroys it without clearing FWindow.
TMainWindow::~TMainWindow() {
  FCore.reset();
  FAbout.reset();
  if (FFindDialog != nullptr && ::IsWindow(FFindDialog)) ::DestroyWindow(FFindDialog);
  if (FWindow != nullptr && ::IsWindow(FWindow)) ::DestroyWindow(FWindow);
  if (FShortcuts != nullptr) ::DestroyAcceleratorTable(FShortcuts);
}

// The check marks set here are the options' starting state, and ToggleCheck later reads the state
// back from the menu itself. Recent Files starts grayed, its submenu still empty.
void TMainWindow::CreateMainMenu() {
  FFileMenu = ::CreatePopupMenu();
  ::AppendMenuW(FFileMenu, MF_STRING, idInspectFile, L"&Inspect PE File...\tCtrl+O");
  ::AppendMenuW(FFileMenu, MF_STRING, idSaveToFile, L"&Save to File...\tCtrl+S");
  ::AppendMenuW(FFileMenu, MF_STRING, idSaveAs, L"Save &As...\tCtrl+Shift+S");
  ::AppendMenuW(FFileMenu, MF_STRING, idCompareWith, L"Co&mpare with...");
  ::AppendMenuW(FFileMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(FFileMenu, MF_STRING, idFind, L"&Find...\tCtrl+F");
  ::AppendMenuW(FFileMenu, MF_STRING, idListAgain, L"&List Again\tF5");
  ::AppendMenuW(FFileMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(FFileMenu, MF_STRING, idOpenChangelog, L"Open &Changelog");
  ::AppendMenuW(FFileMenu, MF_STRING, idOpenEula, L"Open &EULA");
  ::AppendMenuW(FFileMenu, MF_SEPARATOR, 0, nullptr);
  FRecentMenu = ::CreatePopupMenu();
  ::AppendMenuW(FFileMenu, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(FRecentMenu),
                L"&Recent Files");
  ::AppendMenuW(FFileMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(FFileMenu, MF_STRING, idExit, L"E&xit\tCtrl+Q");
  FOptionsMenu = ::CreatePopupMenu();
  ::AppendMenuW(FOptionsMenu, MF_STRING | MF_CHECKED, idResolveMangled,
                L"&Resolve Mangled API Names");
  ::AppendMenuW(FOptionsMenu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(FOptionsMenu, MF_STRING | MF_CHECKED, idIdentifyForwarders,
                L"Identify Function &Forwarders");
}

void TMainWindow::CreateControls() {
  const TDpiScale S;
  // Takes positions and sizes at 96 dots per inch and scales them. The font has to be sent to each
  // control, which would otherwise draw in the system font.
  auto Make = [&](const wchar_t* Class, const wchar_t* Text, DWORD Style, DWORD ExStyle, int Id,
                  int Left, int Top, int Width, int Height) {
    HWND Control =
        ::CreateWindowExW(ExStyle, Class, Text, WS_CHILD | WS_VISIBLE | Style, S(Left), S(Top),
                          S(Width), S(Height), FWindow, MenuId(Id), FInstance, nullptr);
    ::SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
    return Control;
  };
  // Created in tab order: the memo, the combo box, the button.
  FMemo1 = Make(L"EDIT", L"",
                WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                    ES_AUTOHSCROLL | ES_NOHIDESEL,
                WS_EX_CLIENTEDGE, idMemo1, 15, 176, 724, 171);
  ::SendMessageW(FMemo1, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  // The height of a drop-down list's window includes its open list.
  FCB = Make(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, idCB, 15, 115, 121,
             21 + 80);
  // The boxes don't sort, so an entry's index in the list is its index in this table. ModeIndex
  // and the mode shortcuts rely on that.
  for (const auto& Mode : inspect::kInspectModeWords) {
    ::SendMessageW(FCB, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(platform::WidePointer(std::u16string_view(Mode.Text))));
  }
  ::SendMessageW(FCB, CB_SETCURSEL, 0, 0);
  FViewBox = Make(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, idViewBox, 142,
                  115, 121, 21 + 60);
  for (const auto& View : inspect::kImageViewWords) {
    ::SendMessageW(FViewBox, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(platform::WidePointer(std::u16string_view(View.Text))));
  }
  // Make creates controls visible, so the view box is hidden here, with its first entry selected.
  ShowViewChoice(false, 0);
  FButton1 = Make(L"BUTTON", L"Inspect PE File...", WS_TABSTOP | BS_PUSHBUTTON, 0, idButton1, 15,
                  16, 154, 25);
  // A read-only edit without a frame, so that the name can be selected and copied; a name too
  // long for its place loses its middle until the line is clicked, and the tool tip shows it
  // whole.
  FLabel1 = Make(L"EDIT", L"File Name:", ES_LEFT | ES_READONLY | ES_AUTOHSCROLL, 0, idLabel1, 15,
                 60, 724, 16);
  // SS_NOPREFIX keeps an ampersand in a text, such as one in a file name, from being drawn as an
  // underline.
  FLabel2 = Make(L"STATIC", L"File Size:", SS_LEFT | SS_NOPREFIX, 0, idLabel2, 15, 85, 724, 16);
  // A status line too long for its place (a saved list's full name) loses the middle of a name.
  FLabel4 = Make(L"STATIC", L"Status:", SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 0, idLabel4, 15,
                 151, 400, 16);
  // The count line stands beside the status line, where it can be seen.
  FLabel3 = Make(L"STATIC", L"", SS_RIGHT | SS_NOPREFIX, 0, idLabel3, 419, 151, 320, 16);
}

void TMainWindow::Show(int ShowCommand) {
  ::ShowWindow(FWindow, ShowCommand);
  ::UpdateWindow(FWindow);
  ::SetFocus(FButton1);
}

void TMainWindow::InspectFile(const std::u16string& File) { FCore->InspectFile(File); }

// True means the message is used up and must not be dispatched as well. The dependency view is
// asked before the main window's IsDialogMessageW, which takes keys such as Tab and the arrows for
// moving between controls.
bool TMainWindow::PreTranslate(MSG& Message) {
  // The shortcuts work while the Find dialog has the keyboard too (F3 finds again from there).
  if (FShortcuts != nullptr && ::TranslateAcceleratorW(FWindow, FShortcuts, &Message)) return true;
  if (FFindDialog != nullptr && ::IsDialogMessageW(FFindDialog, &Message)) return true;
  if (PreTranslateDependency(Message)) return true;
  return ::IsDialogMessageW(FWindow, &Message) != FALSE;
}

// Width and Height are those of the client area in real pixels, while the designed constants go
// through S. At 192 dots per inch, for example, S(16) gives 32.
void TMainWindow::LayOutControls(int Width, int Height) {
  const TDpiScale S;
  const int Inner = Width - 2 * S(kMargin);
  const int Row = S(16);
  auto Place = [](HWND Control, int Left, int Top, int W, int H) {
    ::SetWindowPos(Control, nullptr, Left, Top, W, H, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  Place(FLabel1, S(kMargin), S(60), Inner, Row);
  // Comes after FLabel1 has its new width, since how much of a long name fits depends on it.
  ShowFileNameText();
  Place(FLabel2, S(kMargin), S(85), Inner, Row);
  // The count line keeps to the memo's right edge; the status line has the room left of it.
  Place(FLabel3, Width - S(kMargin) - S(kCountLineWidth), S(151), S(kCountLineWidth), Row);
  // What is left of the inner width after the count line and a gap of 4 units, so the two never
  // overlap.
  Place(FLabel4, S(kMargin), S(151), Inner - S(kCountLineWidth) - S(4), Row);
  Place(FMemo1, S(kMargin), S(kMemoTop), Inner, Height - S(kMemoBottomMargin) - S(kMemoTop));
  // The table and the dependency view take the memo's own rectangle. They don't exist yet while
  // the constructor is still making controls.
  if (FTable) {
    FTable->Place(S(kMargin), S(kMemoTop), Inner, Height - S(kMemoBottomMargin) - S(kMemoTop));
  }
  if (FDeps) {
    FDeps->Place(S(kMargin), S(kMemoTop), Inner, Height - S(kMemoBottomMargin) - S(kMemoTop));
  }
  ::InvalidateRect(FWindow, nullptr, TRUE);
}

// The dialog is modeless and there is one at a time; while it is open, asking again only moves the
// keyboard to it.
void TMainWindow::OpenFindDialog() {
  if (FFindDialog != nullptr) {
    ::SetFocus(FFindDialog);
    return;
  }
  // Opened again, the dialog keeps the direction and case of the last search.
  const DWORD Kept = FFindUsed ? FFind.Flags & (FR_DOWN | FR_MATCHCASE) : FR_DOWN;
  // FindTextW keeps using this structure and the text buffer as long as the dialog is open, so
  // both are members, not locals.
  FFind = {};
  FFind.lStructSize = sizeof FFind;
  FFind.hwndOwner = FWindow;
  // The whole-word box is hidden because FindInMemo passes on only case and direction.
  FFind.Flags = Kept | FR_HIDEWHOLEWORD;
  FFind.lpstrFindWhat = FFindText;
  FFind.wFindWhatLen = static_cast<WORD>(std::size(FFindText));
  FFindDialog = ::FindTextW(&FFind);
}

// Searches the kept lines, not the control, and uses the control only for the selection. The
// selection's offset is turned into a line and column, and the match back into an offset.
void TMainWindow::FindInMemo() {
  TFindRequest Request;
  Request.Text = platform::FromWide(FFindText, std::wcslen(FFindText));
  Request.MatchCase = (FFind.Flags & FR_MATCHCASE) != 0;
  Request.Backward = (FFind.Flags & FR_DOWN) == 0;
  if (Request.Text.empty()) return;
  DWORD Start = 0;
  DWORD End = 0;
  ::SendMessageW(FMemo1, EM_GETSEL, reinterpret_cast<WPARAM>(&Start),
                 reinterpret_cast<LPARAM>(&End));
  // Besides having nothing to search, an empty memo has no line starts, and the lookup below needs
  // at least one.
  if (FMemoLines.empty()) return;
  // Forward starts at the selection's end and backward at its start, so a repeated search doesn't
  // stop at the match already selected.
  const std::size_t From = Request.Backward ? Start : End;
  const std::size_t Line = static_cast<std::size_t>(
      std::upper_bound(FLineStarts.begin(), FLineStarts.end(), From) - FLineStarts.begin() - 1);
  // An offset between a line's carriage return and line feed lies past its text and is brought
  // back to the line's end.
  const std::size_t Column = std::min(From - FLineStarts[Line], FMemoLines[Line].size());
  const std::optional<TFoundText> Found = FindInLines(FMemoLines, Request, {Line, Column});
  if (!Found) {
    const std::u16string Say = u"Cannot find \"" + Request.Text + u"\".";
    ::MessageBoxW(FFindDialog != nullptr ? FFindDialog : FWindow, platform::WidePointer(Say),
                  L"Lintwell", MB_OK | MB_ICONINFORMATION);
    return;
  }
  const auto At = static_cast<DWORD>(FLineStarts[Found->Start.Line] + Found->Start.Column);
  ::SendMessageW(FMemo1, EM_SETSEL, At, At + static_cast<DWORD>(Request.Text.size()));
  ::SendMessageW(FMemo1, EM_SCROLLCARET, 0, 0);
}

LRESULT CALLBACK TMainWindow::WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  // FWindow is set here because HandleMessage passes it on while CreateWindowExW has yet to
  // return. Messages sent still earlier, such as the first WM_GETMINMAXINFO, find no object and
  // get the default handling.
  if (Message == WM_NCCREATE) {
    auto* Self = static_cast<TMainWindow*>(reinterpret_cast<CREATESTRUCTW*>(L)->lpCreateParams);
    Self->FWindow = Window;
    ::SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Self));
  }
  auto* Self = reinterpret_cast<TMainWindow*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
  return Self != nullptr ? Self->HandleMessage(Message, W, L)
                         : ::DefWindowProcW(Window, Message, W, L);
}

LRESULT TMainWindow::HandleMessage(UINT Message, WPARAM W, LPARAM L) {
  // The test against 0 matters if registering failed: WM_NULL is 0 too, and its L is no pointer to
  // a FINDREPLACEW.
  if (Message == FindMessage() && Message != 0) {
    const auto* Find = reinterpret_cast<const FINDREPLACEW*>(L);
    if ((Find->Flags & FR_DIALOGTERM) != 0) {
      // The dialog is closing by itself. Forgetting its handle lets OpenFindDialog make a new one
      // and stops PreTranslate from using the old.
      FFindDialog = nullptr;
    } else if ((Find->Flags & FR_FINDNEXT) != 0) {
      // From now on F3 repeats the search, and a reopened dialog keeps its direction and case.
      FFindUsed = true;
      FindInMemo();
    }
    return 0;
  }
  switch (Message) {
    case WM_GETMINMAXINFO: {
      auto* Limits = reinterpret_cast<MINMAXINFO*>(L);
      Limits->ptMinTrackSize = {FMinimum.cx, FMinimum.cy};
      return 0;
    }
    case WM_SIZE:
      // FMemo1 is null until the controls are made. A minimized window reports a client area of
      // zero, which would give the controls negative sizes.
      if (FMemo1 != nullptr && W != SIZE_MINIMIZED) LayOutControls(LOWORD(L), HIWORD(L));
      return 0;
    // Only the first file of a drop is inspected. Its name is copied out before DragFinish frees
    // the drop.
    case WM_DROPFILES: {
      auto* Drop = reinterpret_cast<HDROP>(W);
      std::wstring Name(32768, L'\0');
      const UINT Length = ::DragQueryFileW(Drop, 0, Name.data(), static_cast<UINT>(Name.size()));
      ::DragFinish(Drop);
      if (Length > 0 && FCore) FCore->InspectFile(platform::FromWide(Name.c_str(), Length));
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(W), HIWORD(W));
      return 0;
    // The first part to claim a notification ends the search: cell tips, then the table, then the
    // dependency view, which puts its result in Answer. Unclaimed ones get the default handling.
    case WM_NOTIFY: {
      const auto* Notice = reinterpret_cast<const NMHDR*>(L);
      if (FCore && OnCellTipNotify(*Notice)) return 0;
      if (FTable && FCore && Notice->hwndFrom == FTable->List()) return OnTableNotify(*Notice);
      if (LRESULT Answer = 0; FCore && OnDependencyNotify(*Notice, Answer)) return Answer;
      break;
    }
    case WM_CONTEXTMENU: {
      if (FCore && OnDependencyContextMenu(reinterpret_cast<HWND>(W), L)) return 0;
      if (FCore && OnRowContextMenu(reinterpret_cast<HWND>(W), L)) return 0;
      break;
    }
    // Sent just before a menu opens, so the core can bring the File menu up to date; other menus
    // are passed over.
    case WM_INITMENUPOPUP:
      if (reinterpret_cast<HMENU>(W) == FFileMenu && FCore) FCore->File1Click();
      return 0;
    case WM_TIMER:
      if (!FCore) return 0;
      // Killed before the handler runs: the handler may set the timer again, and messages it pumps
      // can't bring the same tick back in.
      if (W == tiTimer1 || W == tiTimer2) ::KillTimer(FWindow, W);  // one-shot
      if (W == tiTimer1) FCore->Timer1Timer();
      if (W == tiTimer2) FCore->Timer2Timer();
      if (W == tiTimer3) FCore->Timer3Timer();
      return 0;
    // A read-only edit asks for its colours with this message, not with WM_CTLCOLOREDIT. The
    // system owns the returned brush, so it is never deleted.
    case WM_CTLCOLORSTATIC:
      // The read-only memo keeps the white of an edit box.
      if (reinterpret_cast<HWND>(L) == FMemo1) {
        ::SetBkColor(reinterpret_cast<HDC>(W), ::GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case kUpdatePosted:
      ApplyPostedUpdates();
      return 0;
    // The size is read while the window still exists; the default handling then destroys it.
    case WM_CLOSE:
      KeepWindowSize();
      break;
    case WM_DESTROY:
      ::KillTimer(FWindow, tiTimer3);
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(FWindow, Message, W, L);
}

// The new state is the opposite of the menu's present mark. It is shown, kept as 1 or 0, and then
// told to the core. Ids other than idResolveMangled are kept as IdentifyForwarders, so a third
// option needs its own key.
void TMainWindow::ToggleCheck(int Id, void (TMainWindowCore::*Handler)(bool)) {
  const bool Checked = (::GetMenuState(FOptionsMenu, Id, MF_BYCOMMAND) & MF_CHECKED) == 0;
  ::CheckMenuItem(FOptionsMenu, Id, MF_BYCOMMAND | (Checked ? MF_CHECKED : MF_UNCHECKED));
  FKept.SetNumber(Id == idResolveMangled ? L"ResolveMangledNames" : L"IdentifyForwarders",
                  Checked ? 1 : 0);
  ((*FCore).*Handler)(Checked);
}

// Serves menu items, shortcuts and controls alike. Controls also send notifications of no interest
// here, so their cases test Notification.
void TMainWindow::OnCommand(int Id, int Notification) {
  if (!FCore) return;
  // Recent files have a run of ids, and the offset is the index: idRecentFirst + 2 is entry 2, the
  // third file.
  if (Id >= idRecentFirst && Id < idRecentFirst + static_cast<int>(kRecentFilesLimit)) {
    FCore->RecentFileClick(static_cast<std::size_t>(Id - idRecentFirst));
    return;
  }
  switch (Id) {
    case idButton1:
      if (Notification == BN_CLICKED) FCore->Button1Click();
      break;
    case idLabel1:
      // Clicked into, the line shows the whole name, selected for copying.
      if (Notification == EN_SETFOCUS || Notification == EN_KILLFOCUS) ShowFileNameText();
      // Posted, not sent: the click that gave the focus goes on to place the caret, which would
      // undo a selection made now.
      if (Notification == EN_SETFOCUS) ::PostMessageW(FLabel1, EM_SETSEL, 0, -1);
      break;
    case idInspectFile:
      FCore->Button1Click();
      break;
    case idFind:
      // The table gets the first chance; the memo's dialog opens only when FindInTable returns
      // false.
      if (!FindInTable()) OpenFindDialog();
      break;
    case idFindNext:
      if (FindInTable()) break;
      if (FFindUsed && FFindText[0] != L'\0') {
        FindInMemo();
      } else {
        OpenFindDialog();
      }
      break;
    case idListAgain:
      FCore->CBSelect();
      break;
    case idModeFirst:
    case idModeFirst + 1:
    case idModeFirst + 2:
      // As if chosen in the mode box.
      SetModeIndex(Id - idModeFirst);
      // The box sends CBN_SELCHANGE only for a choice made by the user, so keeping the mode and
      // listing again are done here as well.
      FKept.SetNumber(L"Mode", ModeIndex());
      FCore->CBSelect();
      break;
    case idCB:
      if (Notification == CBN_SELCHANGE) {
        FKept.SetNumber(L"Mode", ModeIndex());
        FCore->CBSelect();
      }
      break;
    case idViewBox:
      if (Notification == CBN_SELCHANGE) {
        FCore->ViewChoiceSelected(static_cast<int>(::SendMessageW(FViewBox, CB_GETCURSEL, 0, 0)));
      }
      break;
    case idSaveToFile:
      FCore->SavetoFile1Click();
      break;
    case idSaveAs:
      FCore->SaveAs1Click();
      break;
    case idCompareWith:
      FCore->CompareWith1Click();
      break;
    case idOpenChangelog:
      FCore->OpenChangelog1Click();
      break;
    case idOpenEula:
      FCore->OpenEULA1Click();
      break;
    case idExit:
      // This way out doesn't pass through WM_CLOSE, so the size has to be kept here.
      KeepWindowSize();
      FCore->Exit1Click();  // ends the process; nothing after it runs
      break;
    case idResolveMangled:
      ToggleCheck(Id, &TMainWindowCore::ResolveMangledNamesToggled);
      break;
    case idIdentifyForwarders:
      ToggleCheck(Id, &TMainWindowCore::IdentifyForwardersToggled);
      break;
    case idHomepage:
      FCore->Homepage1Click();
      break;
    case idAbout:
      FCore->About1Click();
      break;
    default:
      // Ids not listed above go to the dependency view and, if it declines them, to the table.
      if (!OnDependencyCommand(Id, Notification)) OnTableCommand(Id, Notification);
      break;
  }
}

void TMainWindow::SetFileNameLabel(const std::u16string& Text) {
  // The full text is kept apart because the control may be showing a shortened one.
  FFileNameText = Text;
  ShowFileNameText();
}
void TMainWindow::SetFileSizeLabel(const std::u16string& Text) {
  ::SetWindowTextW(FLabel2, platform::WidePointer(Text));
}
void TMainWindow::SetStatusLine(const std::u16string& Text) {
  ::SetWindowTextW(FLabel4, platform::WidePointer(Text));
}
std::u16string TMainWindow::StatusLine() const { return WindowText(FLabel4); }
void TMainWindow::SetCountLine(const std::u16string& Text) {
  ::SetWindowTextW(FLabel3, platform::WidePointer(Text));
}

// Lines, line starts and the control's text are emptied together, as FindInMemo indexes one by the
// other.
void TMainWindow::ClearMemo() {
  FMemoLines.clear();
  FLineStarts.clear();
  ::SetWindowTextW(FMemo1, L"");
}

// Records where each line begins in the joined text, in UTF-16 units as the edit control counts
// them. The lines "ab", "" and "c" start at 0, 4 and 6, the two-character line break included.
void TMainWindow::SetMemoLines(std::vector<std::u16string> Lines) {
  std::u16string Text;
  FLineStarts.clear();
  FLineStarts.reserve(Lines.size());
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) Text += u"\r\n";
    FLineStarts.push_back(Text.size());
    Text += Lines[I];
  }
  // The lines are moved only after the text has been joined from them.
  FMemoLines = std::move(Lines);
  ::SetWindowTextW(FMemo1, platform::WidePointer(Text));
}

// A copy of the kept lines; the control isn't read back.
std::vector<std::u16string> TMainWindow::MemoLines() const { return FMemoLines; }
std::size_t TMainWindow::MemoLineCount() const { return FMemoLines.size(); }

// CB_GETCURSEL gives -1 when nothing is selected.
int TMainWindow::ModeIndex() const {
  return static_cast<int>(::SendMessageW(FCB, CB_GETCURSEL, 0, 0));
}

std::u16string TMainWindow::ModeText() const { return WindowText(FCB); }

void TMainWindow::ShowViewChoice(bool Shown, int Index) {
  ::SendMessageW(FViewBox, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
  ::ShowWindow(FViewBox, Shown ? SW_SHOW : SW_HIDE);
}

// Returns nothing when the user cancels or the dialog fails.
std::optional<std::u16string> TMainWindow::AskForFile(const std::u16string& StartFolder,
                                                      const std::u16string& Title) {
  // All zeros, so the dialog opens with no file name filled in; it writes the chosen path here.
  std::wstring Buffer(32768, L'\0');
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof Dialog;
  Dialog.hwndOwner = FWindow;
  // Windows matches the patterns without regard to case.
  const std::u16string Filter = std::u16string(kProgramsFilterName) + u'\0' +
                                ProgramPatterns(u";", false) + u'\0' + kAllFilesFilterName + u'\0' +
                                u"*.*" + u'\0';
  // The filter is pairs of name and patterns, each ended by a null, with one more null closing the
  // list. That last one is the string's own terminator, and Filter must live until the dialog
  // returns.
  Dialog.lpstrFilter = platform::WidePointer(Filter);
  Dialog.nFilterIndex = 1;
  Dialog.lpstrFile = Buffer.data();
  Dialog.nMaxFile = static_cast<DWORD>(Buffer.size());
  Dialog.lpstrTitle = platform::WidePointer(Title);
  if (!StartFolder.empty()) Dialog.lpstrInitialDir = platform::WidePointer(StartFolder);
  Dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
  if (!::GetOpenFileNameW(&Dialog)) return std::nullopt;
  return platform::FromWide(Buffer.c_str(), std::wcslen(Buffer.c_str()));
}

void TMainWindow::KeepLastFolder(const std::u16string& Folder) {
  FKept.SetText(L"LastFolder", Folder);
}

// Runs the waiting messages from inside a running call, so commands, timers and posted updates can
// be handled before it returns. The messages skip PreTranslate, so shortcuts have no effect
// meanwhile.
void TMainWindow::ProcessPendingEvents() {
  MSG Message{};
  while (::PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
    if (Message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(Message.wParam));  // left for the main loop
      return;
    }
    ::TranslateMessage(&Message);
    ::DispatchMessageW(&Message);
  }
}

// Setting a timer that is already running restarts it and doesn't add a second. Windows raises the
// 1 ms to its own minimum.
void TMainWindow::EnableTimer1() { ::SetTimer(FWindow, tiTimer1, 1, nullptr); }
void TMainWindow::EnableTimer2() { ::SetTimer(FWindow, tiTimer2, 1, nullptr); }

// Can be called from a worker thread: it touches only the locked queue and PostMessageW. The
// update is queued before the message is posted, so the message can't arrive ahead of it.
void TMainWindow::PostUpdate(TUiUpdate Update) {
  {
    const std::lock_guard<std::mutex> Guard(FPostedLock);
    FPosted.push_back(std::move(Update));
  }
  ::PostMessageW(FWindow, kUpdatePosted, 0, 0);
}

// Empties the queue in order, so one message may apply several updates and later ones find nothing
// to do. The lock is held only while one update is taken out; Apply runs without it, so workers
// aren't held up and a nested call can't deadlock.
void TMainWindow::ApplyPostedUpdates() {
  for (;;) {
    TUiUpdate Update;
    {
      const std::lock_guard<std::mutex> Guard(FPostedLock);
      if (FPosted.empty()) return;
      Update = std::move(FPosted.front());
      FPosted.pop_front();
    }
    FCore->Apply(std::move(Update));
  }
}

// Graying the items also stops Ctrl+S and Ctrl+Shift+S, as TranslateAcceleratorW sends no command
// for a disabled menu item.
void TMainWindow::SetSaveEnabled(bool Enabled) {
  ::EnableMenuItem(FFileMenu, idSaveToFile, MF_BYCOMMAND | (Enabled ? MF_ENABLED : MF_GRAYED));
  ::EnableMenuItem(FFileMenu, idSaveAs, MF_BYCOMMAND | (Enabled ? MF_ENABLED : MF_GRAYED));
}

void TMainWindow::SetCompareEnabled(bool Enabled) {
  ::EnableMenuItem(FFileMenu, idCompareWith, MF_BYCOMMAND | (Enabled ? MF_ENABLED : MF_GRAYED));
}

bool TMainWindow::OpenWithShell(const std::u16string& Target) {
  // Without the namespace the name would find this method and call it again without end.
  return win32::OpenWithShell(Target);
}
bool TMainWindow::AboutShowing() const { return FAbout->Showing(); }
// Paints what is still waiting to be drawn before the modal window takes over.
void TMainWindow::ShowAboutModal() {
  ::RedrawWindow(FWindow, nullptr, nullptr, RDW_UPDATENOW);
  FAbout->ShowModal();
}

}  // namespace lintwell::viewer::win32
