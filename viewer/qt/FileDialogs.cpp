/*
 * Runs Qt's file dialogs and converts between their strings and the UTF-16 text the rest of the
 * viewer uses. Both ask functions block in exec() and give nullopt when the user cancels or
 * nothing is selected. The save dialog reports the chosen type as an index into Types, so its
 * filters must be added in the same order.
 */
#include "viewer/qt/FileDialogs.h"

#include <QFileDialog>

#include "viewer/OpenDialogFilter.h"
#include "viewer/qt/QtText.h"

namespace lintwell::viewer::qt {

QStringList OpenDialogFilters() {
  // Qt's dialog matches names with case on Linux: both cases are listed.
  return {
      ToQString(std::u16string(kProgramsFilterName) + u" (" + ProgramPatterns(u" ", true) + u")"),
      ToQString(std::u16string(kAllFilesFilterName) + u" (*)")};
}

std::optional<std::u16string> AskToOpen(QWidget* Parent, const std::u16string& StartFolder,
                                        const std::u16string& Title) {
  QFileDialog Dialog(Parent, ToQString(Title));
  Dialog.setNameFilters(OpenDialogFilters());
  // AnyFile accepts a typed name that does not exist, so the caller must expect a file that cannot
  // be opened.
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setOption(QFileDialog::ReadOnly, false);
  Dialog.setSizeGripEnabled(true);
  if (!StartFolder.empty()) Dialog.setDirectory(ToQString(StartFolder));
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(Dialog.selectedFiles().front());
}

std::optional<TSaveChoice> AskToSave(QWidget* Parent, const std::u16string& Suggested,
                                     const std::vector<TSaveType>& Types) {
  QFileDialog Dialog(Parent, "Save the List As");
  QStringList Filters;
  for (const TSaveType& Type : Types) {
    // Qt's dialog matches names with case on Linux: the lower-case pattern is offered too.
    const QString Pattern = ToQString(std::u16string(Type.Pattern));
    // The name is cut at its first " (": "Text (*.txt)" with the pattern "*.TXT" becomes "Text
    // (*.TXT *.txt)".
    Filters << ToQString(std::u16string(Type.Name)).section(" (", 0, 0) + " (" + Pattern + " " +
                   Pattern.toLower() + ")";
  }
  Filters << "All files (*)";
  Dialog.setNameFilters(Filters);
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setSizeGripEnabled(true);
  if (!Types.empty()) Dialog.setDefaultSuffix(ToQString(std::u16string(Types.front().Extension)));
  QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog, [&](const QString& Filter) {
    // A filter not found gives -1, which turns into a huge index and fails the test below. "All
    // files" has the index Types.size() and fails it too, so the last suffix stays.
    const auto Chosen = static_cast<std::size_t>(Filters.indexOf(Filter));
    if (Chosen < Types.size()) {
      Dialog.setDefaultSuffix(ToQString(std::u16string(Types[Chosen].Extension)));
    }
  });
  if (!Suggested.empty()) Dialog.selectFile(ToQString(Suggested));
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  const auto Chosen = static_cast<std::size_t>(Filters.indexOf(Dialog.selectedNameFilter()));
  return TSaveChoice{FromQString(Dialog.selectedFiles().front()),
                     Chosen < Types.size() ? Chosen : 0};
}

}  // namespace lintwell::viewer::qt
