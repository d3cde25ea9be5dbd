#include "viewer/qt/ListLineTips.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>

#include "viewer/qt/QtText.h"

namespace lintwell::viewer::qt {

TListLineTips::TListLineTips(QPlainTextEdit* Memo,
                             std::function<std::u16string(std::size_t Line)> Tip)
    : QObject(Memo), FMemo(Memo), FTip(std::move(Tip)) {
  Memo->viewport()->installEventFilter(this);
}

bool TListLineTips::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != FMemo->viewport() || Event->type() != QEvent::ToolTip) {
    return QObject::eventFilter(Watched, Event);
  }
  const auto* Help = static_cast<QHelpEvent*>(Event);
  const QTextCursor Under = FMemo->cursorForPosition(Help->pos());
  const QTextBlock Block = Under.block();
  // A point below the last line still finds the last one: only a point on a line's own height
  // gets its tip.
  std::u16string Tip;
  const QRect Line = FMemo->cursorRect(Under);
  if (Block.isValid() && Help->pos().y() >= Line.top() && Help->pos().y() <= Line.bottom()) {
    Tip = FTip(static_cast<std::size_t>(Block.blockNumber()));
  }
  if (Tip.empty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(Help->globalPos(), ToQString(Tip), FMemo->viewport());
  }
  return true;
}

}  // namespace lintwell::viewer::qt
