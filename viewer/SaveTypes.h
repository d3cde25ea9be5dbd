#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintwell::viewer {

// What File > Save As... writes: the text list (as Save writes it), or the table as the command
// line's --format csv and tsv write it.
enum class TSaveFormat : std::uint8_t { sfList, sfCsv, sfTsv };

// A file type the save dialog offers: its name, its pattern and the extension a name typed
// without one gets.
struct TSaveType {
  TSaveFormat Format;
  std::u16string_view Name;       // "Text list (*.LOG)"
  std::u16string_view Pattern;    // "*.LOG"
  std::u16string_view Extension;  // "LOG", without the dot
};

// The types offered: the text list, and beside it the table's two forms when there is a table.
std::vector<TSaveType> SaveTypes(bool HaveTable);

// What the dialog answered: the file, and the place of the type chosen among those offered.
struct TSaveChoice {
  std::u16string File;
  std::size_t Type = 0;
};

// The form a chosen file is written in: its extension's where it names one of the types
// offered (in any case), else the type chosen.
TSaveFormat FormatOfSave(const TSaveChoice& Choice, const std::vector<TSaveType>& Types);

}  // namespace lintwell::viewer
