#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace lintwell::check {

// Drives the dependency view of a viewer whose main window Main shows the Dependencies mode, on
// files it plants in a folder of its own: a program whose DLL imports one found nowhere, and a
// function the DLL exports under another name. Open lists a file as the user would. The missing
// DLL one level down is marked with its path to the root, the renamed function is marked on its
// edge, a double-click opens the DLL in the Exports mode and View > Back returns to the tree.
// Viewer is the viewer's process, whose memory the tree's and list's messages are given their
// arguments in; where it is out of reach (emulated Wine) what needs it is passed over. Pause
// holds the view on screen for a picture.
void CheckDependencyView(HANDLE Viewer, HWND Main,
                         const std::function<void(const std::u16string&)>& Open,
                         const std::function<void(const char*)>& Pause);

}  // namespace lintwell::check
