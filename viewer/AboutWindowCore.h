#pragma once

#include <functional>
#include <string>

namespace lintwell::viewer {

// The About window's behaviour: its four links, each failure swallowed.
class TAboutWindowCore {
 public:
  using TOpen = std::function<void(const std::u16string&)>;
  // ProgramFolder ends in a separator; Open hands a file or web address to the shell.
  TAboutWindowCore(std::u16string ProgramFolder, TOpen Open)
      : FProgramFolder(std::move(ProgramFolder)), FOpen(std::move(Open)) {}

  void Label3Click();  // the maker's home page
  void Label4Click();  // the licence, Eula.txt beside the program
  void ImgFacebookLikeClick();
  void ImgTweetClick();

 private:
  void Open(const std::u16string& Target);

  std::u16string FProgramFolder;
  TOpen FOpen;
};

}  // namespace lintwell::viewer
