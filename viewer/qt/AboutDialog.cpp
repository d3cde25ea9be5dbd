/*
 * Builds a fixed-size modal window from absolutely placed child widgets. Small helpers make the
 * rules, captions and links, and the constructor lays them out from top to bottom. Clicks on the
 * links and pictures go to the core object, which opens its targets through the shell callback
 * handed to it here.
 */
#include "viewer/qt/AboutDialog.h"

#include <QFrame>
#include <QLabel>

#include "viewer/MakerLinks.h"
#include "viewer/qt/ClickableLabel.h"
#include "viewer/qt/Pictures.h"
#include "viewer/qt/QtText.h"
#include "viewer/qt/ShellOpen.h"

namespace lintwell::viewer::qt {

namespace {

// The width of 464 is the dialog's own, so a change to one needs the other.
QFrame* Rule(QWidget* Parent, int Top) {
  auto* Line = new QFrame(Parent);
  Line->setFrameShape(QFrame::HLine);
  Line->setFrameShadow(QFrame::Sunken);
  Line->setGeometry(0, Top, 464, 2);
  return Line;
}

// Starts from the widget's current font, so the family follows the application's and only weight
// and size are set.
QFont Bold(const QWidget* Widget, int PixelSize = 11) {
  QFont Font = Widget->font();
  Font.setBold(true);
  Font.setPixelSize(PixelSize);
  return Font;
}

// The size is adjusted last because it depends on the font; without that the label could cut its
// caption off.
QLabel* Text(QWidget* Parent, const QString& Caption, int Left, int Top, int PixelSize = 11) {
  auto* Label = new QLabel(Caption, Parent);
  Label->setFont(Bold(Parent, PixelSize));
  Label->move(Left, Top);
  Label->adjustSize();
  return Label;
}

// Navy, bold and underlined, with the hand cursor of a clickable label.
void MakeLink(QLabel* Label, const QString& Caption, int Left, int Top) {
  QFont Font = Bold(Label);
  Font.setUnderline(true);
  Label->setFont(Font);
  Label->setStyleSheet("color: navy;");
  Label->setText(Caption);
  Label->move(Left, Top);
  Label->adjustSize();
}

}  // namespace

TAboutDialog::TAboutDialog(QWidget* Owner, const std::u16string& ProgramFolder)
    : QDialog(Owner),
      FCore(ProgramFolder, [](const std::u16string& Target) { OpenWithShell(Target); }) {
  setWindowTitle("About");
  setFixedSize(464, 298);
  // This replaces the whole set of flags, so Qt::Dialog has to be named again for the widget to
  // stay a window of its own.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  Rule(this, 0);
  auto* Panel = new QWidget(this);
  Panel->setGeometry(0, 2, 464, 53);
  // A child widget doesn't paint its palette's background unless asked to, and the white would not
  // show.
  Panel->setAutoFillBackground(true);
  QPalette White = Panel->palette();
  White.setColor(QPalette::Window, Qt::white);
  Panel->setPalette(White);
  auto* Logo = new QLabel(Panel);
  Logo->setPixmap(DrawLogo());
  // Counted from the panel's corner, not the dialog's: 16 here is 18 in the window. The panel ends
  // at 2 + 53 = 55, where the second rule begins.
  Logo->setGeometry(42, 16, 154, 31);
  Rule(this, 55);

  Text(this, ToQString(kProductName), 42, 80, 13);
  Text(this, ToQString(kVersionLine), 42, 111);
  Text(this, ToQString(kMakerName), 42, 139);

  // The dialog is the parent of these labels and deletes them, so they need no owner here and
  // their callbacks can hold a plain pointer to it.
  MakeLink(new TClickableLabel(this, [this] { FCore.Label3Click(); }), ToQString(kHomePage), 42,
           166);
  MakeLink(new TClickableLabel(this, [this] { FCore.Label4Click(); }), "End User License Agreement",
           42, 195);

  auto* Like = new TClickableLabel(this, [this] { FCore.ImgFacebookLikeClick(); });
  Like->setPixmap(DrawLikeButton());
  Like->setGeometry(42, 231, 36, 33);
  auto* Tweet = new TClickableLabel(this, [this] { FCore.ImgTweetClick(); });
  Tweet->setPixmap(DrawTweetButton());
  Tweet->setGeometry(93, 231, 36, 33);
}

}  // namespace lintwell::viewer::qt
