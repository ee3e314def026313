/*
 * Checks the world map popup of the play screen: its local and world views, selection by touch,
 * the day and time shown, and the rules for opening and closing it. Tests open the popup by
 * sending the map command to the screen, then drive the form with commands and pen events. A touch
 * on the world picture sets a marked column and row together with a selection text, and the tests
 * check that the two agree. Only one popup can be up at a time, so a test that opens the form
 * repeatedly closes it in between.
 */
#include "tests/player/PlayPopupFixture.h"

namespace
{

constexpr uint16_t kMapCommand = 535;

class WorldMapFormTest : public testing_support::PlayPopupFixture
{
protected:
    // Opens the popup through the play screen, as the map command does.
    CWorldMapForm& Open()
    {
        m_pScreen->OnCommand(kMapCommand);
        // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
        EXPECT_NE(m_pScreen->m_worldMapForm, nullptr);
        return *m_pScreen->m_worldMapForm;
    }
    // A press and release at (dx, dy) from the world picture's corner.
    static void Touch(CWorldMapForm& form, int dx, int dy)
    {
        const CGameMapView& view = form.m_worldView;
        const int x = view.m_nX + view.m_nOffsetX + dx;
        const int y = view.m_nY + view.m_nOffsetY + dy;
        // Even a touch beside the picture must land inside the view, so that a miss tests the
        // picture's edge and not the view's. The view's pan is part of the sum, so dx and dy stay
        // relative to a moved picture.
        ASSERT_TRUE(view.Contains(x, y));
        form.OnPen(x, y, 1, 0);
        form.OnPen(x, y, 0, 0);
    }
    static std::string Text(const CGameLabel& label) { return label.m_text.GetString(); }
};

TEST_F(WorldMapFormTest, ATouchOnTheWorldViewSelectsTheSurfaceMapUnderIt)
{
    struct Case
    {
        int dx;
        int dy;
        const char* pSelection;
        int nColumn; // -1: no mark
        int nRow;
    };
    // The points fit a picture of 63 x 42 with squares of 21: 62 / 21 = 2 and 20 / 21 = 0 give
    // column 2, row 0, named from one as Map 3,1. The other points step just over an edge or lie
    // outside it.
    const Case cases[] = {
        {62, 20, "Selected: Map 3,1", 2, 0},
        {0, 0, "Selected: Map 1,1", 0, 0},
        {20, 41, "Selected: Map 1,2", 0, 1},
        {63, 20, "", -1, -1},
        {-5, 20, "", -1, -1},
        {10, -1, "", -1, -1},
        {10, 42, "", -1, -1},
    };
    // Touching dx 63 would give column 3, which is this map's place, so the empty result comes
    // from the grid's edge and not from a missing map.
    AddSurface(4, 1); // beyond the grid's three columns: never selected
    CWorldMapForm& form = Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "touch " << c.dx << ", " << c.dy);
        form.OnCommand(kWorldMapWorld); // starts without a selection
        // Selects Map 3,1 first, so an empty result shows that the second touch cleared a
        // selection rather than never having made one.
        Touch(form, 62, 20);
        Touch(form, c.dx, c.dy);
        EXPECT_EQ(Text(form.m_selection), c.pSelection);
        EXPECT_EQ(form.m_worldView.m_nMarkColumn, c.nColumn);
        EXPECT_EQ(form.m_worldView.m_nMarkRow, c.nRow);
    }
}

TEST_F(WorldMapFormTest, AGridPlaceWithoutASurfaceMapIsNotSelected)
{
    // The touch at 30, 30 falls in column 1, row 1, the place of the map removed here.
    m_pWorld->DeleteMap(m_pWorld->FindSurfaceMap(2, 2));
    CWorldMapForm& form = Open();
    form.OnCommand(kWorldMapWorld);
    Touch(form, 30, 30);
    EXPECT_EQ(Text(form.m_selection), "");
    EXPECT_EQ(form.m_worldView.m_nMarkColumn, -1);
}

TEST_F(WorldMapFormTest, TheDayAndTimeOfOpening)
{
    struct Case
    {
        uint32_t nMinutes;
        const char* pDay;
        const char* pTime;
    };
    // Minutes count from midnight of day 1. For example 2 x 1440 + 719 = 3599: 3599 / 1440 = 2
    // gives Day 3, and the remaining 719 minutes are 11:59 am. Hours 0 and 12 are both written as
    // 12.
    const Case cases[] = {{30, "Day 1", "12:30 am"},
                          {13 * 60 + 5, "Day 1", "1:05 pm"},
                          {1440 + 12 * 60, "Day 2", "12:00 pm"},
                          {2 * 1440 + 11 * 60 + 59, "Day 3", "11:59 am"}};
    for (const Case& c : cases)
    {
        m_pScreen->m_gameMinutes = c.nMinutes;
        CWorldMapForm& form = Open();
        EXPECT_EQ(Text(form.m_day), c.pDay);
        EXPECT_EQ(Text(form.m_time), c.pTime);
        // Closed so that the next round opens the popup afresh with its own time.
        form.OnCommand(kWorldMapClose);
    }
}

TEST_F(WorldMapFormTest, SwitchingViewsSwapsTheWidgetsAndTitleAndEmptiesTheSelection)
{
    CWorldMapForm& form = Open();
    EXPECT_EQ(Text(form.m_title), "Map 1,1");
    EXPECT_TRUE(form.m_localView.IsVisible());
    EXPECT_TRUE(form.m_worldButton.IsVisible());
    EXPECT_FALSE(form.m_worldView.IsVisible());
    EXPECT_FALSE(form.m_localButton.IsVisible());

    // The second round shows that a view works again after it has been left once.
    for (int i = 0; i < 2; ++i)
    {
        form.OnCommand(kWorldMapWorld);
        EXPECT_EQ(Text(form.m_title), "Testland");
        EXPECT_TRUE(form.m_worldView.IsVisible());
        EXPECT_TRUE(form.m_localButton.IsVisible());
        EXPECT_FALSE(form.m_localView.IsVisible());
        EXPECT_FALSE(form.m_worldButton.IsVisible());
        Touch(form, 1, 1);
        EXPECT_EQ(Text(form.m_selection), "Selected: Map 1,1");

        form.OnCommand(kWorldMapLocal);
        EXPECT_EQ(Text(form.m_selection), "");
        EXPECT_EQ(Text(form.m_title), "Map 1,1");
        EXPECT_TRUE(form.m_localView.IsVisible());
        EXPECT_FALSE(form.m_worldView.IsVisible());
    }
    form.OnCommand(kWorldMapWorld);
    Touch(form, 1, 1);
    // The world view is already showing, so this changes no view and only the selection can react.
    form.OnCommand(kWorldMapWorld);
    EXPECT_EQ(Text(form.m_selection), "") << "the world button empties it too";
    EXPECT_EQ(form.m_worldView.m_nMarkColumn, -1);
}

TEST_F(WorldMapFormTest, RepositionKeepsTheViewPanMarkSelectionAndTitle)
{
    CWorldMapForm& form = Open();
    form.OnCommand(kWorldMapWorld);
    // An uneven pan that a fresh layout would hardly produce by itself. The touch adds it, so 25,
    // 5 still falls in column 1, row 0.
    form.m_worldView.m_nOffsetX = -7;
    form.m_worldView.m_nOffsetY = 3;
    Touch(form, 25, 5);
    m_pScreen->Reposition(); // the play screen passes a new layout on to its popup
    EXPECT_EQ(Text(form.m_title), "Testland");
    EXPECT_TRUE(form.m_worldView.IsVisible());
    EXPECT_FALSE(form.m_localView.IsVisible());
    EXPECT_TRUE(form.m_localButton.IsVisible());
    EXPECT_EQ(form.m_worldView.m_nOffsetX, -7);
    EXPECT_EQ(form.m_worldView.m_nOffsetY, 3);
    EXPECT_EQ(form.m_worldView.m_nMarkColumn, 1);
    EXPECT_EQ(form.m_worldView.m_nMarkRow, 0);
    EXPECT_EQ(Text(form.m_selection), "Selected: Map 2,1");

    // The same check from the other view, so that a new layout cannot simply force the world view.
    form.OnCommand(kWorldMapLocal);
    m_pScreen->Reposition();
    EXPECT_EQ(Text(form.m_title), "Map 1,1");
    EXPECT_TRUE(form.m_localView.IsVisible());
}

TEST_F(WorldMapFormTest, TheCloseButtonEndsThePopupOnAReleaseInsideIt)
{
    CWorldMapForm& form = Open();
    EXPECT_EQ(m_pScreen->m_popupForm, &form);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupWorldMap);
    EXPECT_EQ(form.m_pParent, m_pScreen);
    const CGameButton& close = form.m_close;
    const int x = close.m_nX + 5;
    const int y = close.m_nY + 5;

    m_pScreen->OnPen(x, y, 1, 0);
    EXPECT_EQ(m_pScreen->m_popupForm, &form) << "a press alone does not close";
    // A move with the pen still down, far enough to leave the button before the release.
    m_pScreen->OnPen(x + 200, y, 1, 1);
    m_pScreen->OnPen(x + 200, y, 0, 0);
    EXPECT_EQ(m_pScreen->m_popupForm, &form) << "sliding off does not close";

    m_pScreen->OnPen(x, y, 1, 0);
    m_pScreen->OnPen(x, y, 0, 0);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(WorldMapFormTest, TheMapDoesNotOpenOverAnotherPopupOrQueuedEvents)
{
    m_pScreen->m_popupState = kPopupTrapPrompt;
    m_pScreen->OnCommand(kMapCommand);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    // Cleared so that the next refusal can come from the queued event alone.
    m_pScreen->m_popupState = kPopupNone;

    m_pScreen->QueueDoorDialog("Locked.", nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0);
    m_pScreen->OnCommand(kMapCommand);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    // The refused command leaves the queued dialog waiting as well: no popup of either sort has
    // started.
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
}

} // namespace
