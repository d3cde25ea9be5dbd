// The viewer as installed: a window whose program folder is PREFIX/bin of an installed tree
// (LINTWELL_INSTALL_PREFIX) opens the change log and the licence from the File menu and the
// About window, found in PREFIX/share/doc/lintwell. Runs on the offscreen platform; the shell
// is stood in for by a handler of file URLs.
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <cstdlib>

#include "platform/Utf8.h"
#include "viewer/qt/AboutDialog.h"
#include "viewer/qt/MainWindow.h"

namespace {

class InstalledDocumentsTest : public QObject {
  Q_OBJECT

 public slots:
  void Open(const QUrl& Url) { Opened.append(Url.toLocalFile()); }

 private slots:
  void OpensChangelogAndLicenceFromShareDoc() {
    const char* Prefix = std::getenv("LINTWELL_INSTALL_PREFIX");
    QVERIFY2(Prefix != nullptr, "LINTWELL_INSTALL_PREFIX names no installed tree");
    const QString Docs = QString(Prefix) + "/share/doc/lintwell/";
    QDesktopServices::setUrlHandler("file", this, "Open");
    // The user's data folder takes saves only; none is made here.
    lintwell::viewer::qt::TMainWindow Window(
        lintwell::platform::Utf8ToUtf16(std::string(Prefix) + "/bin/"),
        lintwell::platform::Utf8ToUtf16(std::string(Prefix) + "/user/"));
    Window.Core().OpenChangelog1Click();
    Window.Core().OpenEULA1Click();
    QLabel* Licence = nullptr;
    for (QLabel* Label : Window.About().findChildren<QLabel*>()) {
      if (Label->text() == "End User License Agreement") Licence = Label;
    }
    QVERIFY(Licence != nullptr);
    QTest::mouseClick(Licence, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(Opened, QStringList({Docs + "Changelog.txt", Docs + "EULA.txt", Docs + "EULA.txt"}));
  }

 private:
  QStringList Opened;
};

}  // namespace

QTEST_MAIN(InstalledDocumentsTest)
#include "InstalledDocumentsTest.moc"
