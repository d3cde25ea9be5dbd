#pragma once

#include <string>
#include <string_view>

namespace lintwell::platform {

// UTF-16 text as the wide Windows calls take it; both are 16-bit code units on Windows.
inline const wchar_t* WidePointer(const std::u16string& Text) {
  return reinterpret_cast<const wchar_t*>(Text.c_str());
}
inline const wchar_t* WidePointer(std::u16string_view Text) {
  return Text.empty() ? L"" : reinterpret_cast<const wchar_t*>(Text.data());
}
inline std::u16string FromWide(const wchar_t* Text, std::size_t Length) {
  return std::u16string(reinterpret_cast<const char16_t*>(Text), Length);
}

}  // namespace lintwell::platform
