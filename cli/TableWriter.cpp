#include "cli/TableWriter.h"

#include <string>

#include "cli/StandardOutput.h"
#include "inspect/TableLines.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

void TTableWriter::WriteHeader(const inspect::TListingTable& Table) {
  if (FHeaderWritten) return;
  FHeaderWritten = true;
  std::u16string Line;
  std::vector<std::u16string_view> Leading;
  if (FFileColumn) Leading.push_back(u"File");
  inspect::AppendHeaderLine(Line, Table, FFormat, Leading);
  FOut.Write(platform::Utf16ToUtf8(Line));
}

void TTableWriter::Add(std::string_view Path, const inspect::TListingTable& Table,
                       bool (*Keep)(const inspect::TListingTable&, std::size_t)) {
  WriteHeader(Table);
  // The path as given; bytes that are not UTF-8 become U+FFFD.
  const std::u16string File = platform::Utf8ToUtf16(Path);
  std::vector<std::u16string_view> Leading;
  if (FFileColumn) Leading.push_back(File);
  // Written a block at a time: a huge table never needs a second copy of itself.
  constexpr std::size_t kBlock = 1 << 19;
  std::u16string Lines;
  for (std::size_t Row = 0; Row < Table.RowCount(); ++Row) {
    if (Keep != nullptr && !Keep(Table, Row)) continue;
    inspect::AppendRowLine(Lines, Table, Row, FFormat, Leading);
    if (Lines.size() >= kBlock) {
      if (!FOut.Write(platform::Utf16ToUtf8(Lines))) return;
      Lines.clear();
    }
  }
  FOut.Write(platform::Utf16ToUtf8(Lines));
}

void TTableWriter::Finish(const inspect::TListingTable& Empty) { WriteHeader(Empty); }

bool TableFormatOf(std::string_view Word, inspect::TTableFormat& Format) {
  if (Word == "tsv") {
    Format = inspect::TTableFormat::tfTsv;
    return true;
  }
  if (Word == "csv") {
    Format = inspect::TTableFormat::tfCsv;
    return true;
  }
  return false;
}

}  // namespace lintwell::cli
