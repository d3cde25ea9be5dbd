// The Qt front-end's wiring: a real window, a chosen file listed, the options toggling, Save
// writing the file, a file that cannot be listed saying why. Runs on the offscreen platform; with
// LINTWELL_SCREENSHOT_DIR set it also saves pictures of both windows there.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Utf8.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "viewer/qt/AboutDialog.h"
#include "viewer/qt/AppFont.h"
#include "viewer/qt/MainWindow.h"

namespace {

namespace fs = std::filesystem;
using lintwell::viewer::qt::TMainWindow;

std::vector<std::uint8_t> Dll() {
  using namespace lintwell::testing;
  TPeBuilder Builder(TPeKind::Pe32Plus);
  AddExports(
      Builder, Builder.AddSection(".edata"),
      {1, {{0x2000}, {0, "OTHER.Bar"}, {0x2008}}, {{"b", 0}, {"Foo", 1}, {"@Unit@Proc$qqrv", 2}}});
  return Builder.Build();
}

class ViewerWiringTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { lintwell::viewer::qt::UseTahoma(*qApp); }

  void ListsAChosenFileTogglesOptionsAndSaves() {
    const fs::path Folder = lintwell::testing::MakeTempDirectory();
    const lintwell::testing::TTempFile File(Dll(), "sample.dll");
    TMainWindow Window(lintwell::platform::Utf8ToUtf16(Folder.string()) + u"/");
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    QCOMPARE(Window.Label4->text(), QString("Status: Ready."));

    Window.SetNextFile(File.Name());
    QTest::mouseClick(Window.Button1, Qt::LeftButton);
    QTRY_COMPARE(Window.Label3->text(), QString("[3] Exported Functions"));
    QTRY_COMPARE(Window.Label4->text(), QString("Status: Done."));
    QCOMPARE(Window.Memo1->toPlainText(), QString("b\nFoo (Forward --> OTHER.Bar)\nUnit.Proc"));
    QVERIFY(Window.Label1->text().endsWith("sample.dll"));

    Window.ResolveMangled->trigger();
    Window.IdentifyForwarders->trigger();
    QVERIFY(!Window.ResolveMangled->isChecked());
    Window.Core().CBSelect();
    QTRY_COMPARE(Window.Memo1->toPlainText(), QString("@Unit@Proc$qqrv\nb\nFoo"));

    Window.Core().File1Click();
    QVERIFY(Window.SaveToFile->isEnabled());
    Window.SaveToFile->trigger();
    std::ifstream In(Folder / "Logs" / "SAMPLE.DLL-EXPORTS.LOG", std::ios::binary);
    const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    QCOMPARE(QString::fromStdString(Bytes), QString("\xEF\xBB\xBF@Unit@Proc$qqrv\r\nb\r\nFoo\r\n"));

    // A file that is not a PE image says so on the status line, with no count.
    const lintwell::testing::TTempFile Text(std::vector<std::uint8_t>(64, 'x'), "notes.txt");
    Window.SetNextFile(Text.Name());
    QTest::mouseClick(Window.Button1, Qt::LeftButton);
    QTRY_COMPARE(Window.Label4->text(), QString("Status: Not listed: not a PE image."));
    QCOMPARE(Window.Label3->text(), QString());
    QCOMPARE(Window.Label2->text(), QString("File Size: 64"));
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

  void MemoTakesAHundredThousandLines() {
    TMainWindow Window(u"/nonexistent/");
    std::vector<std::u16string> Lines(100000, u"kernel32.dll-->GetProcAddress");
    Window.SetMemoLines(Lines);
    QCOMPARE(Window.MemoLineCount(), std::size_t{100000});
    QCOMPARE(Window.Memo1->document()->blockCount(), 100000);
  }
};

}  // namespace

QTEST_MAIN(ViewerWiringTest)
#include "ViewerWiringTest.moc"
