/*
 * Makes a URL of the target, read as a local path unless it contains "://", and passes it to
 * QDesktopServices.
 */
#include "viewer/qt/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

#include "viewer/qt/QtText.h"

namespace lintwell::viewer::qt {

bool OpenWithShell(const std::u16string& Target) {
  const QString Text = ToQString(Target);
  const QUrl Url = Text.contains("://") ? QUrl(Text) : QUrl::fromLocalFile(Text);
  return QDesktopServices::openUrl(Url);
}

}  // namespace lintwell::viewer::qt
