#pragma once

#include <QPixmap>

namespace lintwell::viewer::qt {

// The pictures of the About window and the application icon, drawn here rather than shipped.
QPixmap DrawLogo();             // 154 x 31
QPixmap DrawLikeButton();       // 36 x 33
QPixmap DrawTweetButton();      // 36 x 33
QPixmap DrawApplicationIcon();  // 32 x 32

}  // namespace lintwell::viewer::qt
