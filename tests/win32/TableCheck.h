#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "inspect/FileListing.h"

namespace lintwell::check {

// Drives the table of a viewer whose main window Main lists File's exports with Options: Ctrl+T
// shows it in the memo's place, header clicks sort it (the same column again: the other way),
// characters typed into the filter narrow its rows and the count beside the filter says how
// many, Ctrl+C puts the selected rows on the clipboard as tab-separated text, Ctrl+T shows the
// text list again. Viewer is the viewer's process, whose memory the list's messages are given
// their arguments in. Pause holds the table on screen for a picture, with what it is named:
// "table" sorted and filtered, "cell-tip" the mouse on a cut cell, "row-menu" the rows' context
// menu open.
void CheckTable(HANDLE Viewer, HWND Main, const std::u16string& File,
                const inspect::TRunOptions& Options, const std::function<void(const char*)>& Pause);

}  // namespace lintwell::check
