#pragma once

#include <QLabel>
#include <QMouseEvent>
#include <functional>
#include <utility>

namespace lintwell::viewer::qt {

// A label (text or picture) that runs a callback when clicked, with a hand cursor.
class TClickableLabel : public QLabel {
 public:
  TClickableLabel(QWidget* Parent, std::function<void()> OnClick)
      : QLabel(Parent), FOnClick(std::move(OnClick)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* Event) override {
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) {
      FOnClick();
    }
    QLabel::mouseReleaseEvent(Event);
  }

 private:
  std::function<void()> FOnClick;
};

}  // namespace lintwell::viewer::qt
