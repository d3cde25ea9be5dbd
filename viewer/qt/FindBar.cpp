/*
 * A search bar that holds the input and shows the outcome but does no searching itself. The button
 * and the Enter keys call the find callback with a direction; its receiver can read the input
 * through Request and report back through ShowOutcome. Closing, by button or Escape, hides the bar
 * before the closed callback runs.
 */
#include "viewer/qt/FindBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "viewer/qt/QtText.h"

namespace lintwell::viewer::qt {

TFindBar::TFindBar(QWidget* Parent, std::function<void(bool)> FindNext,
                   std::function<void()> Closed)
    : QWidget(Parent), FFindNext(std::move(FindNext)), FClosed(std::move(Closed)) {
  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(6);
  auto* Caption = new QLabel("Find:", this);
  Text = new QLineEdit(this);
  Text->setClearButtonEnabled(true);
  Caption->setBuddy(Text);
  Next = new QPushButton("Find Next", this);
  // Keeps the button from becoming a dialog's default, which would take Enter for itself.
  Next->setAutoDefault(false);
  MatchCase = new QCheckBox("Match case", this);
  Outcome = new QLabel(this);
  auto* Close = new QToolButton(this);
  Close->setText("\u2715");
  Close->setToolTip("Close the find bar (Escape)");
  Close->setAutoRaise(true);
  Layout->addWidget(Caption);
  Layout->addWidget(Text, 1);
  Layout->addWidget(Next);
  Layout->addWidget(MatchCase);
  Layout->addWidget(Outcome, 1);
  Layout->addWidget(Close);

  // Enter (and Shift+Enter, backward) are caught in keyPressEvent; the button finds onward.
  connect(Next, &QPushButton::clicked, this, [this] { FFindNext(false); });
  connect(Text, &QLineEdit::textChanged, this, [this] { Outcome->clear(); });
  connect(Close, &QToolButton::clicked, this, [this] {
    hide();
    FClosed();
  });
  // Hidden explicitly, so that showing the parent doesn't bring the bar up; Open does that.
  hide();
}

// Selecting the old text lets typing replace it, while Enter still searches for it again.
void TFindBar::Open() {
  show();
  Text->setFocus(Qt::ShortcutFocusReason);
  Text->selectAll();
}

TFindRequest TFindBar::Request(bool Backward) const {
  return {FromQString(Text->text()), MatchCase->isChecked(), Backward};
}

void TFindBar::ShowOutcome(TOutcome Found) {
  QPalette Palette = Text->palette();
  // The normal colour is taken from the bar's own palette, since the input's may still hold the
  // red of an earlier failure. A wrapped match counts as found and gets the normal colour.
  Palette.setColor(QPalette::Base, Found == TOutcome::foNotFound
                                       ? QColor(255, 200, 200)
                                       : QWidget::palette().color(QPalette::Base));
  Text->setPalette(Palette);
  switch (Found) {
    case TOutcome::foFound:
      Outcome->clear();
      break;
    case TOutcome::foWrapped:
      Outcome->setStyleSheet("color: #555555;");
      Outcome->setText("Went round the end of the list");
      break;
    case TOutcome::foNotFound:
      Outcome->setStyleSheet("color: #C00000; font-weight: bold;");
      Outcome->setText("Not found");
      break;
  }
}

// The line edit ignores Enter and Escape after its own handling, so they arrive here from the
// input as well. The keys handled return without the base call, which would pass them on to the
// parent; others take that way.
void TFindBar::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      FFindNext((Event->modifiers() & Qt::ShiftModifier) != 0);
      return;
    case Qt::Key_Escape:
      hide();
      FClosed();
      return;
    default:
      QWidget::keyPressEvent(Event);
  }
}

}  // namespace lintwell::viewer::qt
