#include "viewer/AboutWindowCore.h"

#include <exception>
#include <optional>

#include "viewer/MakerLinks.h"
#include "viewer/SideDocuments.h"

namespace lintwell::viewer {

void TAboutWindowCore::Open(const std::u16string& Target) {
  try {
    FOpen(Target);
  } catch (const std::exception&) {
    // The About window shows no errors.
  }
}

void TAboutWindowCore::Label3Click() { Open(kHomePage); }

void TAboutWindowCore::Label4Click() {
  try {
    // Found without regard to case, so that it is the EULA.txt the menu opens.
    if (const std::optional<std::u16string> Found = FindSideDocument(FProgramFolder, u"Eula.txt")) {
      Open(*Found);
    }
  } catch (const std::exception&) {
  }
}

void TAboutWindowCore::ImgFacebookLikeClick() { Open(kFacebookPage); }
void TAboutWindowCore::ImgTweetClick() { Open(kTwitterPage); }

}  // namespace lintwell::viewer
