#include "viewer/qt/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "viewer/MakerLinks.h"
#include "viewer/qt/AboutDialog.h"
#include "viewer/qt/Pictures.h"
#include "viewer/qt/QtText.h"
#include "viewer/qt/ShellOpen.h"

namespace lintwell::viewer::qt {

namespace {

constexpr int kClientWidth = 754;
constexpr int kClientHeight = 365;

QLabel* PlacedLabel(QWidget* Parent, const QString& Caption, int Left, int Top, int Width) {
  auto* Label = new QLabel(Caption, Parent);
  Label->setGeometry(Left, Top, Width, 16);
  return Label;
}

}  // namespace

TMainWindow::TMainWindow(std::u16string ProgramFolder) : FProgramFolder(std::move(ProgramFolder)) {
  setWindowTitle(ToQString(kMainCaption));
  setWindowIcon(QIcon(DrawApplicationIcon()));
  BuildControls();
  BuildMenu();
  // A fixed border: the client area of the design plus the menu bar.
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  FAbout = new TAboutDialog(this, FProgramFolder);
  FCore = std::make_unique<TMainWindowCore>(*this, FProgramFolder);
  FCore->FormCreate();
  FTimer3->start();
  Button1->setFocus();
  // Centred on the desktop.
  if (const QScreen* Screen = screen()) {
    move(Screen->availableGeometry().center() - rect().center());
  }
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::BuildControls() {
  auto* Client = new QWidget(this);
  Client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(Client);

  Memo1 = new QPlainTextEdit(Client);
  Memo1->setGeometry(15, 176, 724, 171);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  CB = new QComboBox(Client);
  CB->setGeometry(15, 115, 121, 21);
  CB->addItems({"Exports", "Imports"});
  CB->setCurrentIndex(0);
  // "activated" fires for every choice, the item already shown included.
  connect(CB, &QComboBox::activated, this, [this] { FCore->CBSelect(); });

  Button1 = new QPushButton("Inspect PE File...", Client);
  Button1->setGeometry(15, 16, 154, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { FCore->Button1Click(); });

  Label1 = PlacedLabel(Client, "File Name:", 15, 60, 724);
  Label2 = PlacedLabel(Client, "File Size:", 15, 85, 724);
  Label4 = PlacedLabel(Client, "Status:", 15, 151, 400);
  // The count line stands beside the status line, where it can be seen.
  Label3 = PlacedLabel(Client, "", 419, 151, 320);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  setTabOrder(Memo1, CB);
  setTabOrder(CB, Button1);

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
  FTimer3->setInterval(100);
  connect(FTimer3, &QTimer::timeout, this, [this] { FCore->Timer3Timer(); });
}

void TMainWindow::BuildMenu() {
  QMenu* File = menuBar()->addMenu("File");
  connect(File, &QMenu::aboutToShow, this, [this] { FCore->File1Click(); });
  SaveToFile = File->addAction("Save to File...", this, [this] { FCore->SavetoFile1Click(); });
  File->addSeparator();
  File->addAction("Open Changelog", this, [this] { FCore->OpenChangelog1Click(); });
  File->addAction("Open EULA", this, [this] { FCore->OpenEULA1Click(); });
  File->addSeparator();
  File->addAction("Exit", this, [this] { FCore->Exit1Click(); });

  QMenu* Options = menuBar()->addMenu("Options");
  ResolveMangled = Options->addAction("Resolve Mangled API Names");
  ResolveMangled->setCheckable(true);
  ResolveMangled->setChecked(true);
  connect(ResolveMangled, &QAction::toggled, this,
          [this](bool Checked) { FCore->ResolveMangledNamesToggled(Checked); });
  Options->addSeparator();
  IdentifyForwarders = Options->addAction("Identify Function Forwarders");
  IdentifyForwarders->setCheckable(true);
  IdentifyForwarders->setChecked(true);
  connect(IdentifyForwarders, &QAction::toggled, this,
          [this](bool Checked) { FCore->IdentifyForwardersToggled(Checked); });

  QMenu* Help = menuBar()->addMenu("Help");
  Help->addAction("Homepage", this, [this] { FCore->Homepage1Click(); });
  Help->addAction("About", this, [this] { FCore->About1Click(); });
}

void TMainWindow::SetFileNameLabel(const std::u16string& Text) { Label1->setText(ToQString(Text)); }
void TMainWindow::SetFileSizeLabel(const std::u16string& Text) { Label2->setText(ToQString(Text)); }
void TMainWindow::SetStatusLine(const std::u16string& Text) { Label4->setText(ToQString(Text)); }
std::u16string TMainWindow::StatusLine() const { return FromQString(Label4->text()); }
void TMainWindow::SetCountLine(const std::u16string& Text) { Label3->setText(ToQString(Text)); }

void TMainWindow::ClearMemo() {
  FMemoLines.clear();
  Memo1->clear();
}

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

std::optional<std::u16string> TMainWindow::AskForFile() {
  if (FNextFile) {
    std::optional<std::u16string> File = std::move(FNextFile);
    FNextFile.reset();
    return File;
  }
  QFileDialog Dialog(this, "Select a PE File");
  Dialog.setNameFilter("Executable Files (*)");
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setOption(QFileDialog::ReadOnly, false);
  Dialog.setSizeGripEnabled(true);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(Dialog.selectedFiles().front());
}

void TMainWindow::ProcessPendingEvents() { QApplication::processEvents(); }
void TMainWindow::EnableTimer1() { FTimer1->start(); }
void TMainWindow::EnableTimer2() { FTimer2->start(); }

void TMainWindow::PostUpdate(TUiUpdate Update) {
  // Queued to this window's thread; Qt delivers queued calls in the order posted.
  QMetaObject::invokeMethod(
      this, [this, Update = std::move(Update)]() mutable { FCore->Apply(std::move(Update)); },
      Qt::QueuedConnection);
}

void TMainWindow::SetSaveEnabled(bool Enabled) { SaveToFile->setEnabled(Enabled); }
void TMainWindow::OpenWithShell(const std::u16string& Target) { qt::OpenWithShell(Target); }
bool TMainWindow::AboutShowing() const { return FAbout->isVisible(); }

void TMainWindow::ShowAboutModal() {
  FAbout->move(geometry().center() - FAbout->rect().center());
  FAbout->exec();
}

}  // namespace lintwell::viewer::qt
