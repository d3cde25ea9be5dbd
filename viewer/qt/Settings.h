#pragma once

#include <QSettings>

namespace lintwell::viewer::qt {

// What the viewer keeps between runs (~/.config/lintwell/lintwell.conf): the last folder, the
// recent files, the window's size, the mode, the options, the table or text list and the
// tables' columns.
inline QSettings Settings() { return QSettings("lintwell", "lintwell"); }

inline constexpr char kLastFolderKey[] = "LastFolder";
inline constexpr char kRecentFilesKey[] = "RecentFiles";
inline constexpr char kWindowSizeKey[] = "WindowSize";
inline constexpr char kModeKey[] = "Mode";
inline constexpr char kResolveMangledKey[] = "ResolveMangledNames";
inline constexpr char kIdentifyForwardersKey[] = "IdentifyForwarders";
// The list area shows the table (true) or the text list.
inline constexpr char kTableShownKey[] = "TableShown";

}  // namespace lintwell::viewer::qt
