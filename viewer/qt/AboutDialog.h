#pragma once

#include <QDialog>
#include <string>

#include "viewer/AboutWindowCore.h"

namespace lintwell::viewer::qt {

// The About window: logo panel between two rules, product, version and maker lines, two links
// and two social buttons, at the positions of the design (pixels at 96 dpi).
class TAboutDialog : public QDialog {
 public:
  TAboutDialog(QWidget* Owner, const std::u16string& ProgramFolder);

 private:
  TAboutWindowCore FCore;
};

}  // namespace lintwell::viewer::qt
