#pragma once

#include <QStringList>
#include <optional>
#include <string>

class QWidget;

namespace lintwell::viewer::qt {

// The open dialog's filters: Windows programs and libraries (their extensions in lower and
// upper case), then all files.
QStringList OpenDialogFilters();

// The open dialog under Title, started in StartFolder (empty: the system's choice).
std::optional<std::u16string> AskToOpen(QWidget* Parent, const std::u16string& StartFolder,
                                        const std::u16string& Title);

// The save dialog of Save As..., offering Suggested; it asks before replacing a file.
std::optional<std::u16string> AskToSave(QWidget* Parent, const std::u16string& Suggested);

}  // namespace lintwell::viewer::qt
