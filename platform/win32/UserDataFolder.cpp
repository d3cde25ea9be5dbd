/*
 * Builds the path of the program's folder under the user's local application data, ending in a
 * backslash; empty text means the system named no folder. Nothing is created on disk here.
 */
#include "platform/UserDataFolder.h"

#include <windows.h>

#include <shlobj.h>

#include <cwchar>

#include "platform/win32/WideText.h"

namespace lintwell::platform {

std::u16string UserDataFolder() {
  wchar_t Folder[MAX_PATH] = {};
  if (FAILED(
          ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, Folder))) {
    return {};
  }
  std::u16string Text = FromWide(Folder, std::wcslen(Folder));
  if (Text.empty()) return {};
  if (Text.back() != u'\\') Text += u'\\';
  return Text + u"Lintwell\\";
}

}  // namespace lintwell::platform
