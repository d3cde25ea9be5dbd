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
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setOption(QFileDialog::ReadOnly, false);
  Dialog.setSizeGripEnabled(true);
  if (!StartFolder.empty()) Dialog.setDirectory(ToQString(StartFolder));
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(Dialog.selectedFiles().front());
}

std::optional<std::u16string> AskToSave(QWidget* Parent, const std::u16string& Suggested) {
  QFileDialog Dialog(Parent, "Save the List As");
  Dialog.setNameFilters({"Lists (*.LOG *.log *.txt)", "All files (*)"});
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setSizeGripEnabled(true);
  if (!Suggested.empty()) Dialog.selectFile(ToQString(Suggested));
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(Dialog.selectedFiles().front());
}

}  // namespace lintwell::viewer::qt
