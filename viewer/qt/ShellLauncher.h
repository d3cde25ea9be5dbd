#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <string>

namespace lintwell::viewer::qt {

// Opens the files and web pages that the desktop services are asked to open (file, http and
// https addresses) with xdg-open, and tells Failed when that cannot be done: no xdg-open, or
// xdg-open could not start or ended with a failure (no program for the file, say), which is
// learnt only once it ends. Qt's own launcher would not know of a failure after the start.
class TShellLauncher : public QObject {
  Q_OBJECT

 public:
  explicit TShellLauncher(std::function<void(const std::u16string& Target)> Failed);
  ~TShellLauncher() override;
  TShellLauncher(const TShellLauncher&) = delete;
  TShellLauncher& operator=(const TShellLauncher&) = delete;

 public slots:
  void Open(const QUrl& Url);

 private:
  std::function<void(const std::u16string&)> FFailed;
  QStringList FSchemes;
};

}  // namespace lintwell::viewer::qt
