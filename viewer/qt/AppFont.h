#pragma once

class QApplication;

namespace lintwell::viewer::qt {

// Tahoma at 11 pixels for the whole application, from the system or from the clone that Wine's
// fonts ship; the default sans face when neither is there.
void UseTahoma(QApplication& App);

}  // namespace lintwell::viewer::qt
