#include "viewer/SaveTypes.h"

namespace lintwell::viewer {

namespace {

constexpr TSaveType kList{TSaveFormat::sfList, u"Text list (*.LOG)", u"*.LOG", u"LOG"};
constexpr TSaveType kCsv{TSaveFormat::sfCsv, u"Table, comma-separated (*.csv)", u"*.csv", u"csv"};
constexpr TSaveType kTsv{TSaveFormat::sfTsv, u"Table, tab-separated (*.tsv)", u"*.tsv", u"tsv"};

char16_t Lower(char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C; }

bool SameWord(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    if (Lower(A[I]) != Lower(B[I])) return false;
  }
  return true;
}

}  // namespace

std::vector<TSaveType> SaveTypes(bool HaveTable) {
  if (!HaveTable) return {kList};
  return {kList, kCsv, kTsv};
}

TSaveFormat FormatOfSave(const TSaveChoice& Choice, const std::vector<TSaveType>& Types) {
  const std::u16string_view File = Choice.File;
  const std::size_t Dot = File.find_last_of(u'.');
  const std::size_t Separator = File.find_last_of(u"/\\");
  if (Dot != std::u16string_view::npos &&
      (Separator == std::u16string_view::npos || Dot > Separator)) {
    for (const TSaveType& Type : Types) {
      if (SameWord(File.substr(Dot + 1), Type.Extension)) return Type.Format;
    }
  }
  return Choice.Type < Types.size() ? Types[Choice.Type].Format : TSaveFormat::sfList;
}

}  // namespace lintwell::viewer
