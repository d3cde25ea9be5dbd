#pragma once

#include <string>
#include <vector>

namespace lintwell::viewer::win32 {

// What the Windows viewer keeps between runs, in an ini file (Lintwell.ini in the user's data
// folder): the last folder, the recent files, the window's size, the mode and the options.
// With no file name nothing is kept.
class TKeptSettings {
 public:
  explicit TKeptSettings(std::u16string FileName) : FFileName(std::move(FileName)) {}

  std::u16string Text(const wchar_t* Key) const;
  int Number(const wchar_t* Key, int Default) const;
  void SetText(const wchar_t* Key, const std::u16string& Value) const;
  void SetNumber(const wchar_t* Key, int Value) const;
  // A list kept as Key1, Key2, ... up to the first that is missing.
  std::vector<std::u16string> List(const wchar_t* Key) const;
  void SetList(const wchar_t* Key, const std::vector<std::u16string>& Values) const;

 private:
  std::u16string FFileName;
};

}  // namespace lintwell::viewer::win32
