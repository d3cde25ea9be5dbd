#include "reader/ExportQueries.h"

#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "reader/UpdateScope.h"

namespace lintwell::reader {

// The pointers lead into the image's list and must not be used after the image is gone.
std::vector<const TPeExportFuncItem*> CollectExportedItems(TPeImage& Image) {
  std::vector<const TPeExportFuncItem*> Items;
  const TPeExportFuncList& Exports = Image.ExportList();
  Items.reserve(static_cast<std::size_t>(Exports.Count()));
  for (int I = 0; I < Exports.Count(); ++I) {
    const TPeExportFuncItem& Item = Exports.Items(I);
    if (Item.IsListed()) Items.push_back(&Item);
  }
  return Items;
}

bool CollectExportedNames(const std::u16string& FileName, TStringList& List) {
  const std::unique_ptr<TPeImage> Image = CreatePeImageForFile(FileName);
  if (!Image->StatusOK()) {
    return false;
  }
  TUpdateScope Update(List);
  for (const TPeExportFuncItem* Item : CollectExportedItems(*Image)) List.Add(Item->Name().Text());
  // The names were copied from views of the file.
  Image->MappedAddress()->RequireUnchanged();
  return true;
}

bool FindExportForward(const std::u16string& FileName, std::u16string_view FunctionName,
                       std::u16string& ForwardedName, TSmartCompOptions Options) {
  ForwardedName.clear();
  const std::unique_ptr<TPeImage> Image = CreatePeImageForFile(FileName);
  if (!Image->StatusOK()) {
    return false;
  }
  const TPeExportFuncItem* Item = Image->ExportList().SmartFindName(FunctionName, Options);
  if (Item == nullptr) {
    return false;
  }
  ForwardedName = Item->ForwardedName().Text();
  Image->MappedAddress()->RequireUnchanged();
  return Item->IsForwarded();
}

}  // namespace lintwell::reader
