#pragma once

#include <QColor>
#include <QIcon>

namespace lintwell::viewer::qt {

// How a fault the core marks is drawn: red text and a warning mark beside it.
QColor FaultColour();
QIcon FaultIcon();

}  // namespace lintwell::viewer::qt
