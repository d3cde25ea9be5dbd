#pragma once

#include <QWidget>
#include <functional>

#include "viewer/TextFind.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lintwell::viewer::qt {

// The small bar under the memo that finds text in the list: the text, "Find Next", "Match case",
// a line that tells when nothing was found or the search went round the end, and a close button.
// Enter finds the next match, Shift+Enter the one before, Escape closes the bar.
class TFindBar : public QWidget {
 public:
  enum class TOutcome { foFound, foWrapped, foNotFound };

  // FindNext(Backward) runs a search with Request(); Closed is called when the bar is closed.
  TFindBar(QWidget* Parent, std::function<void(bool Backward)> FindNext,
           std::function<void()> Closed);

  // Shows the bar with its text selected and the keyboard in it.
  void Open();
  TFindRequest Request(bool Backward) const;
  void ShowOutcome(TOutcome Outcome);

  QLineEdit* Text = nullptr;
  QPushButton* Next = nullptr;
  QCheckBox* MatchCase = nullptr;
  QLabel* Outcome = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  std::function<void(bool)> FFindNext;
  std::function<void()> FClosed;
};

}  // namespace lintwell::viewer::qt
