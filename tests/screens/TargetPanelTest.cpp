/*
 * Checks the two panels that show the creatures or the wall NPC ahead of the party, and the text
 * shown on examining a creature. Tests place creatures, blocks and objects in cells north of the
 * party, call UpdateTargetInfo() to search along the view, and then read the stored names, hit
 * points and hostility. DrawTargetInfo() works from those stored values, and its result is checked
 * pixel by pixel on a surface filled beforehand. The layout has to be set before InitTargetInfo(),
 * which works out the panel positions. ShowCreatureInfo() is tested separately with events built
 * by hand.
 */
#include "WindowFixture.h"

#include "engine/base/Utilities.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/MainGameScreenDouble.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using window_testing::WindowFixture;

// A play screen whose information messages are recorded.
class TargetScreen : public CMainGameScreen
{
public:
    // Unlike a plain recorder in front of the queue, this does not pass the message on, so nothing
    // is actually shown.
    void QueueMessage(const char* pText, int nFlags, const char* pSound) override
    {
        messages.push_back(pText ? pText : "");
        flags.push_back(nFlags);
        sounds.push_back(pSound ? pSound : "<click>");
    }
    // The creature's drawing record is the test's own.
    CCreatureState* GetCreatureState(const CMonsterInstance* pMonster) override
    {
        // A null creature is ruled out first; otherwise it would match pPlaced while that is still
        // null and wrongly get the test's record.
        return pMonster && pMonster == pPlaced ? &placed : CMainGameScreen::GetCreatureState(pMonster);
    }

    const CMonsterInstance* pPlaced = nullptr;
    CCreatureState placed;
    std::vector<std::string> messages;
    std::vector<int> flags;
    std::vector<std::string> sounds;
};

// The interface database with its font strips is written before the game starts.
struct FontDatabase
{
    FontDatabase()
    {
        EXPECT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::SolidFontStrips(1)));
    }
};

// A colour filled in before drawing. It differs from the panel's black frame, which is 0, so an
// untouched pixel can be told from a drawn one.
constexpr uint16_t kUntouched = 0x1234;

// The dungeon map "test_hall" in the window of the game's play screen, the party at (10, 20) facing north
// and seeing five cells, with the target panels laid out at the bottom of a 380 x 320 view.
class TargetPanel : public ::testing::Test
{
protected:
    TargetPanel()
    {
        screen = new TargetScreen;
        testing_support::ReplaceMainGameScreen(f.game, screen);
        f.screen = screen;
        screen->Attach(&f.game);
        testing_support::SetLayoutRecord(
            f.game, testing_support::MakeLayoutRecord(
                        {testing_support::FormEntrySpec{43, {{4, 480, 320, {{550, 0, 0, 380, 320}}}}}}));
        map = f.AddMap("test_hall", false);
        f.Enter(*screen, map, 10, 20);
        screen->m_facing = 0;
        screen->m_viewDistance = 5;
        // Comes last because the panel positions depend on the layout record set above.
        screen->InitTargetInfo();
    }

    // The type is owned by the fixture's list and the creature refers to it. The list stores
    // pointers, so a type keeps its address when the list grows. nHp goes into the type as the
    // maximum; tests set the creature's current value themselves.
    CMonsterInstance* AddCreature(int x, int y, const char* pName, uint8_t nKind = 2, int nHp = 100)
    {
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        pType->SetName(pName);
        pType->m_nKind = nKind;
        pType->m_nFlags = 0; // not aggressive
        pType->m_nStats[kStatHitPoints] = static_cast<uint16_t>(nHp);
        CMonsterInstance* pMonster = map->CreateMonster(pType, x, y);
        // The creature must also be entered in its cell, in the first slot if that is free and
        // otherwise in the second. A third creature in the same cell would replace the second.
        CMapCell* pCell = screen->GetCell(x, y);
        (pCell->m_nMonster1 ? pCell->m_nMonster2 : pCell->m_nMonster1) = pMonster->m_nId;
        return pMonster;
    }
    // With flags of 0 the object lacks kObjectVisible; linked to a creature, it hides that
    // creature from the panels.
    CMapObject* AddObject(int x, int y, uint8_t nFlags)
    {
        CMapObject* pObject = map->CreateMapObject(0, x, y);
        pObject->m_nFlags = nFlags;
        return pObject;
    }
    // A block of the kind at (x, y), its object with the flags.
    CMapObject* AddBlock(int x, int y, int nKind, uint8_t nFlags)
    {
        // The cell keeps the block's type and, separately, the id of the object that carries its
        // state, so a test can open or shut a door by changing the object's flags.
        CMapCell* pCell = screen->GetCell(x, y);
        pCell->m_pBlock = f.Type(nKind, ("test_block" + std::to_string(nKind)).c_str());
        CMapObject* pObject = AddObject(x, y, nFlags);
        pCell->m_nBlockObject = pObject->m_nId;
        return pObject;
    }
    std::string Name(int nPanel) const { return screen->m_targetNames[nPanel].GetString(); }
    // The back buffer holds 16-bit pixels row by row.
    uint16_t Pixel(int x, int y) const
    {
        const CSurface* pSurface = f.game.m_pSurface;
        return pSurface->GetBackBuffer()[y * pSurface->m_nWidth + x];
    }

    FontDatabase font;
    WindowFixture f;
    TargetScreen* screen = nullptr;
    CMapArea* map = nullptr;
    std::vector<std::unique_ptr<CMonsterType>> types;
};

TEST_F(TargetPanel, TheLayoutFollowsTheViewAndTheFont)
{
    f.game.m_pGameFont->SetFont(1, 0, 0);
    const int e = f.game.m_pGameFont->GetHeight();
    ASSERT_GT(e, 0);
    // 380 * 9 / 20 is 171, so the right panel starts at 380 - 171 - 2 = 207 and ends two pixels
    // short of the view's edge, matching the margin on the left.
    const int g = 380 * 9 / 20;
    EXPECT_EQ(screen->m_targetPanelWidth, g);
    EXPECT_EQ(screen->m_targetPanelX[0], 2);
    EXPECT_EQ(screen->m_targetPanelX[1], 380 - g - 2);
    // The second index is the number of text lines less one. A two-line panel starts at 320 - 2e -
    // 13 and is 2e + 11 high, so it ends at 318, two pixels above the bottom.
    EXPECT_EQ(screen->m_targetPanelY[0][0], 320 - e - 11);
    EXPECT_EQ(screen->m_targetPanelY[1][1], 320 - 2 * e - 13);
    EXPECT_EQ(screen->m_targetPanelHeight[1], 2 * e + 11);
    EXPECT_EQ(screen->m_targetTextY[0][1], 320 - 2 * e - 13 + 9);
}

TEST_F(TargetPanel, ADoorHidesWhatIsBehindItOnlyWhileItIsShut)
{
    AddCreature(10, 17, "Troll");
    CMapObject* pDoor = AddBlock(10, 18, kKindDoor, kObjectVisible);
    struct Case
    {
        uint8_t nFlags;
        const char* name;
    };
    // kObjectOff marks the door as shut, but while it is also moving the creature behind it can be
    // seen.
    for (const Case& c : {Case{kObjectVisible, "Troll"}, Case{kObjectVisible | kObjectOff, ""},
                          Case{kObjectVisible | kObjectOff | kObjectMoving, "Troll"}})
    {
        pDoor->m_nFlags = c.nFlags;
        screen->UpdateTargetInfo();
        EXPECT_EQ(Name(0), c.name) << "door flags " << int(c.nFlags);
        EXPECT_EQ(screen->m_targets[1], nullptr);
    }
    // Beyond the distance nothing is seen.
    pDoor->m_nFlags = kObjectVisible;
    // The troll is three cells away, and the door is open again, so the shorter distance is the
    // one reason left for not seeing it.
    screen->m_viewDistance = 2;
    screen->UpdateTargetInfo();
    EXPECT_EQ(screen->m_targets[0], nullptr);
}

TEST_F(TargetPanel, ANpcAtAWallShowsItsNameWithAFullBar)
{
    CNpcType* pNpc = new CNpcType;
    pNpc->GetId().SetName("test_guard");
    pNpc->m_pName = strdup("Gate guard");
    f.game.m_npcTypes.Add(pNpc);
    AddBlock(10, 18, kKindWall, kObjectVisible);
    CMapCell* pCell = screen->GetCell(10, 18);
    // Side 2 is the south side of the block, the one turned to the party looking north. The face
    // needs both its wall type and its object, whose target names the NPC.
    pCell->m_pWalls[2] = f.Type(kKindWallNpc, "test_wallnpc");
    CMapObject* pFace = AddObject(10, 18, kObjectVisible);
    pFace->SetTarget("test_guard");
    pCell->m_faceObjects[2] = pFace->m_nId;
    AddCreature(10, 17, "Troll");

    screen->UpdateTargetInfo();
    EXPECT_EQ(screen->m_targetNpc, pNpc);
    EXPECT_EQ(Name(0), "Gate guard");
    // A wall NPC has no hit points to show, so the bar is full and not hostile, and no creature is
    // stored as the target.
    EXPECT_EQ(screen->m_targetHp[0], 100);
    EXPECT_EQ(screen->m_targetHostile[0], 0);
    EXPECT_EQ(screen->m_targets[0], nullptr) << "the wall stops the look";

    // Hiding the face takes the NPC away, but the wall still blocks the view, so the name is empty
    // and not that of the troll.
    pFace->m_nFlags = 0;
    screen->UpdateTargetInfo();
    EXPECT_EQ(screen->m_targetNpc, nullptr);
    EXPECT_EQ(Name(0), "");
}

TEST_F(TargetPanel, TwoCreaturesOfTheFrontCellFillBothPanels)
{
    CMonsterInstance* pFirst = AddCreature(10, 19, "Goblin", 2, 50);
    CMonsterInstance* pSecond = AddCreature(10, 19, "Orc");
    pFirst->m_nHp = 25;
    pSecond->m_nFlags |= kMonsterAggressive;
    screen->m_useRight = 1;
    screen->UpdateTargetInfo();
    EXPECT_EQ(screen->m_targets[0], pFirst);
    EXPECT_EQ(screen->m_targets[1], pSecond);
    // The panel stores a percentage: 25 of 50 hit points give 50.
    EXPECT_EQ(screen->m_targetHp[0], 50);
    EXPECT_EQ(screen->m_targetHostile[0], 0);
    EXPECT_EQ(screen->m_targetHostile[1], 1);
    // The choice of the right panel survives an update as long as a second creature is there.
    EXPECT_EQ(screen->m_useRight, 1);

    // A hidden second creature leaves the left panel alone.
    pSecond->m_nLinkedObject = AddObject(10, 19, 0)->m_nId;
    screen->UpdateTargetInfo();
    EXPECT_EQ(screen->m_targets[0], pFirst);
    EXPECT_EQ(screen->m_targets[1], nullptr);

    // The second creature gone, the choice falls back to the left.
    screen->GetCell(10, 19)->m_nMonster2 = 0;
    screen->UpdateTargetInfo();
    EXPECT_EQ(screen->m_useRight, 0);
}

TEST_F(TargetPanel, AHiddenCreatureIsLookedPastAndPeopleCountInTheOwnCellWhenAhead)
{
    CMonsterInstance* pHidden = AddCreature(10, 19, "Ghost");
    pHidden->m_nLinkedObject = AddObject(10, 19, 0)->m_nId;
    CMonsterInstance* pFar = AddCreature(10, 17, "Bat");
    screen->UpdateTargetInfo();
    // The hidden ghost neither fills the panel nor blocks the view, so the search goes on to the
    // bat two cells further.
    EXPECT_EQ(screen->m_targets[0], pFar);

    CMonsterInstance* pPerson = AddCreature(10, 20, "Baker", kMonsterKindCityNpc);
    // From here on the person's position inside the cell comes from the test's own record.
    screen->pPlaced = pPerson;
    CCreatureState* pState = &screen->placed;
    pState->m_nX = 0x8000;
    struct Case
    {
        uint16_t y;
        bool bShown;
    };
    // Rows count up towards the south, so 0x4000 puts the person in the front half of the party's
    // cell and 0xC000 behind it. In the second case the search goes on and finds the bat again.
    for (const Case& c : {Case{0x4000, true}, Case{0xC000, false}})
    {
        pState->m_nY = c.y;
        screen->UpdateTargetInfo();
        EXPECT_EQ(screen->m_targets[0], c.bShown ? pPerson : pFar) << c.y;
    }
}

TEST_F(TargetPanel, ALongNameKeepsTwoLinesAndAThinBar)
{
    std::string name;
    for (int i = 0; i < 40; ++i)
        name += "Wide ";
    CMonsterInstance* pMonster = AddCreature(10, 19, name.c_str());
    pMonster->m_nFlags |= kMonsterAggressive;
    screen->UpdateTargetInfo();
    // The name has 200 characters, far more than fits, and is cut until it takes two lines.
    ASSERT_EQ(screen->m_targetLines[0], 2);
    int nWidest = 0;
    int nLines = 0;
    f.game.m_pGameFont->MeasureText(Name(0).c_str(), screen->m_targetTextWidth, nWidest, nLines);
    EXPECT_EQ(nLines, 2);
    // Tests that the shortened name still begins like the full one.
    EXPECT_EQ(name.rfind(Name(0).substr(0, 5), 0), 0u);

    f.game.m_pSurface->Clear(kUntouched);
    screen->DrawTargetInfo();
    const int x = screen->m_targetPanelX[0];
    const int y = screen->m_targetPanelY[0][1];
    const uint16_t nRed = RgbTo565(255, 0, 0);
    EXPECT_EQ(Pixel(x + 1, y + 2), nRed);
    // The bar of a two-line panel is three pixels high, from y + 2 to y + 4, and red because the
    // creature is aggressive.
    EXPECT_EQ(Pixel(x + 1, y + 4), nRed);
    EXPECT_NE(Pixel(x + 1, y + 5), nRed);
    EXPECT_EQ(Pixel(x, y), 0) << "the black frame";
}

TEST_F(TargetPanel, APanelOfACreatureThatLeftDrawsFromWhatItKept)
{
    CMonsterInstance* pMonster = AddCreature(10, 19, "Rat", 2, 40);
    pMonster->m_nHp = 20;
    screen->UpdateTargetInfo();
    // The creature leaves its cell and the map without another update, so the panel has just the
    // stored name, percentage and hostility to draw from.
    screen->GetCell(10, 19)->m_nMonster1 = 0;
    map->DeleteMonster(pMonster->m_nId);

    f.game.m_pSurface->Clear(kUntouched);
    screen->DrawTargetInfo();
    const int x = screen->m_targetPanelX[0];
    const int y = screen->m_targetPanelY[0][0];
    // 20 of 40 hit points give 50 percent. The bar has 171 - 2 = 169 pixels inside the frame, and
    // 169 * 50 / 100 is 84, so the last green column is x + 84.
    const int nBar = (screen->m_targetPanelWidth - 2) * 50 / 100;
    const uint16_t nGreen = RgbTo565(0, 100, 0);
    EXPECT_EQ(Pixel(x + 1, y + 2), nGreen);
    EXPECT_EQ(Pixel(x + nBar, y + 2), nGreen);
    EXPECT_NE(Pixel(x + nBar + 1, y + 2), nGreen);
    EXPECT_EQ(Pixel(x + 1, y + 5), nGreen);
    EXPECT_NE(Pixel(x + 1, y + 6), nGreen) << "a one-line panel has a 4-pixel bar";
    // Nothing shown on the right.
    EXPECT_EQ(Pixel(screen->m_targetPanelX[1], screen->m_targetPanelY[1][0]), kUntouched);

    // The next update looks at the cell again and drops the creature.
    screen->UpdateTargetInfo();
    EXPECT_EQ(screen->m_targets[0], nullptr);
}

TEST_F(TargetPanel, CreatureInformationGrowsWithTheSkill)
{
    CMonsterInstance* pMonster = AddCreature(10, 19, "Wolf", 2, 50);
    CMonsterType* pType = pMonster->m_pType;
    pType->m_nLevel = 3;
    pType->m_nStats[kStatExperience] = 7;
    pType->m_nStats[kStatStrength] = 11;
    pType->m_nStats[kStatDexterity] = 12;
    pType->m_nStats[kStatEndurance] = 13;
    pType->m_nStats[kStatIntelligence] = 14;
    pMonster->m_nHp = 40;
    CMonsterInstance* pPerson = AddCreature(10, 18, "Miller", kMonsterKindCityNpc);
    // The guard against theft is what the text shows as perception.
    pPerson->m_pType->m_nStealGuard = 30;

    struct Case
    {
        CMonsterInstance* pCreature;
        int nSkill;
        const char* text;
    };
    // Each step of skill adds to the text before it: at 19 just the current hit points are given,
    // at 20 the maximum as well. People have their own short form, where the perception appears
    // between 20 and 21.
    const Case cases[] = {
        {pMonster, 19, "Wolf\rLevel: 3\rHp: 40\r"},
        {pMonster, 20, "Wolf\rLevel: 3\rHp: 40/50\r"},
        {pMonster, 31, "Wolf\rLevel: 3\rHp: 40/50\rXp: 7\r"},
        {pMonster, 41, "Wolf\rLevel: 3\rHp: 40/50\rXp: 7\rStr:11, Dex:12, End:13, Int:14\r"},
        {pMonster, 51,
         "Wolf\rLevel: 3\rHp: 40/50\rXp: 7\rStr:11, Dex:12, End:13, Int:14\rActive effects:none\r"},
        {pPerson, 20, "Miller\r"},
        {pPerson, 21, "Miller\rPerception: 30"},
    };
    for (const Case& c : cases)
    {
        CGameEvent event;
        event.m_pMap = map;
        event.m_pCreature = c.pCreature;
        // The event carries the skill of the examination, so the text depends on this number and
        // not on the player.
        event.m_argument = static_cast<uint16_t>(c.nSkill);
        screen->messages.clear();
        screen->ShowCreatureInfo(event);
        ASSERT_EQ(screen->messages.size(), 1u) << c.nSkill;
        EXPECT_EQ(screen->messages[0], c.text);
        EXPECT_EQ(screen->flags[0], 1);
        EXPECT_EQ(screen->sounds[0], "");
    }

    // A creature that died since the examination, or no creature, gives no message.
    CGameEvent event;
    event.m_pMap = map;
    event.m_pCreature = pMonster;
    // The event still holds the address of the deleted creature, which must no longer be read.
    // That the pointer is not null is therefore not enough to produce a message.
    map->DeleteMonster(pMonster->m_nId);
    screen->GetCell(10, 19)->m_nMonster1 = 0;
    screen->messages.clear();
    screen->ShowCreatureInfo(event);
    event.m_pCreature = nullptr;
    screen->ShowCreatureInfo(event);
    EXPECT_TRUE(screen->messages.empty());
}

} // namespace
