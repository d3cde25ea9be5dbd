#include "viewer/win32/AboutWindow.h"

#include "platform/win32/WideText.h"
#include "viewer/MakerLinks.h"
#include "viewer/win32/ControlIds.h"
#include "viewer/win32/Dpi.h"
#include "viewer/win32/Pictures.h"
#include "viewer/win32/ShellOpen.h"
#include "viewer/win32/WindowClass.h"

namespace lintwell::viewer::win32 {

namespace {

constexpr int kClientWidth = 464;
constexpr int kClientHeight = 298;
constexpr int kPanelTop = 2;
constexpr int kPanelHeight = 53;

bool IsClickable(int Id) {
  return Id == idAboutHomePage || Id == idAboutLicence || Id == idAboutLike || Id == idAboutTweet;
}

}  // namespace

TAboutWindow::TAboutWindow(HINSTANCE Instance, HWND Owner, const std::u16string& ProgramFolder)
    : FInstance(Instance),
      FOwner(Owner),
      FCore(ProgramFolder, [](const std::u16string& Target) { OpenWithShell(Target); }) {
  FIcon = static_cast<HICON>(::LoadImageW(Instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, 0));
  FWhite = ::CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
  RegisterWindowClass(Instance, kAboutWindowClass, &TAboutWindow::WindowProc, FIcon);
  CreateHidden();
}

// The style has no WS_VISIBLE, so nothing appears yet. AdjustWindowRectEx grows the client
// rectangle to the outer frame and moves its left and top below zero, which is why sizes are taken
// as differences.
void TAboutWindow::CreateHidden() {
  const TDpiScale S;
  const DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT Frame{0, 0, S(kClientWidth), S(kClientHeight)};
  ::AdjustWindowRectEx(&Frame, Style, FALSE, 0);
  const POINT At = CentredOnOwner(Frame.right - Frame.left, Frame.bottom - Frame.top);
  FWindow =
      ::CreateWindowExW(0, kAboutWindowClass, L"About", Style, At.x, At.y, Frame.right - Frame.left,
                        Frame.bottom - Frame.top, FOwner, nullptr, FInstance, this);
  CreateControls();
}

// With an owner from 100 to 900 and a width of 480, the left edge is (1000 - 480) / 2 = 260,
// leaving 160 on either side.
POINT TAboutWindow::CentredOnOwner(int Width, int Height) const {
  RECT Owner{};
  ::GetWindowRect(FOwner, &Owner);
  return {(Owner.left + Owner.right - Width) / 2, (Owner.top + Owner.bottom - Height) / 2};
}

// The window goes before the brush its painting uses; the font members outlive both, as members
// are destroyed after this body.
TAboutWindow::~TAboutWindow() {
  if (FWindow != nullptr) ::DestroyWindow(FWindow);
  if (FWhite != nullptr) ::DeleteObject(FWhite);
}

void TAboutWindow::CreateControls() {
  const TDpiScale S;
  // Positions and widths are design pixels and are scaled here. The title gets a height of 17,
  // other labels 14; an id of 0 marks text that takes no clicks.
  auto Label = [&](const std::u16string& Text, int Id, int Left, int Top, int Width, HFONT Font,
                   DWORD Extra) {
    HWND Control = ::CreateWindowExW(
        0, L"STATIC", platform::WidePointer(Text), WS_CHILD | WS_VISIBLE | SS_LEFT | Extra, S(Left),
        S(Top), S(Width), S(Font == FTitleFont.Handle() ? 17 : 14), FWindow,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), FInstance, nullptr);
    ::SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    return Control;
  };
  Label(kProductName, 0, 42, 80, 380, FTitleFont.Handle(), 0);
  Label(kVersionLine, 0, 42, 111, 380, FBoldFont.Handle(), 0);
  Label(kMakerName, 0, 42, 139, 380, FBoldFont.Handle(), 0);
  // The links are as wide as their text, so that only the text takes the click.
  for (const auto& [Text, Id, Top] :
       {std::tuple<std::u16string, int, int>{kHomePage, idAboutHomePage, 166},
        std::tuple<std::u16string, int, int>{u"End User License Agreement", idAboutLicence, 195}}) {
    // The link font must be selected before measuring, and the old one put back before the DC is
    // released.
    HDC Dc = ::GetDC(FWindow);
    HGDIOBJ Old = ::SelectObject(Dc, FLinkFont.Handle());
    SIZE Extent{};
    ::GetTextExtentPoint32W(Dc, platform::WidePointer(Text), static_cast<int>(Text.size()),
                            &Extent);
    ::SelectObject(Dc, Old);
    ::ReleaseDC(FWindow, Dc);
    // Made with width 0 and then sized: the measured extent is already in device pixels and must
    // not be scaled again. SS_NOTIFY is what makes a static control report clicks.
    HWND Link = Label(Text, Id, 42, Top, 0, FLinkFont.Handle(), SS_NOTIFY);
    ::SetWindowPos(Link, nullptr, 0, 0, Extent.cx, Extent.cy, SWP_NOMOVE | SWP_NOZORDER);
  }
  for (const auto& [Id, Left] : {std::pair{idAboutLike, 42}, std::pair{idAboutTweet, 93}}) {
    ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY, S(Left),
                      S(231), S(36), S(33), FWindow,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), FInstance, nullptr);
  }
}

// The owner is enabled again before this window is hidden; with the owner still disabled, Windows
// could activate another program's window instead.
void TAboutWindow::ShowModal() {
  // Centred on the owner, where it was made unless the owner has moved since.
  RECT Own{};
  ::GetWindowRect(FWindow, &Own);
  const POINT At = CentredOnOwner(Own.right - Own.left, Own.bottom - Own.top);
  if (At.x != Own.left || At.y != Own.top) {
    ::SetWindowPos(FWindow, nullptr, At.x, At.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::EnableWindow(FOwner, FALSE);
  ::ShowWindow(FWindow, SW_SHOW);
  ::UpdateWindow(FWindow);
  MSG Message{};
  while (Showing()) {
    const BOOL Got = ::GetMessageW(&Message, nullptr, 0, 0);
    // Zero means WM_QUIT, which this call has taken off the queue; unless posted again, the outer
    // loop would never see it.
    if (Got == 0) {
      ::PostQuitMessage(static_cast<int>(Message.wParam));  // for the outer loop
      break;
    }
    // An error leaves the loop too, and the code after it still enables the owner.
    if (Got < 0) break;
    ::TranslateMessage(&Message);
    ::DispatchMessageW(&Message);
  }
  ::EnableWindow(FOwner, TRUE);
  ::ShowWindow(FWindow, SW_HIDE);
  ::SetActiveWindow(FOwner);
}

void TAboutWindow::Paint() {
  PAINTSTRUCT Paint{};
  HDC Dc = ::BeginPaint(FWindow, &Paint);
  const TDpiScale S;
  RECT Client{};
  ::GetClientRect(FWindow, &Client);
  // A white panel between two bevels, with the logo on it.
  RECT Top{0, 0, Client.right, S(kPanelTop)};
  ::DrawEdge(Dc, &Top, EDGE_ETCHED, BF_TOP);
  RECT Panel{0, S(kPanelTop), Client.right, S(kPanelTop + kPanelHeight)};
  ::FillRect(Dc, &Panel, FWhite);
  // In design pixels the panel runs from 2 to 55, this bevel from 55 to 57, and the logo from 18
  // to 49.
  RECT Bottom{0, S(kPanelTop + kPanelHeight), Client.right, S(kPanelTop + kPanelHeight + 2)};
  ::DrawEdge(Dc, &Bottom, EDGE_ETCHED, BF_TOP);
  const RECT Logo{S(42), S(kPanelTop + 16), S(42 + 154), S(kPanelTop + 16 + 31)};
  DrawLogo(Dc, Logo, FIcon);
  ::EndPaint(FWindow, &Paint);
}

LRESULT CALLBACK TAboutWindow::WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
  // The object arrives in lpCreateParams. FWindow is set here because Handle uses it while
  // CreateWindowExW has not yet returned. Messages that come before this one find no object and
  // get the default handling.
  if (Message == WM_NCCREATE) {
    auto* Self = static_cast<TAboutWindow*>(reinterpret_cast<CREATESTRUCTW*>(L)->lpCreateParams);
    Self->FWindow = Window;
    ::SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Self));
  }
  auto* Self = reinterpret_cast<TAboutWindow*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
  return Self != nullptr ? Self->Handle(Message, W, L) : ::DefWindowProcW(Window, Message, W, L);
}

LRESULT TAboutWindow::Handle(UINT Message, WPARAM W, LPARAM L) {
  switch (Message) {
    case WM_PAINT:
      Paint();
      return 0;
    // The default handling would destroy the window; hiding keeps it for the next ShowModal.
    case WM_CLOSE:
      ::ShowWindow(FWindow, SW_HIDE);
      return 0;
    case WM_CTLCOLORSTATIC: {
      const int Id = ::GetDlgCtrlID(reinterpret_cast<HWND>(L));
      auto* Dc = reinterpret_cast<HDC>(W);
      ::SetBkMode(Dc, TRANSPARENT);
      ::SetTextColor(Dc, Id == idAboutHomePage || Id == idAboutLicence
                             ? RGB(0, 0, 0x80)
                             : ::GetSysColor(COLOR_BTNTEXT));
      // Fills the control's background behind the transparent text. System colour brushes belong
      // to the system and must not be deleted.
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
      const auto* Item = reinterpret_cast<const DRAWITEMSTRUCT*>(L);
      ::FillRect(Item->hDC, &Item->rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
      if (Item->CtlID == idAboutLike) DrawLikeButton(Item->hDC, Item->rcItem);
      if (Item->CtlID == idAboutTweet) DrawTweetButton(Item->hDC, Item->rcItem);
      return TRUE;
    }
    // A child control offers this message to its parent first. TRUE keeps the hand; otherwise the
    // default handling sets the arrow.
    case WM_SETCURSOR:
      if (IsClickable(::GetDlgCtrlID(reinterpret_cast<HWND>(W)))) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_COMMAND:
      if (HIWORD(W) == STN_CLICKED) {
        switch (LOWORD(W)) {
          case idAboutHomePage:
            FCore.Label3Click();
            break;
          case idAboutLicence:
            FCore.Label4Click();
            break;
          case idAboutLike:
            FCore.ImgFacebookLikeClick();
            break;
          case idAboutTweet:
            FCore.ImgTweetClick();
            break;
          default:
            break;
        }
        return 0;
      }
      break;
    // Static controls do not take the keyboard focus, so Escape arrives at the window itself.
    case WM_KEYDOWN:
      if (W == VK_ESCAPE) ::ShowWindow(FWindow, SW_HIDE);
      break;
    default:
      break;
  }
  return ::DefWindowProcW(FWindow, Message, W, L);
}

}  // namespace lintwell::viewer::win32
