// A game on the starter kit's demo world saved through the load and save screen and loaded back: whole, as
// a fresh game loads it, or, from a damaged slot, not at all.
#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/LoadSaveScreen.h"
#include "engine/screens/front/MainMenuScreen.h"
#include "engine/screens/front/NewPlayerScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/KitGame.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int kEast = 270;
constexpr int kNorth = 0;
constexpr int kScreenSlot = 0;
// Slots the tests write and read besides the screen's.
constexpr unsigned kCheckSlot = 9;
// Kept apart from the check slot because SavedRecords writes to that one between the making of the
// damaged file and its loading.
constexpr unsigned kDamagedSlot = 10;
constexpr uint32_t kPlayMinutes = 600;
constexpr uint16_t kUseKey = 3006;
constexpr uint16_t kCancelKey = 3007;

using Records = std::map<uint16_t, std::vector<uint8_t>>;

// Has to name the same file that ReadSlotRecords opens by its bare database name, without folder
// and ending.
std::string SlotFile(unsigned nSlot)
{
    return testing_support::DataPath("VelmoranSave" + std::to_string(nSlot) + ".pdb");
}

// Copies a slot's records into memory, keyed by record id. A slot that cannot be opened gives an
// empty map and an unreadable record is left out, so a caller has to check that a record is there
// before relying on it.
Records ReadSlotRecords(CGame& game, unsigned nSlot)
{
    Records records;
    CPdbFile db;
    db.Init(&game);
    if (!db.Open(("VelmoranSave" + std::to_string(nSlot)).c_str(), kSaveTypeCreator))
        return records;
    for (int i = 0; i < db.GetRecordCount(); ++i)
    {
        const uint16_t nId = db.GetRecordId(i);
        std::unique_ptr<CMemBlock> pBlock(db.ReadRecord(nId));
        if (pBlock)
            records[nId].assign(pBlock->GetData(), pBlock->GetData() + pBlock->GetSize());
    }
    return records;
}

// The records the game saves now, but the header's thumbnail and its view.
Records SavedRecords(CGame& game)
{
    // Each call overwrites the check slot, so the records are copied out at once. That lets two
    // games be saved one after the other and compared byte by byte.
    EXPECT_EQ(game.m_pSaveManager->SaveGame(kCheckSlot), 1);
    Records records = ReadSlotRecords(game, kCheckSlot);
    records.erase(kSaveHeaderRecord);
    return records;
}

// Every map of every loaded world as play sees it: visit and ids, objects with their flags, monsters
// with their hit points, piles with their items and filled marks.
std::map<std::string, std::string> DescribeMaps(const CGame& game)
{
    // Keyed by map id, so that two games are compared map by map and a failure can name the map.
    std::map<std::string, std::string> maps;
    for (int w = 0; w < game.m_WorldList.GetCount(); ++w)
    {
        const CWorld* pWorld = game.m_WorldList.GetAt(w);
        for (int m = 0; m < pWorld->GetMapCount(); ++m)
        {
            const CMapArea* pMap = pWorld->GetMapAt(m);
            std::ostringstream text;
            // The int casts here and below keep byte-sized fields from being printed as
            // characters.
            text << "visit " << pMap->m_nLastVisit << " explored " << int(pMap->GetExploredState()) << " ids "
                 << int(pMap->m_nNextMapObjectId) << '/' << int(pMap->m_nNextMonsterId) << '/'
                 << int(pMap->m_nNextItemPileId) << '\n';
            for (int i = 0; i < pMap->m_MapObjects.GetCount(); ++i)
            {
                const CMapObject* p = pMap->m_MapObjects.GetAt(i);
                text << "object " << int(p->m_nId) << " state " << p->m_nState << " flags "
                     << int(p->m_nFlags) << " pile " << int(p->m_nItemPile) << " script "
                     << int(p->m_nScriptState) << '\n';
            }
            for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
            {
                const CMonsterInstance* p = pMap->m_Monsters.GetAt(i);
                text << "monster " << int(p->m_nId) << ' '
                     << (p->m_pType ? p->m_pType->GetId().GetName() : "") << " hp " << p->m_nHp << " at "
                     << int(p->m_nX) << ',' << int(p->m_nY) << " flags " << int(p->m_nFlags) << '\n';
            }
            for (int i = 0; i < pMap->m_ItemPiles.GetCount(); ++i)
            {
                const CItemPile* p = pMap->m_ItemPiles.GetAt(i);
                text << "pile " << int(p->m_nId) << " at " << int(p->m_nX) << ',' << int(p->m_nY) << " flags "
                     << int(p->m_nFlags) << " items";
                for (int j = 0; j < p->GetItemCount(); ++j)
                    text << ' ' << (p->GetItem(j)->m_pType ? p->GetItem(j)->m_pType->GetId().GetName() : "");
                text << '\n';
            }
            maps[pMap->GetId().GetName()] = text.str();
        }
    }
    return maps;
}

void ExpectSameMaps(const CGame& game, const CGame& fresh)
{
    const auto loaded = DescribeMaps(game);
    const auto wanted = DescribeMaps(fresh);
    // The loop below walks the fresh game's ids only, so an extra map in the loaded game would go
    // unnoticed without this check on the sizes.
    ASSERT_EQ(loaded.size(), wanted.size());
    for (const auto& [id, text] : wanted)
        EXPECT_EQ(loaded.at(id), text) << id;
}

// Starts a game on the kit for each test and keeps its demo world and two of that world's maps.
// The raw pointers belong to m_pGame, so they go stale when SetUp makes another game and are
// looked up again there.
class LoadSaveDemo : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pGame = std::make_unique<CGame>();
        // A fatal assertion inside a helper leaves just that helper; the wrapper makes SetUp stop
        // as well, before it uses a game that did not start.
        ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(*m_pGame));
        m_pDemo = m_pGame->m_pCurrentWorld;
        m_pKeep = m_pDemo->FindMap("demo_keep");
        m_pCellar = m_pDemo->FindMap("demo_cellar");
        ASSERT_NE(m_pKeep, nullptr);
        ASSERT_NE(m_pCellar, nullptr);
    }

    // Puts the player on a map without walking there. The current world, its current map and the
    // play screen's own view pointers have to agree before LoadWindow, which therefore comes last.
    void StandAt(CMapArea* pMap, int x, int y, int nFacing)
    {
        m_pGame->SetCurrentWorld(m_pDemo);
        m_pDemo->SetCurrentMap(pMap);
        CMainGameScreen* pMain = m_pGame->GetMainGameScreen();
        pMain->m_pViewWorld = m_pDemo;
        pMain->m_pViewMap = pMap;
        pMain->m_playerX = x;
        pMain->m_playerY = y;
        pMain->m_facing = nFacing;
        pMain->LoadWindow();
    }

    CLoadSaveScreen& Screen() { return *static_cast<CLoadSaveScreen*>(m_pGame->GetScreen(kScreenLoadSave)); }

    std::unique_ptr<CGame> m_pGame;
    CWorld* m_pDemo = nullptr;
    CMapArea* m_pKeep = nullptr;
    CMapArea* m_pCellar = nullptr;
};

TEST_F(LoadSaveDemo, LoadingPutsThePlayerBackWhereTheGameWasSaved)
{
    StandAt(m_pKeep, 22, 12, kEast);
    m_pGame->m_pCurrentScreen = &Screen();
    // The first argument chooses the mode: these tests pass 0 to save and 1 to load.
    Screen().Open(0, nullptr, nullptr, 0);
    Screen().SelectSlot(0);
    ASSERT_EQ(Screen().OnCommand(kLoadSaveKeyOk), static_cast<int>(kScreenStay));
    ASSERT_EQ(Screen().m_nDialogState, kLoadSaveDialogSaved);
    Screen().Close();

    // Moves the player to another map, place and facing, so that each value checked after the load
    // has to come from the save.
    StandAt(m_pCellar, 3, 4, kNorth);
    Screen().Open(1, nullptr, nullptr, 0);
    const std::string label = Screen().m_slotLabels[0].m_text.GetString();
    // The slot's label has several parts, of which the first, up to "\r", is the title of the
    // saved map. A map without a title is expected to show an empty one.
    EXPECT_EQ(label.substr(0, label.find('\r')), m_pKeep->m_pTitle ? m_pKeep->m_pTitle : "");
    Screen().SelectSlot(0);
    // The button has to be visible if the layout places it; a layout that does not place it passes
    // as well.
    ASSERT_TRUE(Screen().m_okButton.IsVisible() || !Screen().m_okButton.IsPlaced());
    const int nNext = Screen().OnCommand(kLoadSaveKeyOk);
    ASSERT_EQ(nNext, static_cast<int>(kScreenMainGame));
    EXPECT_EQ(Screen().m_nHandOver1, 0);
    // OnCommand just returns the number of the next screen, so the test makes the switch itself.
    m_pGame->SwitchScreen(static_cast<uint32_t>(nNext));

    CMainGameScreen* pMain = m_pGame->GetMainGameScreen();
    EXPECT_EQ(m_pGame->m_pCurrentScreen, pMain);
    EXPECT_EQ(m_pGame->m_pCurrentWorld, m_pDemo);
    // The pointers were taken before the load and are still expected to match: loading fills the
    // existing worlds and maps instead of making new ones.
    EXPECT_EQ(m_pDemo->GetCurrentMap(), m_pKeep);
    EXPECT_EQ(pMain->m_pViewMap, m_pKeep);
    EXPECT_EQ(pMain->m_playerX, 22);
    EXPECT_EQ(pMain->m_playerY, 12);
    EXPECT_EQ(pMain->m_facing, kEast);
}

// A game that plays on after a save: visits stamp the game's time.
class SaveLoadWhole : public LoadSaveDemo
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadSaveDemo::SetUp());
        m_pTown = m_pDemo->FindMap("demo_s0201");
        ASSERT_NE(m_pTown, nullptr);
        m_pGame->GetMainGameScreen()->m_gameMinutes = kPlayMinutes;
    }

    // The clock moves on before the map is loaded, so each visit leaves a stamp of its own:
    // starting from 600, the first visit is at 610 and the second at 620.
    void Visit(CMapArea* pMap, int x, int y, int nFacing)
    {
        m_pGame->GetMainGameScreen()->m_gameMinutes += 10;
        StandAt(pMap, x, y, nFacing);
    }

    void SaveThroughScreen()
    {
        m_pGame->m_pCurrentScreen = &Screen();
        Screen().Open(0, nullptr, nullptr, 0);
        Screen().SelectSlot(kScreenSlot);
        Screen().OnCommand(kLoadSaveKeyOk);
        // A slot that already holds a save asks before it is overwritten, as happens when a test
        // saves a second time; an empty slot goes straight to the saved message.
        if (Screen().m_nDialogState == kLoadSaveDialogOverwrite)
            Screen().OnCommand(kMessageYes);
        EXPECT_EQ(Screen().m_nDialogState, kLoadSaveDialogSaved);
        Screen().Close();
    }

    // Returns the next screen without switching to it. The game's state is already loaded by then,
    // and that state is what the callers compare.
    int LoadThroughScreen()
    {
        m_pGame->m_pCurrentScreen = &Screen();
        Screen().Open(1, nullptr, nullptr, 0);
        Screen().SelectSlot(kScreenSlot);
        const int nNext = Screen().OnCommand(kLoadSaveKeyOk);
        Screen().Close();
        return nNext;
    }

    // In the keep: the bread taken from the floor, the cyclops wounded, the lever pulled.
    void PlayInKeep()
    {
        // The visit has to come before the search, since loading the map is what fills its piles
        // and the loop looks for one that holds something.
        Visit(m_pKeep, 12, 12, kEast);
        CItemPile* pBread = nullptr;
        for (int i = 0; i < m_pKeep->m_ItemPiles.GetCount(); ++i)
        {
            CItemPile* pPile = m_pKeep->m_ItemPiles.GetAt(i);
            if (pPile->GetItemCount() > 0 && pPile->m_nX == 14 && pPile->m_nY == 12)
                pBread = pPile;
        }
        ASSERT_NE(pBread, nullptr);
        // The player may own bread already, so the test compares the counts before and after
        // instead of expecting a fixed number.
        const int nBread = m_pGame->GetPlayer()->CountItems("base_bread");
        m_pGame->GetPlayer()->TakePile(pBread);
        ASSERT_GT(m_pGame->GetPlayer()->CountItems("base_bread"), nBread);
        CMonsterInstance* pCyclops = nullptr;
        for (int i = 0; i < m_pKeep->m_Monsters.GetCount(); ++i)
        {
            if (m_pKeep->m_Monsters.GetAt(i)->m_pType ==
                m_pGame->m_MonsterTypeTable.FindMonsterType("base_cyclops"))
                pCyclops = m_pKeep->m_Monsters.GetAt(i);
        }
        ASSERT_NE(pCyclops, nullptr);
        // The wound is set on the monster itself and not dealt in a fight, so the loss is exactly
        // 7 on each run.
        pCyclops->m_nHp = static_cast<int16_t>(pCyclops->m_nHp - 7);
        CMapArea* pMap = nullptr;
        CMapObject* pLever = m_pDemo->LocateMapObject("demo_lever", pMap);
        ASSERT_NE(pLever, nullptr);
        // Flips the lowest bit and leaves the others, so the lever changes whichever way it stood.
        pLever->m_nState ^= 1;
        // A second visit, one step further on, gives the keep a later stamp after the changes.
        Visit(m_pKeep, 13, 12, kEast);
    }

    // The world delta of the demo world and one map's delta, as the save numbers them.
    uint16_t DemoDeltaRecord() const
    {
        // The base world's delta comes first, followed by one record for each of its maps. If that
        // world had 3 maps, the demo world's delta would be the first world record + 4 and the
        // delta of its first map + 5.
        return static_cast<uint16_t>(kSaveFirstWorldRecord + m_pGame->FindWorld("base")->GetMapCount() + 1);
    }
    uint16_t MapDeltaRecord(CMapArea* pMap) const
    {
        return static_cast<uint16_t>(DemoDeltaRecord() + 1 + m_pDemo->m_Maps.IndexOf(pMap));
    }

    CMapArea* m_pTown = nullptr;
};

TEST_F(SaveLoadWhole, ALoadIntoAGameThatPlayedOnGivesWhatAFreshGameGets)
{
    struct Case
    {
        const char* pName;
        bool bSaveInTown; // else in the keep after playing there, then on into the town
    };
    // Both cases run on the same game without a new SetUp. PlayInKeep needs the bread on the floor
    // again in the second case, so it counts on the first load having undone the play in the keep.
    for (const Case& c : {Case{"saved in the town, played in the keep", true},
                          Case{"saved in the keep, played in the town", false}})
    {
        SCOPED_TRACE(c.pName);
        if (c.bSaveInTown)
        {
            Visit(m_pTown, 17, 17, kNorth);
            SaveThroughScreen();
            PlayInKeep();
        }
        else
        {
            PlayInKeep();
            SaveThroughScreen();
            Visit(m_pTown, 17, 17, kNorth);
            // Bread received after the save has to be gone again after the load; the count at the
            // end of the loop checks that.
            m_pGame->GetPlayer()->ReceiveItems("base_bread", 2, 0);
        }
        ASSERT_EQ(LoadThroughScreen(), static_cast<int>(kScreenMainGame));

        CGame fresh;
        ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(fresh));
        // The fresh game loads the same file directly through the save manager; SaveSlotOf turns
        // the screen's row into the manager's slot number.
        ASSERT_EQ(fresh.m_pSaveManager->LoadGame(CLoadSaveScreen::SaveSlotOf(kScreenSlot)), 1);
        // The first comparison looks at the maps in memory, the second at the saved bytes, which
        // also cover what DescribeMaps does not print, such as the player and the globals.
        ExpectSameMaps(*m_pGame, fresh);
        EXPECT_TRUE(SavedRecords(*m_pGame) == SavedRecords(fresh));
        EXPECT_EQ(m_pGame->GetPlayer()->CountItems("base_bread"),
                  fresh.GetPlayer()->CountItems("base_bread"));
    }
}

TEST_F(SaveLoadWhole, ASaveDamagedInAnyRecordIsRefusedWithoutAChangeOrLoadedWhole)
{
    Visit(m_pTown, 17, 17, kNorth);
    SaveThroughScreen();
    const Records good = ReadSlotRecords(*m_pGame, CLoadSaveScreen::SaveSlotOf(kScreenSlot));
    const uint16_t damaged[] = {kSaveWorldIndexRecord, kSaveGlobalsRecord,      kSavePlayerRecord,
                                kSaveScreenRecord,     kSaveInventoryRecord,    kSaveReferencesRecord,
                                DemoDeltaRecord(),     MapDeltaRecord(m_pKeep), MapDeltaRecord(m_pTown)};
    // Takes the last three entries of the array, so the world and map deltas have to stay at its
    // end.
    const std::vector<uint16_t> deltas(std::end(damaged) - 3, std::end(damaged));
    struct Damage
    {
        const char* pName;
        bool bCut; // else the second half overwritten with 0xFF
    };
    for (uint16_t nRecord : damaged)
    {
        for (const Damage& damage : {Damage{"cut short", true}, Damage{"second half 0xFF", false}})
        {
            SCOPED_TRACE(testing::Message() << nRecord << ' ' << damage.pName);
            // Without this check a wrong record number would leave the file whole and the round
            // would test nothing.
            ASSERT_TRUE(good.count(nRecord));
            std::vector<testing_support::PdbRecordBytes> records;
            for (const auto& [nId, bytes] : good)
            {
                // Every record is copied, but just the chosen one is damaged. Of 101 bytes,
                // cutting keeps the first 50; overwriting keeps those 50 and sets the other 51 to
                // 0xFF.
                std::vector<uint8_t> copy = bytes;
                if (nId == nRecord && damage.bCut)
                    copy.resize(copy.size() / 2);
                else if (nId == nRecord)
                    std::fill(copy.begin() + static_cast<long>(copy.size() / 2), copy.end(), 0xFF);
                records.push_back({nId, copy});
            }
            // The database around the damaged record is built anew and well formed, so the load
            // gets as far as the record's contents.
            ASSERT_TRUE(testing_support::WriteFileBytes(
                SlotFile(kDamagedSlot),
                testing_support::MakePdbBytes(kSaveTypeCreator, kSaveTypeCreator, records)));

            // A game that played on after the save.
            ASSERT_NO_FATAL_FAILURE(SetUp());
            // Runs on the game that SetUp has just made, so nothing loaded in an earlier round is
            // left in it.
            ASSERT_NO_FATAL_FAILURE(PlayInKeep());
            // Both pictures of the game are taken before the load, as a refused save has to leave
            // the saved bytes and the maps in memory as they were.
            const Records before = SavedRecords(*m_pGame);
            const auto mapsBefore = DescribeMaps(*m_pGame);
            const int nLoaded = m_pGame->m_pSaveManager->LoadGame(kDamagedSlot);
            // A damaged tag is reported as the serializer reports every tag it does not find; nothing else
            // halts.
            if (DebugHaltCount() > 0)
            {
                EXPECT_EQ(std::string(DebugHaltLastMessage()), "serializer: tag mismatch");
            }
            // Passes the count just read, so the number of halts does not matter here; what they
            // may say is checked above.
            testing_support::ExpectDebugHalts(DebugHaltCount());
            if (!nLoaded)
            {
                EXPECT_TRUE(SavedRecords(*m_pGame) == before);
                EXPECT_TRUE(DescribeMaps(*m_pGame) == mapsBefore);
                continue;
            }
            // A delta cut short cannot be read.
            EXPECT_FALSE(damage.bCut && std::count(deltas.begin(), deltas.end(), nRecord)) << "loaded";
            // Some damage can still be read. Then the played-on game has to end up just as a fresh
            // one does from the same file, with nothing of its own play left over.
            CGame fresh;
            ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(fresh));
            ASSERT_EQ(fresh.m_pSaveManager->LoadGame(kDamagedSlot), 1);
            ExpectSameMaps(*m_pGame, fresh);
            EXPECT_TRUE(SavedRecords(*m_pGame) == SavedRecords(fresh));
        }
    }
}

TEST_F(SaveLoadWhole, ALockPickedAndATrapDisarmedInPlayStayOpenAfterALoad)
{
    CMapArea* pMap = nullptr;
    CMapObject* pDoor = m_pDemo->LocateMapObject("demo_cellardoor", pMap);
    ASSERT_NE(pDoor, nullptr);
    // If the door started in state 0, the check after the load would pass even when nothing had
    // been saved.
    ASSERT_NE(pDoor->m_nState, 0) << "the cellar door is designed locked and trapped";
    Visit(m_pCellar, 3, 4, kNorth);
    // What picking the lock and disarming the trap leave: neither lock nor trap.
    pDoor->m_nState = 0;
    SaveThroughScreen();

    CGame fresh;
    ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(fresh));
    ASSERT_EQ(fresh.m_pSaveManager->LoadGame(CLoadSaveScreen::SaveSlotOf(kScreenSlot)), 1);
    // The door is looked up again because pDoor belongs to the first game; the lookup also points
    // pMap at the fresh game's map.
    CMapObject* pLoaded = fresh.m_pCurrentWorld->LocateMapObject("demo_cellardoor", pMap);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_nState, 0);
}

TEST_F(SaveLoadWhole, ANewGameAfterPlayBeginsInTheWorldsAsAFreshGameHasThem)
{
    // Leaves taken bread, a wounded monster and a pulled lever behind, which the new game has to
    // undo.
    ASSERT_NO_FATAL_FAILURE(PlayInKeep());
    CMainGameScreen* pMain = m_pGame->GetMainGameScreen();

    // The main menu over the game, "Start new game", and the new player screen's Create.
    m_pGame->OnKey(kCancelKey);
    auto* pMenu = static_cast<CMainMenuScreen*>(m_pGame->GetScreen(kScreenMainMenu));
    ASSERT_EQ(m_pGame->m_pCurrentScreen, pMenu);
    const CGameListBox& entries = pMenu->m_entries;
    int nRow = 0;
    // Finds the entry by its text, so the test does not depend on its place in the menu. If no
    // entry matches, nRow ends at the count and the check for the new player screen fails.
    while (nRow < entries.m_items.GetCount() && !entries.m_items.GetAt(nRow)->m_Text.Equals("Start new game"))
        ++nRow;
    // Presses the key nRow + 1 times, because the first press is the one that lands on row 0.
    for (int i = 0; i <= nRow; ++i)
        m_pGame->OnKey(kListKeyDown);
    m_pGame->OnKey(kUseKey);
    auto* pNewPlayer = static_cast<CNewPlayerScreen*>(m_pGame->GetScreen(kScreenNewPlayer));
    ASSERT_EQ(m_pGame->m_pCurrentScreen, pNewPlayer);
    const CGameButton& create = pNewPlayer->m_create;
    ASSERT_TRUE(create.IsPlaced());
    // Both games fill the keep's piles with the same draws.
    constexpr uint32_t kSeed = 67;
    // Seeded right before the tap on Create, as the fresh game is seeded right before LoadWindow,
    // so that both start their draws from the same point.
    m_pGame->m_pRandom->Seed(kSeed);
    const int x = create.m_nX + create.m_nWidth / 2;
    const int y = create.m_nY + create.m_nHeight / 2;
    m_pGame->OnPen(x, y, 1, 0);
    m_pGame->OnPen(x, y, 0, 0);
    ASSERT_EQ(m_pGame->m_pCurrentScreen, pMain);
    EXPECT_EQ(pMain->m_pViewMap, m_pKeep);

    // A fresh game that stands where the new one does, at the same time of day.
    CGame fresh;
    ASSERT_NO_FATAL_FAILURE(testing_support::StartGameOnKit(fresh));
    CWorld* pFreshDemo = fresh.m_pCurrentWorld;
    CMainGameScreen* pFreshMain = fresh.GetMainGameScreen();
    pFreshDemo->SetCurrentMap(pFreshDemo->FindMap("demo_keep"));
    // The time is copied because a visit stamps it on the map and DescribeMaps prints that stamp.
    pFreshMain->m_gameMinutes = pMain->m_gameMinutes;
    pFreshMain->m_playerX = pMain->m_playerX;
    pFreshMain->m_playerY = pMain->m_playerY;
    pFreshMain->m_facing = pMain->m_facing;
    fresh.m_pRandom->Seed(kSeed);
    pFreshMain->LoadWindow();
    ExpectSameMaps(*m_pGame, fresh);
}

} // namespace
