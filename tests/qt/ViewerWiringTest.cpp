// The Qt front-end's wiring: a real window, a chosen file listed, the options listing it again,
// Save writing the file and saying where, a file that cannot be listed saying why; the window
// growing, a dropped file, the keyboard's shortcuts and the find bar. Runs on the offscreen
// platform; with LINTWELL_SCREENSHOT_DIR set it also saves pictures of the windows there.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/PathParts.h"
#include "platform/Utf8.h"
#include "tests/support/ExportModel.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"
#include "viewer/MakerLinks.h"
#include "viewer/qt/AboutDialog.h"
#include "viewer/qt/AppFont.h"
#include "viewer/qt/DependencyPane.h"
#include "viewer/qt/FileDialogs.h"
#include "viewer/qt/FindBar.h"
#include "viewer/qt/MainWindow.h"
#include "viewer/qt/QtText.h"
#include "viewer/qt/Settings.h"
#include "viewer/qt/ShellLauncher.h"
#include "viewer/qt/TablePane.h"

namespace {

namespace fs = std::filesystem;
using lintwell::viewer::qt::TMainWindow;

std::u16string FolderText(const fs::path& Folder) {
  return lintwell::platform::Utf8ToUtf16(Folder.string()) + u"/";
}

QString Text(const fs::path& Path) { return QString::fromStdString(Path.string()); }
QString ToQ(const std::u16string& Text) { return lintwell::viewer::qt::ToQString(Text); }
std::u16string FromQ(const QString& Text) { return lintwell::viewer::qt::FromQString(Text); }

std::vector<std::uint8_t> Dll() {
  using namespace lintwell::testing;
  TPeBuilder Builder(TPeKind::Pe32Plus);
  AddExports(
      Builder, Builder.AddSection(".edata"),
      {1, {{0x2000}, {0, "OTHER.Bar"}, {0x2008}}, {{"b", 0}, {"Foo", 1}, {"@Unit@Proc$qqrv", 2}}});
  return Builder.Build();
}

// A module with these exports and imports, by name.
std::vector<std::uint8_t> Module(
    const lintwell::testing::TExportLayout& Exports,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& Imports) {
  using namespace lintwell::testing;
  TPeBuilder Builder(TPeKind::Pe32Plus);
  if (!Exports.Slots.empty()) AddExports(Builder, Builder.AddSection(".edata"), Exports);
  const int Section = Builder.AddSection(".idata");
  std::vector<TImportLibrary> Libraries;
  for (const auto& [Library, Names] : Imports) {
    Libraries.push_back({Library, {}});
    for (const std::string& Name : Names) {
      Libraries.back().Functions.push_back(TImportFunction::ByName(Name));
    }
  }
  if (!Libraries.empty()) AddImports(Builder, Section, Libraries);
  return Builder.Build();
}

class ViewerWiringTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    lintwell::viewer::qt::UseTahoma(*qApp);
    // The folder of the last file inspected is kept in settings of the tests' own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Text(FSettings));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Text(FSettings));
  }
  void cleanupTestCase() { fs::remove_all(FSettings); }
  // Each test starts from nothing kept.
  void init() { lintwell::viewer::qt::Settings().clear(); }

  // An ARM64X file shows the view box beside the mode box, at the native view; choosing EC
  // (x64) lists that view, and the count line says which is shown. Another file hides the box.
  void AnArm64XFileOffersItsViews() {
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    QVERIFY(!Window.ViewBox->isVisible());
    QCOMPARE(Window.ViewBox->geometry(), QRect(142, 115, 121, 21));
    QCOMPARE(Window.ViewBox->count(), 2);
    QCOMPARE(Window.ViewBox->itemText(1), QString("EC (x64)"));
    Window.SetNextFile(lintwell::testing::PathText(lintwell::testing::FixtureDirectory() /
                                                   "arm64x" / "hybrid.dll"));
    QTest::mouseClick(Window.Button1, Qt::LeftButton);
    QTRY_COMPARE(Window.Label3->text(),
                 QString("[2] Exported Functions (ARM64X, native view; EC view: 6 exports)"));
    QVERIFY(Window.ViewBox->isVisible());
    QCOMPARE(Window.ViewBox->currentText(), QString("Native"));
    Window.ViewBox->setCurrentIndex(1);
    emit Window.ViewBox->activated(1);
    QTRY_COMPARE(Window.Label3->text(), QString("[6] Exported Functions (ARM64X, EC view)"));
    QVERIFY(Window.Memo1->toPlainText().contains("EcOnly"));
    QTRY_VERIFY(!Window.Core().ListingPending());
    if (const char* Shots = std::getenv("LINTWELL_SCREENSHOT_DIR")) {
      Window.grab().save(QString(Shots) + "/qt-arm64x-ec.png");
    }
    const lintwell::testing::TTempFile File(Dll(), "sample.dll");
    Window.SetNextFile(File.Name());
    QTest::mouseClick(Window.Button1, Qt::LeftButton);
    QTRY_COMPARE(Window.Label3->text(), QString("[3] Exported Functions"));
    QVERIFY(!Window.ViewBox->isVisible());
    fs::remove_all(Folder);
  }

  void ListsAChosenFileTogglesOptionsAndSaves() {
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    const lintwell::testing::TTempFile File(Dll(), "sample.dll");
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    QCOMPARE(Window.Label4->text(), QString("Status: Ready."));

    Window.SetNextFile(File.Name());
    QTest::mouseClick(Window.Button1, Qt::LeftButton);
    QTRY_COMPARE(Window.Label3->text(), QString("[3] Exported Functions"));
    QTRY_COMPARE(Window.Label4->text(), QString("Status: Done."));
    QCOMPARE(Window.Memo1->toPlainText(), QString("b\nFoo (Forward --> OTHER.Bar)\nUnit.Proc"));
    QVERIFY(Window.Label1->text().endsWith("sample.dll"));
    // The size line tells what the file is, and has room for it.
    QVERIFY2(Window.Label2->text().endsWith(QString::fromUtf16(u" bytes \u00B7 x64 (64-bit) DLL")),
             qPrintable(Window.Label2->text()));
    QVERIFY(Window.Label2->fontMetrics().horizontalAdvance(Window.Label2->text()) <=
            Window.Label2->width());

    // Each option turned lists the file again; the second, turned while the first run goes on,
    // once that run ends.
    Window.ResolveMangled->trigger();
    Window.IdentifyForwarders->trigger();
    QVERIFY(!Window.ResolveMangled->isChecked());
    QTRY_VERIFY(!Window.Core().ListingPending());
    QCOMPARE(Window.Memo1->toPlainText(), QString("@Unit@Proc$qqrv\nb\nFoo"));

    Window.Core().File1Click();
    QVERIFY(Window.SaveToFile->isEnabled());
    Window.SaveToFile->trigger();
    const fs::path Saved = Folder / "Logs" / "SAMPLE.DLL-EXPORTS.LOG";
    std::ifstream In(Saved, std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    QCOMPARE(QString::fromStdString(Bytes), QString("\xEF\xBB\xBF@Unit@Proc$qqrv\r\nb\r\nFoo\r\n"));
    // The whole text, whether or not the label has room for it (its tool tip has it then).
    const QString Said = "Status: Saved " + Text(Saved) + ".";
    QCOMPARE(Window.StatusLine(), lintwell::viewer::qt::FromQString(Said));
    QCOMPARE(Window.Label4->toolTip().isEmpty() ? Window.Label4->text() : Window.Label4->toolTip(),
             Said);

    // A file that is not a PE image says so on the status line, with no count.
    const lintwell::testing::TTempFile Text(std::vector<std::uint8_t>(64, 'x'), "notes.txt");
    Window.SetNextFile(Text.Name());
    QTest::mouseClick(Window.Button1, Qt::LeftButton);
    QTRY_COMPARE(Window.Label4->text(), QString("Status: Not listed: not a PE image."));
    QCOMPARE(Window.Label3->text(), QString());
    QCOMPARE(Window.Label2->text(), QString("File Size: 64 bytes"));
    QVERIFY(Window.Memo1->toPlainText().isEmpty());

    if (const char* Shots = std::getenv("LINTWELL_SCREENSHOT_DIR")) {
      Window.grab().save(QString(Shots) + "/main-window.png");
      Window.About().show();
      QVERIFY(QTest::qWaitForWindowExposed(&Window.About()));
      Window.About().grab().save(QString(Shots) + "/about-window.png");
      Window.About().hide();
    }
    fs::remove_all(Folder);
  }

  void GrowsTakesADroppedFileAndAnswersTheKeyboard() {
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    const lintwell::testing::TTempFile File(Dll(), "sample.dll");
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Window));

    // The designed size is the smallest; growing, the memo takes the room, the controls above
    // it stay where they are and the count line keeps to the memo's right edge.
    const QWidget* Client = Window.centralWidget();
    QCOMPARE(Client->size(), QSize(754, 365));
    QCOMPARE(Window.Memo1->geometry(), QRect(15, 176, 724, 171));
    Window.resize(400, 200);
    QTRY_COMPARE(Client->size(), QSize(754, 365));
    Window.resize(1200, 800);
    QTRY_COMPARE(Client->width(), 1200);
    QCOMPARE(Window.Memo1->geometry(), QRect(15, 176, 1200 - 30, Client->height() - 18 - 176));
    QCOMPARE(Window.Button1->geometry(), QRect(15, 16, 154, 25));
    QCOMPARE(Window.CB->geometry().topLeft(), QPoint(15, 115));
    QCOMPARE(Window.Label4->geometry().topLeft(), QPoint(15, 151));
    QCOMPARE(Window.Label3->geometry().right(), Window.Memo1->geometry().right());
    QVERIFY(Window.Label3->isVisible());

    // A file dropped on the window (the memo included) is listed; the open dialog then starts
    // in its folder, in this run and the next.
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(Text(File.Path()))});
    QDragEnterEvent Enter(QPoint(100, 250), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window, &Enter);
    QVERIFY(Enter.isAccepted());
    QDropEvent Drop(QPointF(100, 250), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window, &Drop);
    QTRY_COMPARE(Window.Label3->text(), QString("[3] Exported Functions"));
    QVERIFY(Window.Label1->text().endsWith("sample.dll"));
    QMimeData Words;
    Words.setText("not a file");
    QDragEnterEvent Refused(QPoint(100, 250), Qt::CopyAction, &Words, Qt::LeftButton,
                            Qt::NoModifier);
    Refused.setAccepted(false);
    QApplication::sendEvent(&Window, &Refused);
    QVERIFY(!Refused.isAccepted());
    QTRY_VERIFY(!Window.Core().ListingPending());

    // The shortcuts, as the menu shows them.
    QCOMPARE(Window.InspectFile->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(Window.SaveToFile->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(Window.Find->shortcut(), QKeySequence(QKeySequence::Find));
    QCOMPARE(Window.ListAgain->shortcut(), QKeySequence(Qt::Key_F5));
    QStringList Menus;
    for (const QAction* Menu : Window.menuBar()->actions()) Menus << Menu->text();
    QCOMPARE(Menus, QStringList({"&File", "&View", "&Options", "&Help"}));

    const std::u16string FileFolder = lintwell::platform::DirectoryPart(File.Name());
    Window.SetNextFile(File.Name());
    QTest::keyClick(&Window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(Window.DialogFolder(), FileFolder);
    QTRY_COMPARE(Window.Label4->text(), QString("Status: Done."));
    QTRY_VERIFY(!Window.Core().ListingPending());
    {
      TMainWindow Next(FolderText(Folder), FolderText(Folder / "user"));
      Next.SetNextFile(u"");  // the dialog is not shown
      Next.Core().Button1Click();
      QCOMPARE(Next.DialogFolder(), FileFolder);
    }

    QTest::keyClick(&Window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(fs::exists(Folder / "Logs" / "SAMPLE.DLL-EXPORTS.LOG"));
    QVERIFY(Window.StatusLine().starts_with(u"Status: Saved "));

    // The mode box's third item lists the load tree; its list is saved like the others.
    QCOMPARE(Window.CB->count(), 3);
    Window.CB->setCurrentIndex(2);
    emit Window.CB->activated(2);
    QTRY_COMPARE(Window.Label3->text(), QString("[0] Missing Imports"));
    QVERIFY(Window.Memo1->toPlainText().startsWith("Unresolved imports: none\n"));
    QTRY_VERIFY(!Window.Core().ListingPending());
    QTest::keyClick(&Window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(fs::exists(Folder / "Logs" / "SAMPLE.DLL-DEPENDENCIES.LOG"));
    Window.CB->setCurrentIndex(0);
    emit Window.CB->activated(0);
    QTRY_COMPARE(Window.Label3->text(), QString("[3] Exported Functions"));
    QTRY_VERIFY(!Window.Core().ListingPending());

    // File > Compare with... asks for the second file and lists what changed: here nothing.
    Window.SetNextFile(File.Name());
    Window.CompareWith->trigger();
    QTRY_COMPARE(Window.Label3->text(), QString("[0] Changes against sample.dll"));
    QCOMPARE(Window.Memo1->toPlainText(), QString());
    QTRY_VERIFY(!Window.Core().ListingPending());

    // F5 lists the file again: as it is now on disk.
    {
      using namespace lintwell::testing;
      TPeBuilder Builder(TPeKind::Pe32Plus);
      AddExports(Builder, Builder.AddSection(".edata"), {1, {{0x2000}}, {{"Renewed", 0}}});
      const std::vector<std::uint8_t> Bytes = Builder.Build();
      std::ofstream(File.Path(), std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(Bytes.data()),
                 static_cast<std::streamsize>(Bytes.size()));
    }
    QTest::keyClick(&Window, Qt::Key_F5);
    QTRY_COMPARE(Window.Memo1->toPlainText(), QString("Renewed"));
    QTRY_VERIFY(!Window.Core().ListingPending());

    // Ctrl+F opens the find bar under the memo; Enter finds the next match, round the end, and
    // says when there is none; Escape closes it.
    Window.SetMemoLines({u"kernel32.dll-->GetProcAddress", u"user32.dll-->MessageBoxW",
                         u"KERNEL32.dll-->LoadLibraryW"});
    QTest::keyClick(&Window, Qt::Key_F, Qt::ControlModifier);
    lintwell::viewer::qt::TFindBar& Bar = *Window.FindBar;
    QVERIFY(Bar.isVisible());
    QVERIFY(Bar.Text->hasFocus());
    QVERIFY(Bar.geometry().top() > Window.Memo1->geometry().bottom());
    QCOMPARE(Bar.geometry().bottom(), Client->height() - 18 - 1);
    QTest::keyClicks(Bar.Text, "kernel32");
    QTest::keyClick(Bar.Text, Qt::Key_Return);
    QCOMPARE(Window.Memo1->textCursor().selectedText(), QString("kernel32"));
    QCOMPARE(Window.Memo1->textCursor().blockNumber(), 0);
    QTest::keyClick(Bar.Text, Qt::Key_Return);
    QCOMPARE(Window.Memo1->textCursor().selectedText(), QString("KERNEL32"));
    QCOMPARE(Window.Memo1->textCursor().blockNumber(), 2);
    QTest::keyClick(Bar.Text, Qt::Key_Return);
    QCOMPARE(Window.Memo1->textCursor().blockNumber(), 0);
    QCOMPARE(Bar.Outcome->text(), QString("Went round the end of the list"));
    QTest::keyClick(Bar.Text, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(Window.Memo1->textCursor().blockNumber(), 2);
    Bar.MatchCase->setChecked(true);
    QTest::keyClick(Bar.Text, Qt::Key_Return);
    QCOMPARE(Window.Memo1->textCursor().blockNumber(), 0);
    Bar.Text->setText("ntdll");
    QTest::keyClick(Bar.Text, Qt::Key_Return);
    QCOMPARE(Bar.Outcome->text(), QString("Not found"));
    QCOMPARE(Window.Memo1->textCursor().blockNumber(), 0);
    // A name that holds a line break shows as two lines: a match is selected where it shows.
    Window.SetMemoLines({u"Line\nBreak", u"user32.dll-->MessageBoxW"});
    Bar.Text->setText("Message");
    QTest::keyClick(Bar.Text, Qt::Key_Return);
    QCOMPARE(Window.Memo1->textCursor().selectedText(), QString("Message"));
    QCOMPARE(Window.Memo1->textCursor().block().text(), QString("user32.dll-->MessageBoxW"));
    QTest::keyClick(Bar.Text, Qt::Key_Escape);
    QVERIFY(!Bar.isVisible());
    QCOMPARE(Window.Memo1->geometry().height(), Client->height() - 18 - 176);
    fs::remove_all(Folder);
  }

  // The caption names the shown file; the file name line is cut in the middle with the whole
  // name as its tool tip, and can be selected; Save As (Ctrl+Shift+S) writes where the dialog
  // says; Recent Files lists the files inspected and, like the window's size, the mode and the
  // options, is kept for the next window; Ctrl+Q is Exit's key; the open dialog offers Windows
  // programs and libraries in either case, and all files.
  void CaptionRecentFilesSaveAsAndWhatIsKept() {
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    const fs::path Deep = Folder / std::string(120, 'd') / "libstdc++-6.dll";
    fs::create_directories(Deep.parent_path());
    lintwell::testing::WriteFile(Deep, Dll());
    const std::u16string Caption = lintwell::viewer::kMainCaption;
    {
      TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
      Window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&Window));
      QCOMPARE(Window.windowTitle(), ToQ(Caption));
      QVERIFY(!Window.RecentMenu->isEnabled());
      Window.Core().InspectFile(lintwell::platform::Utf8ToUtf16(Deep.string()));
      QTRY_COMPARE(Window.Label3->text(), QString("[3] Exported Functions"));
      QCOMPARE(Window.windowTitle(), ToQ(Caption + u" - libstdc++-6.dll"));
      const QString FullName = "File Name: " + Text(Deep);
      QVERIFY(Window.Label1->text().contains(QChar(0x2026)));
      QVERIFY(Window.Label1->text().startsWith("File Name: "));
      QVERIFY(Window.Label1->text().endsWith("libstdc++-6.dll"));
      QCOMPARE(Window.Label1->toolTip(), FullName);
      QVERIFY(Window.Label1->textInteractionFlags() & Qt::TextSelectableByMouse);
      Window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&Window));
      QTest::mouseClick(Window.Label1, Qt::LeftButton);  // clicked into: the whole name
      QTRY_COMPARE(Window.Label1->text(), FullName);
      Window.Button1->setFocus();
      QTRY_VERIFY(Window.Label1->text().contains(QChar(0x2026)));
      Window.resize(2000, 500);
      QTRY_COMPARE(Window.Label1->text(), FullName);

      QCOMPARE(Window.SaveAs->shortcut(), QKeySequence("Ctrl+Shift+S"));
      QCOMPARE(Window.Exit->shortcut(), QKeySequence("Ctrl+Q"));
      QTRY_VERIFY(!Window.Core().ListingPending());
      const fs::path Chosen = Folder / "chosen.txt";
      Window.SetNextSaveFile(lintwell::platform::Utf8ToUtf16(Chosen.string()));
      QTest::keyClick(&Window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(Window.SaveDialogSuggestion(),
               lintwell::platform::Utf8ToUtf16(
                   (Folder / "Logs" / "LIBSTDC++-6.DLL-EXPORTS.LOG").string()));
      QVERIFY(fs::exists(Chosen));
      QCOMPARE(
          Window.Label4->toolTip().isEmpty() ? Window.Label4->text() : Window.Label4->toolTip(),
          "Status: Saved " + Text(Chosen) + ".");

      const lintwell::testing::TTempFile Other(Dll(), "other.dll");
      Window.Core().InspectFile(Other.Name());
      QTRY_VERIFY(!Window.Core().ListingPending());
      QCOMPARE(Window.RecentMenu->actions().size(), 2);
      QVERIFY(Window.RecentMenu->actions()[0]->text().endsWith("other.dll"));
      Window.RecentMenu->actions()[1]->trigger();  // the deep file again
      QTRY_COMPARE(Window.windowTitle(), ToQ(Caption + u" - libstdc++-6.dll"));
      QTRY_VERIFY(!Window.Core().ListingPending());

      Window.CB->setCurrentIndex(1);
      emit Window.CB->activated(1);
      QTRY_VERIFY(!Window.Core().ListingPending());
      Window.ResolveMangled->trigger();
      QTRY_VERIFY(!Window.Core().ListingPending());
      Window.resize(1000, 600);
      QTRY_COMPARE(Window.size(), QSize(1000, 600));
      Window.close();
    }
    {
      TMainWindow Next(FolderText(Folder), FolderText(Folder / "user"));
      // The size kept, fitted to the screen's room (the offscreen screen is 800 wide).
      const QSize Room = Next.screen()->availableGeometry().size();
      QCOMPARE(Next.size(), QSize(1000, 600).boundedTo(Room).expandedTo(Next.minimumSize()));
      QVERIFY(Next.size().width() < 1000 || Room.width() >= 1000);
      QCOMPARE(Next.CB->currentIndex(), 1);
      QVERIFY(!Next.ResolveMangled->isChecked());
      QVERIFY(Next.IdentifyForwarders->isChecked());
      QCOMPARE(Next.RecentMenu->actions().size(), 2);
      QVERIFY(Next.RecentMenu->actions()[0]->text().endsWith("libstdc++-6.dll"));
      QVERIFY(Next.RecentMenu->isEnabled());
    }

    const QStringList Filters = lintwell::viewer::qt::OpenDialogFilters();
    QCOMPARE(Filters.size(), 2);
    QVERIFY(Filters[0].startsWith("Windows programs and libraries (*.exe *.dll *.sys "));
    for (const char* Pattern : {"*.ocx", "*.drv", "*.cpl", "*.scr", "*.efi", "*.mui", "*.ax",
                                "*.acm", "*.EXE", "*.DLL", "*.ACM"}) {
      QVERIFY2(Filters[0].contains(QString(" ") + Pattern), Pattern);
    }
    QCOMPARE(Filters[1], QString("All files (*)"));
    fs::remove_all(Folder);
  }

  // Links open with xdg-open: one that is not there, or that fails (no program for the file),
  // has the status line say so; one that opens leaves it alone.
  void ALinkThatCannotBeOpenedSaysSo() {
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    const fs::path Tools = Folder / "tools";
    fs::create_directories(Tools);
    const QByteArray Path = qgetenv("PATH");
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    lintwell::viewer::qt::TShellLauncher Launcher(
        [&Window](const std::u16string& Target) { Window.Core().ShellOpenFailed(Target); });
    std::ofstream(Folder / "Changelog.txt") << "log";
    const QString Home = ToQ(lintwell::viewer::kHomePage);
    struct TCase {
      const char* Script;  // xdg-open's body; none: not there
      bool Opens;
    };
    const TCase Cases[] = {{nullptr, false}, {"exit 3", false}, {"exit 0", true}};
    for (const TCase& Case : Cases) {
      fs::remove(Tools / "xdg-open");
      if (Case.Script != nullptr) {
        std::ofstream(Tools / "xdg-open") << "#!/bin/sh\n" << Case.Script << "\n";
        fs::permissions(Tools / "xdg-open", fs::perms::owner_all);
      }
      qputenv("PATH", QByteArray::fromStdString(Tools.string()));
      Window.SetStatusLine(u"Status: Ready.");
      Window.Core().Homepage1Click();
      if (Case.Opens) {
        QTest::qWait(300);
        QCOMPARE(Window.Label4->text(), QString("Status: Ready."));
      } else {
        QTRY_COMPARE(Window.StatusLine(), FromQ("Status: Could not open " + Home + "."));
      }
      Window.Core().OpenChangelog1Click();
      if (Case.Opens) {
        // The launch ends before the launcher does: nothing of it outlives the test.
        QTest::qWait(300);
        QCOMPARE(Window.Label4->text(), QString("Status: Ready."));
      } else {
        QTRY_COMPARE(Window.StatusLine(),
                     FromQ("Status: Could not open " + Text(Folder / "Changelog.txt") + "."));
      }
    }
    qputenv("PATH", Path);
    fs::remove_all(Folder);
  }

  // With LINTWELL_SCREENSHOT_DIR set: the window at its designed size and at 1200 x 800 with a
  // long list, and the find bar in use.
  void Pictures() {
    const char* Shots = std::getenv("LINTWELL_SCREENSHOT_DIR");
    const char* Long = std::getenv("LINTWELL_SCREENSHOT_FILE");
    if (Shots == nullptr || Long == nullptr) QSKIP("no pictures asked for");
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.Core().InspectFile(lintwell::platform::Utf8ToUtf16(Long));
    QTRY_VERIFY(!Window.Label3->text().isEmpty());
    QTRY_COMPARE(Window.Label4->text(), QString("Status: Done."));
    Window.grab().save(QString(Shots) + "/qt-designed-size.png");
    Window.resize(1200, 800);
    QTRY_COMPARE(Window.size(), QSize(1200, 800));
    Window.grab().save(QString(Shots) + "/qt-1200x800.png");
    Window.Find->trigger();
    Window.FindBar->Text->setText("Virtual");
    QTest::keyClick(Window.FindBar->Text, Qt::Key_Return);
    QTest::keyClick(Window.FindBar->Text, Qt::Key_Return);
    Window.grab().save(QString(Shots) + "/qt-find-bar.png");
    Window.FindBar->Text->setText("NoSuchName");
    QTest::keyClick(Window.FindBar->Text, Qt::Key_Return);
    Window.grab().save(QString(Shots) + "/qt-find-not-found.png");
    Window.SaveToFile->trigger();
    Window.resize(754, 300);
    QTest::qWait(50);
    Window.grab().save(QString(Shots) + "/qt-saved-designed-size.png");
    fs::remove_all(Folder);
  }

  // Ctrl+T shows the table in the memo's place; a header click sorts (the header shows how),
  // typing in the filter field (Ctrl+F goes there) narrows the rows, Ctrl+C copies the selected
  // ones with a header line. A column hidden from the header's menu and a width dragged are kept
  // for the next run. Rows and lines of the list have the stored name as their tip.
  void TableSortsFiltersCopiesAndKeepsItsColumns() {
    using lintwell::viewer::qt::TTablePane;
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    const lintwell::testing::TTempFile File(Dll(), "sample.dll");
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    Window.Core().InspectFile(File.Name());
    QTRY_COMPARE(Window.Label3->text(), QString("[3] Exported Functions"));
    QTRY_VERIFY(!Window.Core().ListingPending());

    TTablePane& Pane = *Window.TablePane;
    QVERIFY(!Pane.isVisible());
    QVERIFY(Window.ViewTextList->isChecked());
    QTest::keyClick(&Window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(Pane.isVisible());
    QVERIFY(!Window.Memo1->isVisible());
    QVERIFY(Window.ViewTable->isChecked());
    QCOMPARE(Pane.geometry(), Window.Memo1->geometry());
    QCOMPARE(Pane.CountLine->text(), QString("3 of 3"));
    QAbstractItemModel& Model = *Pane.View->model();
    QCOMPARE(Model.rowCount(), 3);

    QHeaderView& Header = *Pane.View->horizontalHeader();
    int Name = -1;
    int Signature = -1;
    for (int Section = 0; Section < Model.columnCount(); ++Section) {
      const QString Title = Model.headerData(Section, Qt::Horizontal).toString();
      if (Title == "Name") Name = Section;
      if (Title == "Signature") Signature = Section;
    }
    QVERIFY(Name >= 0 && Signature >= 0);
    const auto Names = [&] {
      QStringList Shown;
      for (int Row = 0; Row < Model.rowCount(); ++Row) {
        Shown << Model.data(Model.index(Row, Name)).toString();
      }
      return Shown;
    };
    const auto ClickHeader = [&](int Section) {
      QTest::mouseClick(Header.viewport(), Qt::LeftButton, {},
                        QPoint(Header.sectionViewportPosition(Section) + 10, Header.height() / 2));
    };
    ClickHeader(Name);
    QCOMPARE(Names(), QStringList({"b", "Foo", "Unit.Proc"}));
    QCOMPARE(Header.sortIndicatorSection(), Name);
    QCOMPARE(Header.sortIndicatorOrder(), Qt::AscendingOrder);
    ClickHeader(Name);
    QCOMPARE(Names(), QStringList({"Unit.Proc", "Foo", "b"}));
    QCOMPARE(Header.sortIndicatorOrder(), Qt::DescendingOrder);

    // Ctrl+F, with the table shown, goes to its filter field.
    QTest::keyClick(&Window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Pane.Filter->hasFocus());
    QVERIFY(!Window.FindBar->isVisible());
    QTest::keyClicks(Pane.Filter, "PRO");
    QCOMPARE(Names(), QStringList({"Unit.Proc"}));
    QCOMPARE(Pane.CountLine->text(), QString("1 of 3"));
    QCOMPARE(Model.data(Model.index(0, Name), Qt::ToolTipRole).toString().split('\n').front(),
             QString("Stored name: @Unit@Proc$qqrv"));
    Pane.Filter->clear();
    QCOMPARE(Pane.CountLine->text(), QString("3 of 3"));

    Pane.View->setFocus();
    Pane.View->selectRow(0);
    Pane.View->selectionModel()->select(Model.index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(Pane.View, Qt::Key_C, Qt::ControlModifier);
    const QStringList Copied = QApplication::clipboard()->text().split('\n');
    QCOMPARE(Copied.size(), 4);  // the header line, two rows, the end of the last line
    QVERIFY(Copied[0].startsWith("Ordinal\tName\t"));
    QCOMPARE(Copied[1].split('\t')[Name], QString("Unit.Proc"));
    QCOMPARE(Copied[2].split('\t')[Name], QString("b"));
    QCOMPARE(Copied[3], QString());

    // The header's menu hides a column; a width dragged is kept; both hold in the next window.
    QTimer::singleShot(0, [&] {
      if (QWidget* Menu = QApplication::activePopupWidget()) {
        for (QAction* Column : Menu->actions()) {
          if (Column->text() == "Signature") Column->trigger();
        }
        Menu->close();
      }
    });
    Pane.ShowColumnMenu(QPoint(5, 5));
    QVERIFY(Header.isSectionHidden(Signature));
    Header.resizeSection(Name, 333);
    Window.activateWindow();  // back from the menu
    QVERIFY(QTest::qWaitForWindowActive(&Window));
    QTest::keyClick(&Window, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(Window.Memo1->isVisible());
    QVERIFY(!Pane.isVisible());
    // The memo's lines have the tips of their rows, found under the mouse.
    const QRect Third =
        Window.Memo1->cursorRect(QTextCursor(Window.Memo1->document()->findBlockByNumber(2)));
    QHelpEvent Help(QEvent::ToolTip, Third.center(),
                    Window.Memo1->viewport()->mapToGlobal(Third.center()));
    QApplication::sendEvent(Window.Memo1->viewport(), &Help);
    QCOMPARE(Window.Memo1->toPlainText().split('\n')[2], QString("Unit.Proc"));
    QTRY_VERIFY(QToolTip::text().startsWith("Stored name: @Unit@Proc$qqrv"));
    QToolTip::hideText();
    // The View menu's items choose one way each; the one shown again changes nothing.
    for (const auto& [Item, TableShown] : {std::pair{Window.ViewTable, true},
                                           {Window.ViewTable, true},
                                           {Window.ViewTextList, false},
                                           {Window.ViewTextList, false}}) {
      Item->trigger();
      QCOMPARE(Pane.isVisible(), TableShown);
      QCOMPARE(Window.ViewTable->isChecked(), TableShown);
      QCOMPARE(Window.ViewTextList->isChecked(), !TableShown);
    }

    TMainWindow Next(FolderText(Folder), FolderText(Folder / "user"));
    Next.Core().InspectFile(File.Name());
    QTRY_VERIFY(Next.Core().TableOrder().Table() != nullptr);
    QVERIFY(Next.TablePane->View->horizontalHeader()->isSectionHidden(Signature));
    QCOMPARE(Next.TablePane->View->horizontalHeader()->sectionSize(Name), 333);
    QTRY_VERIFY(!Next.Core().ListingPending());
    QSettings("lintwell", "lintwell").remove("Table");  // the next tests' columns as first shown
    fs::remove_all(Folder);
  }

  // The rows' context menu copies what the core says, Ctrl+A selects every row and Ctrl+C
  // copies the columns as shown (one dragged to the front, one hidden); a cell cut by its column
  // has its whole text as its tip; the names' column is as wide as its widest name, the last
  // column reaches the edge; Save As offers the table as CSV and TSV; the table, once chosen,
  // is shown in the next run; every menu's items have keys of their own.
  void RowMenuSelectAllCutCellsAndSaveAsTable() {
    using lintwell::viewer::qt::TTablePane;
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    const lintwell::testing::TTempFile File(Dll(), "sample.dll");
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    Window.resize(1400, 500);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.Core().InspectFile(File.Name());
    QTRY_VERIFY(!Window.Core().ListingPending());
    Window.ViewTable->trigger();
    TTablePane& Pane = *Window.TablePane;
    QAbstractItemModel& Model = *Pane.View->model();
    QHeaderView& Header = *Pane.View->horizontalHeader();
    const auto Section = [&](const QString& Title) {
      for (int At = 0; At < Model.columnCount(); ++At) {
        if (Model.headerData(At, Qt::Horizontal).toString() == Title) return At;
      }
      return -1;
    };
    const int Name = Section("Name");
    const int Stored = Section("Stored Name");
    QVERIFY(Name >= 0 && Stored >= 0);
    QTRY_VERIFY(Pane.View->isVisible());
    // Names as wide as the widest, within bounds; the last column to the view's right edge.
    const int Widest = Pane.View->fontMetrics().horizontalAdvance("Unit.Proc") + 12;
    QCOMPARE(Header.sectionSize(Name), std::max(Widest, 80));
    const int Last = Header.logicalIndex(Header.count() - 1);
    QCOMPARE(Header.sectionViewportPosition(Last) + Header.sectionSize(Last),
             Pane.View->viewport()->width());

    // The menu on the third row (Unit.Proc, in table order): Copy Stored Name.
    const QRect Third = Pane.View->visualRect(Model.index(2, Name));
    QTimer::singleShot(0, [&] {
      if (QWidget* Menu = QApplication::activePopupWidget()) {
        QStringList Items;
        for (QAction* Item : Menu->actions()) {
          if (!Item->isSeparator()) Items << Item->text();
        }
        QCOMPARE(Items, QStringList({"Copy &Name", "Copy &Stored Name", "Copy Si&gnature",
                                     "&Copy Row", "Select &All"}));
        for (QAction* Item : Menu->actions()) {
          if (Item->text() == "Copy &Stored Name") Item->trigger();
        }
        Menu->close();
      }
    });
    Pane.ShowRowMenu(Third.center());
    QCOMPARE(QApplication::clipboard()->text(), QString("@Unit@Proc$qqrv"));
    QCOMPARE(Pane.SelectedRows(), std::vector<std::size_t>{2});

    // Ctrl+A, then Ctrl+C with Stored Name dragged to the front and Signature hidden.
    Pane.View->setFocus();
    QTest::keyClick(Pane.View, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Pane.SelectedRows(), (std::vector<std::size_t>{0, 1, 2}));
    Header.moveSection(Header.visualIndex(Stored), 0);
    Header.setSectionHidden(Section("Signature"), true);
    QTest::keyClick(Pane.View, Qt::Key_C, Qt::ControlModifier);
    const QStringList Lines = QApplication::clipboard()->text().split('\n');
    QVERIFY(Lines[0].startsWith("Stored Name\tOrdinal\tName\tRVA\t"));
    QVERIFY(!Lines[0].contains("Signature"));
    QVERIFY(Lines[3].startsWith("@Unit@Proc$qqrv\t3\tUnit.Proc\t"));
    Header.setSectionHidden(Section("Signature"), false);
    Header.moveSection(0, Header.visualIndex(Stored) + 0);

    // A cut cell's tip is its whole text, then the row's; a whole one has the row's alone.
    const auto TipAt = [&](int Row, int Column) {
      QToolTip::hideText();
      const QPoint At = Pane.View->visualRect(Model.index(Row, Column)).center();
      QHelpEvent Help(QEvent::ToolTip, At, Pane.View->viewport()->mapToGlobal(At));
      QApplication::sendEvent(Pane.View->viewport(), &Help);
      return QToolTip::text();
    };
    QTRY_COMPARE(TipAt(2, Name), QString("Stored name: @Unit@Proc$qqrv"));
    Header.resizeSection(Name, 20);
    QTRY_VERIFY(TipAt(2, Name).startsWith("Unit.Proc\nStored name: @Unit@Proc$qqrv"));
    QToolTip::hideText();

    // Save As: the text list, or the table as CSV or TSV.
    const fs::path Csv = Folder / "table.csv";
    Window.SetNextSaveFile(FromQ(Text(Csv)), 1);
    Window.SaveAs->trigger();
    QCOMPARE(Window.SaveDialogTypes().size(), std::size_t{3});
    std::ifstream In(Csv, std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    QVERIFY(QString::fromStdString(Bytes).startsWith("Ordinal,Name,Signature,RVA,"));
    QVERIFY(Bytes.ends_with("\r\n"));

    // The table is shown in the next run.
    TMainWindow Next(FolderText(Folder), FolderText(Folder / "user"));
    QVERIFY(Next.ViewTable->isChecked());
    QVERIFY(Next.Core().TableShown());
    Next.ViewTextList->trigger();
    QVERIFY(!lintwell::viewer::qt::Settings().value(lintwell::viewer::qt::kTableShownKey).toBool());

    // Every menu, the context menus' items among them, gives each item a key of its own.
    std::vector<QMenu*> Menus;
    for (QAction* Top : Window.menuBar()->actions()) {
      if (Top->menu() != nullptr) Menus.push_back(Top->menu());
    }
    for (std::size_t At = 0; At < Menus.size(); ++At) {
      for (QAction* Item : Menus[At]->actions()) {
        if (Item->menu() != nullptr) Menus.push_back(Item->menu());
      }
    }
    const auto Keys = [](const QStringList& Texts) {
      QStringList Found;
      for (const QString& Item : Texts) {
        const int Amp = Item.indexOf(QRegularExpression("&[^&]"));
        if (Amp >= 0) Found << Item.mid(Amp + 1, 1).toLower();
      }
      return Found;
    };
    QStringList Bar;
    for (QAction* Top : Window.menuBar()->actions()) Bar << Top->text();
    std::vector<QStringList> All{Bar};
    for (QMenu* Menu : Menus) {
      QStringList Texts;
      for (QAction* Item : Menu->actions()) {
        if (!Item->isSeparator() && Menu != Window.RecentMenu) Texts << Item->text();
      }
      All.push_back(Texts);
    }
    QStringList Rows;
    for (const auto& Item : Window.Core().RowMenu(lintwell::viewer::TTableId::tiMain, {}))
      Rows << ToQ(std::u16string(Item.Text)).section('\t', 0, 0);
    All.push_back(Rows);
    QStringList Nodes;
    for (const auto& Item : Window.Core().DependencyNodeMenu(0))
      Nodes << ToQ(std::u16string(Item.Text));
    All.push_back(Nodes);
    for (const QStringList& Texts : All) {
      const QStringList Found = Keys(Texts);
      const QByteArray Menu = Texts.join(", ").toUtf8();
      QVERIFY2(Found.size() == Texts.size(), Menu.constData());  // every item has a key
      QVERIFY2(QSet<QString>(Found.begin(), Found.end()).size() == Found.size(), Menu.constData());
    }
    QTRY_VERIFY(!Window.Core().ListingPending());
    QSettings("lintwell", "lintwell").remove("Table");
    fs::remove_all(Folder);
  }

  // With LINTWELL_SCREENSHOT_DIR set, on a screen of a window system (xcb): the whole screen
  // with the tip of a cut name, and with the rows' context menu open.
  void RowMenuAndCellTipPictures() {
    const char* Shots = std::getenv("LINTWELL_SCREENSHOT_DIR");
    if (Shots == nullptr || QGuiApplication::platformName() != "xcb") {
      QSKIP("no pictures asked for, or no screen to take them from");
    }
    const lintwell::testing::TTempFile File(Dll(), "sample.dll");
    TMainWindow Window(u"/nonexistent/", u"");
    Window.resize(1100, 560);
    Window.move(40, 40);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.Core().InspectFile(File.Name());
    QTRY_VERIFY(!Window.Core().ListingPending());
    Window.ViewTable->trigger();
    QTableView& View = *Window.TablePane->View;
    QAbstractItemModel& Model = *View.model();
    int Name = 0;
    for (int At = 0; At < Model.columnCount(); ++At) {
      if (Model.headerData(At, Qt::Horizontal).toString() == "Name") Name = At;
    }
    View.horizontalHeader()->resizeSection(Name, 40);
    QTest::qWait(100);
    const QPoint At = View.visualRect(Model.index(2, Name)).center();
    QTest::mouseMove(View.viewport(), At);
    QHelpEvent Help(QEvent::ToolTip, At, View.viewport()->mapToGlobal(At));
    QApplication::sendEvent(View.viewport(), &Help);
    QTest::qWait(700);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString(Shots) + "/qt-cell-tip.png");
    QToolTip::hideText();
    View.horizontalHeader()->resizeSection(Name, 120);
    Window.Core().TableHeaderClicked(0);  // sorted by ordinal, smallest first: the arrow up
    QTimer::singleShot(600, [&] {
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString(Shots) + "/qt-row-menu.png");
      if (QWidget* Menu = QApplication::activePopupWidget()) Menu->close();
    });
    View.selectRow(1);
    Window.TablePane->ShowRowMenu(View.visualRect(Model.index(1, Name)).center());
  }

  // The table names an export without a name by its ordinal; View > Show Empty Slots shows the
  // slots that hold no address, their Kind "empty".
  void TableShowsEmptySlotsWhenAskedFor() {
    using namespace lintwell::testing;
    TPeBuilder Builder(TPeKind::Pe32Plus);
    AddExports(Builder, Builder.AddSection(".edata"),
               {1, {{0x2000}, {0}, {0x2010}}, {{"Named", 0}}});
    const fs::path Folder = MakeTempDirectory();
    const TTempFile File(Builder.Build(), "gaps.dll");
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.Core().InspectFile(File.Name());
    QTRY_VERIFY(!Window.Core().ListingPending());
    Window.ViewTable->trigger();
    const QAbstractItemModel& Model = *Window.TablePane->View->model();
    const auto Column = [&](const QString& Title) {
      QStringList Cells;
      for (int Section = 0; Section < Model.columnCount(); ++Section) {
        if (Model.headerData(Section, Qt::Horizontal).toString() != Title) continue;
        for (int Row = 0; Row < Model.rowCount(); ++Row) {
          Cells << Model.data(Model.index(Row, Section)).toString();
        }
      }
      return Cells;
    };
    QVERIFY(!Window.ShowEmptySlots->isChecked());
    QCOMPARE(Column("Name"), QStringList({"Ordinal 3", "Named"}));
    QCOMPARE(Window.TablePane->CountLine->text(), QString("2 of 3, 1 empty slot hidden"));
    Window.ShowEmptySlots->trigger();
    QVERIFY(Window.ShowEmptySlots->isChecked());
    QCOMPARE(Column("Kind"), QStringList({"empty", "function", "function"}));
    QCOMPARE(Window.TablePane->CountLine->text(), QString("3 of 3"));
    // The text list is the listing's.
    QCOMPARE(Window.Memo1->toPlainText(), QString("\n\nNamed"));
    fs::remove_all(Folder);
  }

  // Compare with... asks for the file under a title of its own and, the table shown, shows the
  // changes as a table; the status line sums them up.
  void ComparisonShowsAsATable() {
    using namespace lintwell::testing;
    const fs::path Folder = MakeTempDirectory();
    const TTempFile Old(
        BuildExportImage(TPeKind::Pe32Plus, {{"Alpha", 1, "", false}, {"Beta", 2, "", false}}),
        "old.dll");
    const TTempFile New(
        BuildExportImage(TPeKind::Pe32Plus, {{"Alpha", 3, "", false}, {"Gamma", 4, "", false}}),
        "new.dll");
    TMainWindow Window(FolderText(Folder), FolderText(Folder / "user"));
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.Core().InspectFile(Old.Name());
    QTRY_VERIFY(!Window.Core().ListingPending());
    Window.ViewTable->trigger();
    Window.SetNextFile(New.Name());
    Window.CompareWith->trigger();
    QCOMPARE(Window.DialogTitle(), std::u16string(u"Select the PE File to Compare With"));
    const QString Summary =
        "Status: 3 changes: 2 breaking, 1 compatible; by kind: 1 removed, 1 added, 1 ordinal "
        "moved.";
    // The whole text, whether or not the label has room for it (its tool tip has it then).
    QTRY_COMPARE(
        Window.Label4->toolTip().isEmpty() ? Window.Label4->text() : Window.Label4->toolTip(),
        Summary);
    QVERIFY(Window.TablePane->isVisible());
    const QAbstractItemModel& Model = *Window.TablePane->View->model();
    QCOMPARE(Model.rowCount(), 3);
    QCOMPARE(Model.headerData(0, Qt::Horizontal).toString(), QString("Change"));
    QCOMPARE(Model.data(Model.index(1, 0)).toString(), QString("removed"));
    QCOMPARE(Window.TablePane->CountLine->text(), QString("3 of 3"));
    // Ctrl+T shows the changes as lines, as they are saved.
    Window.ViewTextList->trigger();
    QCOMPARE(Window.Memo1->toPlainText().split('\n').size(), 3);
    fs::remove_all(Folder);
  }

  // With LINTWELL_SCREENSHOT_DIR, LINTWELL_FACTS_FILE and LINTWELL_FACTS_OTHER set: the facts
  // line and the table of FILE with its empty slots shown, then its comparison with OTHER.
  void FactsPictures() {
    const char* Shots = std::getenv("LINTWELL_SCREENSHOT_DIR");
    const char* File = std::getenv("LINTWELL_FACTS_FILE");
    const char* Other = std::getenv("LINTWELL_FACTS_OTHER");
    if (Shots == nullptr || File == nullptr || Other == nullptr) QSKIP("no pictures asked for");
    TMainWindow Window(u"/nonexistent/", u"");
    Window.resize(1000, 560);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.Core().InspectFile(lintwell::platform::Utf8ToUtf16(File));
    QTRY_VERIFY(!Window.Core().ListingPending());
    Window.ViewTable->trigger();
    Window.ShowEmptySlots->trigger();
    QTest::qWait(50);
    Window.grab().save(QString(Shots) + "/facts-qt-table.png");
    Window.SetNextFile(lintwell::platform::Utf8ToUtf16(Other));
    Window.CompareWith->trigger();
    QTRY_VERIFY(!Window.Core().ListingPending());
    QTest::qWait(50);
    Window.grab().save(QString(Shots) + "/facts-qt-compare.png");
  }

  // With LINTWELL_SCREENSHOT_DIR set: the table of the long list at 1200 x 800, sorted by RVA,
  // a filter typed.
  void TablePicture() {
    const char* Shots = std::getenv("LINTWELL_SCREENSHOT_DIR");
    const char* Long = std::getenv("LINTWELL_SCREENSHOT_FILE");
    if (Shots == nullptr || Long == nullptr) QSKIP("no pictures asked for");
    TMainWindow Window(u"/nonexistent/", u"");
    Window.resize(1200, 800);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.Core().InspectFile(lintwell::platform::Utf8ToUtf16(Long));
    QTRY_COMPARE(Window.Label4->text(), QString("Status: Done."));
    Window.ViewTable->trigger();
    const QAbstractItemModel& Model = *Window.TablePane->View->model();
    for (int Section = 0; Section < Model.columnCount(); ++Section) {
      if (Model.headerData(Section, Qt::Horizontal).toString() == "RVA") {
        QTest::mouseClick(
            Window.TablePane->View->horizontalHeader()->viewport(), Qt::LeftButton, {},
            QPoint(
                Window.TablePane->View->horizontalHeader()->sectionViewportPosition(Section) + 10,
                5));
      }
    }
    QTest::keyClicks(Window.TablePane->Filter, "locale");
    Window.TablePane->View->selectRow(2);
    QTest::qWait(50);
    Window.grab().save(QString(Shots) + "/qt-table.png");
  }

  // A table of a hundred thousand rows is shown and sorted at once: it is never copied into
  // the view's cells.
  void TableTakesAHundredThousandRows() {
    const char* Bench = std::getenv("LINTWELL_BENCH_DLL");
    if (Bench == nullptr) QSKIP("no bench DLL named (LINTWELL_BENCH_DLL)");
    TMainWindow Window(u"/nonexistent/", u"");
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.Core().ViewTableToggled();
    QElapsedTimer Clock;
    Clock.start();
    Window.Core().InspectFile(lintwell::platform::Utf8ToUtf16(Bench));
    QTRY_VERIFY_WITH_TIMEOUT(!Window.Core().ListingPending(), 60000);
    QTest::qWait(1);
    const qint64 Listed = Clock.restart();
    const QAbstractItemModel& Model = *Window.TablePane->View->model();
    const int Rows = Model.rowCount();
    qint64 Slowest = 0;
    for (int Section = 0; Section < Model.columnCount(); ++Section) {
      for (int Way = 0; Way < 2; ++Way) {
        Clock.restart();
        Window.Core().TableHeaderClicked(static_cast<std::size_t>(Section));
        Window.TablePane->View->repaint();
        Slowest = std::max(Slowest, Clock.elapsed());
      }
    }
    Clock.restart();
    Window.TablePane->Filter->setText("a");
    Window.TablePane->View->repaint();
    const qint64 Filtered = Clock.elapsed();
    qInfo(
        "%d rows: listed and shown in %lld ms; the slowest sort of %d columns, either way, "
        "shown in %lld ms; filtered to %d rows in %lld ms",
        Rows, Listed, Model.columnCount(), Slowest, Model.rowCount(), Filtered);
    QCOMPARE(Rows, 100000);
  }

  // The dependency view on planted files: prog.exe imports lwfront.dll's F and Renamed (which
  // it exports as Renamex), and lwfront.dll imports lwgone.dll, found nowhere. The missing DLL
  // one level down is marked with its path to the root, the renamed function is red on its
  // edge, a double-click opens a module in the Exports mode and Back returns to the tree.
  void DependencyViewMarksWhatIsMissingAndOpensModules() {
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    lintwell::testing::WriteFile(Folder / "lwfront.dll",
                                 Module({1, {{0x7000000}, {0x7000004}}, {{"F", 0}, {"Renamex", 1}}},
                                        {{"lwgone.dll", {"X"}}}));
    lintwell::testing::WriteFile(Folder / "prog.exe",
                                 Module({}, {{"lwfront.dll", {"F", "Renamed"}}}));
    TMainWindow Window(FolderText(Folder), u"");
    Window.resize(1100, 700);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Window.CB->setCurrentIndex(2);
    emit Window.CB->activated(2);
    Window.Core().InspectFile(lintwell::platform::Utf8ToUtf16((Folder / "prog.exe").string()));
    QTRY_VERIFY(Window.Label4->text().startsWith(
        QString("Status: Will not load: 2 imports do not resolve. Checked against ")));
    lintwell::viewer::qt::TDependencyPane& Pane = *Window.DependencyPane;
    QVERIFY(Pane.isVisible());
    QVERIFY(!Window.Memo1->isVisible());
    QVERIFY(Window.ViewTable->isChecked());

    // The tree: every module on the path to the missing DLL red, with a mark beside it.
    const QAbstractItemModel& Tree = *Pane.Tree->model();
    const QModelIndex Root = Tree.index(0, 0);
    const QModelIndex Front = Tree.index(0, 0, Root);
    const QModelIndex Gone = Tree.index(0, 0, Front);
    QCOMPARE(Tree.data(Front).toString(), QString("lwfront.dll"));
    QCOMPARE(Tree.data(Gone).toString(), QString("lwgone.dll"));
    QCOMPARE(Tree.data(Gone.siblingAtColumn(1)).toString(), QString("not found"));
    for (const QModelIndex& Index : {Root, Front, Gone}) {
      QVERIFY(Tree.data(Index, Qt::DecorationRole).isValid());
      QCOMPARE(Tree.data(Index, Qt::ForegroundRole).value<QBrush>().color(), QColor(0xC0, 0, 0));
    }
    QVERIFY(Pane.Tree->isExpanded(Front));
    // The first module with a fault is selected: the renamed function red, with a mark and why.
    QCOMPARE(Pane.Tree->currentIndex(), Front);
    const QAbstractItemModel& Imports = *Pane.Imports->View->model();
    QCOMPARE(Imports.rowCount(), 2);
    QCOMPARE(Imports.data(Imports.index(1, 0)).toString(), QString("Renamed"));
    QVERIFY(Imports.data(Imports.index(1, 0), Qt::DecorationRole).isValid());
    QVERIFY(Imports.data(Imports.index(1, 0), Qt::ForegroundRole).isValid());
    QVERIFY(!Imports.data(Imports.index(0, 0), Qt::ForegroundRole).isValid());
    QCOMPARE(Imports.data(Imports.index(1, 5)).toString(), QString("export not found"));
    QCOMPARE(Pane.Exports->View->model()->rowCount(), 2);
    // Selecting the missing DLL shows what its importer needs from it.
    Pane.Tree->setCurrentIndex(Gone);
    QCOMPARE(Imports.rowCount(), 1);
    // The reason, and the system that lacks the DLL.
    QVERIFY(Imports.data(Imports.index(0, 5)).toString().startsWith("library not found ("));
    QCOMPARE(Pane.ExportsHeading->text(), QString("lwgone.dll was not found"));

    // Ctrl+T: the text list, as it was; and back to the tree.
    Window.ToggleTable->trigger();
    QVERIFY(Window.Memo1->isVisible());
    QVERIFY(!Pane.isVisible());
    QVERIFY(Window.Memo1->toPlainText().startsWith("Unresolved imports (2):"));
    Window.ToggleTable->trigger();
    QVERIFY(Pane.isVisible());

    // A double-click opens the module in the Exports mode; Back returns to the tree.
    QVERIFY(!Window.Back->isEnabled());
    QTest::qWait(20);  // the tree is laid out again, shown again
    const QRect At = Pane.Tree->visualRect(Front);
    QVERIFY(!At.isEmpty());
    // As a window system gives it: a click, then the second press as a double-click.
    QTest::mouseClick(Pane.Tree->viewport(), Qt::LeftButton, {}, At.center());
    QTest::mouseDClick(Pane.Tree->viewport(), Qt::LeftButton, {}, At.center());
    QTRY_COMPARE(Window.Label4->text(), QString("Status: Done."));
    QCOMPARE(Window.CB->currentIndex(), 0);
    QCOMPARE(Window.Memo1->toPlainText(), QString("F\nRenamex"));
    QVERIFY(Window.Memo1->isVisible());
    QVERIFY(Window.Back->isEnabled());
    if (const char* Shots = std::getenv("LINTWELL_SCREENSHOT_DIR")) {
      Window.grab().save(QString(Shots) + "/qt-deps-opened.png");
    }
    Window.Back->trigger();
    QTRY_VERIFY(Window.Label4->text().startsWith(
        QString("Status: Will not load: 2 imports do not resolve. Checked against ")));
    QCOMPARE(Window.CB->currentIndex(), 2);
    QVERIFY(Pane.isVisible());
    QCOMPARE(Pane.Tree->currentIndex().data().toString(), QString("lwfront.dll"));
    QVERIFY(!Window.Back->isEnabled());
    // Enter opens the selected module too.
    QTest::keyClick(Pane.Tree, Qt::Key_Return);
    QTRY_COMPARE(Window.Memo1->toPlainText(), QString("F\nRenamex"));
    QTRY_VERIFY(!Window.Core().ListingPending());
    // Ctrl+3 and Ctrl+2 choose the modes as the mode box does, and keep the choice.
    QTest::keyClick(&Window, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(Window.CB->currentIndex(), 2);
    // lwfront.dll itself: its own import of lwgone.dll does not resolve.
    QTRY_VERIFY(Window.Label4->text().startsWith(
        QString("Status: Will not load: 1 import does not resolve. Checked against ")));
    QVERIFY(Pane.isVisible());
    QTest::keyClick(&Window, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(Window.CB->currentIndex(), 1);
    QCOMPARE(lintwell::viewer::qt::Settings().value(lintwell::viewer::qt::kModeKey).toInt(), 1);
    QTRY_VERIFY(!Window.Core().ListingPending());
    fs::remove_all(Folder);
  }

  void MemoTakesAHundredThousandLines() {
    TMainWindow Window(u"/nonexistent/", u"");
    std::vector<std::u16string> Lines(100000, u"kernel32.dll-->GetProcAddress");
    Window.SetMemoLines(Lines);
    QCOMPARE(Window.MemoLineCount(), std::size_t{100000});
    QCOMPARE(Window.Memo1->document()->blockCount(), 100000);
  }

 private:
  fs::path FSettings = lintwell::testing::MakeTempDirectory();
};

}  // namespace

QTEST_MAIN(ViewerWiringTest)
#include "ViewerWiringTest.moc"
