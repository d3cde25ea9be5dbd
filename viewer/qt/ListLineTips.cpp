#include "viewer/qt/ListLineTips.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>

#include "viewer/qt/QtText.h"

namespace lintwell::viewer::qt {

TListLineTips::TListLineTips(QPlainTextEdit* Memo,
                             std::function<std::u16string(std::size_t Line)> Tip)
    : QObject(Memo), FMemo(Memo), FViewport(Memo->viewport()), FTip(std::move(Tip)) {
  FViewport->installEventFilter(this);
}

bool TListLineTips::eventFilter(QObject* Watched, QEvent* Event) {
  // The viewport's events come while the memo is torn down too: it is not asked for anything
  // before the event is known to be a tip's.
  if (Watched != FViewport || Event->type() != QEvent::ToolTip) {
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
    QToolTip::showText(Help->globalPos(), ToQString(Tip), FViewport);
  }
  return true;
}

}  // namespace lintwell::viewer::qt
