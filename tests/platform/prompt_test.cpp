/*
 * Exercises a prompt that plays back queued answers instead of asking a user. A question takes a
 * queued answer of its own kind; without one it gets No, no text or Cancel and is noted as
 * unexpected. The messages and questions put to it can be read back afterwards.
 */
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
  // The scripted cancel also gives nullopt, but it counts as an answer, so unexpected() stays
  // empty.
  EXPECT_EQ(p.InputText("Cut-off", "value", "1"), std::nullopt);
  EXPECT_TRUE(p.AllAnswersUsed());
  EXPECT_TRUE(p.unexpected().empty());
  EXPECT_EQ(p.Messages(), std::vector<std::string>{"hello"});
  // One message and four questions: messages are recorded here too.
  EXPECT_EQ(p.asked().size(), 5u);
}

TEST(ScriptedPrompt, ThreeWayQuestions) {
  ScriptedPrompt p;
  p.AnswerChoice(Prompt::Answer::No).AnswerChoice(Prompt::Answer::Yes).AnswerYes();
  EXPECT_EQ(p.YesNoCancel("lower?"), Prompt::Answer::No);
  EXPECT_EQ(p.YesNoCancel("lower?"), Prompt::Answer::Yes);
  // A Yes/No answer is no answer to a three-way question, and the other way round.
  EXPECT_EQ(p.YesNoCancel("lower?"), Prompt::Answer::Cancel);
  // The Yes queued at the start is still there: the mismatched three-way question did not use it
  // up.
  EXPECT_TRUE(p.YesNo("go on?"));
  p.AnswerChoice(Prompt::Answer::Yes);
  EXPECT_FALSE(p.YesNo("delete?"));
  EXPECT_EQ(p.unexpected().size(), 2u);
  EXPECT_EQ(p.asked().size(), 5u);
  EXPECT_EQ(p.asked()[0].kind, ScriptedPrompt::Kind::YesNoCancel);
}

// A prompt that knows only Yes and No cancels a three-way question.
TEST(Prompt, ThreeWayQuestionDefaultsToCancel) {
  class TwoWay : public Prompt {
   public:
    void Message(std::string_view) override {}
    // Yes here shows that the three-way default does not come from YesNo.
    bool YesNo(std::string_view) override { return true; }
    std::optional<std::string> InputText(std::string_view, std::string_view,
                                         std::string_view) override {
      return std::nullopt;
    }
  } p;
  EXPECT_EQ(p.YesNoCancel("?"), Prompt::Answer::Cancel);
}

TEST(ScriptedPrompt, UnscriptedQuestionsGetTheCautiousAnswer) {
  ScriptedPrompt p;
  p.AnswerInput("x");
  EXPECT_FALSE(p.YesNo("delete?"));  // an input answer is not a Yes
  EXPECT_EQ(p.InputText("a", "b", ""), "x");
  EXPECT_EQ(p.InputText("a", "b", ""), std::nullopt);
  // The refused delete and the second input, which found the queue empty.
  EXPECT_EQ(p.unexpected().size(), 2u);
}

}  // namespace
}  // namespace tarv
