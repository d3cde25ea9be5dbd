#include "viewer/qt/ShellLauncher.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include "viewer/qt/QtText.h"

namespace lintwell::viewer::qt {

namespace {

// The target as the viewer named it: a file's name, or the web address.
std::u16string TargetText(const QUrl& Url) {
  return FromQString(Url.isLocalFile() ? Url.toLocalFile() : Url.toString());
}

}  // namespace

TShellLauncher::TShellLauncher(std::function<void(const std::u16string& Target)> Failed)
    : FFailed(std::move(Failed)), FSchemes({"file", "http", "https"}) {
  for (const QString& Scheme : FSchemes) QDesktopServices::setUrlHandler(Scheme, this, "Open");
}

TShellLauncher::~TShellLauncher() {
  for (const QString& Scheme : FSchemes) QDesktopServices::unsetUrlHandler(Scheme);
}

void TShellLauncher::Open(const QUrl& Url) {
  const QString XdgOpen = QStandardPaths::findExecutable("xdg-open");
  if (XdgOpen.isEmpty()) {
    FFailed(TargetText(Url));
    return;
  }
  // Not a child of the window: xdg-open may wait for the program it starts, which goes on when
  // the viewer ends. The process object goes when xdg-open ends, whether or not the launcher is
  // still there to hear how it ended.
  auto* Process = new QProcess;
  Process->setProgram(XdgOpen);
  Process->setArguments({Url.isLocalFile() ? Url.toLocalFile() : Url.toString()});
  Process->setStandardInputFile(QProcess::nullDevice());
  const QPointer<TShellLauncher> Launcher(this);
  const auto Fail = [Launcher, Url] {
    if (Launcher) Launcher->FFailed(TargetText(Url));
  };
  connect(Process, &QProcess::finished, Process,
          [Process, Fail](int Code, QProcess::ExitStatus Status) {
            if (Status != QProcess::NormalExit || Code != 0) Fail();
            Process->deleteLater();
          });
  connect(Process, &QProcess::errorOccurred, Process,
          [Process, Fail](QProcess::ProcessError Error) {
            if (Error != QProcess::FailedToStart) return;
            Fail();
            Process->deleteLater();
          });
  Process->start();
}

}  // namespace lintwell::viewer::qt
