#pragma once

#include <string>
#include <vector>

#include "reader/SmartNames.h"
#include "reader/StringList.h"

namespace lintwell::reader {

class TPeImage;
class TPeExportFuncItem;

// The exported functions of an open image (exported data left out), in slot order.
std::vector<const TPeExportFuncItem*> CollectExportedItems(TPeImage& Image);

// Appends the names of the file's exported functions (exported data left out) in slot order,
// empty names and duplicates included. False, with List unchanged, when the file is not a usable
// PE image. A directory that cannot be trusted raises its error after the image is freed.
bool CollectExportedNames(const std::u16string& FileName, TStringList& List);

// Whether the export that the smart search finds for FunctionName is a forwarder;
// ForwardedName receives its forwarder string (empty otherwise).
bool FindExportForward(const std::u16string& FileName, std::u16string_view FunctionName,
                       std::u16string& ForwardedName, TSmartCompOptions Options = {});

}  // namespace lintwell::reader
