#include "names/microsoft/TemplateSymbol.h"

#include "names/microsoft/TextWriter.h"

namespace lintwell::names::microsoft {

namespace {

namespace ms = llvm::ms_demangle;

// Where the arguments may end is tried at most this many times.
constexpr int kMaxEnds = 16;

bool IsNameChar(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' ||
         C == '$';
}

}  // namespace

std::optional<std::string> TemplateSymbolText(std::string_view Name, TTextStyle Style,
                                              std::size_t Limit, TRenderBudget& Budget) {
  if (Name.size() < 3 || Name[0] != '?' || Name[1] != '$') return std::nullopt;
  const std::size_t NameEnd = Name.find('@', 2);
  if (NameEnd == std::string_view::npos || NameEnd == 2) return std::nullopt;
  const std::string_view Template = Name.substr(2, NameEnd - 2);
  for (const char C : Template) {
    if (!IsNameChar(C)) return std::nullopt;
  }
  std::string Text(Template);
  const std::string_view Arguments = Name.substr(NameEnd + 1);
  if (Arguments.empty() || Arguments[0] == '@') {
    Text += "<void>";
  } else {
    // The arguments are read as those of a class type's template name that ends at one of the
    // "@" that follow: the first end at which they read whole is theirs.
    int Tried = 0;
    for (std::size_t End = Arguments.find('@'); End != std::string_view::npos && Tried < kMaxEnds;
         End = Arguments.find('@', End + 1), ++Tried) {
      std::string TypeName = ".?AV?$";
      TypeName += Template;
      TypeName += '@';
      TypeName.append(Arguments.substr(0, End + 1));
      TypeName += '@';
      TBoundedDemangler Parse(Budget);
      std::size_t Used = 0;
      const ms::TagTypeNode* Type = Parse.ParseTypeName(TypeName, Used);
      if (Type == nullptr || Used != TypeName.size() || Type->QualifiedName == nullptr) continue;
      TTextWriter Writer(Style, Limit, Parse);
      Writer.QualifiedName(Type->QualifiedName);
      if (!Writer.Failed() && !Writer.Full()) Text = Writer.Take();
      break;
    }
  }
  if (Text.size() >= Limit) return std::nullopt;
  return Text;
}

}  // namespace lintwell::names::microsoft
