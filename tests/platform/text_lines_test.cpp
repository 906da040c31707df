#include "platform/text_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarv {
namespace {

std::vector<std::string> Lines(std::string_view text) {
  LineReader r(text);
  std::vector<std::string> out;
  std::string_view line;
  while (r.Next(line)) out.emplace_back(line);
  return out;
}

TEST(LineReader, AcceptsCrLfAndLf) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("a\r\nb\nc"), (V{"a", "b", "c"}));
  EXPECT_EQ(Lines("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("\n"), (V{""}));
  EXPECT_EQ(Lines("x\r"), (V{"x"}));  // a CR at the very end still ends the line
  EXPECT_EQ(Lines("a\rb\n"), (V{"a\rb"}));  // a CR inside a line is kept
}

TEST(LineReader, CountsLines) {
  LineReader r("one\ntwo\n");
  std::string_view line;
  EXPECT_EQ(r.LineNumber(), 0u);
  ASSERT_TRUE(r.Next(line));
  ASSERT_TRUE(r.Next(line));
  EXPECT_EQ(line, "two");
  EXPECT_EQ(r.LineNumber(), 2u);
  EXPECT_FALSE(r.Next(line));
  EXPECT_TRUE(r.AtEnd());
}

TEST(LineWriter, EndsEveryLineWithCrLf) {
  LineWriter w;
  w.Line("a");
  w.Append("b ");
  w.Append("c");
  w.EndLine();
  w.Line("");
  EXPECT_EQ(w.Text(), "a\r\nb c\r\n\r\n");
}

}  // namespace
}  // namespace tarv
