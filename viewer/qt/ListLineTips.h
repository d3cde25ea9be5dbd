#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <string>

class QPlainTextEdit;
class QWidget;

namespace lintwell::viewer::qt {

// Tool tips on the lines of the text list: when the mouse rests on the memo, the tip of the line
// under it (Tip gives it; empty: no tip). Only the line under the mouse is looked at, so a list
// of any length costs nothing until a tip is asked for.
class TListLineTips final : public QObject {
 public:
  TListLineTips(QPlainTextEdit* Memo, std::function<std::u16string(std::size_t Line)> Tip);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QPlainTextEdit* FMemo;
  QWidget* FViewport;
  std::function<std::u16string(std::size_t)> FTip;
};

}  // namespace lintwell::viewer::qt
