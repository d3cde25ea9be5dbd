#include "cli/TableWriter.h"

#include <string>

#include "cli/StandardOutput.h"
#include "inspect/TableLines.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

void TTableWriter::WriteHeader(const inspect::TListingTable& Table) {
  if (FHeaderWritten) return;
  FHeaderWritten = true;
  FLines.clear();
  std::vector<std::u16string_view> Leading;
  if (FFileColumn) Leading.push_back(u"File");
  inspect::AppendHeaderLine(FLines, Table, FFormat, Leading);
  WriteLines();
}

void TTableWriter::Add(std::string_view Path, const inspect::TListingTable& Table,
                       bool (*Keep)(const inspect::TListingTable&, std::size_t)) {
  WriteHeader(Table);
  // The path as given; bytes that are not UTF-8 become U+FFFD.
  const std::u16string File = platform::Utf8ToUtf16(Path);
  std::vector<std::u16string_view> Leading;
  if (FFileColumn) Leading.push_back(File);
  // Written a block at a time through buffers kept from one block and file to the next: a huge
  // table never needs a second copy of itself.
  constexpr std::size_t kBlock = 1 << 19;
  FLines.clear();
  for (std::size_t Row = 0; Row < Table.RowCount(); ++Row) {
    if (Keep != nullptr && !Keep(Table, Row)) continue;
    inspect::AppendRowLine(FLines, Table, Row, FFormat, Leading);
    if (FLines.size() >= kBlock && !WriteLines()) return;
  }
  WriteLines();
}

bool TTableWriter::WriteLines() {
  FBytes.clear();
  platform::AppendUtf8(FBytes, FLines);
  FLines.clear();
  return FOut.Write(FBytes);
}

void TTableWriter::Finish(const inspect::TListingTable& Empty) { WriteHeader(Empty); }

}  // namespace lintwell::cli
