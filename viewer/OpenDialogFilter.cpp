#include "viewer/OpenDialogFilter.h"

namespace lintwell::viewer {

const std::vector<std::u16string>& ProgramExtensions() {
  static const std::vector<std::u16string> Extensions = {
      u"exe", u"dll", u"sys", u"ocx", u"drv", u"cpl", u"scr", u"efi", u"mui", u"ax", u"acm"};
  return Extensions;
}

std::u16string ProgramPatterns(const std::u16string& Separator, bool BothCases) {
  std::u16string Patterns;
  const auto Append = [&](std::u16string Extension) {
    if (!Patterns.empty()) Patterns += Separator;
    Patterns += u"*." + Extension;
  };
  for (const std::u16string& Extension : ProgramExtensions()) Append(Extension);
  if (BothCases) {
    for (std::u16string Extension : ProgramExtensions()) {
      for (char16_t& C : Extension) C = static_cast<char16_t>(C - u'a' + u'A');
      Append(Extension);
    }
  }
  return Patterns;
}

}  // namespace lintwell::viewer
