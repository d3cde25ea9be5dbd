#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "viewer/SaveTypes.h"

class QWidget;

namespace lintwell::viewer::qt {

// The open dialog's filters: Windows programs and libraries (their extensions in lower and
// upper case), then all files.
QStringList OpenDialogFilters();

// The open dialog under Title, started in StartFolder (empty: the system's choice).
std::optional<std::u16string> AskToOpen(QWidget* Parent, const std::u16string& StartFolder,
                                        const std::u16string& Title);

// The save dialog of Save As..., offering Suggested and the file types Types (then all files);
// it asks before replacing a file, and a name typed without an extension gets the type's.
std::optional<TSaveChoice> AskToSave(QWidget* Parent, const std::u16string& Suggested,
                                     const std::vector<TSaveType>& Types);

}  // namespace lintwell::viewer::qt
