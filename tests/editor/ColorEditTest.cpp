/*
 * Sends key, mouse, wheel and context menu events to a live ColorEditWnd, or calls it directly,
 * and checks the resulting lines, caret, anchor, undo state, change count and painted pixels.
 * SetUp builds a fresh control for each test, and Start loads text without leaving an undo step or
 * a counted change. Keys go to the control itself, while mouse, wheel and menu events go to its
 * viewport. Positions are QPoints with the column in x and the line in y, both from zero, and
 * SetSelection takes the anchor first and the caret second.
 */
#include "editor/ColorEdit/ColorEditWnd.h"
#include "engine/base/Utilities.h"
#include "tests/support/DebugHalts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

// A script edit control as the script panes create it, on a shown parent, counting its change
// notifications.
class ColorEdit : public testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.resize(500, 400);
        m_pEdit = new ColorEditWnd(&m_parent, QRect(10, 10, 400, 300), 1203, 2, 84, "Courier New", true);
        m_parent.show();
        // Connected after construction, so m_nChanges starts from the finished control. Both the
        // id passed to the constructor and the code must match; other notifications leave the
        // count alone.
        QObject::connect(m_pEdit, &ColorEditWnd::EditNotify,
                         [this](int nId, int nCode)
                         { m_nChanges += nId == 1203 && nCode == kEnChange ? 1 : 0; });
        // The clipboard is shared by the whole process, so text copied by an earlier test would
        // otherwise still be there to paste.
        QApplication::clipboard()->clear();
    }

    // Reads line by line and so shows the trailing empty line as an element of its own, which Text
    // shows only as an extra line feed.
    Lines TextLines() const
    {
        Lines lines;
        for (int i = 0; i < m_pEdit->GetLineCount(); ++i)
            lines.push_back(m_pEdit->GetLine(i));
        return lines;
    }

    std::string Text() const
    {
        std::string text;
        m_pEdit->GetText(text);
        return text;
    }

    // sendEvent delivers at once, so the effect of the key can be checked on the next line. Only
    // the press is sent, with no release.
    void Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, nKey, modifiers, text);
        QApplication::sendEvent(m_pEdit, &event);
    }

    // Types the characters as the keyboard would; a line feed is the Enter key.
    void Type(const std::string& text)
    {
        // Ordinary characters carry key code 0, so the control has to take them from the event's
        // text. Enter and Tab need their real key codes as well.
        for (const char c : text)
            if (c == '\n')
                Key(Qt::Key_Return, Qt::NoModifier, "\r");
            else if (c == '\t')
                Key(Qt::Key_Tab, Qt::NoModifier, "\t");
            else
                Key(0, Qt::NoModifier, QString(QChar(c)));
    }

    // Text set and its history cleared, as a script pane leaves it.
    void Start(const char* pText)
    {
        m_pEdit->SetText(pText);
        m_pEdit->ClearUndo();
        // Zeroed last because SetText itself reports a change.
        m_nChanges = 0;
    }

    QPoint CellCentre(int nColumn, int nLine) const
    {
        // The text starts 5 pixels from the left edge. With a character width of 8, column 1 has
        // its centre at x = 5 + 8 + 4 = 17. Scrolling is not taken into account, so the result
        // fits only while the first line and column are visible at the origin.
        return QPoint(5 + nColumn * m_pEdit->GetCharWidth() + m_pEdit->GetCharWidth() / 2,
                      nLine * m_pEdit->GetLineHeight() + m_pEdit->GetLineHeight() / 2);
    }

    void Mouse(QEvent::Type type, const QPoint& point)
    {
        // The left button is given both as the button that changed and as one held down, so a
        // MouseMove sent this way counts as a drag.
        QMouseEvent event(type, QPointF(point), QPointF(m_pEdit->viewport()->mapToGlobal(point)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pEdit->viewport(), &event);
    }

    // The cells of the first line from the column on.
    QRect Cells(int nColumn, int nCount) const
    {
        return QRect(5 + nColumn * m_pEdit->GetCharWidth(), 0, nCount * m_pEdit->GetCharWidth(),
                     m_pEdit->GetLineHeight());
    }

    // Pixels of the painted control within the area whose channels all lie within 0x40 of the colour's.
    int CountPixelsNear(QRgb target, const QRect& area) const
    {
        // The target may be written without alpha, since only red, green and blue are compared.
        // The tolerance admits smoothed glyph edges: 0xC8 still counts as near 0xF0, but 0x00 does
        // not.
        return CountPixelsWhere(area,
                                [target](QRgb rgb)
                                {
                                    return std::abs(qRed(rgb) - qRed(target)) < 0x40 &&
                                           std::abs(qGreen(rgb) - qGreen(target)) < 0x40 &&
                                           std::abs(qBlue(rgb) - qBlue(target)) < 0x40;
                                });
    }

    template <class Test> int CountPixelsWhere(const QRect& area, Test test) const
    {
        // Every call grabs the viewport again and so makes the control paint once more. A test
        // that counts reports made while painting has to count its calls to this method.
        const QImage image = m_pEdit->viewport()->grab().toImage();
        int nCount = 0;
        // QRect's bottom and right are the last pixels inside the area, hence the inclusive
        // bounds.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                nCount += test(image.pixel(x, y)) ? 1 : 0;
        return nCount;
    }

    QWidget m_parent;
    ColorEditWnd* m_pEdit = nullptr;
    // Change notifications since SetUp, or since the last Start.
    int m_nChanges = 0;
};

TEST_F(ColorEdit, SetTextKeepsTheResetsEmptyLineAfterTheTextAndAnEmptyTextIsThatLineAlone)
{
    struct Case
    {
        const char* pText;
        Lines want;
        const char* pReadBack;
    };
    // Tab stops are two columns apart: a tab at column 0 becomes two spaces, one at column 1 a
    // single space. The control character 0x01 is dropped while the byte 0xE9 is kept. A final
    // line feed adds no further line, so "a\n" and "a" load alike. On reading back, each line, the
    // last empty one included, is followed by a line feed, giving "a\n\n"; a lone empty line reads
    // back as nothing.
    for (const Case& c : {
             Case{"a", {"a", ""}, "a\n\n"},
             Case{"", {""}, ""},
             Case{"a\nb", {"a", "b", ""}, "a\nb\n\n"},
             Case{"x\r\ny", {"x", "y", ""}, "x\ny\n\n"},
             Case{"a\n", {"a", ""}, "a\n\n"},
             Case{"\tb\x01", {"  b", ""}, "  b\n\n"},
             Case{"a\tb\xE9", {"a b\xE9", ""}, "a b\xE9\n\n"},
         })
    {
        m_pEdit->SetText(c.pText);
        EXPECT_EQ(TextLines(), c.want) << c.pText;
        EXPECT_EQ(Text(), c.pReadBack) << c.pText;
        EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 0));
    }
}

TEST_F(ColorEdit, AFreshControlHoldsOneEmptyLineAndReadsBackEmpty)
{
    EXPECT_EQ(TextLines(), Lines{""});
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(m_pEdit->CanUndo());
    // The numeric id from the constructor also serves as the Qt object name.
    EXPECT_EQ(m_pEdit->objectName(), QString("1203"));
}

TEST_F(ColorEdit, UndoOfSetTextLeavesTheEmptyLineAndRedoRestoresTheText)
{
    m_pEdit->SetText("a\nb");
    EXPECT_EQ(m_nChanges, 1);
    m_pEdit->Undo();
    EXPECT_EQ(TextLines(), Lines{""});
    m_pEdit->Redo();
    EXPECT_EQ(TextLines(), (Lines{"a", "b", ""}));
    // Setting, undoing and redoing report one change each.
    EXPECT_EQ(m_nChanges, 3);
}

TEST_F(ColorEdit, PastingTwoLinesInsideALineSplitsItAndPutsTheCaretAtTheEndOfThePastedPart)
{
    Start("ABCDEF");
    m_pEdit->SetSelection(QPoint(3, 0), QPoint(3, 0));
    QApplication::clipboard()->setText("x\ny");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TextLines(), (Lines{"ABCx", "yDEF", ""}));
    // The tail "DEF" is moved behind the pasted "y", and the caret goes to the end of that joined
    // line, column 4, not to column 1 directly after the "y".
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(4, 1));
    EXPECT_EQ(m_pEdit->GetAnchorPosition(), QPoint(4, 1));
    // Splitting the line and inserting two pieces still counts as one change, and the single Undo
    // below takes all of it back.
    EXPECT_EQ(m_nChanges, 1);
    m_pEdit->Undo();
    EXPECT_EQ(TextLines(), (Lines{"ABCDEF", ""}));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(3, 0));
}

TEST_F(ColorEdit, PastedLineEndsAndTabsAreTakenLikeTyping)
{
    struct Case
    {
        const char* pClip;
        Lines want;
        QPoint ptCaret;
    };
    // Pasting happens at column 6, the end of the line. A closing line feed opens a new line and
    // leaves the caret at its start. Carriage return and line feed together make one break. The
    // tab fills columns 6 and 7, so "z" lands in column 8 and the caret in 9.
    for (const Case& c : {
             Case{"x\n", {"ABCDEFx", "", ""}, QPoint(0, 1)},
             Case{"1\r\n2\r\n3", {"ABCDEF1", "2", "3", ""}, QPoint(1, 2)},
             Case{"\tz", {"ABCDEF  z", ""}, QPoint(9, 0)},
         })
    {
        Start("ABCDEF");
        m_pEdit->SetSelection(QPoint(6, 0), QPoint(6, 0));
        QApplication::clipboard()->setText(c.pClip);
        m_pEdit->Paste();
        EXPECT_EQ(TextLines(), c.want) << c.pClip;
        EXPECT_EQ(m_pEdit->GetCaretPosition(), c.ptCaret) << c.pClip;
    }
}

TEST_F(ColorEdit, DeletingASelectionOverThreeLinesIsOneUndoStepThatRestoresCaretAndAnchor)
{
    Start("zero\nline one\nline two\nline three\nfour");
    m_pEdit->SetSelection(QPoint(2, 1), QPoint(1, 3));
    Key(Qt::Key_Delete);
    EXPECT_EQ(TextLines(), (Lines{"zero", "liine three", "four", ""}));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(2, 1));
    m_pEdit->Undo();
    EXPECT_EQ(TextLines(), (Lines{"zero", "line one", "line two", "line three", "four", ""}));
    // Undo brings back the selection in its original direction, with the caret at the lower end,
    // and not just the text.
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(1, 3));
    EXPECT_EQ(m_pEdit->GetAnchorPosition(), QPoint(2, 1));
    m_pEdit->Redo();
    EXPECT_EQ(TextLines(), (Lines{"zero", "liine three", "four", ""}));
}

TEST_F(ColorEdit, EveryTypedCharacterIsAnUndoStepAndCtrlARedoes)
{
    Start("");
    Type("ab");
    // Start("") leaves a single empty line, so the typed text is the whole content and no empty
    // line follows it.
    EXPECT_EQ(TextLines(), (Lines{"ab"}));
    EXPECT_EQ(m_nChanges, 2);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextLines(), (Lines{"a"}));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(1, 0));
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(TextLines(), (Lines{"ab"}));
    // Redoing puts the caret where undoing left it: at the start of the changed line.
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 0));
    EXPECT_FALSE(m_pEdit->CanRedo());
}

TEST_F(ColorEdit, ATabFillsToTheNextTabStop)
{
    Start("");
    Type("\tx\t");
    // The first tab fills columns 0 and 1, "x" takes column 2, and the second tab needs one space
    // to reach column 4. That space is a step of its own, which the Undo below removes.
    EXPECT_EQ(TextLines(), (Lines{"  x "}));
    m_pEdit->Undo();
    EXPECT_EQ(TextLines(), (Lines{"  x"}));
}

TEST_F(ColorEdit, EnterSplitsTheLineAndBackspaceAndDeleteJoinLines)
{
    Start("abcd");
    m_pEdit->SetSelection(QPoint(2, 0), QPoint(2, 0));
    Type("\n");
    EXPECT_EQ(TextLines(), (Lines{"ab", "cd", ""}));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 1));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(TextLines(), (Lines{"abcd", ""}));
    // Backspace at column 0 joins the line to the one above and leaves the caret at the seam, here
    // after "ab".
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(2, 0));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(TextLines(), (Lines{"acd", ""}));
    Key(Qt::Key_End);
    // At the end of a line Delete pulls up the next one. Here that is the trailing empty line, so
    // the text shrinks to one line and the empty one can really be lost.
    Key(Qt::Key_Delete);
    EXPECT_EQ(TextLines(), (Lines{"acd"}));
    m_pEdit->Undo();
    EXPECT_EQ(TextLines(), (Lines{"acd", ""}));
    Key(Qt::Key_Return, Qt::ControlModifier);
    // Runs whatever the key press may have queued before the lines are read.
    QApplication::processEvents();
    EXPECT_EQ(TextLines(), (Lines{"acd", "", ""}));
}

TEST_F(ColorEdit, KeysThatChangeNothingStillEmptyTheRedoStackAndReportAChange)
{
    Start("ab\nc");
    // Typing and undoing leaves one step to redo, which the keys below are then expected to
    // discard.
    Type("x");
    m_pEdit->Undo();
    ASSERT_TRUE(m_pEdit->CanRedo());
    m_nChanges = 0;
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Backspace);
    EXPECT_FALSE(m_pEdit->CanRedo());
    // Ctrl+Home and Backspace together give one notification, although Backspace at the very start
    // has nothing to delete.
    EXPECT_EQ(m_nChanges, 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(TextLines(), (Lines{"ab", "c", ""}));
    // A key that deletes nothing discards the redo steps but adds no undo step of its own.
    EXPECT_FALSE(m_pEdit->CanUndo());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TextLines(), (Lines{"ab", "c", ""}));
}

TEST_F(ColorEdit, ACaretPastTheLastLineNeverReadsOutsideTheText)
{
    Start("ab\ncd");
    m_pEdit->GoToLine(99);
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 3));
    Type("x");
    EXPECT_EQ(TextLines(), (Lines{"ab", "cd", "", "x"}));
    // Each key is pressed plain and with Ctrl from the position past the end, then a selection is
    // extended and copied. The exact result is left open; the caret line may equal the line count
    // but not exceed it.
    for (const int nKey : {Qt::Key_Backspace, Qt::Key_End, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up,
                           Qt::Key_Down, Qt::Key_Return, Qt::Key_PageDown})
    {
        Start("ab\ncd");
        m_pEdit->GoToLine(3);
        Key(nKey, Qt::NoModifier, nKey == Qt::Key_Return ? "\r" : "");
        Key(nKey, Qt::ControlModifier);
        Key(Qt::Key_Right, Qt::ShiftModifier);
        m_pEdit->Copy();
        EXPECT_LE(m_pEdit->GetCaretLine(), m_pEdit->GetLineCount()) << nKey;
    }
}

TEST_F(ColorEdit, ReadOnlyRefusesTypingDeletingCuttingAndPastingButNotCopying)
{
    Start("abc");
    m_pEdit->SetReadOnly(true);
    Type("q\n\t");
    m_pEdit->SetSelection(QPoint(0, 0), QPoint(2, 0));
    // Gives the paste something to insert, so unchanged text shows that it was refused.
    QApplication::clipboard()->setText("zz");
    // Shift+Delete is tried as well as Ctrl+X, since both are ways to cut.
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(TextLines(), (Lines{"abc", ""}));
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("ab"));
}

TEST_F(ColorEdit, CopyJoinsLinesWithCarriageReturnAndLineFeedAndNeedsASelection)
{
    Start("one\ntwo\nthree");
    QApplication::clipboard()->setText("kept");
    // With anchor and caret together, copying and cutting leave the clipboard alone instead of
    // emptying it. The final count of 1 shows that the empty cut reported no change either.
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("kept"));
    m_pEdit->SetSelection(QPoint(1, 0), QPoint(2, 2));
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("ne\r\ntwo\r\nth"));
    Key(Qt::Key_X, Qt::ControlModifier);
    // The "o" before the selection and the "ree" after it close up into one line.
    EXPECT_EQ(TextLines(), (Lines{"oree", ""}));
    EXPECT_EQ(m_nChanges, 1);
}

TEST_F(ColorEdit, ShiftExtendsTheSelectionAndAPlainMoveCollapsesIt)
{
    Start("abcdefgh");
    m_pEdit->SetSelection(QPoint(2, 0), QPoint(2, 0));
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m_pEdit->GetAnchorPosition(), QPoint(2, 0));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(5, 0));
    // The move starts from the caret at column 5 and goes to 4; it does not jump to the
    // selection's left end at column 2.
    Key(Qt::Key_Left);
    EXPECT_EQ(m_pEdit->GetAnchorPosition(), QPoint(4, 0));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(4, 0));
}

TEST_F(ColorEdit, ArrowHomeAndEndKeysKeepTheCaretInsideTheText)
{
    struct Case
    {
        QPoint ptFrom;
        int nKey;
        Qt::KeyboardModifiers modifiers;
        QPoint ptWant;
    };
    // The text has lines of 6, 2, 4 and 0 characters, so (0,3) is the last position. Left and
    // Right cross line ends, Up on the first line and Down on the last stay put, and a move to a
    // shorter line cuts the column: Down from (5,0) gives (2,1). All four lines fit in one page,
    // so PageDown and PageUp reach the last and first line.
    for (const Case& c : {
             Case{QPoint(0, 0), Qt::Key_Left, Qt::NoModifier, QPoint(0, 0)},
             Case{QPoint(0, 1), Qt::Key_Left, Qt::NoModifier, QPoint(6, 0)},
             Case{QPoint(6, 0), Qt::Key_Right, Qt::NoModifier, QPoint(0, 1)},
             Case{QPoint(0, 3), Qt::Key_Right, Qt::NoModifier, QPoint(0, 3)},
             Case{QPoint(5, 0), Qt::Key_Down, Qt::NoModifier, QPoint(2, 1)},
             Case{QPoint(1, 0), Qt::Key_Up, Qt::NoModifier, QPoint(1, 0)},
             Case{QPoint(0, 3), Qt::Key_Down, Qt::NoModifier, QPoint(0, 3)},
             Case{QPoint(3, 2), Qt::Key_Home, Qt::NoModifier, QPoint(0, 2)},
             Case{QPoint(0, 2), Qt::Key_End, Qt::NoModifier, QPoint(4, 2)},
             Case{QPoint(3, 2), Qt::Key_Home, Qt::ControlModifier, QPoint(0, 0)},
             Case{QPoint(3, 0), Qt::Key_End, Qt::ControlModifier, QPoint(0, 3)},
             Case{QPoint(5, 0), Qt::Key_PageDown, Qt::NoModifier, QPoint(0, 3)},
             Case{QPoint(3, 2), Qt::Key_PageUp, Qt::NoModifier, QPoint(3, 0)},
         })
    {
        Start("abcdef\nxy\nlong");
        m_pEdit->SetSelection(c.ptFrom, c.ptFrom);
        Key(c.nKey, c.modifiers);
        EXPECT_EQ(m_pEdit->GetCaretPosition(), c.ptWant)
            << c.nKey << " from " << c.ptFrom.x() << "," << c.ptFrom.y();
        EXPECT_EQ(m_pEdit->GetAnchorPosition(), c.ptWant) << c.nKey;
    }
}

TEST_F(ColorEdit, GoToLineScrollsTheLineIntoViewAndPutsTheCaretAtItsStart)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\n";
    Start(text.c_str());
    m_pEdit->SetSelection(QPoint(1, 0), QPoint(3, 0));
    m_pEdit->GoToLine(50);
    // A line outside the view is brought to the top of it.
    EXPECT_EQ(m_pEdit->GetFirstVisibleLine(), 50);
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 50));
    EXPECT_EQ(m_pEdit->GetAnchorPosition(), QPoint(0, 50));
    m_pEdit->GoToLine(52);
    EXPECT_EQ(m_pEdit->GetFirstVisibleLine(), 50);
}

TEST_F(ColorEdit, TypingPastTheRightEdgeScrollsTheColumnsAndSetLineTextIsOneUndoStep)
{
    Start("");
    // One character more than fits across, so the view has to scroll to follow the caret.
    Type(std::string(static_cast<size_t>(m_pEdit->VisibleColumns() + 1), 'w'));
    EXPECT_GT(m_pEdit->GetFirstVisibleColumn(), 0);
    m_pEdit->SetLineText("replaced", 0);
    EXPECT_EQ(TextLines(), (Lines{"replaced"}));
    m_pEdit->Undo();
    EXPECT_EQ(TextLines()[0].size(), static_cast<size_t>(m_pEdit->VisibleColumns() + 1));
}

TEST_F(ColorEdit, TheContextMenuOffersTheEditCommandsThatApply)
{
    Start("abc");
    Type("d");
    m_pEdit->SetSelection(QPoint(0, 0), QPoint(1, 0));
    QApplication::clipboard()->clear();
    QStringList seen;
    // The menu runs its own event loop inside sendEvent, so the timer must be set beforehand. It
    // fires while the menu is open, and the list is filled by the time sendEvent returns.
    QTimer::singleShot(0,
                       [&seen]
                       {
                           auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           // A failed assertion leaves only this lambda; the test goes on and then
                           // also finds the list empty.
                           ASSERT_NE(pMenu, nullptr);
                           for (QAction* pAction : pMenu->actions())
                               seen << (pAction->isSeparator() ? QString("-")
                                        : pAction->isEnabled() ? pAction->text()
                                                               : "(" + pAction->text() + ")");
                           // Triggers Select All, whose effect is checked after the menu has
                           // closed.
                           pMenu->actions().last()->trigger();
                           pMenu->close();
                       });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 5),
                            m_pEdit->viewport()->mapToGlobal(QPoint(20, 5)));
    QApplication::sendEvent(m_pEdit->viewport(), &event);
    // Entries in parentheses are disabled. The typed character allows Undo and the selection
    // allows Cut and Copy, while nothing has been undone and the clipboard is empty.
    EXPECT_EQ(seen, (QStringList{"Undo", "(Redo)", "-", "Cut", "&Copy", "(Paste)", "-", "Select &All"}));
    EXPECT_EQ(m_pEdit->GetAnchorPosition(), QPoint(0, 0));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 1));
}

TEST_F(ColorEdit, CtrlArrowsMoveByWords)
{
    struct Case
    {
        const char* pLine;
        int nFrom;
        int nKey;
        QPoint ptWant;
    };
    // Going left stops at the start of a word or at a bracket, and leading blanks are skipped down
    // to column 0. Going right stops at the end of the word, before the blank, so "foo bar" gives
    // 3 and not 4. At the end of a line the move goes on to the next one.
    for (const Case& c : {
             Case{"foo bar", 7, Qt::Key_Left, QPoint(4, 0)},
             Case{"f(x", 2, Qt::Key_Left, QPoint(1, 0)},
             Case{"  foo", 2, Qt::Key_Left, QPoint(0, 0)},
             Case{"foo bar", 0, Qt::Key_Right, QPoint(3, 0)},
             Case{"(x", 0, Qt::Key_Right, QPoint(1, 0)},
             Case{"foo", 3, Qt::Key_Right, QPoint(0, 1)},
         })
    {
        Start(c.pLine);
        m_pEdit->SetSelection(QPoint(c.nFrom, 0), QPoint(c.nFrom, 0));
        Key(c.nKey, Qt::ControlModifier);
        EXPECT_EQ(m_pEdit->GetCaretPosition(), c.ptWant) << c.pLine << " " << c.nFrom;
    }
}

TEST_F(ColorEdit, ClicksPutTheCaretOnTheNearestCharacterInsideTheText)
{
    Start("foo bar\nxy");
    Mouse(QEvent::MouseButtonPress, CellCentre(30, 0));
    Mouse(QEvent::MouseButtonRelease, CellCentre(30, 0));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(7, 0));
    // One pixel right of the middle of column 1, so the nearest gap between characters is the one
    // after it, column 2.
    Mouse(QEvent::MouseButtonPress, CellCentre(1, 1) + QPoint(1, 0));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(2, 1));
    // Row 12 is below the text, so the click falls on the trailing empty line.
    Mouse(QEvent::MouseButtonPress, CellCentre(1, 12));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 2));
    // Dragging moves the caret only; the anchor stays where the button was pressed.
    Mouse(QEvent::MouseMove, CellCentre(0, 0));
    Mouse(QEvent::MouseButtonRelease, CellCentre(0, 0));
    EXPECT_EQ(m_pEdit->GetAnchorPosition(), QPoint(0, 2));
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 0));
}

TEST_F(ColorEdit, DoubleClickSelectsTheWordWithTheCaretAtItsStart)
{
    struct Case
    {
        int nColumn;
        QPoint ptAnchor;
        QPoint ptCaret;
    };
    // Column 5 is inside "bar" and column 1 inside "foo"; column 30 is beyond the text and still
    // selects the last word.
    for (const Case& c : {Case{5, QPoint(7, 0), QPoint(4, 0)}, Case{30, QPoint(7, 0), QPoint(4, 0)},
                          Case{1, QPoint(3, 0), QPoint(0, 0)}})
    {
        Start("foo bar");
        // Taking off half a character width moves the point to the left edge of the cell, away
        // from the middle where the nearest column changes.
        Mouse(QEvent::MouseButtonDblClick, CellCentre(c.nColumn, 0) - QPoint(m_pEdit->GetCharWidth() / 2, 0));
        EXPECT_EQ(m_pEdit->GetAnchorPosition(), c.ptAnchor) << c.nColumn;
        EXPECT_EQ(m_pEdit->GetCaretPosition(), c.ptCaret) << c.nColumn;
    }
}

TEST_F(ColorEdit, AWheelNotchScrollsFiveLinesAndNeverMoreThanFiveDown)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line\n";
    struct Case
    {
        int nDelta;
        int nWant;
    };
    for (const Case& c : {Case{-120, 25}, Case{120, 15}, Case{240, 10}, Case{-240, 25}, Case{30, 20}})
    {
        Start(text.c_str());
        m_pEdit->OnVScroll(ColorEditWnd::kScrollThumb, 20);
        QWheelEvent event(QPointF(20, 20), QPointF(m_pEdit->mapToGlobal(QPoint(20, 20))), QPoint(),
                          QPoint(0, c.nDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_pEdit->viewport(), &event);
        EXPECT_EQ(m_pEdit->GetFirstVisibleLine(), c.nWant) << c.nDelta;
    }
}

TEST_F(ColorEdit, EnterBelowTheLastVisibleLineScrollsOneLine)
{
    // The control's height less the viewport's is what the frame takes up; adding it back leaves
    // room for exactly ten lines.
    m_pEdit->resize(300, 10 * m_pEdit->GetLineHeight() + m_pEdit->height() - m_pEdit->viewport()->height());
    ASSERT_EQ(m_pEdit->VisibleLines(true), 10);
    m_pEdit->SetText("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    m_pEdit->SetSelection(QPoint(1, 9), QPoint(1, 9));
    Type("\n");
    EXPECT_EQ(m_pEdit->GetCaretPosition(), QPoint(0, 10));
    EXPECT_EQ(m_pEdit->GetFirstVisibleLine(), 1);
}

TEST_F(ColorEdit, PageDownOnTheScrollBarMayPassTheEndAndTheThumbBringsTheTextBack)
{
    m_pEdit->SetText("a\nb\nc\nd");
    // A page is three quarters of the visible lines, rounded down: 18 lines would give 13. The
    // five lines of text do not limit the scrolling, so two pages end at twice that.
    const int nPage = m_pEdit->VisibleLines() * 3 / 4;
    m_pEdit->OnVScroll(ColorEditWnd::kScrollPageForth, 0);
    m_pEdit->OnVScroll(ColorEditWnd::kScrollPageForth, 0);
    EXPECT_EQ(m_pEdit->GetFirstVisibleLine(), 2 * nPage);
    m_pEdit->OnVScroll(ColorEditWnd::kScrollThumb, 0);
    EXPECT_EQ(m_pEdit->GetFirstVisibleLine(), 0);
}

TEST_F(ColorEdit, PaintsColouredCharactersAndTheSelectionInverted)
{
    Start("{");
    EXPECT_GT(CountPixelsNear(0xF00000, Cells(0, 1)), 0);
    // Unselected, the brace is painted in its own colour with no near-black pixels, which makes
    // the black found after selecting it a sign of the selection.
    EXPECT_EQ(CountPixelsNear(0x000000, Cells(0, 1)), 0);
    m_pEdit->SetSelection(QPoint(0, 0), QPoint(1, 0));
    EXPECT_EQ(CountPixelsNear(0xF00000, Cells(0, 1)), 0);
    EXPECT_GT(CountPixelsNear(0x000000, Cells(0, 1)), 0);
    EXPECT_GT(CountPixelsNear(0xFFFFFF, Cells(0, 1)), 0);
}

// Colours one character less than the line holds.
class ShortColorizer : public CScriptColorizer
{
public:
    void ColorizeLine(const std::string& text, CColorArray& colors) override
    {
        // An empty line needs the separate case, because size() is unsigned and 0 - 1 would wrap
        // to a huge length.
        colors.assign(text.empty() ? 0 : text.size() - 1, 0x0000FF);
    }
};

TEST_F(ColorEdit, AColourArrayShorterThanItsLineIsReportedAndTheRestDrawnPlain)
{
    ShortColorizer colorizer;
    m_pEdit->SetColorizer(&colorizer);
    Start("MMMMM");
    // "MMMMM" receives four colours, so cells 0 to 3 are blue and the last one has none.
    EXPECT_GT(CountPixelsNear(0x0000FF, Cells(0, 4)), 0);
    // One grab has been made so far, hence one report. The count starts again after this call, and
    // the two grabs below account for the 2 expected at the end.
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(CountPixelsNear(0x0000FF, Cells(4, 1)), 0);
    EXPECT_GT(CountPixelsNear(0x000000, Cells(4, 1)), 0);
    testing_support::ExpectDebugHalts(2, testing::Message() << "each drawing of the line reports it");
}

} // namespace
