/*
 * Converts between UTF-16 text and the bytes of the system's ANSI code page, asking for the needed
 * length first and then filling a buffer of exactly that size. Empty input, or a conversion the
 * system refuses, gives an empty result rather than an error.
 */
#include "platform/AnsiCodePage.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace lintwell::platform {

namespace {

std::string WideToCodePage(UINT CodePage, std::u16string_view Text) {
  if (Text.empty()) return {};
  const int Length = static_cast<int>(Text.size());
  // The length is passed explicitly, so zeros inside the text are converted like other characters
  // and no terminator is counted in Needed. A length of 0 would be a failed call.
  const int Needed =
      ::WideCharToMultiByte(CodePage, 0, WidePointer(Text), Length, nullptr, 0, nullptr, nullptr);
  std::string Out(static_cast<std::size_t>(Needed > 0 ? Needed : 0), '\0');
  if (Needed > 0) {
    ::WideCharToMultiByte(CodePage, 0, WidePointer(Text), Length, Out.data(), Needed, nullptr,
                          nullptr);
  }
  return Out;
}

}  // namespace

std::u16string AnsiBytesToText(std::string_view Bytes) {
  if (Bytes.empty()) return {};
  const int Length = static_cast<int>(Bytes.size());
  const int Needed = ::MultiByteToWideChar(CP_ACP, 0, Bytes.data(), Length, nullptr, 0);
  std::wstring Out(static_cast<std::size_t>(Needed > 0 ? Needed : 0), L'\0');
  if (Needed > 0) ::MultiByteToWideChar(CP_ACP, 0, Bytes.data(), Length, Out.data(), Needed);
  return FromWide(Out.c_str(), Out.size());
}

std::string TextToAnsiBytes(std::u16string_view Text) { return WideToCodePage(CP_ACP, Text); }

// Text files are in the system's code page; a UTF-8 one gets its byte-order mark first.
std::string EncodeSavedText(std::u16string_view Text) {
  if (::GetACP() == CP_UTF8) return "\xEF\xBB\xBF" + WideToCodePage(CP_UTF8, Text);
  return TextToAnsiBytes(Text);
}

}  // namespace lintwell::platform
