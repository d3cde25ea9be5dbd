/*
 * Builds the main window's controls and menus, passes their signals to the core and carries out
 * the core's TMainView calls on those controls. User actions go in through FCore; results come
 * back through the setters, or through PostUpdate when they must wait for the event loop. The file
 * name, the status and the memo's lines are also kept whole in fields, because the controls may
 * show them cut or split differently. The signal handlers use FCore unchecked, so none may fire
 * before the constructor has created it, after BuildControls and BuildMenu.
 */
#include "viewer/qt/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>

#include "inspect/InspectMode.h"
#include "viewer/MainWindowLayout.h"
#include "viewer/MakerLinks.h"
#include "viewer/qt/AboutDialog.h"
#include "viewer/qt/DependencyPane.h"
#include "viewer/qt/FileDialogs.h"
#include "viewer/qt/FindBar.h"
#include "viewer/qt/Pictures.h"
#include "viewer/qt/QtText.h"
#include "viewer/qt/Settings.h"
#include "viewer/qt/ShellOpen.h"
#include "viewer/qt/TablePane.h"

namespace lintwell::viewer::qt {

namespace {

constexpr int kFindBarHeight = 24;

// The first local file of a drag, if it carries one.
std::optional<QString> DraggedFile(const QMimeData* Data) {
  if (Data == nullptr || !Data->hasUrls()) return std::nullopt;
  // The first local file wins and the rest of the drag is ignored; web links before it are passed
  // over.
  for (const QUrl& Url : Data->urls()) {
    if (Url.isLocalFile()) return Url.toLocalFile();
  }
  return std::nullopt;
}

QLabel* PlacedLabel(QWidget* Parent, const QString& Caption, int Left, int Top, int Width) {
  auto* Label = new QLabel(Caption, Parent);
  Label->setGeometry(Left, Top, Width, 16);
  return Label;
}

}  // namespace

TMainWindow::TMainWindow(std::u16string ProgramFolder, std::u16string UserFolder)
    : FProgramFolder(std::move(ProgramFolder)) {
  setWindowTitle(ToQString(kMainCaption));
  setWindowIcon(QIcon(DrawApplicationIcon()));
  BuildControls();
  BuildMenu();
  // The designed client area plus the menu bar is the smallest size; the window may grow.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  setAcceptDrops(true);
  // Made before the core, because AboutShowing and ShowAboutModal use it without a null check.
  FAbout = new TAboutDialog(this, FProgramFolder);
  FCore = std::make_unique<TMainWindowCore>(*this, FProgramFolder, std::move(UserFolder));
  FCore->SetLastFolder(FromQString(Settings().value(kLastFolderKey).toString()));
  // Needs both the menu items and the core: setting a kept option on its item sends it on through
  // the toggled handler.
  RestoreKeptState();
  FCore->FormCreate();
  // Started last, since its handler calls the core.
  FTimer3->start();
  Button1->setFocus();
  // Centred on the desktop.
  if (const QScreen* Screen = screen()) {
    // Half the window's size is taken off the screen's centre: an 800 by 600 window on a 1920 by
    // 1040 area goes to 959 - 399 = 560 and 519 - 299 = 220.
    move(Screen->availableGeometry().center() - rect().center());
  }
}

// FCore is the last member declared and so the first destroyed; the controls, as child widgets,
// are still there at that point and go with the base class.
TMainWindow::~TMainWindow() = default;

void TMainWindow::BuildControls() {
  auto* Client = new QWidget(this);
  Client->setMinimumSize(kClientWidth, kClientHeight);
  // The filter sees the client area's resizes, which is how LayOutControls follows the window's
  // size.
  Client->installEventFilter(this);
  setCentralWidget(Client);
  FClient = Client;

  Memo1 = new QPlainTextEdit(Client);
  Memo1->setGeometry(15, 176, 724, 171);
  Memo1->setReadOnly(true);
  // A file dropped on the memo goes to the window, which lists it.
  Memo1->setAcceptDrops(false);
  Memo1->viewport()->setAcceptDrops(false);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  CB = new QComboBox(Client);
  CB->setGeometry(15, 115, 121, 21);
  for (const auto& Mode : inspect::kInspectModeWords) CB->addItem(ToQString(Mode.Text));
  CB->setCurrentIndex(0);
  // "activated" fires for every choice, the item already shown included.
  connect(CB, &QComboBox::activated, this, [this] {
    // Only a user's choice emits "activated", so setCurrentIndex in RestoreKeptState neither
    // writes the setting again nor starts a listing.
    Settings().setValue(kModeKey, CB->currentIndex());
    FCore->CBSelect();
  });
  ViewBox = new QComboBox(Client);
  ViewBox->setGeometry(142, 115, 121, 21);
  for (const auto& View : inspect::kImageViewWords) ViewBox->addItem(ToQString(View.Text));
  ViewBox->hide();
  connect(ViewBox, &QComboBox::activated, this,
          [this](int Index) { FCore->ViewChoiceSelected(Index); });

  Button1 = new QPushButton("Inspect PE File...", Client);
  Button1->setGeometry(15, 16, 154, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { FCore->Button1Click(); });

  Label1 = PlacedLabel(Client, "File Name:", 15, 60, 724);
  // The file's name can be selected and copied: clicked into, the line shows it whole.
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Label1->installEventFilter(this);
  Label2 = PlacedLabel(Client, "File Size:", 15, 85, 724);
  Label4 = PlacedLabel(Client, "Status:", 15, 151, 400);
  // The count line stands beside the status line, where it can be seen.
  Label3 = PlacedLabel(Client, "", 419, 151, 320);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  FindBar = new TFindBar(
      Client, [this](bool Backward) { FindInMemo(Backward); },
      [this] {
        // The memo takes back the room the bar had, then gets the keyboard.
        LayOutControls();
        Memo1->setFocus();
      });

  BuildTable();
  BuildDependencyView();

  setTabOrder(Memo1, CB);
  setTabOrder(CB, ViewBox);
  setTabOrder(ViewBox, Button1);

  // Makes a stopped timer that runs Handler once, from the event loop, about 1 ms after
  // EnableTimer1 or EnableTimer2 starts it. Starting it while it is still pending restarts the
  // wait and does not add a second run.
  auto OneShot = [this](void (TMainWindowCore::*Handler)()) {
    auto* Timer = new QTimer(this);
    Timer->setSingleShot(true);
    Timer->setInterval(1);
    connect(Timer, &QTimer::timeout, this, [this, Handler] { ((*FCore).*Handler)(); });
    return Timer;
  };
  FTimer1 = OneShot(&TMainWindowCore::Timer1Timer);
  FTimer2 = OneShot(&TMainWindowCore::Timer2Timer);
  FTimer3 = new QTimer(this);
  // Unlike the other two this timer repeats, about ten times a second.
  FTimer3->setInterval(100);
  connect(FTimer3, &QTimer::timeout, this, [this] { FCore->Timer3Timer(); });
}

void TMainWindow::BuildMenu() {
  QMenu* File = menuBar()->addMenu("&File");
  connect(File, &QMenu::aboutToShow, this, [this] { FCore->File1Click(); });
  InspectFile = File->addAction("&Inspect PE File...", this, [this] { FCore->Button1Click(); });
  InspectFile->setShortcut(QKeySequence::Open);
  SaveToFile = File->addAction("&Save to File...", this, [this] { FCore->SavetoFile1Click(); });
  SaveToFile->setShortcut(QKeySequence::Save);
  // The menu shows whether there is anything to save; out of it, Ctrl+S always reaches the
  // core, which saves only a list that is there.
  connect(File, &QMenu::aboutToHide, this, [this] {
    // Qt ignores the shortcut of a disabled action, so both are enabled again each time the menu
    // closes.
    SaveToFile->setEnabled(true);
    SaveAs->setEnabled(true);
  });
  SaveAs = File->addAction("Save &As...", this, [this] { FCore->SaveAs1Click(); });
  SaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  CompareWith = File->addAction("Co&mpare with...", this, [this] { FCore->CompareWith1Click(); });
  File->addSeparator();
  Find = File->addAction("&Find...", this, [this] {
    // FindInTable returns true when it has moved the keyboard to the table's filter; the find bar
    // then stays as it is.
    if (FindInTable()) return;
    FindBar->Open();
    // Must follow Open: the layout makes room for the bar only if it is already visible.
    LayOutControls();
  });
  Find->setShortcut(QKeySequence::Find);
  // Runs the same core handler as choosing a mode, but leaves the kept mode setting alone.
  ListAgain = File->addAction("&List Again", this, [this] { FCore->CBSelect(); });
  ListAgain->setShortcut(Qt::Key_F5);
  File->addSeparator();
  File->addAction("Open &Changelog", this, [this] { FCore->OpenChangelog1Click(); });
  File->addAction("Open &EULA", this, [this] { FCore->OpenEULA1Click(); });
  File->addSeparator();
  RecentMenu = File->addMenu("&Recent Files");
  RecentMenu->setEnabled(false);
  File->addSeparator();
  Exit = File->addAction("E&xit", this, [this] {
    KeepWindowSize();  // the core ends the process at once
    FCore->Exit1Click();
  });
  Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  BuildViewMenu(menuBar());

  QMenu* Options = menuBar()->addMenu("&Options");
  ResolveMangled = Options->addAction("&Resolve Mangled API Names");
  ResolveMangled->setCheckable(true);
  // Checked before the signal is connected, as the core does not exist yet. toggled fires only on
  // a change, so at the next start RestoreKeptState reaches the core only for an option kept as
  // off.
  ResolveMangled->setChecked(true);
  connect(ResolveMangled, &QAction::toggled, this, [this](bool Checked) {
    Settings().setValue(kResolveMangledKey, Checked);
    FCore->ResolveMangledNamesToggled(Checked);
  });
  Options->addSeparator();
  IdentifyForwarders = Options->addAction("Identify Function &Forwarders");
  IdentifyForwarders->setCheckable(true);
  IdentifyForwarders->setChecked(true);
  connect(IdentifyForwarders, &QAction::toggled, this, [this](bool Checked) {
    Settings().setValue(kIdentifyForwardersKey, Checked);
    FCore->IdentifyForwardersToggled(Checked);
  });

  QMenu* Help = menuBar()->addMenu("&Help");
  Help->addAction("&Homepage", this, [this] { FCore->Homepage1Click(); });
  Help->addAction("&About", this, [this] { FCore->About1Click(); });
}

// Widths are set before the texts are cut, because ShowFileNameText and ShowStatusText measure
// against the labels' current widths. The find bar is placed before the memo, whose height depends
// on whether the bar is visible.
void TMainWindow::LayOutControls() {
  if (FindBar == nullptr || Label4 == nullptr) return;  // still being built
  const int Width = FClient->width();
  const int Height = FClient->height();
  const int Inner = Width - 2 * kMargin;
  Label1->resize(Inner, Label1->height());
  ShowFileNameText();
  Label2->resize(Inner, Label2->height());
  // The count line keeps to the memo's right edge; the status line has the room left of it.
  Label3->setGeometry(Width - kMargin - kCountLineWidth, 151, kCountLineWidth, 16);
  Label4->resize(Inner - kCountLineWidth - 4, Label4->height());
  int MemoBottom = Height - kMemoBottomMargin;
  if (FindBar->isVisible()) {
    FindBar->setGeometry(kMargin, MemoBottom - kFindBarHeight, Inner, kFindBarHeight);
    // With the bar shown the memo ends 28 pixels higher: 24 for the bar and 4 for the gap.
    MemoBottom -= kFindBarHeight + 4;
  }
  Memo1->setGeometry(kMargin, kMemoTop, Inner, MemoBottom - kMemoTop);
  // The panes follow the memo's geometry even while hidden, so switching between them needs no new
  // layout.
  TablePane->setGeometry(Memo1->geometry());
  if (DependencyPane != nullptr) DependencyPane->setGeometry(Memo1->geometry());
  ShowStatusText();
}

bool TMainWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FClient && Event->type() == QEvent::Resize) LayOutControls();
  if (Watched == Label1 &&
      (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut)) {
    // Qt has already moved the focus when it sends these events, so ShowFileNameText sees the new
    // state: whole text on entry, cut text on leaving.
    ShowFileNameText();
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* Event) {
  // Qt sends no drop event for a drag that was not accepted here, so a drag without a local file
  // is refused from the start.
  if (DraggedFile(Event->mimeData())) Event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* Event) {
  const std::optional<QString> File = DraggedFile(Event->mimeData());
  if (!File) return;
  Event->acceptProposedAction();
  FCore->InspectFile(FromQString(*File));
}

// Searches from the edge of the selection that lies in the search's direction, so the match now
// selected is not found again. With columns 4 to 7 selected, a forward search starts at 7 and a
// backward one at 4.
void TMainWindow::FindInMemo(bool Backward) {
  const TFindRequest Request = FindBar->Request(Backward);
  if (Request.Text.empty()) return;
  // The memo's own lines: a name that holds a line break shows as two of them.
  std::vector<std::u16string> Shown;
  Shown.reserve(static_cast<std::size_t>(Memo1->document()->blockCount()));
  for (QTextBlock Block = Memo1->document()->begin(); Block.isValid(); Block = Block.next()) {
    Shown.push_back(FromQString(Block.text()));
  }
  const QTextCursor Cursor = Memo1->textCursor();
  const QTextBlock From =
      Memo1->document()->findBlock(Backward ? Cursor.selectionStart() : Cursor.selectionEnd());
  const int Position = Backward ? Cursor.selectionStart() : Cursor.selectionEnd();
  // The cursor's position counts from the start of the document; taking off the block's start
  // gives the column. Position 12 in a block starting at 10 is column 2.
  const std::optional<TFoundText> Found =
      FindInLines(Shown, Request,
                  {static_cast<std::size_t>(From.isValid() ? From.blockNumber() : 0),
                   static_cast<std::size_t>(From.isValid() ? Position - From.position() : 0)});
  if (!Found) {
    FindBar->ShowOutcome(TFindBar::TOutcome::foNotFound);
    return;
  }
  const QTextBlock Block =
      Memo1->document()->findBlockByNumber(static_cast<int>(Found->Start.Line));
  QTextCursor Selection(Block);
  Selection.setPosition(Block.position() + static_cast<int>(Found->Start.Column));
  // The match has the length of the text searched for, counted in UTF-16 units as cursor positions
  // are. For a block at 10, column 2 and three letters, positions 12 to 15 are selected.
  Selection.setPosition(Block.position() + static_cast<int>(Found->Start.Column) +
                            static_cast<int>(Request.Text.size()),
                        QTextCursor::KeepAnchor);
  Memo1->setTextCursor(Selection);
  Memo1->centerCursor();  // the match in the middle of the memo, where the eye finds it
  FindBar->ShowOutcome(Found->Wrapped ? TFindBar::TOutcome::foWrapped
                                      : TFindBar::TOutcome::foFound);
}

void TMainWindow::SetFileNameLabel(const std::u16string& Text) {
  // Kept whole because the label may hold a cut text, and each resize or change of focus cuts it
  // afresh from here.
  FFileNameText = Text;
  ShowFileNameText();
}
void TMainWindow::SetFileSizeLabel(const std::u16string& Text) { Label2->setText(ToQString(Text)); }
void TMainWindow::SetStatusLine(const std::u16string& Text) {
  FStatusText = Text;
  ShowStatusText();
}

// A status line too long for its place (a saved list's full name) is cut in the middle; the
// whole text is the label's tool tip.
void TMainWindow::ShowStatusText() {
  const QString Full = ToQString(FStatusText);
  const QString Shown = Label4->fontMetrics().elidedText(Full, Qt::ElideMiddle, Label4->width());
  Label4->setText(Shown);
  Label4->setToolTip(Shown == Full ? QString() : Full);
}

// Returns the text as it was set, not the label's, which may be cut.
std::u16string TMainWindow::StatusLine() const { return FStatusText; }
void TMainWindow::SetCountLine(const std::u16string& Text) { Label3->setText(ToQString(Text)); }

void TMainWindow::ShowViewChoice(bool Shown, int Index) {
  // setCurrentIndex does not emit "activated", so a choice made by the core is not sent back to
  // it.
  ViewBox->setCurrentIndex(Index);
  ViewBox->setVisible(Shown);
}

void TMainWindow::ClearMemo() {
  // Cleared together with the control, so that MemoLineCount is 0 for an empty memo.
  FMemoLines.clear();
  Memo1->clear();
}

// Joins the lines with breaks between them and none at the end, which would show as an extra empty
// line. FMemoLines keeps the caller's division: for "a\nb" and "c" the memo shows three lines,
// while MemoLineCount gives 2.
void TMainWindow::SetMemoLines(std::vector<std::u16string> Lines) {
  std::u16string Text;
  for (std::size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) Text += u'\n';
    Text += Lines[I];
  }
  FMemoLines = std::move(Lines);
  Memo1->setPlainText(ToQString(Text));
}

std::vector<std::u16string> TMainWindow::MemoLines() const { return FMemoLines; }
std::size_t TMainWindow::MemoLineCount() const { return FMemoLines.size(); }
int TMainWindow::ModeIndex() const { return CB->currentIndex(); }
std::u16string TMainWindow::ModeText() const { return FromQString(CB->currentText()); }

std::optional<std::u16string> TMainWindow::AskForFile(const std::u16string& StartFolder,
                                                      const std::u16string& Title) {
  // Recorded before the preset file is looked at, so DialogFolder and DialogTitle are right even
  // when no dialog is shown.
  FDialogFolder = StartFolder;
  FDialogTitle = Title;
  if (FNextFile) {
    std::optional<std::u16string> File = std::move(FNextFile);
    // Moving from an optional leaves it holding a value; without the reset the next call would
    // take the moved-from text instead of asking.
    FNextFile.reset();
    return File;
  }
  return AskToOpen(this, StartFolder, Title);
}

std::optional<TSaveChoice> TMainWindow::AskForSaveFile(const std::u16string& Suggested,
                                                       const std::vector<TSaveType>& Types) {
  FSaveSuggestion = Suggested;
  FSaveTypes = Types;
  if (FNextSaveFile) {
    std::optional<std::u16string> File = std::move(FNextSaveFile);
    FNextSaveFile.reset();
    // An empty preset name stands for a cancelled dialog, and is used up like any other.
    if (File->empty()) return std::nullopt;
    return TSaveChoice{std::move(*File), FNextSaveType};
  }
  return AskToSave(this, Suggested, Types);
}

void TMainWindow::KeepLastFolder(const std::u16string& Folder) {
  Settings().setValue(kLastFolderKey, ToQString(Folder));
}

// Input, timers and queued updates run before this returns, so the core can be entered again while
// it is still inside its own call.
void TMainWindow::ProcessPendingEvents() { QApplication::processEvents(); }
void TMainWindow::EnableTimer1() { FTimer1->start(); }
void TMainWindow::EnableTimer2() { FTimer2->start(); }

// Touches no control, so a worker thread can call it; Apply runs later from the event loop, never
// inside this call. Updates still queued when the window is destroyed are dropped. The lambda is
// mutable so that the captured update can be moved on instead of copied.
void TMainWindow::PostUpdate(TUiUpdate Update) {
  // Queued to this window's thread; Qt delivers queued calls in the order posted.
  QMetaObject::invokeMethod(
      this, [this, Update = std::move(Update)]() mutable { FCore->Apply(std::move(Update)); },
      Qt::QueuedConnection);
}

void TMainWindow::SetSaveEnabled(bool Enabled) {
  SaveToFile->setEnabled(Enabled);
  SaveAs->setEnabled(Enabled);
}
void TMainWindow::SetCompareEnabled(bool Enabled) { CompareWith->setEnabled(Enabled); }
// The qt:: is needed: inside the class the plain name means this method, which would call itself
// without end.
bool TMainWindow::OpenWithShell(const std::u16string& Target) { return qt::OpenWithShell(Target); }
bool TMainWindow::AboutShowing() const { return FAbout->isVisible(); }

void TMainWindow::ShowAboutModal() {
  FAbout->move(geometry().center() - FAbout->rect().center());
  // Blocks until the box is closed, while events go on being handled; during that time
  // AboutShowing returns true.
  FAbout->exec();
}

}  // namespace lintwell::viewer::qt
