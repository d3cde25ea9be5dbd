#pragma once

// What the checks that drive the Windows viewer from outside share: failing and passing a step,
// waiting for a condition, reading a control's text and pressing keys.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/WideText.h"

namespace lintwell::check {

[[noreturn]] inline void Fail(const std::string& What) {
  std::printf("FAILED: %s\n", What.c_str());
  std::fflush(stdout);
  std::exit(1);
}

inline void Passed(const std::string& What) {
  std::printf("ok: %s\n", What.c_str());
  std::fflush(stdout);
}

// Polls Condition every 50 ms for up to Seconds (30 by default); a failure says what Seen()
// then tells.
inline void WaitFor(const std::string& What, const std::function<bool()>& Condition,
                    const std::function<std::string()>& Seen = nullptr, int Seconds = 30) {
  for (int Round = 0; Round < Seconds * 20; ++Round) {
    if (Condition()) return;
    ::Sleep(50);
  }
  Fail("timed out waiting for " + What + (Seen ? " (" + Seen() + ")" : std::string()));
}

inline std::u16string TextOf(HWND Window) {
  const auto Length = ::SendMessageW(Window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  const auto Copied = ::SendMessageW(Window, WM_GETTEXT, static_cast<WPARAM>(Text.size()),
                                     reinterpret_cast<LPARAM>(Text.data()));
  return platform::FromWide(Text.c_str(), static_cast<std::size_t>(Copied));
}

// Child's place in Parent's client area.
inline RECT ChildRect(HWND Parent, HWND Child) {
  RECT Rect{};
  ::GetWindowRect(Child, &Rect);
  ::MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&Rect), 2);
  return Rect;
}

// Keys pressed and let go as a user would, to the window that has the keyboard.
inline void PressKeys(std::initializer_list<WORD> Keys) {
  std::vector<INPUT> Inputs;
  for (const WORD Key : Keys) {
    INPUT Down{};
    Down.type = INPUT_KEYBOARD;
    Down.ki.wVk = Key;
    Inputs.push_back(Down);
  }
  for (auto Key = std::rbegin(Keys); Key != std::rend(Keys); ++Key) {
    INPUT Up{};
    Up.type = INPUT_KEYBOARD;
    Up.ki.wVk = *Key;
    Up.ki.dwFlags = KEYEVENTF_KEYUP;
    Inputs.push_back(Up);
  }
  ::SendInput(static_cast<UINT>(Inputs.size()), Inputs.data(), sizeof(INPUT));
}

// Text typed as a user would, a character at a time, to the window that has the keyboard.
inline void TypeText(const std::u16string& Text) {
  std::vector<INPUT> Inputs;
  for (const char16_t Unit : Text) {
    INPUT Key{};
    Key.type = INPUT_KEYBOARD;
    Key.ki.wScan = Unit;
    Key.ki.dwFlags = KEYEVENTF_UNICODE;
    Inputs.push_back(Key);
    Key.ki.dwFlags |= KEYEVENTF_KEYUP;
    Inputs.push_back(Key);
  }
  ::SendInput(static_cast<UINT>(Inputs.size()), Inputs.data(), sizeof(INPUT));
}

// The window that has the keyboard in Window's thread.
inline HWND FocusOf(HWND Window) {
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(Window, nullptr), &Info)) return nullptr;
  return Info.hwndFocus;
}

}  // namespace lintwell::check
