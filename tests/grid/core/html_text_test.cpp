/*
 * Checks the string helpers for cell markup: stripping tags, reading colours, reading and
 * rewriting control tags, and preparing text and its entities. All of them work on strings alone
 * and need no canvas. Apart from the control test, which edits one string step by step, the checks
 * do not depend on each other.
 */
#include "grid/core/html_text.h"

#include <gtest/gtest.h>

namespace tarv::grid {
namespace {

// Both <br> and <HR> become a CR LF pair, in any case. In "1<2 and 3>2" everything from "<" to ">"
// goes as one tag, which leaves "1" and "2".
TEST(HtmlToPlainText, DropsTagsAndKeepsText) {
  struct Case {
    const char* html;
    const char* plain;
  };
  const Case cases[] = {
      {"a<br>b<HR>c", "a\r\nb\r\nc"},
      {"<b>12</b>", "12"},
      {"x>y<b>z</b>", "x>yz"},         // text before a bold tag after ">" kept once
      {"a<b>c", "ac"},
      {"a<b", "a<b"},                  // "<" without ">" keeps the rest
      {"<i>x</i> < y", "x < y"},
      {"1<2 and 3>2", "12"},           // a tag is anything from "<" to ">"
      {"<Br>", "\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(HtmlToPlainText(c.html), c.plain);
  }
}

// A name or number that cannot be read gives black, so black alone does not tell whether the input
// was valid. Names of interface colours map to system colour entries and not to fixed RGB values.
TEST(HtmlColors, NamesAndHexadecimal) {
  EXPECT_EQ(HtmlColorFromName("red"), clBlack);  // names need the "cl" prefix
  EXPECT_EQ(HtmlColorFromName("clred"), RGBColor(255, 0, 0));
  EXPECT_EQ(HtmlColorFromName("clRed"), RGBColor(255, 0, 0));
  EXPECT_EQ(HtmlColorFromName("clbtnface"), SystemColor(15));
  EXPECT_EQ(HtmlColorFromName("clinfobk"), SystemColor(24));
  EXPECT_EQ(HtmlColorFromName("clteal"), RGBColor(0, 128, 128));
  EXPECT_EQ(HtmlColorFromName("cl3ddkshadow"), SystemColor(21));
  EXPECT_EQ(HtmlColorFromHex("#FF0000"), RGBColor(255, 0, 0));
  // The digits are read as red, green, blue, so 00, ff and 80 become 0, 255 and 128.
  EXPECT_EQ(HtmlColorFromHex("#00ff80"), RGBColor(0, 255, 128));
  EXPECT_EQ(HtmlColorFromHex("#12"), clBlack);
  EXPECT_EQ(HtmlColorFromHex("#GG0000"), clBlack);
}

// Attribute names match in any case. The type is put in upper case, the ID keeps its spelling, the
// value is decoded and a missing attribute reads as empty.
TEST(HtmlControls, ParseAndRewrite) {
  const THtmlControlTag t =
      ParseHtmlControlTag("<CONTROL type=\"check\" Id=\"c1\" value=\"a&lt;b&gt;\" width=\"15\">");
  EXPECT_EQ(t.Type, "CHECK");
  EXPECT_EQ(t.ID, "c1");
  EXPECT_EQ(t.Value, "a<b>");
  EXPECT_EQ(t.Width, "15");
  EXPECT_EQ(ParseHtmlControlTag("<CONTROL TYPE=\"EDIT\">").Value, "");

  std::string text =
      "x <control type=\"edit\" id=\"e1\" value=\"old\" width=\"80\"> y "
      "<CONTROL ID=\"e2\" TYPE=\"combo\" VALUE=\"1\" WIDTH=\"50\"> z";
  // The changed tag is written anew, with its attributes in the order ID, VALUE, WIDTH, TYPE and
  // its type in upper case. The tag of e1 and the text around both must stay exactly as they were.
  ASSERT_TRUE(SetHtmlControlValue(text, "e2", "<new>"));
  EXPECT_EQ(text,
            "x <control type=\"edit\" id=\"e1\" value=\"old\" width=\"80\"> y "
            "<CONTROL ID=\"e2\" VALUE=\"&lt;new&gt;\" WIDTH=\"50\" TYPE=\"COMBO\"> z");
  // The search is case-sensitive and skips the lower-case tag of e1, so it lands on the rewritten
  // tag of e2.
  EXPECT_EQ(ParseHtmlControlTag(text.substr(text.find("<CONTROL"))).Value, "<new>");
  const std::string before = text;
  EXPECT_FALSE(SetHtmlControlValue(text, "E1", "v"));  // IDs compare with case
  EXPECT_FALSE(SetHtmlControlValue(text, "e3", "v"));
  EXPECT_EQ(text, before);

  // A quote in the value is written as an entity and keeps the tag whole.
  ASSERT_TRUE(SetHtmlControlValue(text, "e1", "say \"hi\" <b>"));
  // The tag was written in lower case before, so finding it in this form already shows that it was
  // rewritten.
  const std::size_t at = text.find("<CONTROL ID=\"e1\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(text.find("VALUE=\"say &quot;hi&quot; &lt;b&gt;\" WIDTH=\"80\" TYPE=\"EDIT\">", at), std::string::npos);
  const THtmlControlTag e1 = ParseHtmlControlTag(text.substr(at));
  EXPECT_EQ(e1.Value, "say \"hi\" <b>");
  EXPECT_EQ(e1.Width, "80");
  EXPECT_EQ(e1.Type, "EDIT");
}

// Replacement goes on over its own output: "&amp;amp;" first becomes "&&amp;", which holds another
// "&amp;", and ends as three ampersands. A CR LF pair turns into <BR>, while a line feed alone is
// dropped.
TEST(HtmlPreparation, EntitiesPlaceholdersAndLineBreaks) {
  struct Case {
    const char* text;
    const char* prepared;
  };
  const Case cases[] = {
      {"a &amp; b", "a && b"},
      {"&AMP;", "&&"},                        // any case
      {"&quot;x&quot;", "\"x\""},
      {"&sect;&permil;&reg;&copy;&para;&trade;&euro;", "§‰®©¶™€"},
      {"&amp;amp;", "&&&"},                   // repeated until nothing is left
      {"<#name> and <#x>", "#name and <#x>"},  // only the first placeholder
      {"a\r\nb\nc", "a<BR>bc"},
      {"& alone", "& alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrepareHtmlText(c.text), c.prepared);
  }
}

// A lower-case entity has to be present before any decoding starts, but the replacement itself
// ignores case. So "&LT;" stays as it is on its own and is decoded when "&lt;" stands in the same
// run.
TEST(HtmlPreparation, RunEntitiesNeedALowerCaseOne) {
  struct Case {
    const char* run;
    const char* decoded;
  };
  const Case cases[] = {
      {"a&lt;b", "a<b"},
      {"a&LT;b", "a&LT;b"},             // capitals alone stay as written
      {"&LT;x&lt;", "<x<"},             // decoded while a lower-case one is left
      {"1&nbsp;2&gt;3", "1 2>3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    EXPECT_EQ(DecodeHtmlRunEntities(c.run), c.decoded);
  }
}

}  // namespace
}  // namespace tarv::grid
