// The main window's parts that change with the shown file and what is kept between runs: the
// caption, the file name line's tool tip, the save dialog, File > Recent Files, the window's
// size, the mode and the options.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cwchar>

#include "platform/win32/WideText.h"
#include "viewer/WindowFit.h"
#include "viewer/win32/ControlIds.h"
#include "viewer/win32/MainWindow.h"

namespace lintwell::viewer::win32 {

void TMainWindow::SetCaption(const std::u16string& Text) {
  ::SetWindowTextW(FWindow, platform::WidePointer(Text));
}

void TMainWindow::CreateFileNameTip() {
  FFileNameTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   FWindow, nullptr, FInstance, nullptr);
  if (FFileNameTip == nullptr) return;
  TOOLINFOW Tool{};
  Tool.cbSize = sizeof Tool;
  Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  Tool.hwnd = FWindow;
  Tool.uId = reinterpret_cast<UINT_PTR>(FLabel1);
  Tool.lpszText = const_cast<wchar_t*>(L"");
  ::SendMessageW(FFileNameTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
  // Long names wrap in the tip instead of running off the screen.
  ::SendMessageW(FFileNameTip, TTM_SETMAXTIPWIDTH, 0, 800);
}

namespace {

// Text with as much of its middle replaced by an ellipsis as it takes to fit Width pixels in the
// font of Control.
std::u16string CutInTheMiddle(HWND Control, const std::u16string& Text, int Width) {
  HDC Context = ::GetDC(Control);
  if (Context == nullptr) return Text;
  const HGDIOBJ Old =
      ::SelectObject(Context, reinterpret_cast<HFONT>(::SendMessageW(Control, WM_GETFONT, 0, 0)));
  const auto Fits = [&](const std::u16string& Candidate) {
    SIZE Size{};
    ::GetTextExtentPoint32W(Context, platform::WidePointer(Candidate),
                            static_cast<int>(Candidate.size()), &Size);
    return Size.cx <= Width;
  };
  const auto Cut = [&](std::size_t Count) {
    const std::size_t Left = (Text.size() - Count) / 2;
    return Text.substr(0, Left) + u"\u2026" + Text.substr(Left + Count);
  };
  std::u16string Shown = Text;
  if (!Fits(Text)) {
    // The fewest characters taken from the middle for the rest to fit, found by halving.
    std::size_t Fewest = 1;
    std::size_t Most = Text.size();
    while (Fewest < Most) {
      const std::size_t Count = Fewest + (Most - Fewest) / 2;
      if (Fits(Cut(Count))) {
        Most = Count;
      } else {
        Fewest = Count + 1;
      }
    }
    Shown = Cut(Fewest);
  }
  ::SelectObject(Context, Old);
  ::ReleaseDC(Control, Context);
  return Shown;
}

}  // namespace

void TMainWindow::ShowFileNameText() {
  if (FLabel1 == nullptr || FFileNameText.empty()) return;
  RECT Place{};
  ::GetClientRect(FLabel1, &Place);
  // The edit control keeps a few pixels of margin on each side.
  const std::u16string Shown =
      ::GetFocus() == FLabel1
          ? FFileNameText
          : CutInTheMiddle(FLabel1, FFileNameText, static_cast<int>(Place.right - Place.left) - 6);
  ::SetWindowTextW(FLabel1, platform::WidePointer(Shown));
  if (FFileNameTip != nullptr) {
    TOOLINFOW Tool{};
    Tool.cbSize = sizeof Tool;
    Tool.hwnd = FWindow;
    Tool.uId = reinterpret_cast<UINT_PTR>(FLabel1);
    Tool.lpszText = const_cast<wchar_t*>(platform::WidePointer(FFileNameText));
    ::SendMessageW(FFileNameTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&Tool));
  }
}

std::optional<TSaveChoice> TMainWindow::AskForSaveFile(const std::u16string& Suggested,
                                                       const std::vector<TSaveType>& Types) {
  std::wstring Buffer(32768, L'\0');
  Suggested.copy(reinterpret_cast<char16_t*>(Buffer.data()), Buffer.size() - 1);
  // The types offered, each a name and a pattern; then "All files".
  std::u16string Filter;
  for (const TSaveType& Type : Types) {
    Filter += Type.Name;
    Filter += u'\0';
    Filter += Type.Pattern;
    Filter += u'\0';
  }
  Filter += u"All files";
  Filter += u'\0';
  Filter += u"*.*";
  Filter += u'\0';
  const std::u16string Extension(Types.empty() ? u"LOG" : Types.front().Extension);
  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof Dialog;
  Dialog.hwndOwner = FWindow;
  Dialog.lpstrFilter = platform::WidePointer(Filter);
  Dialog.nFilterIndex = 1;
  Dialog.lpstrFile = Buffer.data();
  Dialog.nMaxFile = static_cast<DWORD>(Buffer.size());
  Dialog.lpstrTitle = L"Save the List As";
  // A name typed without an extension gets the chosen type's.
  Dialog.lpstrDefExt = platform::WidePointer(Extension);
  Dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  if (!::GetSaveFileNameW(&Dialog)) return std::nullopt;
  return TSaveChoice{platform::FromWide(Buffer.c_str(), std::wcslen(Buffer.c_str())),
                     Dialog.nFilterIndex > 0 ? Dialog.nFilterIndex - 1 : 0};
}

void TMainWindow::SetRecentFiles(const std::vector<std::u16string>& Files) {
  while (::GetMenuItemCount(FRecentMenu) > 0) ::DeleteMenu(FRecentMenu, 0, MF_BYPOSITION);
  for (std::size_t I = 0; I < Files.size() && I < kRecentFilesLimit; ++I) {
    // "&1" to "&9", then "1&0": each has a key of its own; a "&" in a name is shown as one.
    std::u16string Item =
        I < 9 ? u"&" + std::u16string(1, static_cast<char16_t>(u'1' + I)) : std::u16string(u"1&0");
    Item += u"  ";
    for (const char16_t C : Files[I]) Item += C == u'&' ? u"&&" : std::u16string(1, C);
    ::AppendMenuW(FRecentMenu, MF_STRING, static_cast<UINT_PTR>(idRecentFirst + I),
                  platform::WidePointer(Item));
  }
  const int Position = [&] {
    for (int I = 0; I < ::GetMenuItemCount(FFileMenu); ++I) {
      if (::GetSubMenu(FFileMenu, I) == FRecentMenu) return I;
    }
    return -1;
  }();
  if (Position >= 0) {
    ::EnableMenuItem(FFileMenu, static_cast<UINT>(Position),
                     MF_BYPOSITION | (Files.empty() ? MF_GRAYED : MF_ENABLED));
  }
}

void TMainWindow::KeepRecentFiles(const std::vector<std::u16string>& Files) {
  FKept.SetList(L"RecentFile", Files);
}

SIZE TMainWindow::KeptWindowSize(SIZE Designed) const {
  // Never smaller than designed; a size kept from a larger screen fitted to this one's work area.
  const SIZE Kept{std::max<LONG>(Designed.cx, FKept.Number(L"WindowWidth", 0)),
                  std::max<LONG>(Designed.cy, FKept.Number(L"WindowHeight", 0))};
  RECT Work{};
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0)) return Kept;
  const TWindowBox Room{Work.left, Work.top, Work.right - Work.left, Work.bottom - Work.top};
  const TWindowBox Fitted =
      FitToScreen({Room.Left, Room.Top, Kept.cx, Kept.cy}, Room, Designed.cx, Designed.cy);
  return {Fitted.Width, Fitted.Height};
}

void TMainWindow::KeepWindowSize() {
  if (FTable) FTable->KeepColumns();
  if (FDeps) {
    FDeps->Imports().KeepColumns();
    FDeps->Exports().KeepColumns();
  }
  // A maximised or minimised window keeps the size it has when restored.
  WINDOWPLACEMENT Placement{};
  Placement.length = sizeof Placement;
  if (FWindow == nullptr || !::GetWindowPlacement(FWindow, &Placement)) return;
  const RECT& Normal = Placement.rcNormalPosition;
  FKept.SetNumber(L"WindowWidth", static_cast<int>(Normal.right - Normal.left));
  FKept.SetNumber(L"WindowHeight", static_cast<int>(Normal.bottom - Normal.top));
}

void TMainWindow::RestoreKeptState() {
  const int Mode = FKept.Number(L"Mode", 0);
  if (Mode >= 0 && Mode < static_cast<int>(::SendMessageW(FCB, CB_GETCOUNT, 0, 0))) {
    ::SendMessageW(FCB, CB_SETCURSEL, static_cast<WPARAM>(Mode), 0);
  }
  // The options go to the core before any file is listed.
  const auto Option = [&](int Id, const wchar_t* Key, void (TMainWindowCore::*Handler)(bool)) {
    const bool Checked = FKept.Number(Key, 1) != 0;
    ::CheckMenuItem(FOptionsMenu, Id, MF_BYCOMMAND | (Checked ? MF_CHECKED : MF_UNCHECKED));
    ((*FCore).*Handler)(Checked);
  };
  Option(idResolveMangled, L"ResolveMangledNames", &TMainWindowCore::ResolveMangledNamesToggled);
  Option(idIdentifyForwarders, L"IdentifyForwarders", &TMainWindowCore::IdentifyForwardersToggled);
  if (FKept.Number(L"TableShown", 0) != 0 && !FCore->TableShown()) FCore->ViewTableToggled();
  FCore->SetLastFolder(FKept.Text(L"LastFolder"));
  FCore->SetRecentFiles(FKept.List(L"RecentFile"));
}

}  // namespace lintwell::viewer::win32
