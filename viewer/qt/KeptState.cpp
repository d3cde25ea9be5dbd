// The main window's parts that change with the shown file and what is kept between runs: the
// caption, the file name line, File > Recent Files, the window's size, the mode and the options.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStringList>

#include "viewer/WindowFit.h"
#include "viewer/qt/MainWindow.h"
#include "viewer/qt/QtText.h"
#include "viewer/qt/Settings.h"

namespace lintwell::viewer::qt {

void TMainWindow::SetCaption(const std::u16string& Text) { setWindowTitle(ToQString(Text)); }

void TMainWindow::ShowFileNameText() {
  if (Label1 == nullptr || FFileNameText.empty()) return;
  const QString Full = ToQString(FFileNameText);
  const QString Shown =
      Label1->hasFocus() ? Full
                         : Label1->fontMetrics().elidedText(Full, Qt::ElideMiddle, Label1->width());
  Label1->setText(Shown);
  Label1->setToolTip(Full);
}

void TMainWindow::SetRecentFiles(const std::vector<std::u16string>& Files) {
  RecentMenu->clear();
  for (std::size_t I = 0; I < Files.size(); ++I) {
    // "&1" to "&9", then "1&0": each has a key of its own.
    const QString Number = I < 9 ? "&" + QString::number(I + 1) : "1&0";
    QString Name = ToQString(Files[I]);
    Name.replace('&', "&&");
    RecentMenu->addAction(Number + "  " + Name, this, [this, I] { FCore->RecentFileClick(I); });
  }
  RecentMenu->setEnabled(!Files.empty());
}

void TMainWindow::KeepRecentFiles(const std::vector<std::u16string>& Files) {
  QStringList Kept;
  for (const std::u16string& File : Files) Kept << ToQString(File);
  Settings().setValue(kRecentFilesKey, Kept);
}

void TMainWindow::RestoreKeptState() {
  const QSettings Kept = Settings();
  // The client area's smallest size keeps the window from being made smaller than designed.
  // A size kept from a larger screen is fitted to this one's room.
  if (const QSize Size = Kept.value(kWindowSizeKey).toSize(); Size.isValid()) {
    const QRect Room = screen() != nullptr ? screen()->availableGeometry() : QRect();
    const QSize Smallest = minimumSize();
    if (Room.isValid()) {
      const TWindowBox Fitted = FitToScreen({Room.left(), Room.top(), Size.width(), Size.height()},
                                            {Room.left(), Room.top(), Room.width(), Room.height()},
                                            Smallest.width(), Smallest.height());
      resize(Fitted.Width, Fitted.Height);
    } else {
      resize(Size);
    }
  }
  const int Mode = Kept.value(kModeKey, 0).toInt();
  if (Mode >= 0 && Mode < CB->count()) CB->setCurrentIndex(Mode);
  // The options go to the core through their menu items, before any file is listed.
  ResolveMangled->setChecked(Kept.value(kResolveMangledKey, true).toBool());
  IdentifyForwarders->setChecked(Kept.value(kIdentifyForwardersKey, true).toBool());
  if (Kept.value(kTableShownKey, false).toBool() && !FCore->TableShown()) FCore->ViewTableToggled();
  std::vector<std::u16string> Recent;
  for (const QString& File : Kept.value(kRecentFilesKey).toStringList()) {
    Recent.push_back(FromQString(File));
  }
  FCore->SetRecentFiles(Recent);
}

void TMainWindow::KeepWindowSize() {
  // A maximised or full-screen window keeps the size it had before.
  if (isMaximized() || isFullScreen()) return;
  Settings().setValue(kWindowSizeKey, size());
}

void TMainWindow::closeEvent(QCloseEvent* Event) {
  KeepWindowSize();
  QMainWindow::closeEvent(Event);
}

}  // namespace lintwell::viewer::qt
