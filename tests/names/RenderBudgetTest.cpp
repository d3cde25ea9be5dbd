#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "names/microsoft/BoundedDemangler.h"

namespace lintwell::names::microsoft {
namespace {

namespace ms = llvm::ms_demangle;

// A function whose parameter's class name is longer than the demangler's first buffer, so that
// writing its text out grows the buffer.
std::string LongName() { return "?f@@YAXV" + std::string(3000, 'a') + "@@@Z"; }

// The budget left after parsing and after rendering LongName().
struct TSpent {
  bool Parsed = false;
  bool Rendered = false;
  std::size_t AfterParse = 0;
  std::size_t AfterRender = 0;
  std::string Text;
};

TSpent ReadWith(std::size_t Bytes) {
  TRenderBudget Budget(Bytes);
  TBoundedDemangler Demangler(Budget);
  TSpent Spent;
  std::size_t Used = 0;
  const ms::SymbolNode* Symbol = Demangler.ParseSymbol(LongName(), Used);
  Spent.Parsed = Symbol != nullptr;
  Spent.AfterParse = Budget.Left();
  if (Symbol != nullptr) Spent.Rendered = Demangler.Render(*Symbol, ms::OF_Default, Spent.Text);
  Spent.AfterRender = Budget.Left();
  return Spent;
}

// Every append of the demangler's text is taken from the budget: growing the text counts, and a
// budget that the parse leaves too little of fails the rendering.
TEST(RenderBudgetTest, TheDemanglersTextIsWrittenWithinTheBudget) {
  const TSpent Enough = ReadWith(TRenderBudget::kDefaultBytes);
  ASSERT_TRUE(Enough.Parsed);
  ASSERT_TRUE(Enough.Rendered);
  EXPECT_EQ(Enough.Text, "void __cdecl f(class " + std::string(3000, 'a') + ")");
  EXPECT_LT(Enough.AfterRender, Enough.AfterParse);

  const std::size_t ForTheParse = TRenderBudget::kDefaultBytes - Enough.AfterParse;
  const TSpent Short = ReadWith(ForTheParse + 1);
  EXPECT_TRUE(Short.Parsed);
  EXPECT_FALSE(Short.Rendered);
  EXPECT_EQ(Short.AfterRender, 0u);
}

}  // namespace
}  // namespace lintwell::names::microsoft
