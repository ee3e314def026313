/*
 * Checks how the editor places the test party and camera, sets the game clock and handles keys
 * that must not move the party. The tests drive the main frame through key presses, combos, a menu
 * command or direct calls, then read the result from the main game screen, which holds the party's
 * position, facing and minutes. Walls are built around the fixture's position kX, kY to steer
 * where the camera may stand.
 */
#include "editor/Controls/PanelControls.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/GlobalTable.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/MapEditFixture.h"

#include <QAction>

namespace
{

// On a surface map the party's coordinates are this much larger than the map's, in x and in y: map
// position 0 is party position 7.
constexpr int kSurfaceWindowOffset = 7;

// The fixture's world with the main game screen at hand and a wall type to build around the position.
class TestParty : public testing_support::MapEditFixture
{
protected:
    void SetUp() override
    {
        MapEditFixture::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so without this
        // check the lines below would use a game that may not be there.
        if (HasFatalFailure())
            return;
        m_pScreen = m_pGame->GetMainGameScreen();
        ASSERT_NE(m_pScreen, nullptr);
        m_pWall = AddType(kKindWall, "mine_rock", "Rock");
        m_pWall->m_nTypeFlags = kTypeFlagWall;
    }

    // Puts the wall at an offset from the fixture's position, in the base cell for level 1 and in
    // the high cell otherwise.
    void WallAt(int nLevel, int dx, int dy)
    {
        if (nLevel == 1)
            Cell(kX + dx, kY + dy)->m_pBlock = m_pWall;
        else
            HighCell(kX + dx, kY + dy)->m_pBlock = m_pWall;
    }

    // The day and time chosen in the combos as the designer chooses them.
    void ChooseDayTime(int nDay, const char* pTime)
    {
        m_pFrame->m_cbDay->setCurrentIndex(m_pFrame->m_cbDay->findData(nDay));
        m_pFrame->m_cbTime->setCurrentIndex(m_pFrame->m_cbTime->findText(pTime));
        // Qt emits activated only for a choice by the user, not for setCurrentIndex, so it is sent
        // by hand once both combos are set.
        emit m_pFrame->m_cbTime->activated(m_pFrame->m_cbTime->currentIndex());
    }

    CMainGameScreen* m_pScreen = nullptr;
    CMapObjectType* m_pWall = nullptr;
};

TEST_F(TestParty, EnterOnASurfaceMapPutsThePartyInTheMiddleOfTheViewWindowAndFollowingItComesBack)
{
    m_pFrame->SetActiveMap(AddMap("mine_s0101", true), false);
    m_pFrame->SetActivePosition(0, 0);
    testing_support::PressKey(m_pFrame.get(), Qt::Key_Return);
    EXPECT_EQ(m_pScreen->m_playerX, kSurfaceWindowOffset);
    EXPECT_EQ(m_pScreen->m_playerY, kSurfaceWindowOffset);

    // Moves the active position away first, so that only following the party can bring it back to
    // 7 - 7 = 0.
    m_pFrame->SetActivePosition(5, 5);
    m_pFrame->FollowParty();
    EXPECT_EQ(m_pFrame->m_nActiveX, 0);
    EXPECT_EQ(m_pFrame->m_nActiveY, 0);
}

TEST_F(TestParty, TheDayAndTimeCombosSetTheGameClock)
{
    struct Case
    {
        int nDay;
        const char* pTime;
        uint32_t nMinutes;
    };
    // The minutes are (day - 1) * 1440 plus 180 for night or 900 for day, so day 3 by day is 2880
    // + 900 = 3780.
    for (const Case& c :
         {Case{1, "night", 180}, Case{3, "day", 2 * 1440 + 900}, Case{999, "night", 998 * 1440 + 180}})
    {
        ChooseDayTime(c.nDay, c.pTime);
        EXPECT_EQ(m_pScreen->GetMinutes(), c.nMinutes) << c.nDay << " " << c.pTime;
        EXPECT_EQ(m_pFrame->m_cbDay->currentText(), QString::number(c.nDay));
        // Fills the combos from the clock again, which must give back the same choice.
        m_pFrame->UpdateDayTime();
        EXPECT_EQ(m_pFrame->m_cbDay->currentText(), QString::number(c.nDay));
        EXPECT_EQ(m_pFrame->m_cbTime->currentText(), QString(c.pTime));
    }
}

TEST_F(TestParty, TheCameraLooksAtThePositionFromWhereTheLevelLetsIt)
{
    struct Wall
    {
        int nLevel, dx, dy;
    };
    struct Case
    {
        const char* pName;
        int nLevel;
        std::vector<Wall> walls;
        int dx, dy, nFacing;
    };
    // The sides are tried in the order south, north, west, east, one cell away on level 1 and two
    // on level 2, and the camera looks back at the position. A base wall where the party would
    // stand rules a side out, and so does, on level 2, a high wall in the cell between. In the
    // last row these rule out south, north and west, which leaves east, facing 90.
    const Case cases[] = {
        {"base open south", 1, {}, 0, 1, 0},
        {"base walled south, open north", 1, {{1, 0, 1}}, 0, -1, 180},
        {"base walled south and north", 1, {{1, 0, 1}, {1, 0, -1}}, -1, 0, 270},
        {"base walled south, north and west", 1, {{1, 0, 1}, {1, 0, -1}, {1, -1, 0}}, 1, 0, 90},
        {"high open south", 2, {}, 0, 2, 0},
        {"high with a base wall two south", 2, {{1, 0, 2}}, 0, -2, 180},
        {"high with a high wall south and north", 2, {{2, 0, 1}, {2, 0, -1}}, -2, 0, 270},
        {"high walled and a base wall two west", 2, {{2, 0, 1}, {1, 0, -2}, {1, -2, 0}}, 2, 0, 90},
    };
    for (const Case& c : cases)
    {
        // The cases share the same cells, so the walls of the one before are cleared on both
        // levels, out to the farthest offset used.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                Cell(kX + dx, kY + dy)->m_pBlock = nullptr;
                HighCell(kX + dx, kY + dy)->m_pBlock = nullptr;
            }
        for (const Wall& w : c.walls)
            WallAt(w.nLevel, w.dx, w.dy);
        SetLevel(c.nLevel);
        m_pFrame->PlaceCameraAtPosition();
        EXPECT_EQ(m_pScreen->m_playerX, kX + c.dx) << c.pName;
        EXPECT_EQ(m_pScreen->m_playerY, kY + c.dy) << c.pName;
        EXPECT_EQ(m_pScreen->m_facing, c.nFacing) << c.pName;
    }
}

TEST_F(TestParty, TheCameraFacesAWallSideFromOneOrTwoPositionsAway)
{
    struct Case
    {
        int nLevel, nSide, dx, dy, nFacing;
    };
    // Sides 0 to 3 are north, east, south and west. The party stands as many cells out as the
    // level number and faces back, so side 3 on level 2 gives dx -2 and facing 270, which is east.
    for (const Case& c : {Case{1, 0, 0, -1, 180}, Case{1, 1, 1, 0, 90}, Case{1, 2, 0, 1, 0},
                          Case{1, 3, -1, 0, 270}, Case{2, 0, 0, -2, 180}, Case{2, 3, -2, 0, 270}})
    {
        SetLevel(c.nLevel);
        m_pFrame->PlaceCameraAtWall(c.nSide);
        EXPECT_EQ(m_pScreen->m_playerX, kX + c.dx) << c.nLevel << " " << c.nSide;
        EXPECT_EQ(m_pScreen->m_playerY, kY + c.dy) << c.nLevel << " " << c.nSide;
        EXPECT_EQ(m_pScreen->m_facing, c.nFacing) << c.nLevel << " " << c.nSide;
    }
}

TEST_F(TestParty, ResetFromTheTestMenuClearsTheGlobals)
{
    auto* pGlobal = new CGlobal;
    pGlobal->GetId().SetName("mine_counter");
    m_pGame->m_globals.Add(pGlobal);
    pGlobal->m_Value.SetInt(7);

    QAction* pReset = m_pFrame->FindMenuItem(32838);
    ASSERT_NE(pReset, nullptr);
    // A disabled action ignores trigger, so this tells a greyed menu item from a reset that did
    // nothing.
    ASSERT_TRUE(pReset->isEnabled());
    pReset->trigger();
    EXPECT_EQ(pGlobal->m_Value.GetInt(), 0);
}

TEST_F(TestParty, CtrlKeysEditAndFunctionOrNumberPadKeysLeaveThePartyAndLevelAlone)
{
    testing_support::PressKey(m_pFrame.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(m_pFrame->m_btnPaste->isEnabled());

    m_pFrame->MoveTestPartyHere();
    const int nX = m_pScreen->m_playerX;
    const int nY = m_pScreen->m_playerY;
    const int nFacing = m_pScreen->m_facing;
    struct Key
    {
        int nKey;
        Qt::KeyboardModifiers modifiers;
    };
    // W without Ctrl would walk the party, so the last key shows that the modifier matters.
    for (const Key& k : {Key{Qt::Key_F1, Qt::NoModifier}, Key{Qt::Key_F4, Qt::NoModifier},
                         Key{Qt::Key_8, Qt::KeypadModifier}, Key{Qt::Key_2, Qt::KeypadModifier},
                         Key{Qt::Key_W, Qt::ControlModifier}})
    {
        testing_support::PressKey(m_pFrame.get(), k.nKey, k.modifiers);
        // A walk or turn takes several ticks, so one just started would not yet show in the
        // position or the facing.
        EXPECT_FALSE(m_pScreen->m_moving || m_pScreen->m_turning) << k.nKey;
        EXPECT_EQ(m_pScreen->m_playerX, nX) << k.nKey;
        EXPECT_EQ(m_pScreen->m_playerY, nY) << k.nKey;
        EXPECT_EQ(m_pScreen->m_facing, nFacing) << k.nKey;
        EXPECT_EQ(m_pFrame->m_nActiveLevel, 1) << k.nKey;
    }
}

} // namespace
