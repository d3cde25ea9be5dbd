#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lintwell::viewer {

// A place in the memo's lines: the line, and the code unit within it.
struct TTextPosition {
  std::size_t Line = 0;
  std::size_t Column = 0;
  friend bool operator==(const TTextPosition&, const TTextPosition&) = default;
};

struct TFindRequest {
  std::u16string Text;
  bool MatchCase = false;
  bool Backward = false;
};

struct TFoundText {
  TTextPosition Start;   // the match is Text's length long, on this line
  bool Wrapped = false;  // found only after going round the end (or, backward, the start)
};

// The next match of the request's text in Lines, going round the end once. Forward it is the
// first match that starts at or after From (the end of what is selected); backward, the last that
// starts before From (the start of what is selected). Without MatchCase the letters of Latin-1
// compare without regard to case. None when the text is empty or appears nowhere.
std::optional<TFoundText> FindInLines(const std::vector<std::u16string>& Lines,
                                      const TFindRequest& Request, TTextPosition From);

}  // namespace lintwell::viewer
