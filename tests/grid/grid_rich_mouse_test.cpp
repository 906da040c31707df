// The richer mouse steps: tree nodes, radio groups, cell buttons, fixed cells as
// buttons, links, anchors under the mouse and HTML form controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <string>
#include <tuple>
#include <vector>

#include "grid/control_edit.h"
#include "grid/drop_markers.h"
#include "grid/edit_link.h"
#include "grid/core/html_text.h"
#include "grid/ext_string_grid.h"
#include "grid/hint_window.h"
#include "shown_grid.h"

namespace tarv::grid {
namespace {

// Tests name points in the grid's client coordinates, but Qt hands a mouse event to one widget in
// that widget's own coordinates. The helpers that send events therefore go through Under, and a
// test that builds its own events has to do the same.
class RichMouse : public fixtures::Editing {
 protected:
  // The widget under a client point and the point in its coordinates.
  std::pair<QWidget*, QPoint> Under(const QPoint& client) const {
    // The client point becomes a point of the whole grid widget first, because childAt and mapFrom
    // both work from there. Where no child lies under it, the grid itself takes the event.
    const QPoint on = client + g->ClientOrigin();
    QWidget* w = g->childAt(on);
    if (!w) w = g;
    return {w, w->mapFrom(g, on)};
  }
  void Press(const QPoint& client) {
    const auto [w, at] = Under(client);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
  }
  // The widget is looked up anew for the release point, so a release far from the press may reach
  // another widget. Tests that need the widget of the press keep it themselves.
  void Release(const QPoint& client) {
    const auto [w, at] = Under(client);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
  }
  void Click(const QPoint& client) {
    Press(client);
    Release(client);
  }
  // This is a movement with no button held, for hovering. A drag needs Qt::LeftButton among the
  // held buttons and builds its own event.
  void Move(const QPoint& client) {
    const auto [w, at] = Under(client);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  QPoint TopLeft(int col, int row) const {
    const TRect r = g->CellRectEx(col, row);
    return {r.Left, r.Top};
  }
  // The first point along the cell's first text line whose hit test answers `wanted`.
  QPoint FindHit(int col, int row, const std::function<bool(const THtmlCellHit&)>& wanted) {
    // The scan starts 4 pixels below the cell's top and goes on downwards in steps of 2, trying
    // each x in turn, so it still finds a hit that lies lower than the first line. The leftmost x
    // of the first y that matches is returned.
    const TRect r = g->CellRectEx(col, row);
    for (int y = r.Top + 4; y < r.Bottom; y += 2) {
      for (int x = r.Left; x < r.Right; ++x) {
        if (wanted(g->HtmlHitTest(col, row, {x, y}))) return {x, y};
      }
    }
    // ADD_FAILURE marks the test as failed without leaving it; an ASSERT macro would not compile
    // in a function that returns a value. The corner returned next only lets the test run on to
    // its end.
    ADD_FAILURE() << "no such point in cell " << col << "," << row;
    return {r.Left, r.Top};
  }
  QPoint OnAnchor(int col, int row, const std::string& anchor) {
    return FindHit(col, row, [&](const THtmlCellHit& h) { return h.Anchor == anchor; });
  }
  // Any control with an ID matches, so this suits cells that hold a single control, and that
  // control must have a non-empty ID.
  QPoint OnControl(int col, int row) {
    return FindHit(col, row, [](const THtmlCellHit& h) { return !h.ControlID.empty(); });
  }
};

// ---- Nodes

TEST_F(RichMouse, APressOnANodeGlyphExpandsItAndLeavesTheCurrentCell) {
  g->AddNode(2, 3);  // rows 2-4
  g->GetCellProperties(0, 2).NodeLevel = 2;  // glyph from x 16 to 32
  // Contracting hides rows 3 and 4 below the node row, which takes the row count from 6 to 4.
  g->ContractNode(2);
  ASSERT_TRUE(g->IsNodeContracted(2));
  ASSERT_EQ(g->RowCount(), 4);
  ASSERT_TRUE(g->MoveCurrentCell(2, 1));
  std::vector<std::string> events;
  // The handler copies this flag at the time of each call, so the test can switch between refusing
  // and allowing without setting a new handler.
  bool allow = false;
  g->OnBeforeExpandNode = [&](int row, int real, bool& a) {
    // The pair is the shown row and the real row, not a column and a row. Both are 2 because the
    // hidden rows lie below the node and shift nothing above it.
    events.push_back("before " + Name(row, real));
    a = allow;
  };
  g->OnExpandNode = [&](int row, int real) { events.push_back("expand " + Name(row, real)); };
  const int y = TopLeft(0, 2).y() + 5;

  Click({20, y});  // refused
  EXPECT_EQ(events, (std::vector<std::string>{"before 2,2"}));
  EXPECT_TRUE(g->IsNodeContracted(2));

  allow = true;
  // The glyph ends at x 32, so x 40 is in the same cell but off the glyph, and not even the before
  // event may fire.
  Click({40, y});  // beside the glyph: nothing
  EXPECT_EQ(events.size(), 1u);
  Click({20, y});
  EXPECT_EQ(events, (std::vector<std::string>{"before 2,2", "before 2,2", "expand 2,2"}));
  EXPECT_FALSE(g->IsNodeContracted(2));
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->Col, 2);
  EXPECT_EQ(g->Row, 1);

  // With MoveRowOnNodeClick the node's row becomes current.
  g->MouseActions.MoveRowOnNodeClick = true;
  // The same point now contracts the node again, since a click on the glyph toggles it.
  Click({20, y});
  EXPECT_TRUE(g->IsNodeContracted(2));
  EXPECT_EQ(g->Row, 2);
}

// ---- Radio groups

TEST_F(RichMouse, APressInAVerticalRadioGroupChoosesTheItemUnderIt) {
  // Three items of 16 pixels take 48 of these 60, which leaves a strip at the bottom where a click
  // meets no item.
  g->SetRowHeights(1, 60);
  TCellGraphic& radio = g->CreateCellGraphic(2, 1);
  radio.CellType = ctRadio;
  radio.RadioTexts = {"a", "b", "c"};
  radio.CellIndex = -1;  // the cell text is the chosen item
  g->SetCell(2, 1, "a");
  std::vector<std::string> clicks;
  g->OnRadioClick = [&](int col, int row, int index) { clicks.push_back(Name(col, row) + " " + std::to_string(index)); };
  std::vector<std::string> ups;
  g->OnRadioMouseUp = [&](int col, int row, int index) { ups.push_back(Name(col, row) + " " + std::to_string(index)); };
  ASSERT_EQ(g->ControlLook.ControlStyle, csWinXP);  // items of 16 pixels, taller than "gh"
  const QPoint cell = TopLeft(2, 1);

  // An offset of 20 falls in the second item, which covers 16 to 31, so the index reported is 1
  // and the text becomes "b".
  Click(cell + QPoint(5, 20));
  EXPECT_EQ(g->GetCell(2, 1), "b");
  EXPECT_EQ(clicks, (std::vector<std::string>{"2,1 1"}));
  EXPECT_EQ(ups, (std::vector<std::string>{"2,1 1"}));  // the release reports the chosen item
  EXPECT_EQ(g->Col, 2);
  EXPECT_EQ(g->Row, 1);

  Click(cell + QPoint(5, 40));
  EXPECT_EQ(g->GetCell(2, 1), "c");
  Click(cell + QPoint(5, 55));  // below the items: nothing
  EXPECT_EQ(g->GetCell(2, 1), "c");
  // Only the clicks that chose "b" and "c" were reported; the one at offset 55 lies past the 48
  // pixels of items and reports nothing.
  EXPECT_EQ(clicks.size(), 2u);

  // An index group keeps its text and moves its index.
  radio.CellIndex = 2;
  // Offset 8 lies in the first item, so the index goes from 2 to 0. The text "c" left by the
  // earlier click must survive, because this group no longer keeps its choice there.
  Click(cell + QPoint(5, 8));
  EXPECT_EQ(radio.CellIndex, 0);
  EXPECT_EQ(g->GetCell(2, 1), "c");

  // A read-only cell does not change.
  g->Options &= ~goEditing;
  // Offset 40 would choose index 2 in an editable cell, so an index that is still 0 shows the
  // click was turned down.
  Click(cell + QPoint(5, 40));
  EXPECT_EQ(radio.CellIndex, 0);
}

// ---- Links

TEST_F(RichMouse, CellLinksMoveTheCurrentCell) {
  // The wider column gives the link text room on one line, where FindHit can meet it.
  g->SetColWidths(1, 200);
  std::vector<std::string> clicked;
  g->OnAnchorClick = [&](int, int, const std::string& anchor, bool&) { clicked.push_back(anchor); };
  // The row comes first in the link, so R5C3 leads to column 3, row 5. The two cells also spell
  // the scheme in different cases.
  g->SetCell(1, 1, "<A HREF=\"CELL://R5C3\">go there</A>");
  g->SetCell(1, 2, "<A HREF=\"cell://X5\">nowhere</A>");
  ASSERT_TRUE(g->MoveCurrentCell(2, 3));

  // The jump already happens on the press, which is why the current cell is checked before the
  // release.
  Press(OnAnchor(1, 1, "CELL://R5C3"));
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(g->Row, 5);
  // The release falls on cell 1,1 again and must not pull the current cell back there from 3,5.
  Release(OnAnchor(1, 1, "CELL://R5C3"));
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(g->Row, 5);

  ASSERT_TRUE(g->MoveCurrentCell(2, 3));
  // A cell link that cannot be read goes nowhere, and the press does not select the link's own
  // cell 1,2 either: the current cell stays at 2,3.
  Click(OnAnchor(1, 2, "cell://X5"));
  EXPECT_EQ(g->Col, 2);
  EXPECT_EQ(g->Row, 3);
  // The handler hears of both links, the unreadable one included.
  EXPECT_EQ(clicked, (std::vector<std::string>{"CELL://R5C3", "cell://X5"}));
}

TEST_F(RichMouse, WebLinksOpenAndOthersOnlyAfterYes) {
  g->SetColWidths(1, 200);
  std::vector<std::string> opened;
  // The opener only records the address, so the test can compare what would be opened and in which
  // order.
  g->UrlOpener = [&](const std::string& url) { opened.push_back(url); };
  g->SetCell(1, 1, "<A HREF=\"http://x.org\">web</A>");
  g->SetCell(1, 2, "<A HREF=\"file:///bin/sh\">shell</A>");
  g->SetCell(1, 3, "<A HREF=\"mailto:a@b.c\">mail</A>");

  Click(OnAnchor(1, 1, "http://x.org"));
  Click(OnAnchor(1, 3, "mailto:a@b.c"));
  EXPECT_EQ(opened, (std::vector<std::string>{"http://x.org", "mailto:a@b.c"}));
  // The http and mailto links went to the opener without a question to the user.
  EXPECT_TRUE(prompt.asked().empty());

  // The answer has to be set before the click, because the question is asked and answered while
  // the click is being handled.
  prompt.AnswerNo();
  Click(OnAnchor(1, 2, "file:///bin/sh"));
  ASSERT_EQ(prompt.asked().size(), 1u);
  // The question must show the full address, so the user can see what the answer is about.
  EXPECT_NE(prompt.asked()[0].text.find("file:///bin/sh"), std::string::npos);
  EXPECT_EQ(opened.size(), 2u);

  prompt.AnswerYes();
  Click(OnAnchor(1, 2, "file:///bin/sh"));
  EXPECT_EQ(opened.back(), "file:///bin/sh");

  // A handler that clears Follow keeps the link shut.
  g->OnAnchorClick = [](int, int, const std::string&, bool& follow) { follow = false; };
  // Three links have been opened so far, two web or mail ones and the confirmed file link, so a
  // count that stays at 3 means this click opened nothing.
  Click(OnAnchor(1, 1, "http://x.org"));
  EXPECT_EQ(opened.size(), 3u);

  // A plain URL text with URLShow is a link too.
  g->OnAnchorClick = nullptr;
  g->URLShow = true;
  g->SetCell(2, 4, "https://y.org");
  Click(TopLeft(2, 4) + QPoint(6, 6));
  EXPECT_EQ(opened.back(), "https://y.org");
  EXPECT_TRUE(prompt.unexpected().empty());
}

TEST(LinkText, SchemesAndCellLinks) {
  // The upper-case scheme shows that case does not matter in the comparison.
  EXPECT_TRUE(IsSafeLinkScheme("HTTPS://a"));
  EXPECT_TRUE(IsSafeLinkScheme("mailto:x@y"));
  EXPECT_FALSE(IsSafeLinkScheme("file:///etc/passwd"));
  EXPECT_FALSE(IsSafeLinkScheme("javascript:x"));
  // A leading blank is not trimmed away, so this text does not count as an http link.
  EXPECT_FALSE(IsSafeLinkScheme(" http://a"));
  struct Case {
    const char* text;
    bool reads;
    // These two are compared only where `reads` is true; for the other texts they are fillers.
    int col, row;
  };
  // The digits after R are the row and those after C the column, so R5C3 reads as column 3, row 5.
  // Lower case and zero are accepted. A missing number, swapped letters or a trailing character
  // makes the whole text unreadable, and so does 99999999999, which does not fit a 32-bit int and
  // must not wrap round to some other row.
  const Case cases[] = {{"R5C3", true, 3, 5},  {"r12c0", true, 0, 12}, {"X5", false, 0, 0},
                        {"R5C", false, 0, 0},   {"RC35", false, 0, 0},  {"R5C3x", false, 0, 0},
                        {"R99999999999C1", false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int col = 0;
    int row = 0;
    EXPECT_EQ(ParseCellLink(c.text, col, row), c.reads);
    // What the function leaves in its output arguments after a failure is not fixed by this test.
    if (c.reads) {
      EXPECT_EQ(col, c.col);
      EXPECT_EQ(row, c.row);
    }
  }
}

TEST_F(RichMouse, AnchorsUnderTheMouseFireEnterAndExit) {
  g->SetColWidths(1, 300);
  g->SetCell(1, 1, "<A HREF=\"one\">first</A> <A HREF=\"two\">second</A> plain text here");
  std::vector<std::string> events;
  // The enter and exit handlers take the row before the column, while Name wants the column first,
  // so the two are swapped here.
  g->OnAnchorEnter = [&](int row, int col, const std::string& a) { events.push_back("enter " + Name(col, row) + " " + a); };
  g->OnAnchorExit = [&](int row, int col, const std::string& a) { events.push_back("exit " + Name(col, row) + " [" + a + "]"); };
  const QPoint one = OnAnchor(1, 1, "one");
  const QPoint two = OnAnchor(1, 1, "two");

  Move(one);
  // FindHit returns the leftmost pixel of the link, so one pixel further right is still the same
  // anchor.
  Move(one + QPoint(1, 0));  // the same anchor: no new event
  EXPECT_EQ(g->viewport()->cursor().shape(), Qt::PointingHandCursor);
  Move(two);
  // Offset 290 in a column of 300 is past the end of the text but still in the same cell, so this
  // leaves the anchors without leaving the cell.
  Move(TopLeft(1, 1) + QPoint(290, 5));
  // Going straight from one anchor to the next gives a new enter and no exit for the first. An
  // exit comes only when no anchor is under the mouse any more, and by then its anchor text is
  // empty.
  EXPECT_EQ(events, (std::vector<std::string>{"enter 1,1 one", "enter 1,1 two", "exit 1,1 []"}));
  EXPECT_EQ(g->HoverAnchor(), "");
  EXPECT_NE(g->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

// ---- HTML form controls

TEST_F(RichMouse, ACheckControlFlipsItsValue) {
  g->SetColWidths(1, 200);
  g->SetRowHeights(1, 40);  // room for the control's line
  g->SetCell(1, 1, "x <CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\"> <B>y</B>");
  std::vector<std::string> clicks;
  g->OnControlClick = [&](int row, int col, const std::string& id, const std::string& type, const std::string& v) {
    clicks.push_back(Name(col, row) + " " + id + " " + type + " " + v);
  };
  const QPoint at = OnControl(1, 1);
  Click(at);
  // The cell text starts with "x ", so the tag is cut out from "<CONTROL" onwards before it is
  // parsed. It is read from the cell each time, since the click rewrites the cell text.
  EXPECT_EQ(ParseHtmlControlTag(g->GetCell(1, 1).substr(g->GetCell(1, 1).find("<CONTROL"))).Value, "TRUE");
  Click(at);
  EXPECT_EQ(ParseHtmlControlTag(g->GetCell(1, 1).substr(g->GetCell(1, 1).find("<CONTROL"))).Value, "FALSE");
  // The handler is given the value from before the flip: the first click reports FALSE although
  // the cell holds TRUE afterwards.
  EXPECT_EQ(clicks, (std::vector<std::string>{"1,1 c1 CHECK FALSE", "1,1 c1 CHECK TRUE"}));
}

TEST_F(RichMouse, AnEditControlOpensOverItAndReturnStoresItsText) {
  g->SetColWidths(1, 200);
  g->SetRowHeights(1, 40);
  g->SetCell(1, 1, "<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"old\" WIDTH=\"80\"> <B>name</B>");
  std::vector<std::string> done;
  g->OnControlEditDone = [&](int row, int col, const std::string& id, const std::string& type,
                             const std::string& v) { done.push_back(Name(col, row) + " " + id + " " + type + " " + v); };
  const QPoint at = OnControl(1, 1);
  // The hit is taken before the click, as its ControlRect is what the editor's place is measured
  // against below.
  const THtmlCellHit hit = g->HtmlHitTest(1, 1, at);
  Click(at);
  TControlEdit* edit = g->ControlEditor();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->text(), "old");
  EXPECT_FALSE(edit->hasFrame());
  // The editor's geometry is in grid widget coordinates, while ControlRect is in client
  // coordinates, so the client origin is taken off before the two are compared.
  const QRect place = edit->geometry().translated(-g->ClientOrigin());
  const TRect c = hit.ControlRect;
  // The editor sits 3 pixels right of and 5 below the control's corner and is 4 smaller each way.
  // A control from 0,0 to 80,20 would get an editor at 3,5 of 76 by 16.
  EXPECT_EQ(place, QRect(c.Left + 3, c.Top + 5, c.Right - c.Left - 4, c.Bottom - c.Top - 4));
  EXPECT_EQ(g->ControlEditState().Type, "EDIT");

  // With the old text selected, the typed text replaces "old" instead of being added to it.
  edit->selectAll();
  QTest::keyClicks(edit, "say \"hi\"");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(edit->isVisible());
  const std::string text = g->GetCell(1, 1);
  // A bare quote would end the VALUE attribute early, so quotes go into the cell as &quot; and
  // parsing the tag turns them back.
  EXPECT_NE(text.find("VALUE=\"say &quot;hi&quot;\""), std::string::npos) << text;
  EXPECT_EQ(ParseHtmlControlTag(text).Value, "say \"hi\"");
  // The handler receives the text as the user typed it, not in its escaped form.
  EXPECT_EQ(done, (std::vector<std::string>{"1,1 e1 EDIT say \"hi\""}));
  // An empty Type means that no control is being edited.
  EXPECT_TRUE(g->ControlEditState().Type.empty());
}

TEST_F(RichMouse, AComboControlTakesItsListFromTheHandler) {
  g->SetColWidths(1, 200);
  g->SetRowHeights(1, 40);
  g->SetCell(1, 1, "<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"two\" WIDTH=\"90\"> <B>kind</B>");
  // The handler fills its last three arguments by reference: the list, whether free text may be
  // typed, and the drop-down count. A control with another ID would keep whatever was passed in.
  g->OnControlComboList = [](int, int, const std::string& id, const std::string&, const std::string&,
                             StringList& values, bool& edit, int& dropCount) {
    if (id != "k") return;
    values = {"one", "two", "three"};
    edit = false;
    dropCount = 3;
  };
  std::vector<std::string> done;
  g->OnControlEditDone = [&](int, int, const std::string& id, const std::string&, const std::string& v) {
    done.push_back(id + "=" + v);
  };
  Click(OnControl(1, 1));
  TControlCombo* combo = g->ControlComboEditor();
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->isVisible());
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->count(), 3);
  // The chosen entry comes from the tag's VALUE, not from the order of the list.
  EXPECT_EQ(combo->currentText(), "two");
  combo->hidePopup();
  combo->setCurrentIndex(2);
  // Setting the index from code is not a user's choice in Qt and sends no activated signal, so the
  // test ends the edit itself. Index 2 is "three".
  g->CommitControlEdit();
  EXPECT_FALSE(combo->isVisible());
  EXPECT_EQ(done, (std::vector<std::string>{"k=three"}));
  EXPECT_EQ(ParseHtmlControlTag(g->GetCell(1, 1)).Value, "three");
}

TEST_F(RichMouse, AFormButtonIsDrawnPressedUntilTheRelease) {
  g->SetColWidths(1, 200);
  g->SetRowHeights(1, 40);
  g->SetCell(1, 1, "<CONTROL TYPE=\"BUTTON\" ID=\"go\" VALUE=\"Go\" WIDTH=\"50\"> <B>now</B>");
  std::vector<std::string> clicks;
  g->OnControlClick = [&](int, int, const std::string& id, const std::string& type, const std::string&) {
    clicks.push_back(id + " " + type);
  };
  const QPoint at = OnControl(1, 1);
  Press(at);
  // The point holds a column and a row rather than pixels, and -1,-1 stands for no pressed
  // control.
  EXPECT_EQ(g->PressedControlCell, QPoint(1, 1));
  Release(at);
  EXPECT_EQ(g->PressedControlCell, QPoint(-1, -1));
  EXPECT_EQ(clicks, (std::vector<std::string>{"go BUTTON"}));
}

// ---- Cell buttons and fixed cells as buttons

TEST_F(RichMouse, ACellButtonReleasedOutsideStillClicks) {
  TCellGraphic& button = g->CreateCellGraphic(2, 2);
  button.CellType = ctButton;
  // The low 16 bits hold the width and the bits above them the height, so 30 and 12 pack into
  // 786432 + 30 = 786462.
  button.CellIndex = 30 | (12 << 16);  // 30 x 12 at the cell's top-left
  std::vector<std::string> clicks;
  g->OnButtonClick = [&](int col, int row) { clicks.push_back(Name(col, row)); };
  const QPoint inside = TopLeft(2, 2) + QPoint(5, 5);

  Press(inside);
  EXPECT_EQ(g->PressedButton(), (TGridCoord{2, 2}));
  EXPECT_TRUE(button.CellBoolean);  // drawn pressed
  EXPECT_EQ(g->Col, 2);
  EXPECT_EQ(g->Row, 2);
  // The release lies over cell 4,4, yet the click is reported for 2,2: what counts is the button
  // remembered from the press, not the cell under the mouse at the end.
  Release(TopLeft(4, 4) + QPoint(5, 5));
  EXPECT_EQ(clicks, (std::vector<std::string>{"2,2"}));
  EXPECT_EQ(g->PressedButton(), (TGridCoord{-1, -1}));
  EXPECT_FALSE(button.CellBoolean);

  // Beside the button the cell is only selected.
  Click(TopLeft(2, 2) + QPoint(40, 5));
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(RichMouse, FixedCellsAsButtonsGoDownAndUp) {
  g->FixedAsButtons = true;
  const QPoint header = TopLeft(2, 0) + QPoint(10, 5);
  // Pending events are handled before the grab, so that changes still waiting in the queue are in
  // the picture too.
  const auto shot = [&] {
    QApplication::processEvents();
    return g->grab().toImage();
  };
  // This picture has to be taken before the press, as both later ones are compared with it.
  const QImage raised = shot();
  Press(header);
  EXPECT_TRUE(g->FixedButtonDown());
  const QImage sunken = shot();
  EXPECT_NE(sunken, raised);  // drawn sunken while held
  Release(header);
  EXPECT_FALSE(g->FixedButtonDown());
  // The comparison covers the whole grid pixel by pixel, so the press and release on the header
  // may not leave any other visible change, such as a moved current cell.
  EXPECT_EQ(shot(), raised);  // and raised again

  // A normal cell is no button, nor is a flat grid's header.
  Press(TopLeft(2, 2) + QPoint(10, 5));
  EXPECT_FALSE(g->FixedButtonDown());
  Release(TopLeft(2, 2) + QPoint(10, 5));
  // FixedAsButtons is still on here, so Flat alone keeps the header from going down.
  g->Flat = true;
  Press(header);
  EXPECT_FALSE(g->FixedButtonDown());
  Release(header);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// ---- Hints

class Hints : public RichMouse {};

TEST_F(Hints, SizingAColumnShowsItsNewWidth) {
  g->Options |= goColSizing;
  g->HintShowSizing = true;
  ASSERT_EQ(g->ColWidths(2), 64);
  const TRect r = g->CellRectEx(2, 0);
  // A column's sizing border lies at the right edge of its header cell, so this point sizes column
  // 2.
  const QPoint border(r.Right, r.Top + 5);
  const auto [w, at] = Under(border);
  // The events are sent by hand because Move holds no button, and they all go to the widget
  // pressed, as they would in a real drag.
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
  const QPoint to = at + QPoint(10, 0);
  QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  ASSERT_TRUE(g->SizeHintShown());
  // The hint shows the width the column would get: 64 plus the 10 pixels dragged.
  EXPECT_EQ(g->HintWindow().Text(), "cw=<b>74</b>");
  EXPECT_TRUE(g->HintWindow().isVisible());
  // The hint window is placed in screen coordinates, so the header cell's corner goes from client
  // to grid widget to screen.
  const QPoint cellTopLeft = g->mapToGlobal(QPoint(r.Left, r.Top) + g->ClientOrigin());
  EXPECT_EQ(g->HintWindow().pos(), cellTopLeft);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_FALSE(g->SizeHintShown());
  EXPECT_FALSE(g->HintWindow().isVisible());
}

TEST_F(Hints, AWideTextShowsAtItsTopLeftAndACommentAtItsTopRight) {
  g->HintShowLargeText = true;
  // The tags are part of the cell text, but the hint expected below is the plain text without
  // them.
  g->SetCell(2, 2, "<B>a text far too wide for its column</B>");
  TCellGraphic& comment = g->CreateCellGraphic(3, 2);
  // The comment's own text is the hint for this cell, not the "ok" set as its cell text.
  comment.CellType = ctComment;
  comment.CellText = "checked twice";
  g->SetCell(3, 2, "ok");
  const TRect wide = g->CellRectEx(2, 2);
  const TRect noted = g->CellRectEx(3, 2);
  struct Case {
    int col;
    std::string text;
    QPoint place;
  };
  // A cut-off text is shown over its own cell, so that it starts where the cell's text does. A
  // comment goes to the right edge and leaves its cell readable. Where there is nothing to show,
  // the place is 6 pixels below the cell.
  const Case cases[] = {
      {2, "a text far too wide for its column", {wide.Left, wide.Top}},
      {3, "checked twice", {noted.Right, noted.Top}},
      {1, "", {g->CellRectEx(1, 2).Left, g->CellRectEx(1, 2).Bottom + 6}},  // fits: no hint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    std::string text;
    QPoint place;
    // The call answers true for the fitting text as well; an empty text, not the return value,
    // says that there is no hint.
    ASSERT_TRUE(g->HintInfoAt(TopLeft(c.col, 2) + QPoint(4, 4), text, place));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(place, c.place);
  }

  // The hint request shows the window there; another cell takes it away.
  const QPoint inWide = Under(TopLeft(2, 2) + QPoint(4, 4)).second;
  // The request goes straight to the viewport as a tooltip event, so the test need not wait for
  // Qt's hover delay. Its position must be in the viewport's own coordinates.
  QHelpEvent help(QEvent::ToolTip, inWide, g->viewport()->mapToGlobal(inWide));
  QApplication::sendEvent(g->viewport(), &help);
  ASSERT_TRUE(g->HintWindow().isVisible());
  EXPECT_EQ(g->HintWindow().Text(), "a text far too wide for its column");
  EXPECT_EQ(g->HintWindow().pos(), g->mapToGlobal(QPoint(wide.Left, wide.Top) + g->ClientOrigin()));
  Move(TopLeft(1, 4) + QPoint(4, 4));
  EXPECT_FALSE(g->HintWindow().isVisible());
}

TEST(HintWindow, StaysInsideTheScreen) {
  QWidget owner;
  THTMLHintWindow hint(&owner, testing::FixedFont());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const TRect size = hint.CalcHintRect(1008, "<b>bold</b> hint");
  EXPECT_GT(size.Right, 0);
  EXPECT_GT(size.Bottom, 0);
  // Only the left and top of this rectangle carry a position, 5 and 3 pixels from the far edges,
  // so the hint cannot fit there. Its size comes from the text, as the next checks show.
  hint.ActivateHint({screen.right() - 5, screen.bottom() - 3, 0, 0}, "<b>bold</b> hint");
  // The window adds 16 pixels to the text's width and 4 to its height.
  EXPECT_EQ(hint.width(), size.Right + 16);
  EXPECT_EQ(hint.height(), size.Bottom + 4);
  // QRect::right() is the last pixel inside, not one past it. On a screen 800 wide starting at 0
  // it is 799, so the pushed-back hint ends at pixel 797.
  EXPECT_EQ(hint.geometry().right(), screen.right() - 2);
  EXPECT_EQ(hint.geometry().bottom(), screen.bottom() - 2);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// ---- Moving columns and rows by their headers

class HeaderMoves : public RichMouse {
 protected:
  // Drags the header of column `from` (its middle) over the given columns, then
  // releases on the last one.
  void DragColumn(int from, const std::vector<int>& over) {
    // The middle of a header is used so that the press stays clear of the borders, where a press
    // could size a column instead.
    const auto middle = [&](int col) {
      const TRect r = g->CellRectEx(col, 0);
      return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    // The press, movements and release all go to this one widget, with points mapped into it, as
    // happens when a held button grabs the mouse.
    const auto [w, at] = Under(middle(from));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
    QPoint last = at;
    for (int col : over) {
      last = w->mapFrom(g, middle(col) + g->ClientOrigin());
      // A movement has no button that caused it, hence NoButton first; the held left button goes
      // in the next argument, and that is what makes this a drag.
      QMouseEvent move(QEvent::MouseMove, last, w->mapToGlobal(last), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
      if (afterMove) afterMove(col);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, last);
  }
  // Called after each movement while the button is still down, which lets a test look at the grid
  // in mid-drag. Left empty, it is skipped.
  std::function<void(int)> afterMove;
};

TEST_F(HeaderMoves, DraggingAColumnHeaderMovesTheColumn) {
  g->Options |= goColMoving;
  ASSERT_TRUE(g->EnhRowColMove);
  std::vector<int> asked;
  // The handler is asked at each movement and gets the column being dragged, not the one under the
  // mouse.
  g->OnColumnMove = [&](int col, bool&) { asked.push_back(col); };
  bool checked = false;
  int visits = 0;
  afterMove = [&](int col) {
    // The markers stand at the column under the previous movement: the second
    // movement over column 4 shows them there.
    if (col != 4 || ++visits != 2) return;
    const TRect r = g->CellRectEx(4, 0);
    // With a width of 64 the markers stand 59 pixels right of the column's left edge.
    const int left = r.Left + g->ColWidths(4) - 5;  // right of the column: it lies beyond the moved one
    QWidget* top = g->window();
    EXPECT_TRUE(g->DropArrow(0).isVisible());
    EXPECT_TRUE(g->DropArrow(1).isVisible());
    // The arrows are placed in the coordinates of the top-level window, so the client point has to
    // be mapped there. Arrow 0 stands under the header and arrow 1 starts 8 pixels above it.
    EXPECT_EQ(g->DropArrow(0).pos(), g->mapTo(top, QPoint(left, r.Bottom) + g->ClientOrigin()));
    EXPECT_EQ(g->DropArrow(1).pos(), g->mapTo(top, QPoint(left, r.Top - 8) + g->ClientOrigin()));
    EXPECT_TRUE(g->ColumnDragButton().isVisible());
    EXPECT_EQ(g->ColumnDragButton().Caption, "2,0");
    EXPECT_EQ(g->ColumnDragButton().width(), g->ColWidths(2));
    checked = true;
  };
  DragColumn(2, {3, 4, 4});
  // The expectations in mid-drag sit inside a callback; without this check the test would pass
  // even if they had never run.
  EXPECT_TRUE(checked);
  // There is one question for each of the three movements and none for the release.
  EXPECT_EQ(asked, (std::vector<int>{2, 2, 2}));
  EXPECT_FALSE(g->EnhancedMoving());
  EXPECT_FALSE(g->ColumnDragButton().isVisible());
  EXPECT_FALSE(g->DropArrow(0).isVisible());
  // Column 2 went to 4; 3 and 4 moved left.
  EXPECT_EQ(g->GetCell(4, 1), "2,1");
  EXPECT_EQ(g->GetCell(2, 1), "3,1");
  EXPECT_EQ(g->GetCell(3, 0), "4,0");
}

TEST_F(HeaderMoves, AMoveTheHandlerRefusesLeavesTheColumns) {
  g->Options |= goColMoving;
  // Refusing at each movement means that the release finds no allowed target to move to.
  g->OnColumnMove = [](int, bool& allow) { allow = false; };
  DragColumn(2, {3, 4});
  EXPECT_FALSE(g->EnhancedMoving());
  EXPECT_EQ(g->GetCell(2, 1), "2,1");
  EXPECT_EQ(g->GetCell(4, 1), "4,1");
  // Without goColMoving a drag moves nothing either.
  g->OnColumnMove = nullptr;
  // The handler is removed as well, so that the missing option alone has to stop the move.
  g->Options &= ~goColMoving;
  DragColumn(2, {4});
  EXPECT_EQ(g->GetCell(4, 1), "4,1");
}

TEST_F(HeaderMoves, DraggingARowHeaderMovesTheRow) {
  g->Options |= goRowMoving;
  std::vector<int> asked;
  g->OnRowMove = [&](int row, bool&) { asked.push_back(row); };
  const auto middle = [&](int row) {
    const TRect r = g->CellRectEx(0, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  const auto [w, at] = Under(middle(2));
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
  QPoint last = at;
  // Row 4 is visited twice because the markers lag one movement behind: they show the row that was
  // under the previous one.
  for (int row : {3, 4, 4}) {
    last = w->mapFrom(g, middle(row) + g->ClientOrigin());
    QMouseEvent move(QEvent::MouseMove, last, w->mapToGlobal(last), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  // Beside row 4, below the moved row: at its bottom edge.
  const TRect r = g->CellRectEx(0, 4);
  QWidget* top = g->window();
  // As with columns, the markers stand 5 pixels short of the far edge, here the bottom of the row.
  const int y = r.Top + g->RowHeights(4) - 5;
  EXPECT_TRUE(g->DropArrow(2).isVisible());
  // Arrow 2 stands left of the row header and points right at it; arrow 3 stands at its right edge
  // and points back.
  EXPECT_EQ(g->DropArrow(2).pos(), g->mapTo(top, QPoint(r.Left - 10, y) + g->ClientOrigin()));
  EXPECT_EQ(g->DropArrow(3).pos(), g->mapTo(top, QPoint(r.Right, y) + g->ClientOrigin()));
  EXPECT_EQ(g->ColumnDragButton().Caption, "0,2");
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, last);
  EXPECT_EQ(asked, (std::vector<int>{2, 2, 2}));
  EXPECT_FALSE(g->DropArrow(2).isVisible());
  EXPECT_EQ(g->GetCell(1, 4), "1,2");
  EXPECT_EQ(g->GetCell(1, 2), "1,3");
}

TEST_F(HeaderMoves, WithoutEnhRowColMoveTheDragMovesWithoutButtonOrMarkers) {
  g->EnhRowColMove = false;
  g->Options |= goColMoving | goRowMoving;
  std::vector<int> asked;
  g->OnColumnMove = [&](int col, bool&) { asked.push_back(col); };
  // The plain drag also counts as an enhanced move while it runs; just the visible helpers are
  // missing.
  afterMove = [&](int) {
    EXPECT_TRUE(g->EnhancedMoving());
    EXPECT_FALSE(g->ColumnDragButton().isVisible());
  };
  DragColumn(2, {3, 4});
  EXPECT_EQ(asked, (std::vector<int>{2, 2}));
  EXPECT_FALSE(g->EnhancedMoving());
  EXPECT_EQ(g->GetCell(4, 1), "2,1");
  EXPECT_EQ(g->GetCell(2, 1), "3,1");
  // All four arrows stay hidden, those for rows as well as those for columns.
  for (int direction = 0; direction < 4; ++direction) EXPECT_FALSE(g->DropArrow(direction).isVisible());
  // A refused move stays where it was.
  g->OnColumnMove = [](int, bool& allow) { allow = false; };
  afterMove = nullptr;
  DragColumn(1, {3});
  EXPECT_EQ(g->GetCell(1, 1), "1,1");
  // The first drag left the columns in the order 1, 3, 4, 2, so column 3 holds "4,1" and must
  // still do so after the refusal.
  EXPECT_EQ(g->GetCell(3, 1), "4,1");
  // Rows the same way, by the fixed column.
  const auto middle = [&](int row) {
    const TRect r = g->CellRectEx(0, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  const auto [w, at] = Under(middle(2));
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
  // A single movement to the target row is enough here. The refusing handler set above is for
  // columns and has no say over rows.
  const QPoint to = w->mapFrom(g, middle(4) + g->ClientOrigin());
  QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  EXPECT_FALSE(g->ColumnDragButton().isVisible());
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(g->GetCell(1, 4), "1,2");
  EXPECT_EQ(g->GetCell(1, 2), "1,3");
}

TEST(DropMarkers, ArrowShapes) {
  EXPECT_EQ(TArrowWindow::ArrowPoints(2)[4], QPoint(8, 5));  // the right arrow's tip
  // The other tips follow: 0 points up, 1 down and 3 left. That fits the moving tests, where arrow
  // 0 stands below a header and arrow 1 above it.
  EXPECT_EQ(TArrowWindow::ArrowPoints(0)[0], QPoint(5, 0));
  EXPECT_EQ(TArrowWindow::ArrowPoints(1)[4], QPoint(5, 8));
  EXPECT_EQ(TArrowWindow::ArrowPoints(3)[0], QPoint(0, 5));
  QWidget owner;
  TArrowWindow right(&owner, 2);
  const QRegion mask = right.mask();
  // The mask cuts the window to the arrow's outline. The first two points lie in its head and
  // shaft, 1,1 is in the corner above the shaft, and 9,5 is just past the tip at 8,5.
  EXPECT_TRUE(mask.contains(QPoint(6, 5)));
  EXPECT_TRUE(mask.contains(QPoint(1, 5)));
  EXPECT_FALSE(mask.contains(QPoint(1, 1)));
  EXPECT_FALSE(mask.contains(QPoint(9, 5)));
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// ---- Custom editors through an editor link

class LineLink : public TEditLink {
 public:
  QWidget* EditorControl() override { return edit; }
  // The line edit becomes a child of the given parent, which deletes it as Qt parents do; the link
  // keeps a plain pointer. The object name lets it be found among the children.
  void BuildEditor(QWidget* parent) override {
    edit = new QLineEdit(parent);
    edit->setObjectName("LinkEdit");
  }
  // The two value methods carry the text between cell and editor. Both use `edit` unchecked, so
  // BuildEditor has to run first.
  std::string ReadValue() override { return edit->text().toStdString(); }
  void WriteValue(const std::string& text) override { edit->setText(QString::fromStdString(text)); }
  QLineEdit* edit = nullptr;
};

class EditLinks : public fixtures::Editing {
 protected:
  EditLinks() {
    g->EditLink = &link;
    // Each cell answers with the custom editor type, which is what sends the grid to its EditLink.
    editorType = [](int, int, TEditorType& t) { t = edCustom; };
  }
  // The link is a member of this class and is destroyed before the base fixture's part. The editor
  // must be closed and the grid's pointer cleared first, or the grid would be left pointing at a
  // dead link.
  ~EditLinks() override {
    g->HideSpecialEditor();
    g->EditLink = nullptr;
  }
  // An ASSERT that fails in here leaves only this helper, and the calling test carries on after
  // it.
  void Open(int col, int row) {
    ASSERT_TRUE(g->MoveCurrentCell(col, row));
    g->ShowInplaceEdit();
    // Showing the editor and giving it the focus may depend on queued events, so these are handled
    // before the checks.
    QApplication::processEvents();
    ASSERT_NE(link.edit, nullptr);
    ASSERT_TRUE(link.edit->isVisible());
  }
  LineLink link;
};

TEST_F(EditLinks, TheLinkEditsTheCellOverIt) {
  std::vector<std::string> props;
  // The link arrives as an untyped pointer, so the handler can only compare its address with that
  // of the fixture's link.
  g->OnGetEditorProp = [&](int col, int row, void* l) {
    props.push_back(Name(col, row) + (l == &link ? " link" : " other"));
  };
  Open(2, 1);
  EXPECT_EQ(props, (std::vector<std::string>{"2,1 link"}));
  EXPECT_EQ(link.edit->text(), "2,1");
  EXPECT_TRUE(link.edit->hasFocus());
  const TRect r = g->CellRectEx(2, 1);
  // The editor is placed in grid widget coordinates, so the cell's client corner is shifted by the
  // client origin.
  EXPECT_EQ(link.edit->geometry().topLeft(), QPoint(r.Left, r.Top) + g->ClientOrigin());
  EXPECT_EQ(link.EditCell, (TGridCoord{2, 1}));
}

// An open editor's Tab stores the edit and moves to the next cell, Shift+Tab to the
// previous one, as in a spreadsheet, with goTabs or without.
TEST_F(EditLinks, TabAndShiftTabStoreTheEditAndMoveOnGoTabsOrNot) {
  for (const bool tabs : {true, false}) {
    SCOPED_TRACE(tabs ? "goTabs" : "no goTabs");
    if (tabs) {
      g->Options |= goTabs;
    } else {
      g->Options &= ~goTabs;
    }
    Open(2, 1);
    // The typed letter lands after the existing text, so "2,1" becomes "2,1x".
    QTest::keyClicks(link.edit, "x");
    QTest::keyClick(link.edit, Qt::Key_Tab);
    EXPECT_FALSE(link.edit->isVisible());
    EXPECT_EQ(Cell(2, 1), "2,1x");
    EXPECT_EQ(g->Col, 3);
    EXPECT_EQ(g->Row, 1);
    Open(3, 1);
    QTest::keyClicks(link.edit, "y");
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(link.edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(link.edit->isVisible());
    EXPECT_EQ(Cell(3, 1), "3,1y");
    EXPECT_EQ(g->Col, 2);
    EXPECT_EQ(g->Row, 1);
    // Both texts are put back for the second round, which would otherwise start from "2,1x" and
    // store "2,1xx".
    g->SetCell(2, 1, "2,1");
    g->SetCell(3, 1, "3,1");
  }
}

TEST_F(EditLinks, HomeStaysEndLeaves) {
  ASSERT_FALSE(link.WantKeyHomeEnd);
  Open(2, 1);
  // Home moves the caret to the front of the text, which is why the letter typed next gives
  // "x2,1".
  QTest::keyClick(link.edit, Qt::Key_Home);
  EXPECT_TRUE(link.edit->isVisible());
  QTest::keyClicks(link.edit, "x");
  // End closes the editor when the link does not claim the key: the text is stored and the focus
  // returns to the grid.
  QTest::keyClick(link.edit, Qt::Key_End);
  EXPECT_FALSE(link.edit->isVisible());
  EXPECT_TRUE(g->hasFocus());
  EXPECT_EQ(Cell(2, 1), "x2,1");

  // Wanted, End stays in the editor.
  link.WantKeyHomeEnd = true;
  Open(2, 2);
  QTest::keyClick(link.edit, Qt::Key_End);
  EXPECT_TRUE(link.edit->isVisible());
}

TEST_F(EditLinks, ReturnWritesAndAdvancesEscapeRestores) {
  g->Navigation.AdvanceOnEnter = true;
  Open(2, 1);
  link.edit->selectAll();
  QTest::keyClicks(link.edit, "new");
  QTest::keyClick(link.edit, Qt::Key_Return);
  EXPECT_EQ(Cell(2, 1), "new");
  EXPECT_EQ(g->Col, 3);  // advanced along the row
  EXPECT_EQ(g->Row, 1);

  Open(3, 3);
  link.edit->selectAll();
  QTest::keyClicks(link.edit, "zzz");
  // Escape drops the typed "zzz" and, unlike Return with AdvanceOnEnter, leaves the current cell
  // where it is.
  QTest::keyClick(link.edit, Qt::Key_Escape);
  EXPECT_FALSE(link.edit->isVisible());
  EXPECT_EQ(Cell(3, 3), "3,3");
  EXPECT_EQ(g->Col, 3);
  EXPECT_EQ(g->Row, 3);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// ---- Fixed-column sizing, the selection resizer, disjunct flags, the cursor state

class MouseSteps : public RichMouse {
 protected:
  // Presses at `from`, drags with the button held to `to` (both client points, the
  // events going to the widget pressed, as under a mouse grab) and releases there.
  void PressAt(const QPoint& client, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The widget pressed is kept, so that DragTo and ReleaseAt address it even when the mouse has
    // gone beyond its edges.
    std::tie(pressed, pressedAt) = Under(client);
    QTest::mousePress(pressed, Qt::LeftButton, mods, pressedAt);
  }
  void DragTo(const QPoint& client) {
    const QPoint at = pressed->mapFrom(g, client + g->ClientOrigin());
    QMouseEvent move(QEvent::MouseMove, at, pressed->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pressed, &move);
  }
  void ReleaseAt(const QPoint& client, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseRelease(pressed, Qt::LeftButton, mods, pressed->mapFrom(g, client + g->ClientOrigin()));
  }
  void ClickWith(const QPoint& client, Qt::KeyboardModifiers mods) {
    PressAt(client, mods);
    ReleaseAt(client, mods);
  }
  QPoint Middle(int col, int row) const {
    const TRect r = g->CellRectEx(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Counting starts after the fixed rows, so a flag on a header row would not show up here.
  std::vector<int> FlaggedRows() const {
    std::vector<int> rows;
    for (int r = g->FixedRows(); r < g->RowCount(); ++r)
      if (g->GetRowSelect(r)) rows.push_back(r);
    return rows;
  }
  // Null until the first PressAt; DragTo and ReleaseAt use it unchecked and so must come after
  // one.
  QWidget* pressed = nullptr;
  QPoint pressedAt;
};

TEST_F(MouseSteps, AFixedColumnIsSizedByItsRightBorder) {
  struct Case {
    int fixedCols;
    int column;
    int to;     // x released at
    // The width is the release point less the column's left edge, but not below 0. Column 0 starts
    // at 0, so 83 gives 83; column 1 starts at 64, so 150 gives 86, while 40 would give -24 and
    // ends as 0.
    int width;  // after the release
  };
  // Column 0 lies in the row header, column 1 in the cells' view; a drag past the
  // column's left edge closes it instead of giving it a negative width.
  const Case cases[] = {{1, 0, 83, 83}, {2, 1, 150, 86}, {2, 1, 40, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    g->SetFixedCols(c.fixedCols);
    // The widths are set anew for each case, because the previous one changed them and the border
    // computed below counts on 64.
    g->SetColWidths(0, 64);
    g->SetColWidths(1, 64);
    g->MouseActions.SizeFixedCol = true;
    g->HintShowSizing = true;
    ASSERT_TRUE(g->MoveCurrentCell(3, 3));
    // The right edge of the column: 64 for column 0 and 128 for column 1.
    const int border = 64 * (c.column + 1);
    const int y = Middle(3, 2).y();
    // Three pixels past the border is already outside the sizing zone, while one pixel before it
    // is inside.
    Move({border + 3, y});
    EXPECT_FALSE(g->FixedColSizeZone());
    Move({border - 1, y});
    EXPECT_TRUE(g->FixedColSizeZone());
    EXPECT_EQ(g->FixedColSizeIndex(), c.column);
    // The cursor is read from the widget under the mouse, since the two columns lie in different
    // widgets.
    EXPECT_EQ(Under({border - 1, y}).first->cursor().shape(), Qt::SplitHCursor);

    PressAt({border - 1, y});
    EXPECT_TRUE(g->FixedColSizing());
    const int to = c.to;
    DragTo({to, y});
    // The line follows the mouse even where the width no longer does: released at 40, it stands at
    // 40 while the hint says 0.
    EXPECT_EQ(g->SizingLineX(), to);
    ASSERT_NE(g->SizingLine(), nullptr);
    EXPECT_FALSE(g->SizingLine()->isHidden());
    EXPECT_EQ(g->SizingLine()->x(), to + g->ClientOrigin().x());
    ASSERT_TRUE(g->SizeHintShown());
    EXPECT_EQ(g->HintWindow().Text(), "cw=<b>" + std::to_string(c.width) + "</b>");
    EXPECT_EQ(g->HintWindow().pos(), g->mapToGlobal(g->ClientOrigin()));
    ReleaseAt({to, y});
    EXPECT_FALSE(g->FixedColSizing());
    EXPECT_EQ(g->ColWidths(c.column), c.width);
    EXPECT_TRUE(g->SizingLine()->isHidden());
    EXPECT_FALSE(g->SizeHintShown());
    // The press sized; it neither moved the current cell nor selected.
    EXPECT_EQ(g->Col, 3);
    EXPECT_EQ(g->Row, 3);
  }
}

TEST_F(MouseSteps, AFixedColumnBorderSizesNothingWithoutSizeFixedCol) {
  const int y = Middle(3, 2).y();
  // Pixel 63 is the point just inside the border at 64 that starts a sizing when SizeFixedCol is
  // on.
  Move({63, y});
  EXPECT_FALSE(g->FixedColSizeZone());
  PressAt({63, y});
  DragTo({90, y});
  ReleaseAt({90, y});
  EXPECT_FALSE(g->FixedColSizing());
  EXPECT_EQ(g->ColWidths(0), 64);
}

TEST_F(MouseSteps, TheSelectionResizerFillsTheCellsDraggedOver) {
  g->SelectionResizer = true;
  g->SelectionRectangle = true;
  // Continuing the numbers as a series, as checked at the end, is tied to this option in the
  // test's setup.
  g->Navigation.AllowSmartClipboard = true;
  std::vector<std::pair<TGridRect, TGridRect>> resized;
  g->OnSelectionResize = [&](const TGridRect& from, const TGridRect& to) { resized.push_back({from, to}); };
  g->SetCell(1, 1, "1");
  g->SetCell(1, 2, "3");
  // The rectangle reads left, top, right, bottom, so this selects column 1, rows 1 and 2.
  g->SelectCells({1, 1, 1, 2});
  const TRect r = g->CellRectEx(1, 2);
  // The handle sits in the bottom-right corner of the selection's last cell; 5 pixels further left
  // the cursor state is still 0.
  const QPoint handle(r.Right - 2, r.Bottom - 2);
  Move(handle - QPoint(5, 0));
  EXPECT_EQ(g->CursorState(), 0);
  Move(handle);
  EXPECT_EQ(g->CursorState(), 5);
  EXPECT_EQ(g->viewport()->cursor().shape(), Qt::BitmapCursor);

  PressAt(handle);
  EXPECT_TRUE(g->ResizingSelection);
  // The source rectangle is fixed at the press, while Selection changes with each movement after
  // it.
  EXPECT_EQ(g->DragSourceRect, (TGridRect{1, 1, 1, 2}));
  EXPECT_EQ(g->Selection, (TGridRect{1, 1, 1, 2}));
  // Up and left of the selection's top-left it does not shrink past it.
  DragTo(Middle(1, 1) - QPoint(0, 30));
  EXPECT_EQ(g->Selection, (TGridRect{1, 1, 1, 1}));
  // The selection grows again from a single row to five, so it follows the mouse rather than
  // keeping its smallest or largest extent.
  DragTo(Middle(1, 5));
  EXPECT_EQ(g->Selection, (TGridRect{1, 1, 1, 5}));
  ReleaseAt(Middle(1, 5));
  EXPECT_FALSE(g->ResizingSelection);
  ASSERT_EQ(resized.size(), 1u);
  EXPECT_EQ(resized[0].first, (TGridRect{1, 1, 1, 2}));
  EXPECT_EQ(resized[0].second, (TGridRect{1, 1, 1, 5}));
  std::vector<std::string> column;
  for (int row = 1; row <= 5; ++row) column.push_back(Cell(1, row));
  // The two source numbers 1 and 3 set a step of 2, so rows 3 to 5 get 5, 7 and 9.
  EXPECT_EQ(column, (std::vector<std::string>{"1", "3", "5", "7", "9"}));
  // The neighbouring column was not part of the drag and keeps its text.
  EXPECT_EQ(Cell(2, 3), "2,3");
}

TEST_F(MouseSteps, APressBesideTheResizerHandleSelectsAsUsual) {
  g->SelectionResizer = true;
  g->SelectionRectangle = true;
  g->SelectCells({1, 1, 2, 2});
  const TRect r = g->CellRectEx(2, 2);
  // Six pixels in from the right edge misses the handle, so the press selects the cell alone and
  // drops the old selection of 2 by 2.
  const QPoint outside(r.Right - 6, r.Bottom - 2);
  Move(outside);
  PressAt(outside);
  ReleaseAt(outside);
  EXPECT_FALSE(g->ResizingSelection);
  EXPECT_EQ(g->Selection, (TGridRect{2, 2, 2, 2}));
}

TEST_F(MouseSteps, DisjunctRowsFollowPressesWithAndWithoutCtrl) {
  g->MouseActions.DisjunctRowSelect = true;
  bool clearedWhileDown = false;
  // The flag is read inside the handler because the release resets it, so after a whole click it
  // could no longer be seen.
  g->OnMouseDown = [&](TMouseButton, TShiftState, int, int) { clearedWhileDown = g->ClearedOnPress; };
  ClickWith(Middle(1, 2), Qt::NoModifier);
  EXPECT_EQ(FlaggedRows(), (std::vector<int>{2}));
  EXPECT_TRUE(clearedWhileDown);
  EXPECT_FALSE(g->ClearedOnPress);

  ClickWith(Middle(1, 4), Qt::ControlModifier);
  EXPECT_FALSE(clearedWhileDown);
  EXPECT_EQ(FlaggedRows(), (std::vector<int>{2, 4}));
  // Ctrl on a flagged row takes it out at the release.
  ClickWith(Middle(2, 2), Qt::ControlModifier);
  EXPECT_EQ(FlaggedRows(), (std::vector<int>{4}));
  // A plain press clears the others.
  PressAt(Middle(1, 3));
  EXPECT_TRUE(g->ClearedOnPress);
  // The press only clears; the row pressed gets its flag at the release.
  EXPECT_TRUE(FlaggedRows().empty());
  ReleaseAt(Middle(1, 3));
  EXPECT_EQ(FlaggedRows(), (std::vector<int>{3}));
}

TEST_F(MouseSteps, DisjunctColumnsFollowPressesWithAndWithoutCtrl) {
  g->MouseActions.DisjunctColSelect = true;
  const auto flagged = [&] {
    std::vector<int> cols;
    for (int c = g->FixedCols(); c < g->ColCount(); ++c)
      if (g->GetColSelect(c)) cols.push_back(c);
    return cols;
  };
  ClickWith(Middle(2, 2), Qt::NoModifier);
  EXPECT_EQ(flagged(), (std::vector<int>{2}));
  ClickWith(Middle(4, 2), Qt::ControlModifier);
  EXPECT_EQ(flagged(), (std::vector<int>{2, 4}));
  // The click is in row 3, not row 2: any cell of a column toggles that column's flag.
  ClickWith(Middle(2, 3), Qt::ControlModifier);
  EXPECT_EQ(flagged(), (std::vector<int>{4}));
}

TEST_F(MouseSteps, ACursorSetByOthersEndsTheGridsCursorState) {
  g->SelectionResizer = true;
  g->SelectionRectangle = true;
  g->SelectCells({1, 1, 2, 2});
  const TRect r = g->CellRectEx(2, 2);
  const QPoint handle(r.Right - 2, r.Bottom - 2);
  Move(handle);
  // The grid's own cursor change keeps its state.
  ASSERT_EQ(g->CursorState(), 5);
  // A cursor set from outside takes the grid's state back to 0, so the grid no longer believes its
  // handle cursor is showing. The next movement over the handle brings state 5 back.
  g->viewport()->setCursor(Qt::IBeamCursor);
  EXPECT_EQ(g->CursorState(), 0);
  Move(handle);
  ASSERT_EQ(g->CursorState(), 5);
  g->SetCursor(QCursor(Qt::CrossCursor));
  EXPECT_EQ(g->CursorState(), 0);
  // A press there is then an ordinary press: no resizing starts.
  PressAt(handle);
  // The press looks at the cursor state rather than at the position alone, so even on the handle
  // it starts no resizing.
  EXPECT_FALSE(g->ResizingSelection);
  ReleaseAt(handle);
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// ---- Editing fixed cells

class FixedCellEdits : public MouseSteps {
 protected:
  // The editor pointer is tested first, as there may be no editor before the first edit.
  bool EditorOpen() const { return g->FixedCellEditor() && g->FixedCellEditor()->isVisible(); }
};

TEST_F(FixedCellEdits, TheChosenClickOpensTheEditOverTheCell) {
  struct Case {
    const char* name;
    TGridFixedCellEdit rows;
    TGridFixedCellEdit cols;
    int col, row;
    // The number picks one of the three branches below and is not a count in the case of 3.
    int clicks;  // 1 left, 2 double, 3 right
    bool opens;
  };
  const Case cases[] = {
      {"header, left click", fceLeftClick, fceNone, 2, 0, 1, true},
      {"header, double click", fceDblClick, fceNone, 3, 0, 2, true},
      {"header, single click for a double", fceDblClick, fceNone, 3, 0, 1, false},
      {"fixed column, right click", fceNone, fceRightClick, 0, 3, 3, true},
      {"fixed column, left click for a right", fceNone, fceRightClick, 0, 3, 1, false},
      {"normal cell", fceLeftClick, fceLeftClick, 2, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->MouseActions.FixedRowsEdit = c.rows;
    g->MouseActions.FixedColsEdit = c.cols;
    const QPoint at = Middle(c.col, c.row);
    const auto [w, local] = Under(at);
    if (c.clicks == 3) {
      QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, local);
    } else if (c.clicks == 2) {
      // QTest sends a full press and release before the double click, so the grid sees a single
      // click on the way as well.
      QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, local);
    } else {
      QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, local);
    }
    ASSERT_EQ(EditorOpen(), c.opens);
    if (!c.opens) continue;
    const TRect r = g->CellRectEx(c.col, c.row);
    // The editor leaves one pixel of the cell free on each side, so a cell 64 wide gets an editor
    // of 62.
    EXPECT_EQ(g->FixedCellEditor()->geometry(),
              QRect(QPoint(r.Left + 1, r.Top + 1) + g->ClientOrigin(), QSize(r.Width() - 2, r.Height() - 2)));
    EXPECT_EQ(g->FixedCellEditor()->text().toStdString(), fixtures::Name(c.col, c.row));
    EXPECT_TRUE(g->FixedCellEditor()->hasFocus());
    // Leaving writes the text back.
    g->FixedCellEditor()->setText("new");
    // Moving the focus to another widget is what ends the edit and stores its text.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(Cell(c.col, c.row), "new");
    // The original text is put back, because later cases compare the editor's text with the cell's
    // name.
    g->SetCell(c.col, c.row, fixtures::Name(c.col, c.row));
  }
}

TEST_F(FixedCellEdits, AnEditWhoseRowWentAwayWritesNothing) {
  g->FixedCellEdit(0, 5);
  ASSERT_TRUE(EditorOpen());
  g->FixedCellEditor()->setText("late");
  // Three rows are numbered 0 to 2, so row 5 disappears while its editor is still open.
  g->SetRowCount(3);
  other->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(EditorOpen());
  // Writing to row 5 could have made the grid grow again, so an unchanged row count shows that the
  // late text was dropped.
  EXPECT_EQ(g->RowCount(), 3);
}

}  // namespace
}  // namespace tarv::grid
