#include "platform/prompt.h"

#include <gtest/gtest.h>

namespace tarv {
namespace {

TEST(ScriptedPrompt, AnswersInOrderAndRecords) {
  ScriptedPrompt p;
  p.AnswerYes().AnswerInput("42").AnswerNo().AnswerCancel();
  p.Message("hello");
  EXPECT_TRUE(p.YesNo("continue?"));
  EXPECT_EQ(p.InputText("Cut-off", "value", "1"), "42");
  EXPECT_FALSE(p.YesNo("again?"));
  EXPECT_EQ(p.InputText("Cut-off", "value", "1"), std::nullopt);
  EXPECT_TRUE(p.AllAnswersUsed());
  EXPECT_TRUE(p.unexpected().empty());
  EXPECT_EQ(p.Messages(), std::vector<std::string>{"hello"});
  EXPECT_EQ(p.asked().size(), 5u);
}

TEST(ScriptedPrompt, UnscriptedQuestionsGetTheCautiousAnswer) {
  ScriptedPrompt p;
  p.AnswerInput("x");
  EXPECT_FALSE(p.YesNo("delete?"));  // an input answer is not a Yes
  EXPECT_EQ(p.InputText("a", "b", ""), "x");
  EXPECT_EQ(p.InputText("a", "b", ""), std::nullopt);
  EXPECT_EQ(p.unexpected().size(), 2u);
}

}  // namespace
}  // namespace tarv
