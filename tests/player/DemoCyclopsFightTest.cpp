// The demo keep's cyclops met in play on the starter kit, through the game's own keys and ticks: it walks up
// to the party, strikes, and the fight ends with one of them dead; a party that falls ends on the death
// screen.
#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/screens/front/DeathScreen.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "tests/player/DemoGameFixture.h"
#include "tests/support/PartyKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kEast = 270;
// Room B's cyclops and the corridor cell east of the trap, from where the party walks on towards it.
constexpr int kCyclopsX = 23;
constexpr int kCorridorY = 12;
constexpr int kStartX = 19;
// The flag of a monster's object that its death sets.
constexpr uint8_t kMonsterObjectDead = 0x02;
constexpr uint32_t kTickMs = 30;
// A generator's seed under which the party with the long sword wins.
constexpr uint32_t kSwordWinsSeed = 1;

class DemoCyclopsFight : public testing_support::DemoGameFixture
{
protected:
    void SetUp() override
    {
        DemoGameFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(StartPlay("demo_keep", kStartX, kCorridorY, kEast));
        CMapArea* pMap = nullptr;
        m_pGame->m_pCurrentWorld->FindMapObjectAndMonster("demo_cyclops", m_pCyclops, pMap);
        ASSERT_NE(m_pCyclops, nullptr);
        ASSERT_EQ(m_pCyclops->m_nX, kCyclopsX);
        DebugHaltReset();
    }

    bool CyclopsAlive() const
    {
        CMapArea* pMap = nullptr;
        CMonsterInstance* pMonster = nullptr;
        const CMapObject* pObject =
            m_pGame->m_pCurrentWorld->FindMapObjectAndMonster("demo_cyclops", pMonster, pMap);
        return pObject && !(pObject->m_nFlags & kMonsterObjectDead);
    }
    bool InPlay() const { return m_pGame->m_pCurrentScreen == m_pScreen; }

    // One 30 ms tick of the game as its timer runs it.
    void Tick() { TickBy(kTickMs); }

    // The open message box's text, read and closed with the use key a tick after it opened.
    void AnswerMessage()
    {
        auto* pBox = dynamic_cast<CMessageBoxForm*>(m_pScreen->m_popupForm);
        ASSERT_NE(pBox, nullptr) << "popup state " << m_pScreen->m_popupState;
        std::string text;
        if (const CGameTextBox* pText = pBox->m_pTextBox)
        {
            for (const CGameValueArray<CGameTextLine>* pLines :
                 {&pText->m_visibleLines, &pText->m_pendingLines})
            {
                for (int i = 0; i < pLines->GetCount(); ++i)
                    text += pLines->GetAt(i)->m_text.GetString();
            }
        }
        m_messages.push_back(text);
        Tick();
        m_pGame->OnKey(kKeyUse);
    }

    // The key that takes the party on against the cyclops.
    uint16_t NextKey() const
    {
        return testing_support::KeyTowards(m_pScreen->m_facing, m_pCyclops->m_nX - m_pScreen->m_playerX,
                                           m_pCyclops->m_nY - m_pScreen->m_playerY);
    }

    // The party goes for the cyclops and strikes whenever the screen takes a key, until one of them is dead;
    // the lowest hit points the party had.
    int Fight(int nTicks = 5000)
    {
        int nLowest = Player().m_nHp;
        for (int i = 0; i < nTicks && InPlay() && CyclopsAlive() && !HasFatalFailure(); ++i)
        {
            if (m_pScreen->m_popupForm)
            {
                AnswerMessage();
                continue;
            }
            const int nDistance = std::abs(m_pCyclops->m_nX - m_pScreen->m_playerX) +
                                  std::abs(m_pCyclops->m_nY - m_pScreen->m_playerY);
            if (nDistance == 1 && m_nMetAtX < 0)
                m_nMetAtX = m_pCyclops->m_nX;
            if (!m_pScreen->IsBusy())
                m_pGame->OnKey(NextKey());
            Tick();
            nLowest = std::min<int>(nLowest, Player().m_nHp);
        }
        return nLowest;
    }
    // Ticks until the messages left are read and the screen is idle.
    void Settle()
    {
        for (int i = 0; i < 200 && InPlay() && (m_pScreen->m_popupForm || m_pScreen->IsBusy()); ++i)
        {
            if (m_pScreen->m_popupForm)
                AnswerMessage();
            else
                Tick();
        }
    }
    bool Said(const std::string& text) const
    {
        return std::find(m_messages.begin(), m_messages.end(), text) != m_messages.end();
    }

    // The long sword that lies in room A, in the party's hand.
    void TakeTheSword()
    {
        CItemType* pSword = m_pGame->m_ItemTypeTable.FindItemType("base_longsword");
        ASSERT_NE(pSword, nullptr);
        CItem* pStack = Player().GiveItems(pSword, 1);
        ASSERT_NE(pStack, nullptr);
        Player().Equip(pStack, 0);
        ASSERT_EQ(Player().m_pEquipment[kSlotMainHand], pStack);
    }

    CMonsterInstance* m_pCyclops = nullptr;
    std::vector<std::string> m_messages;
    int m_nMetAtX = -1; // the cyclops's column when it first stood beside the party
};

TEST_F(DemoCyclopsFight, TheCyclopsWalksUpStrikesAndFallsToTheSword)
{
    // The fight is close: under some seeds (2026, 6) the cyclops wins with a hit point or two left.
    m_pGame->m_pRandom->Seed(kSwordWinsSeed);
    ASSERT_NO_FATAL_FAILURE(TakeTheSword());
    const int nHpBefore = Player().m_nHp;
    ASSERT_GT(nHpBefore, 0);
    const int nLowest = Fight();
    ASSERT_FALSE(HasFatalFailure());
    Settle();

    EXPECT_FALSE(CyclopsAlive()) << "party at " << m_pScreen->m_playerX << " hp " << Player().m_nHp
                                 << ", cyclops at " << int(m_pCyclops->m_nX) << " hp " << m_pCyclops->m_nHp
                                 << ", turns " << m_pScreen->m_creatureTurns.GetCount() << " actions "
                                 << m_pScreen->m_actions.GetCount();
    EXPECT_GE(m_nMetAtX, kStartX);
    EXPECT_LT(m_nMetAtX, kCyclopsX) << "the cyclops came to meet the party";
    EXPECT_LT(nLowest, nHpBefore) << "the cyclops struck";
    EXPECT_GT(Player().m_nHp, 0);
    EXPECT_TRUE(Said("You have killed the monster.")) << m_messages.size() << " messages";
    EXPECT_TRUE(InPlay());
    EXPECT_EQ(m_pScreen->m_creatureTurns.GetCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(DemoCyclopsFight, APartyThatFallsEndsOnTheDeathScreen)
{
    // Bare fists against the cyclops's hide, and few hit points to lose.
    Player().m_nHp = 6;
    Fight();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 100 && InPlay(); ++i)
    {
        if (m_pScreen->m_popupForm)
            AnswerMessage();
        else
            Tick();
    }
    EXPECT_EQ(Player().m_nHp, 0);
    EXPECT_TRUE(CyclopsAlive());
    ASSERT_EQ(m_pGame->m_pCurrentScreen, m_pGame->GetScreen(kScreenDeath));
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
