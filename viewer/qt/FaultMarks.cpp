/*
 * Supplies the dark red and the current Qt style's critical-message icon used to mark faults.
 */
#include "viewer/qt/FaultMarks.h"

#include <QApplication>
#include <QStyle>

namespace lintwell::viewer::qt {

QColor FaultColour() { return QColor(0xC0, 0x00, 0x00); }

QIcon FaultIcon() { return QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical); }

}  // namespace lintwell::viewer::qt
