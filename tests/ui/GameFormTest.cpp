/*
 * Checks how a form passes keys, pen events and ticks to its widgets, when it repaints, how a
 * modal child stands in for it, how layout places widgets, and how screens open and suspend. The
 * logging classes of a test write into one shared vector, so a single list comparison covers the
 * order of events, commands and draws across several objects. A nonzero widget answer ends the
 * search and goes to the form's OnCommand, whose result the event call returns. The fixture
 * attaches form and widgets, draws once and clears the log, so a test starts from a clean form.
 */
#include "engine/ui/GameForm.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/LayoutTable.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/MainGameScreenDouble.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{

using Log = std::vector<std::string>;

// The default mask takes in keys, pen and ticks, so a test that wants a widget left out of an
// event has to narrow it.
constexpr uint8_t kAllInput = kWidgetInputKeys | kWidgetInputPen | kWidgetInputTimer;

// A widget that logs its events and draws, and answers every event with m_nAnswer.
class LoggingWidget : public CGameWidget
{
public:
    LoggingWidget(const char* pName, Log* pLog, uint8_t nMask = kAllInput) : m_name(pName), m_pLog(pLog)
    {
        // The mask is a member of the base class, so it can't go into the initializer list above.
        m_nInputMask = nMask;
    }
    // The text is the name, the event and its argument, such as "b key 1002". The tests compare
    // whole strings, so a change of format breaks their expected lists.
    uint16_t OnKey(uint16_t nKey) override { return Note("key " + std::to_string(nKey)); }
    // The last two arguments are left out of the log, so a press and a release at the same point
    // give the same line.
    uint16_t OnPen(int x, int y, int, int) override
    {
        return Note("pen " + std::to_string(x) + " " + std::to_string(y));
    }
    uint16_t OnTimer(uint32_t) override { return Note("timer"); }
    // The base Draw is not called and the dirty flag is not touched here, so a flag found cleared
    // after a draw was cleared by the caller.
    void Draw() override { m_pLog->push_back(m_name + " draw"); }

    // 0 counts as no answer, and the form then offers the event to the next widget below.
    uint16_t m_nAnswer = 0;

private:
    uint16_t Note(const std::string& what)
    {
        m_pLog->push_back(m_name + " " + what);
        return m_nAnswer;
    }

    std::string m_name;
    // Borrowed from the test or fixture, which has to keep the vector alive as long as events and
    // draws can arrive.
    Log* m_pLog;
};

// A form or screen that logs its commands and draws and answers every command with m_nResult.
template <class TBase> class LoggingFormOf : public TBase
{
public:
    LoggingFormOf(const char* pName, Log* pLog) : m_name(pName), m_pLog(pLog) {}
    int OnCommand(uint16_t nCommand) override
    {
        m_pLog->push_back(m_name + " command " + std::to_string(nCommand));
        return m_nResult;
    }
    // Logs before the base draws, so the form's line precedes those of its widgets. A form line
    // with no widget line after it means that Draw was called but no widget needed painting.
    void Draw() override
    {
        m_pLog->push_back(m_name + " draws");
        // The qualified call is needed: a plain Draw() would call this override again without end.
        TBase::Draw();
    }

    // Becomes the return value of OnKey, OnPen or OnTimer once a widget has answered. When none
    // answers, OnCommand is not called and the event returns 0 whatever is set here.
    int m_nResult = 0;

private:
    std::string m_name;
    Log* m_pLog;
};
using LoggingForm = LoggingFormOf<CGameForm>;
using LoggingScreen = LoggingFormOf<CGameScreen>;

// A started game; the form "f" with the widgets "a" (below) and "b" (on top) attached and added.
class GameForm : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        m_form.Attach(&m_game);
        // With the size below the form covers x 10 to 49 and y 20 to 49. The pixel checks at 49
        // and 50 depend on these edges.
        m_form.SetPosition(10, 20);
        m_form.m_nWidth = 40;
        m_form.m_nHeight = 30;
        // The order of adding is the stacking order: b is added last, so it gets events first and
        // is drawn last.
        for (LoggingWidget* pWidget : {&m_a, &m_b})
        {
            pWidget->Attach(&m_form);
            // Both widgets fill the form, so a pen point inside it hits both and the stacking
            // order decides between them.
            pWidget->SetRect(10, 20, 40, 30);
            m_form.AddControl(pWidget);
        }
        // Painting once clears the dirty flags of the form and both widgets. Without this the
        // first draw in a test would log "a draw" and "b draw" as well.
        m_form.Invalidate();
        m_form.Draw();
        m_log.clear();
    }

    // The back buffer is stored row by row, so (10, 20) is entry 20 * kSurfaceWidth + 10. There is
    // no range check; the point must lie on the surface.
    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }
    void SetPixel(int x, int y, uint16_t nColor)
    {
        m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x] = nColor;
    }

    // Members are destroyed in reverse order: the widgets first, then the form, the log and the
    // game. A pressed widget is taken out of the game's record on destruction, so it needs its
    // form and game alive at that moment.
    CGame m_game;
    Log m_log;
    LoggingForm m_form{"f", &m_log};
    LoggingWidget m_a{"a", &m_log};
    LoggingWidget m_b{"b", &m_log};
};

} // namespace

TEST_F(GameForm, AFormWithoutWidgetsAnswersNothingAndTheTickPaintsItsBackground)
{
    LoggingForm empty("e", &m_log);
    empty.Attach(&m_game);
    empty.SetPosition(100, 100);
    empty.m_nWidth = 20;
    empty.m_nHeight = 10;
    empty.SetBackgroundColor(0x0000FF); // red in the low byte
    empty.Invalidate();
    // A marker colour that no background here produces; as long as it can be read back, nothing
    // has painted over the pixel.
    SetPixel(105, 105, 0x1234);

    EXPECT_EQ(empty.OnKey(1000), 0);
    EXPECT_EQ(empty.OnPen(105, 105, 1, 0), 0);
    EXPECT_EQ(Pixel(105, 105), 0x1234) << "keys and pens draw nothing";
    EXPECT_EQ(empty.OnTimer(1), 0);
    // Full red in the low byte becomes the top five bits of a 16-bit pixel: 31 << 11 is 0xF800.
    EXPECT_EQ(Pixel(105, 105), 0xF800);
    EXPECT_EQ(Pixel(99, 105), 0) << "only the form rectangle";
    EXPECT_FALSE(empty.IsInvalid());

    SetPixel(105, 105, 0x1234);
    empty.OnTimer(2);
    EXPECT_EQ(Pixel(105, 105), 0x1234) << "a clean form is not painted again";
    // Both ticks call Draw, and the dirty flag decides inside it whether the background is
    // painted.
    EXPECT_THAT(m_log, ElementsAre("e draws", "e draws"));
}

TEST_F(GameForm, PenEventsGoFromTheTopWidgetDownUntilOneAnswers)
{
    m_a.m_nAnswer = 7;
    m_form.m_nResult = 3;
    // Neither the top widget's 0 nor a's 7 is returned: 7 travels to OnCommand as the command, and
    // the 3 set as its result comes back.
    EXPECT_EQ(m_form.OnPen(15, 25, 1, 0), 3);
    EXPECT_THAT(m_log, ElementsAre("b pen 15 25", "a pen 15 25", "f command 7"));

    m_log.clear();
    // Now b answers as well, and since it lies on top, a no longer sees the event.
    m_b.m_nAnswer = 8;
    EXPECT_EQ(m_form.OnPen(15, 25, 0, 0), 3);
    EXPECT_THAT(m_log, ElementsAre("b pen 15 25", "f command 8"));
}

TEST_F(GameForm, KeysStopAtTheFirstAnsweringWidgetAndTicksDrawBeforeTheCommand)
{
    m_b.m_nAnswer = 4;
    m_form.m_nResult = 9;
    EXPECT_EQ(m_form.OnKey(1002), 9);
    EXPECT_THAT(m_log, ElementsAre("b key 1002", "f command 4"));

    m_log.clear();
    EXPECT_EQ(m_form.OnTimer(5), 9);
    // The tick holds b's answer back until the form has drawn, and a gets no tick because b has
    // already answered. A key, as above, causes no draw.
    EXPECT_THAT(m_log, ElementsAre("b timer", "f draws", "f command 4"));

    m_log.clear();
    m_b.m_nAnswer = 0;
    // m_nResult is still 9, so the 0 shows that no command was sent. The draw takes place all the
    // same.
    EXPECT_EQ(m_form.OnTimer(6), 0);
    EXPECT_THAT(m_log, ElementsAre("b timer", "a timer", "f draws"));
}

TEST_F(GameForm, WhichWidgetsTakePartInEachEvent)
{
    // Each case changes one widget through prepare and states which events should reach it and
    // whether it is drawn. The lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Case
    {
        const char* name;
        void (*prepare)(LoggingWidget&);
        bool bKey;
        bool bPen;
        bool bTimer;
        bool bDrawn;
    };
    for (const Case& c :
         {
             Case{"visible and enabled", [](LoggingWidget&) {}, true, true, true, true},
             Case{"disabled", [](LoggingWidget& w) { w.Disable(); }, true, false, true, true},
             Case{"keys only", [](LoggingWidget& w) { w.m_nInputMask = kWidgetInputKeys; }, true, false,
                  false, true},
             Case{"pen and ticks",
                  [](LoggingWidget& w) { w.m_nInputMask = kWidgetInputPen | kWidgetInputTimer; }, false, true,
                  true, true},
             Case{"hidden", [](LoggingWidget& w) { w.Hide(); }, false, false, false, false},
             Case{"shown but never placed",
                  [](LoggingWidget& w) { w.m_nState = kWidgetShown | kWidgetEnabled | kWidgetDirty; }, false,
                  false, false, false},
             Case{"laid out from a missing item", [](LoggingWidget& w) { w.SetLayout(nullptr); }, false,
                  false, false, false},
         })
    {
        // A fresh log, form and widget for each case keep the flags changed by one case out of the
        // next.
        Log log;
        LoggingForm form("f", &log);
        form.Attach(&m_game);
        LoggingWidget widget("w", &log);
        widget.Attach(&form);
        widget.SetRect(0, 0, 10, 10);
        form.AddControl(&widget);
        // This has to come after AddControl, which shows, places and enables the widget and would
        // undo what the case prepared.
        c.prepare(widget);
        form.OnKey(1);
        form.OnPen(5, 5, 1, 0);
        form.OnTimer(1);
        // Marking the form dirty makes every visible widget due for painting, so a missing draw
        // line can't be put down to a clean widget.
        form.Invalidate();
        form.Draw();
        const auto saw = [&log](const char* what)
        { return std::find(log.begin(), log.end(), what) != log.end(); };
        EXPECT_EQ(saw("w key 1"), c.bKey) << c.name;
        EXPECT_EQ(saw("w pen 5 5"), c.bPen) << c.name;
        EXPECT_EQ(saw("w timer"), c.bTimer) << c.name;
        EXPECT_EQ(saw("w draw"), c.bDrawn) << c.name;
    }
}

TEST_F(GameForm, HidingRepaintsTheWholeFormAndShowingOnlyTheWidget)
{
    LoggingWidget c("c", &m_log);
    c.Attach(&m_form);
    c.SetRect(10, 20, 5, 5);
    m_form.AddControl(&c);
    // Paints the new widget and clears its flag, so the draws logged below come from the hiding
    // and showing.
    m_form.Draw();
    m_log.clear();

    c.Hide();
    EXPECT_TRUE(m_form.IsInvalid());
    m_form.Draw();
    // The area under c has to be restored, so the form repaints everything and a and b are drawn
    // again although they did not change.
    EXPECT_THAT(m_log, ElementsAre("f draws", "a draw", "b draw"));

    m_log.clear();
    c.Invalidate();
    m_form.Draw();
    EXPECT_THAT(m_log, ElementsAre("f draws"));
    EXPECT_TRUE(c.NeedsRedraw()) << "a widget that is not visible keeps its dirty flag";

    m_log.clear();
    // The dirty flag kept while c was hidden now takes effect. The form stays valid, so a and b
    // are not drawn again.
    c.Show(1);
    EXPECT_FALSE(m_form.IsInvalid());
    m_form.Draw();
    EXPECT_THAT(m_log, ElementsAre("f draws", "c draw"));
    EXPECT_FALSE(c.NeedsRedraw());
}

TEST_F(GameForm, AModalChildTakesEveryEventAndAnswersForTheParent)
{
    LoggingForm child("child", &m_log);
    child.Attach(&m_game);
    LoggingWidget w("w", &m_log);
    w.Attach(&child);
    // The rectangle covers x 15 to 19 and y 25 to 29, so the pen at (16, 26) hits w. It lies
    // inside a and b too, which would see the pen if the child didn't take it.
    w.SetRect(15, 25, 5, 5);
    child.AddControl(&w);
    w.m_nAnswer = 2;
    child.m_nResult = 11;
    m_form.m_nResult = 5;
    m_a.m_nAnswer = 1;
    m_form.ShowModal(&child);
    EXPECT_EQ(child.m_pParent, &m_form);
    m_log.clear();

    // The 11 is the child's command result; the parent's own 5 would show that the event had been
    // handled by the parent.
    EXPECT_EQ(m_form.OnKey(3), 11);
    EXPECT_EQ(m_form.OnPen(16, 26, 1, 0), 11);
    EXPECT_EQ(m_form.OnTimer(1), 11);
    for (const std::string& line : m_log)
    {
        // rfind with start 0 can match only at the beginning of the line, so this is a test for
        // the prefix "a ".
        EXPECT_NE(line.rfind("a ", 0), 0u) << line;
        EXPECT_NE(line.rfind("b ", 0), 0u) << line;
        EXPECT_NE(line, "f command 1");
    }

    m_form.EndModal();
    EXPECT_EQ(m_form.m_pModal, nullptr);
    // With the child gone the key passes b, which answers 0, and reaches a, whose 1 brings back
    // the form's own result.
    EXPECT_EQ(m_form.OnKey(3), 5);
}

TEST_F(GameForm, ADirtyParentRepaintsItselfThenTheWholeChild)
{
    LoggingForm child("child", &m_log);
    child.Attach(&m_game);
    LoggingWidget w("w", &m_log);
    w.Attach(&child);
    child.AddControl(&w);
    m_form.ShowModal(&child);
    // Cleans the child first, so the first comparison below shows a draw in which w has nothing to
    // paint.
    child.Draw();
    m_log.clear();

    m_form.Draw();
    EXPECT_THAT(m_log, ElementsAre("f draws", "child draws")) << "a clean parent paints only the child";

    m_log.clear();
    m_form.Invalidate();
    m_form.Draw();
    // Painting the parent covers the child's area, so the child has to be repainted whole, with
    // its clean widget w.
    EXPECT_THAT(m_log, ElementsAre("f draws", "a draw", "b draw", "child draws", "w draw"));
    EXPECT_FALSE(child.IsInvalid());
}

TEST_F(GameForm, APenCommandDrawsOnlyOnTheCurrentScreenOrItsModalChild)
{
    struct Case
    {
        const char* name;
        bool bCurrentIsParent;
        bool bCurrentIsForm;
        bool bDraws;
    };
    for (const Case& c :
         {Case{"the form is the current screen", false, true, true},
          Case{"its parent is the current screen", true, false, true}, Case{"neither", false, false, false}})
    {
        Log log;
        LoggingScreen screen("s", &log);
        screen.Attach(&m_game);
        LoggingScreen parent("p", &log);
        parent.Attach(&m_game);
        LoggingWidget w("w", &log);
        w.Attach(&screen);
        screen.AddControl(&w);
        w.m_nAnswer = 1;
        // In all three cases the screen is the parent's modal child; the cases differ in which
        // screen the game holds as current.
        parent.ShowModal(&screen);
        m_game.m_pCurrentScreen = c.bCurrentIsForm ? &screen : c.bCurrentIsParent ? &parent : nullptr;
        screen.OnPen(0, 0, 1, 0);
        // The screens are locals, so the game's pointer is cleared before they go out of scope.
        m_game.m_pCurrentScreen = nullptr;
        // The draw, if there is one, has to be the last thing logged, after the command. It ends
        // in "w draw" when the widget was dirty and in "s draws" when it was clean.
        EXPECT_EQ(log.back() == "s draws" || log.back() == "w draw", c.bDraws) << c.name;
        EXPECT_NE(std::find(log.begin(), log.end(), "s command 1"), log.end()) << c.name;
    }
}

TEST_F(GameForm, OneWidgetOfTheGameIsPressedAtATime)
{
    m_form.Draw();
    m_a.SetPressed(1);
    EXPECT_EQ(m_game.m_pPressedWidget, &m_a);
    // Clears the flag set by pressing, so the redraw request found below comes from the release
    // that b's press causes.
    m_a.Validate();

    m_b.SetPressed(1);
    EXPECT_FALSE(m_a.IsPressed());
    EXPECT_TRUE(m_a.NeedsRedraw()) << "the released widget is repainted";
    EXPECT_TRUE(m_b.IsPressed());
    EXPECT_EQ(m_game.m_pPressedWidget, &m_b);

    m_a.Release();
    EXPECT_EQ(m_game.m_pPressedWidget, &m_b) << "a widget that is not recorded leaves the record";
    m_b.SetPressed(0);
    EXPECT_FALSE(m_b.IsPressed());
    EXPECT_EQ(m_game.m_pPressedWidget, &m_b) << "unpressing leaves the record until Release";
    m_b.Release();
    EXPECT_EQ(m_game.m_pPressedWidget, nullptr);

    {
        // The inner scope destroys the widget while it is recorded as pressed; otherwise the game
        // would keep a pointer to a dead object.
        LoggingWidget gone("g", &m_log);
        gone.Attach(&m_form);
        gone.SetPressed(1);
    }
    EXPECT_EQ(m_game.m_pPressedWidget, nullptr) << "a widget destroyed while pressed is forgotten";
    m_a.SetPressed(1);
    EXPECT_EQ(m_game.m_pPressedWidget, &m_a);
}

TEST_F(GameForm, LayingOutAddsTheFormOriginAndSetsExactlyTheLaidOutFlags)
{
    m_a.SetPressed(1);
    m_a.SetChecked(1);
    // The fields are id, x, y, width and height. With the form at (10, 20) the offset (5, 6) gives
    // (15, 26); the size is taken as it is, even though it exceeds the form's 40 x 30.
    const CLayoutItem item{31, 5, 6, 70, 80};
    m_a.SetLayout(&item);
    // Comparing the whole state rather than single flags also catches a bit left over from the
    // calls above.
    EXPECT_EQ(m_a.m_nState, 0x36);
    EXPECT_EQ(m_a.m_nId, 31);
    EXPECT_EQ(m_a.m_nX, 15);
    EXPECT_EQ(m_a.m_nY, 26);
    EXPECT_EQ(m_a.m_nWidth, 70);
    EXPECT_EQ(m_a.m_nHeight, 80);

    // -20 + 5 is -15, which wraps to 65536 - 15 = 65521. 70006 wraps to 4470.
    m_form.SetPosition(-20, 70000);
    m_a.SetLayout(&item);
    EXPECT_EQ(m_a.m_nX, 65521) << "kept to 16 bits";
    EXPECT_EQ(m_a.m_nY, (70000 + 6) & 0xFFFF);

    m_a.SetLayout(nullptr);
    EXPECT_EQ(m_a.m_nState, 0);
    EXPECT_FALSE(m_a.IsPlaced());
}

TEST_F(GameForm, RepositionMovesTheOriginAndTheListedWidgetsByTheSameStep)
{
    LoggingWidget unlisted("u", &m_log);
    unlisted.Attach(&m_form);
    unlisted.SetRect(3, 4, 5, 5);
    m_form.m_nWidth = 100;
    m_form.m_nHeight = 60;
    // The results fit a surface of 480 x 320: (480 - 100) / 2 = 190 and (320 - 60) / 2 = 130.
    m_form.CenterOnScreen();
    EXPECT_EQ(m_form.m_nX, 190);
    EXPECT_EQ(m_form.m_nY, 130);
    EXPECT_EQ(m_form.m_bCentredOnScreen, 1);
    m_a.SetPosition(200, 140);
    m_b.SetPosition(0, 0);

    m_form.m_nWidth = 80;
    m_form.m_nHeight = 40;
    // The smaller size moves the centred origin from (190, 130) to (200, 140). The listed widgets
    // follow by that step of 10 and 10; the unlisted one is attached but was not added, so it
    // stays.
    m_form.Reposition();
    EXPECT_EQ(m_form.m_nX, 200);
    EXPECT_EQ(m_form.m_nY, 140);
    EXPECT_EQ(m_a.m_nX, 210);
    EXPECT_EQ(m_a.m_nY, 150);
    EXPECT_EQ(m_b.m_nX, 10);
    EXPECT_EQ(m_b.m_nY, 10);
    EXPECT_EQ(unlisted.m_nX, 3);
    EXPECT_EQ(unlisted.m_nY, 4);

    // The entries are x, y, width and height. Centring in this view gives (380 - 80) / 2 = 150 and
    // (320 - 40) / 2 = 140.
    int32_t* pView = m_game.GetMainGameScreen()->m_viewRect;
    pView[0] = 0;
    pView[1] = 0;
    pView[2] = 380;
    pView[3] = 320;
    m_form.CenterOnView();
    EXPECT_EQ(m_form.m_nX, 150);
    EXPECT_EQ(m_form.m_nY, 140);
    EXPECT_EQ(m_form.m_bCentredOnScreen, 0);
    m_a.SetPosition(150, 140);
    // The size entries stay, so the form moves by the full 7 and -3. If they were right and bottom
    // edges, it would move by half as much.
    pView[0] += 7;
    pView[1] -= 3;
    m_form.Reposition();
    EXPECT_EQ(m_form.m_nX, 157);
    EXPECT_EQ(m_form.m_nY, 137);
    EXPECT_EQ(m_a.m_nX, 157);
    EXPECT_EQ(m_a.m_nY, 137);
    EXPECT_EQ(unlisted.m_nX, 3);
}

TEST_F(GameForm, ControlListKeepsEachWidgetOnceAndNeverOwnsThem)
{
    m_form.AddControl(&m_a);
    EXPECT_EQ(m_form.m_controls.GetCount(), 2);

    m_a.Disable();
    m_form.AddControl(&m_a);
    EXPECT_TRUE(m_a.IsEnabled()) << "adding again shows, places and enables";

    m_form.RemoveControl(&m_a);
    EXPECT_EQ(m_form.m_controls.GetCount(), 1);
    EXPECT_FALSE(m_a.IsVisible());
    EXPECT_TRUE(m_form.IsInvalid());

    // Clears the flag left by RemoveControl, so that the check below depends on RemoveAllControls
    // alone.
    m_form.Validate();
    m_form.RemoveAllControls();
    EXPECT_EQ(m_form.m_controls.GetCount(), 0);
    EXPECT_FALSE(m_b.IsVisible());
    EXPECT_TRUE(m_form.IsInvalid());
    // The widgets are members of the fixture and are still usable.
    m_form.AddControl(&m_b);
    EXPECT_TRUE(m_b.IsVisible());
}

TEST_F(GameForm, FormIdTakesTheSizeFromTheLayoutTable)
{
    // One form, 17, with a 260 x 140 layout for device kind 4 and no items.
    testing_support::SetLayoutRecord(m_game, testing_support::MakeLayoutRecord({{17, {{4, 260, 140, {}}}}}));
    m_form.SetFormId(17);
    EXPECT_EQ(m_form.m_nLayoutFormId, 17);
    EXPECT_EQ(m_form.m_nWidth, 260);
    EXPECT_EQ(m_form.m_nHeight, 140);

    // Form 18 has no record: the id is stored all the same, and the failed lookup raises one debug
    // halt.
    m_form.SetFormId(18);
    EXPECT_EQ(m_form.m_nLayoutFormId, 18);
    EXPECT_EQ(m_form.m_nWidth, 260) << "a form without a layout keeps its size";
    testing_support::ExpectDebugHalts(1);
}

TEST_F(GameForm, PlaceWidgetLaysOutAndAddsAWidgetByTheItemOfTheGamesDeviceKind)
{
    // Form 17 has item 31 under kind 4 and item 32 under kind 5, so choosing the kind decides
    // which item can be found.
    testing_support::SetLayoutRecord(
        m_game, testing_support::MakeLayoutRecord(
                    {{17, {{4, 260, 140, {{31, 5, 6, 70, 80}}}, {5, 200, 100, {{32, 1, 2, 3, 4}}}}}}));
    m_game.SetDeviceKind(4);
    LoggingWidget placed("p", &m_log);
    // Disabled first, so that IsEnabled below shows the effect of PlaceWidget.
    placed.Disable();
    EXPECT_TRUE(m_form.PlaceWidget(placed, 17, 31));
    EXPECT_EQ(placed.m_pForm, &m_form);
    EXPECT_EQ(placed.m_nId, 31);
    EXPECT_EQ(placed.m_nX, 15);
    EXPECT_EQ(placed.m_nY, 26);
    EXPECT_EQ(placed.m_nWidth, 70);
    EXPECT_EQ(placed.m_nHeight, 80);
    EXPECT_TRUE(placed.IsVisible());
    EXPECT_TRUE(placed.IsEnabled());
    EXPECT_EQ(m_form.m_controls.GetCount(), 3);
    EXPECT_EQ(m_form.m_controls.GetAt(2), &placed);

    LoggingWidget other("o", &m_log);
    other.SetRect(1, 1, 1, 1);
    EXPECT_FALSE(m_form.PlaceWidget(other, 17, 32)) << "the item belongs to another device kind";
    EXPECT_EQ(other.m_pForm, &m_form) << "attached even without an item";
    // The rectangle set before is no longer in force: a missing item clears the state, just as
    // SetLayout does with null.
    EXPECT_EQ(other.m_nState, 0);
    EXPECT_EQ(m_form.m_controls.GetCount(), 3);

    EXPECT_FALSE(m_form.PlaceWidget(other, 18, 31)) << "a form without a layout";
    EXPECT_EQ(m_form.m_controls.GetCount(), 3);
    // A missing layout is an ordinary answer of PlaceWidget, whereas SetFormId raises a halt for
    // it.
    EXPECT_EQ(DebugHaltCount(), 0);

    LoggingForm gameless("g", &m_log);
    EXPECT_FALSE(gameless.PlaceWidget(other, 17, 31));
    EXPECT_EQ(other.m_pForm, &gameless);
    EXPECT_EQ(gameless.m_controls.GetCount(), 0);
}

TEST_F(GameForm, ABackgroundPictureIsTiledOverTheColour)
{
    m_form.SetBackgroundColor(0xFF0000); // blue
    m_form.Invalidate();
    m_form.Draw();
    EXPECT_EQ(Pixel(10, 20), 0x001F);
    EXPECT_EQ(Pixel(49, 49), 0x001F);
    EXPECT_EQ(Pixel(50, 49), 0);

    // A width of 40 takes thirteen tiles of 3 and one more column, so the last tile has to be cut
    // at x 49; x 50 must stay untouched.
    const CPicture* pTile = testing_support::AddCataloguePicture(m_game, "tile", 3, 3, 0x07E0);
    ASSERT_NE(pTile, nullptr);
    m_form.SetBackgroundPicture(pTile);
    m_form.Invalidate();
    m_form.Draw();
    EXPECT_EQ(Pixel(10, 20), 0x07E0);
    EXPECT_EQ(Pixel(49, 49), 0x07E0);
    EXPECT_EQ(Pixel(50, 49), 0);

    m_form.ClearBackground();
    // The marker survives a full repaint only if neither the picture nor the earlier colour is
    // painted any more.
    SetPixel(10, 20, 0x1234);
    m_form.Invalidate();
    m_form.Draw();
    EXPECT_EQ(Pixel(10, 20), 0x1234) << "background off";
}

TEST_F(GameForm, InputTickMarksTheTickOfOpening)
{
    m_game.m_nTick = 41;
    m_form.Reset();
    EXPECT_EQ(m_form.OpenedThisTick(), 1);
    m_game.m_nTick = 42;
    EXPECT_EQ(m_form.OpenedThisTick(), 0);
    // Closing a child renews the recorded tick, so the form counts as just opened although Reset
    // was not called again.
    m_form.EndModal();
    EXPECT_EQ(m_form.OpenedThisTick(), 1);
}

namespace
{

// Screens 4 and 5 of the game are logging screens; screen 4 has one widget.
class GameScreen : public GameForm
{
protected:
    void SetUp() override
    {
        // The base has to run first: it starts the game whose screens are replaced below.
        GameForm::SetUp();
        m_pScreen = new LoggingScreen("s4", &m_log);
        testing_support::ReplaceScreen(m_game, kScreenInventory, m_pScreen);
        m_pScreen->Attach(&m_game);
        testing_support::ReplaceScreen(m_game, kScreenShop, new LoggingScreen("s5", &m_log))->Attach(&m_game);
        // Attached but not added: opening a screen that already has widgets raises a debug halt,
        // so the tests add it themselves when they need it.
        m_w.Attach(m_pScreen);
        m_log.clear();
    }

    LoggingScreen* m_pScreen = nullptr; // owned by the game
    LoggingWidget m_w{"w", &m_log};
};

} // namespace

TEST_F(GameScreen, OpenResetsTheFormAndStoresTheHandOverValues)
{
    int value = 0;
    LoggingForm child("child", &m_log);
    m_pScreen->ShowModal(&child);
    m_pScreen->m_nScreenValue = 5;
    m_pScreen->m_nScreenPhase = 6;
    m_game.m_nTick = 77;
    // Opening drops the modal child, records the tick and sets m_nScreenValue back to 0, but
    // leaves m_nScreenPhase at 6.
    m_pScreen->Open(1, &value, nullptr, -4);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);
    EXPECT_TRUE(m_pScreen->IsInvalid());
    EXPECT_EQ(m_pScreen->m_nOpenTick, 77u);
    EXPECT_EQ(m_pScreen->m_nHandOver1, 1);
    EXPECT_EQ(m_pScreen->m_pHandOver2, &value);
    EXPECT_EQ(m_pScreen->m_nHandOver4, -4);
    EXPECT_EQ(m_pScreen->m_nScreenValue, 0);
    EXPECT_EQ(m_pScreen->m_nScreenPhase, 6);
    EXPECT_EQ(DebugHaltCount(), 0);

    m_pScreen->AddControl(&m_w);
    m_pScreen->Open(2, nullptr, nullptr, 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "opening with widgets is a consistency failure");
    EXPECT_EQ(m_pScreen->m_nHandOver1, 2) << "and the screen opens all the same";
}

TEST_F(GameScreen, AStackedScreenKeepsItsWidgetsAndResumesRepaintedWhole)
{
    m_game.SwitchScreen(kScreenInventory);
    // Added after the switch, because the switch opens the screen and its list has to be empty
    // then.
    m_pScreen->AddControl(&m_w);
    // Leaves screen and widget clean, so the "w draw" logged on return is due to the resume.
    m_pScreen->Draw();
    m_pScreen->m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenShop);
    EXPECT_EQ(m_pScreen->m_controls.GetCount(), 1);
    EXPECT_TRUE(m_w.IsVisible());

    m_log.clear();
    m_game.m_nTick = 300;
    m_game.SwitchScreen(kScreenBack);
    EXPECT_EQ(m_game.m_pCurrentScreen, m_pScreen);
    EXPECT_THAT(m_log, ElementsAre("s4 draws", "w draw"));
    EXPECT_EQ(m_pScreen->OpenedThisTick(), 1);

    m_game.SwitchScreen(kScreenShop);
    EXPECT_EQ(m_pScreen->m_controls.GetCount(), 0) << "closed without the flag";
    EXPECT_FALSE(m_w.IsVisible());
    // The flag serves for one suspension. The return used it up, so the second switch closed the
    // screen and removed its widget.
    EXPECT_EQ(m_pScreen->m_bKeepSuspended, 0);
}
