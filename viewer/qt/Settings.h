#pragma once

#include <QSettings>

namespace lintwell::viewer::qt {

// What the viewer keeps between runs (~/.config/lintwell/lintwell.conf): the last folder, the
// recent files, the window's size, the mode and the options.
inline QSettings Settings() { return QSettings("lintwell", "lintwell"); }

inline constexpr char kLastFolderKey[] = "LastFolder";
inline constexpr char kRecentFilesKey[] = "RecentFiles";
inline constexpr char kWindowSizeKey[] = "WindowSize";
inline constexpr char kModeKey[] = "Mode";
inline constexpr char kResolveMangledKey[] = "ResolveMangledNames";
inline constexpr char kIdentifyForwardersKey[] = "IdentifyForwarders";

}  // namespace lintwell::viewer::qt
