/*
 * Prepares the game that tests of the play screen's popup forms run in, and gives them helpers to
 * fill the backpack. SetUp works in a fixed order: the game, the form layouts, the recording play
 * screen, then the world, whose maps must be added before one of them can be made current. Tests
 * then create item types, carry items of them, and read the outcome from the backpack or from the
 * recorded messages. A derived fixture with its own SetUp must call this one first, because the
 * screen and world pointers are null until it has run.
 */
#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/screens/player/PotionForm.h"
#include "engine/screens/player/WorldMapForm.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/support/FormTestHelpers.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/MainGameScreenDouble.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support
{

// A play screen that records its messages.
class PopupPlayScreen : public CMainGameScreen
{
public:
    // Holds the text as a std::string, so a recorded message stays readable after the caller's
    // buffer changes or goes away.
    struct Message
    {
        std::string text;
        int nFlags;
    };
    // Records instead of passing the call to the base class, so a test sees exactly what was asked
    // for. The third argument is dropped. Queued and appended messages go to separate lists, which
    // lets a test tell the two routes apart. The text must not be null, since a std::string is
    // built from it.
    void QueueMessage(const char* pText, int nFlags, const char*) override
    {
        m_queued.push_back({pText, nFlags});
    }
    void AppendMessage(const char* pText, int nFlags) override { m_appended.push_back({pText, nFlags}); }
    std::vector<Message> m_queued;
    std::vector<Message> m_appended;
};

// A form's parent that records the commands handed up to it.
using RecordingParentForm = CommandRecordingParent<uint16_t>;

// A started game without interface data whose play screen records its messages, with layouts of the lock
// picking (12), potion (20) and world map (8) forms for the desktop device kind, and a current world
// "test" of 3 x 2 surface maps "test_sCCRR" (1-based) titled "Map C,R", the party on the first.
class PlayPopupFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        SetLayoutRecord(m_game, MakeLayoutRecord({LockPickLayout(), PotionLayout(), WorldMapLayout()}));
        m_pScreen = new PopupPlayScreen;
        // The game owns the new screen from here on, so the fixture keeps a plain pointer and must
        // not delete it.
        ReplaceMainGameScreen(m_game, m_pScreen);
        m_pScreen->Attach(&m_game);

        m_pWorld = m_game.CreateWorld();
        m_pWorld->SetId("test");
        m_pWorld->m_Name.Assign("Testland");
        m_pWorld->m_SurfaceBaseId.Assign("test_s");
        m_pWorld->m_nGridWidth = 3;
        m_pWorld->m_nGridHeight = 2;
        // Adds the maps row by row: (1,1), (2,1), (3,1), then (1,2), (2,2), (3,2). The loop limits
        // must agree with the grid width and height set above.
        for (int nRow = 1; nRow <= 2; ++nRow)
        {
            for (int nColumn = 1; nColumn <= 3; ++nColumn)
                AddSurface(nColumn, nRow);
        }
        m_game.m_pCurrentWorld = m_pWorld;
        // The lookup finds a map only after the loop has added it, so this has to stay last.
        m_pWorld->SetCurrentMap(m_pWorld->FindSurfaceMap(1, 1));
    }
    void TearDown() override
    {
        // Deletes the items that Carry allocated while the game and the item types they point to
        // still exist; m_game is destroyed only after TearDown.
        Player().m_backpack.DeleteAllItems();
    }

    // Each inner row is a control's key followed by its x, y, width and height inside the form.
    // {19, 0, 0, 240, 160} therefore covers the whole 240 x 160 form.
    static FormEntrySpec LockPickLayout()
    {
        return FormEntrySpec{kLayoutFormLockPick,
                             {KindLayoutSpec{4,
                                             240,
                                             160,
                                             {{19, 0, 0, 240, 160},
                                              {16, 0, 0, 240, 20},
                                              {100, 10, 30, 50, 50},
                                              {105, 70, 30, 160, 50},
                                              {101, 10, 85, 20, 20},
                                              {102, 40, 85, 20, 20},
                                              {106, 10, 110, 220, 14},
                                              {103, 10, 130, 60, 20},
                                              {104, 170, 130, 60, 20}}}}};
    }
    // PotionFormTest relies on these numbers: it subtracts the size, 160 x 120, to find the form's
    // corner and expects seven controls, one for each row here. Change both together.
    static FormEntrySpec PotionLayout()
    {
        return FormEntrySpec{kLayoutFormPotion,
                             {KindLayoutSpec{4,
                                             160,
                                             120,
                                             {{221, 0, 0, 160, 120},
                                              {16, 4, 4, 150, 12},
                                              {226, 4, 20, 120, 70},
                                              {222, 130, 20, 20, 20},
                                              {223, 130, 70, 20, 20},
                                              {224, 4, 95, 60, 20},
                                              {225, 96, 95, 60, 20}}}}};
    }
    // The map area is 200 x 150 at (10, 30).
    static FormEntrySpec WorldMapLayout()
    {
        return FormEntrySpec{kLayoutFormWorldMap,
                             {KindLayoutSpec{4,
                                             300,
                                             240,
                                             {{44, 0, 0, 300, 240},
                                              {45, 10, 5, 280, 20},
                                              {46, 10, 30, 200, 150},
                                              {52, 10, 185, 280, 14},
                                              {47, 220, 30, 70, 14},
                                              {51, 220, 50, 70, 14},
                                              {49, 220, 80, 70, 20},
                                              {50, 220, 105, 70, 20},
                                              {48, 220, 200, 70, 20}}}}};
    }

    // Column comes before row in both texts, each padded to two digits in the id: column 3, row 2
    // gives "test_s0302" and "Map 3,2". The "test_s" prefix has to match the world's surface base
    // id. The world must exist before this is called.
    CMapArea* AddSurface(int nColumn, int nRow)
    {
        char id[32];
        char title[32];
        std::snprintf(id, sizeof id, "test_s%02d%02d", nColumn, nRow);
        std::snprintf(title, sizeof title, "Map %d,%d", nColumn, nRow);
        auto* pMap = new CMapArea;
        pMap->SetGame(&m_game);
        pMap->m_pWorld = m_pWorld;
        pMap->Create(id, title, true);
        m_pWorld->AddMap(pMap);
        return pMap;
    }

    CPlayer& Player() { return *m_game.GetPlayer(); }
    // Each type gets a fresh id, "pp_0", "pp_1" and so on, so types that share a display name stay
    // distinct. The quality is stored in m_nAutoStyle. The maximum condition of 1000 equals
    // Carry's default, so a carried item starts undamaged unless a test says otherwise.
    CItemType* AddType(const char* pName, uint8_t nCategory, uint8_t nSubtype = 0, uint8_t nQuality = 0,
                       uint8_t nFlags = 0)
    {
        auto* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName(("pp_" + std::to_string(m_nTypes++)).c_str());
        pType->SetName(pName);
        pType->m_nCategory = nCategory;
        pType->m_nSubtype = nSubtype;
        pType->m_nAutoStyle = nQuality;
        pType->m_nFlags = nFlags;
        pType->m_nMaxCondition = 1000;
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    // Makes a new item on each call, so carrying one type twice gives two separate backpack
    // entries. The returned pointer lets a test recognise that very item later, but is valid only
    // until the item is deleted.
    CItem* Carry(CItemType* pType, uint16_t nCondition = 1000)
    {
        auto* pItem = new CItem;
        pItem->m_pType = pType;
        pItem->m_nCondition = nCondition;
        Player().m_backpack.AddItem(pItem);
        return pItem;
    }
    // Compares addresses, not types, so it tells two items of one type apart. Returns -1 when the
    // item is not in the backpack.
    int BackpackIndex(const CItem* pItem)
    {
        for (int i = 0; i < Player().m_backpack.GetItemCount(); ++i)
        {
            if (Player().m_backpack.GetItem(i) == pItem)
                return i;
        }
        return -1;
    }

    CGame m_game;
    PopupPlayScreen* m_pScreen = nullptr; // owned by the game
    CWorld* m_pWorld = nullptr;           // owned by the game
    int m_nTypes = 0;
};

} // namespace testing_support
