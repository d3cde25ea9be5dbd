#include "viewer/TextFind.h"

#include <algorithm>

namespace lintwell::viewer {

namespace {

// Lower case for the letters of Latin-1 (the names in PE files are nearly all ASCII).
char16_t Fold(char16_t C) {
  if ((C >= u'A' && C <= u'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7)) return C + 0x20;
  return C;
}

std::u16string Folded(std::u16string_view Text) {
  std::u16string Out(Text);
  std::transform(Out.begin(), Out.end(), Out.begin(), Fold);
  return Out;
}

// Every match start on one line, found in the line as it compares.
class TLineMatcher {
 public:
  explicit TLineMatcher(const TFindRequest& Request)
      : FMatchCase(Request.MatchCase),
        FText(Request.MatchCase ? Request.Text : Folded(Request.Text)) {}

  // The first match starting at or after From, or npos.
  std::size_t First(const std::u16string& Line, std::size_t From) {
    return Prepared(Line).find(FText, From);
  }
  // The last match starting before Before, or npos.
  std::size_t Last(const std::u16string& Line, std::size_t Before) {
    if (Before == 0) return std::u16string::npos;
    return Prepared(Line).rfind(FText, Before - 1);
  }

 private:
  const std::u16string& Prepared(const std::u16string& Line) {
    if (FMatchCase) return Line;
    FLine = Folded(Line);
    return FLine;
  }

  bool FMatchCase;
  std::u16string FText;
  std::u16string FLine;
};

constexpr std::size_t kNone = std::u16string::npos;

}  // namespace

std::optional<TFoundText> FindInLines(const std::vector<std::u16string>& Lines,
                                      const TFindRequest& Request, TTextPosition From) {
  if (Request.Text.empty() || Lines.empty()) return std::nullopt;
  TLineMatcher Matcher(Request);
  const std::size_t Count = Lines.size();
  if (From.Line >= Count) From = {Count - 1, Lines.back().size() + 1};
  if (!Request.Backward) {
    // From the start point to the end, then round from the top to the start point's line.
    for (std::size_t Step = 0; Step <= Count; ++Step) {
      const std::size_t Line = (From.Line + Step) % Count;
      const std::size_t Column = Step == 0 ? From.Column : 0;
      const std::size_t Found = Matcher.First(Lines[Line], Column);
      if (Found != kNone) return TFoundText{{Line, Found}, Step > 0 && Line <= From.Line};
    }
    return std::nullopt;
  }
  for (std::size_t Step = 0; Step <= Count; ++Step) {
    const std::size_t Line = (From.Line + Count - Step % Count) % Count;
    const std::size_t Before = Step == 0 ? From.Column : Lines[Line].size() + 1;
    const std::size_t Found = Matcher.Last(Lines[Line], Before);
    if (Found != kNone) return TFoundText{{Line, Found}, Step > 0 && Line >= From.Line};
  }
  return std::nullopt;
}

}  // namespace lintwell::viewer
