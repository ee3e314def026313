// A rest, a voyage and a change of weather number the creatures of the play window again. In the demo keep
// with a townsman placed from the palette during play (numbered after the others though he stands first),
// the party meets each creature where it stands afterwards: drawn there, bumped into there, and hurt by a
// blow aimed at it there.
#include "engine/game/Player.h"
#include "engine/screens/TravelForm.h"
#include "engine/screens/player/RestForm.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/DesignedWorldFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

constexpr uint16_t kCommandRest = 547;
constexpr uint32_t kEightInTheMorning = 8 * 60; // of the first day, in game minutes
constexpr int kFacingNorth = 0;
// Room A of the keep: the party rests out of the cyclops's reach; the townsman stands on its north row.
constexpr int kRoomX = 12;
constexpr int kRoomY = 12;
constexpr int kTownsmanX = 13;
constexpr int kTownsmanY = 10;

class PlayDemoViewNumbers : public testing_support::DesignedWorldFixture
{
protected:
    // A townsman placed from the palette: play numbers him last, though the window shows him first.
    void PlaceTownsman()
    {
        m_pFrame->SetActivePosition(kTownsmanX, kTownsmanY);
        m_pFrame->SelectMonsterType(m_pGame->m_MonsterTypeTable.FindMonsterType("base_townsman"));
        m_pFrame->PlaceSelectedType();
        ASSERT_NE(Keep()->GetCell(kTownsmanX, kTownsmanY)->m_nMonster1, 0);
        NextTicks();
    }

    // Each creature of the window is drawn in its cell: the view cell names the creature's own state.
    void ExpectEachCreatureDrawnWhereItStands()
    {
        int nCreatures = 0;
        for (int y = 0; y < CMainGameScreen::kWindowSize; ++y)
        {
            for (int x = 0; x < CMainGameScreen::kWindowSize; ++x)
            {
                const CMapCell* pCell = m_pScreen->GetCell(x, y);
                const CViewCell* pView = m_pScreen->GetViewCell(x, y);
                const uint16_t ids[2] = {pCell->m_nMonster1, pCell->m_nMonster2};
                for (int nSlot = 0; nSlot < 2; ++nSlot)
                {
                    const CMonsterInstance* pMonster =
                        ids[nSlot] ? m_pScreen->FindMonsterAt(x, y, ids[nSlot]) : nullptr;
                    if (!pMonster)
                        continue;
                    ++nCreatures;
                    EXPECT_EQ(pView->m_creatures[nSlot], pMonster->m_nViewSlot)
                        << pMonster->m_pType->GetId().GetName() << " at " << x << "," << y
                        << " is drawn as another";
                }
            }
        }
        EXPECT_EQ(nCreatures, 3) << "the keeper, the townsman and the cyclops";
    }

    // West of the cyclops with a long sword: the walk key bumps into it, and the attack key strikes until a
    // blow hurts it.
    void BumpAndStrikeTheCyclops()
    {
        CMonsterInstance* pCyclops = Cyclops();
        ASSERT_NE(pCyclops, nullptr);
        const int x = pCyclops->m_nX - 1;
        const int y = pCyclops->m_nY;
        m_pFrame->PutTestParty(x, y, kFacingEast);
        m_pFrame->SendTestKey(kKeyForward);
        EXPECT_EQ(m_pScreen->m_bumping, 1) << "no bump into the cyclops";
        ASSERT_TRUE(RunUntil([&] { return IsStill() && !m_pScreen->IsBusy(); }));
        ASSERT_TRUE(At(x, y));

        CPlayer* pPlayer = m_pGame->GetPlayer();
        CItem* pSword = m_pGame->m_ItemTypeTable.CreateItemById("base_longsword", 100);
        ASSERT_NE(pSword, nullptr);
        pPlayer->m_backpack.AddItem(pSword);
        pPlayer->Equip(pSword, 0);
        const int nHp = pCyclops->m_nHp;
        for (int nBlow = 0; nBlow < 10 && pCyclops->m_nHp == nHp; ++nBlow)
        {
            pPlayer->SetHp(pPlayer->GetMaxHp(), 0);
            ASSERT_TRUE(RunUntil([&] { return !m_pScreen->m_popupForm && !m_pScreen->IsBusy(); }));
            m_pFrame->SendTestKey(kKeyAttack);
            if (m_pScreen->m_popupForm)
                AnswerMessages();
        }
        ASSERT_LT(pCyclops->m_nHp, nHp) << "no blow hurt the cyclops";
    }
};

TEST_F(PlayDemoViewNumbers, AfterARestAVoyageOrAChangeOfWeatherEachCreatureIsMetWhereItStands)
{
    struct Case
    {
        const char* pName;
        std::function<void()> pass; // leaves the play view showing
    };
    const Case cases[] = {
        // Eight hours from the morning on keep the day: the light of the view stays.
        {"a rest from eight in the morning",
         [&]
         {
             m_pScreen->m_gameMinutes = kEightInTheMorning;
             CPlayer* pPlayer = m_pGame->GetPlayer();
             pPlayer->GiveItems(m_pGame->m_ItemTypeTable.FindItemType("base_bread"), 1);
             pPlayer->GiveItems(m_pGame->m_ItemTypeTable.FindItemType("base_waterskin"), 1);
             m_pScreen->OnCommand(kCommandRest);
             ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_popupState == kPopupRestPrompt; }));
             NextTicks();
             m_pFrame->SendTestKey(kKeyUse);
             ASSERT_EQ(m_pScreen->m_popupState, kPopupRest) << "the rest did not begin";
             NextTicks();
             m_pScreen->m_restForm->OnCommand(kRestCommandOk);
         }},
        {"a voyage, while its picture shows",
         [&]
         {
             m_pGame->GetPlayer()->TravelByShip("demo_door", "Sailing");
             ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_popupState == kPopupTravel; }));
         }},
        {"a change of weather by a script",
         [&]
         {
             CScriptValue sky("");
             CScriptValue level(50);
             CScriptValue* pResult = nullptr;
             m_pGame->m_ScriptHost.ExecuteGlobalCommand(kCmdSetWeatherCloud, &sky, &level, nullptr, &pResult);
             delete pResult;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        m_pFrame->PutTestParty(kRoomX, kRoomY, kFacingNorth);
        ASSERT_NO_FATAL_FAILURE(PlaceTownsman());
        ASSERT_NO_FATAL_FAILURE(c.pass());
        NextTicks();
        ExpectEachCreatureDrawnWhereItStands();
        if (m_pScreen->m_popupState == kPopupTravel)
        {
            m_pScreen->m_travelForm->OnCommand(kTravelCommandContinue);
            NextTicks();
        }
        ASSERT_EQ(m_pScreen->m_popupState, kPopupNone);
        ASSERT_NO_FATAL_FAILURE(BumpAndStrikeTheCyclops());
        {
            SCOPED_TRACE("after the blow");
            ExpectEachCreatureDrawnWhereItStands();
        }

        m_pFrame->OnUndo();
        m_pFrame->OnTestReset();
        NextTicks();
    }
}

} // namespace
