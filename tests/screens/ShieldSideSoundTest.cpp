#include "WindowFixture.h"

#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/screens/CreatureTurn.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MonsterTypeTable.h"
#include "tests/support/MainGameScreenDouble.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;
using window_testing::WindowFixture;

namespace
{

constexpr uint8_t kShieldCategory = 2;

// A play screen that records the sounds of the fight.
class ShieldScreen : public CMainGameScreen
{
public:
    void PlayCombatSound(const char* pSoundId, int) override { sounds.push_back(pSoundId ? pSoundId : ""); }
    std::vector<std::string> sounds;
};

// The party at (10, 20) of a dungeon map, a shield whose picture set sounds "test_block" in the left hand,
// and a creature whose blows and missiles hurt by 5.
class ShieldSideSound : public ::testing::Test
{
protected:
    ShieldSideSound()
    {
        testing_support::ReplaceMainGameScreen(f.game, screen);
        f.screen = screen;
        screen->Attach(&f.game);
        map = f.AddMap("test_hall", false);
        f.Enter(map);
        screen->m_playerX = 10;
        screen->m_playerY = 20;

        auto* pSet = new CFpsItem;
        pSet->GetId().SetName("test_shieldset");
        pSet->SetActionSound("test_block");
        f.game.m_ItemTypeTable.AddFpsItem(pSet);
        auto* pBase = new CBaseItemType;
        pBase->GetId().SetName("test_shieldbase");
        pBase->SetFpsItem("test_shieldset");
        f.game.m_ItemTypeTable.AddBaseItemType(pBase);
        auto* pShieldType = new CItemType;
        pShieldType->SetOwner(&f.game);
        pShieldType->GetId().SetName("test_shield");
        pShieldType->m_nCategory = kShieldCategory;
        pShieldType->SetBaseType("test_shieldbase");
        f.game.m_ItemTypeTable.AddItemType(pShieldType);
        player = f.game.GetPlayer();
        CItem* pShield = pShieldType->CreateItem(-1);
        player->m_backpack.AddItem(pShield);
        player->m_pEquipment[kSlotOffHand] = pShield;

        type.SetOwner(&f.game);
        type.m_nAttackKind = kAttackMelee;
        type.m_nStats[kStatMinDamage] = 5;
        type.m_nStats[kStatMaxDamage] = 5;
        type.m_nStats[kStatHitPoints] = 50;
    }

    ~ShieldSideSound() override { player->m_pEquipment[kSlotOffHand] = nullptr; }

    CMonsterType type;
    WindowFixture f;
    ShieldScreen* screen = new ShieldScreen; // owned by the game
    CMapArea* map = nullptr;
    CPlayer* player = nullptr;
};

// Directions 0 north, 1 east, 2 south, 3 west; the party's facing in degrees counts 90 west, 270 east.
TEST_F(ShieldSideSound, ABlowFromASideFindsTheShieldRaisedToThatSide)
{
    struct Case
    {
        const char* pName;
        int nFacing;
        int dx;
        int dy;
    };
    const Case cases[] = {
        {"north", 0, 0, -1}, {"east", 270, 1, 0}, {"south", 180, 0, 1}, {"west", 90, -1, 0}};
    for (int nDir = 0; nDir < 4; ++nDir)
    {
        const Case& c = cases[nDir];
        screen->m_actions.RemoveAll();
        screen->sounds.clear();
        screen->m_facing = c.nFacing;
        player->m_nHp = 100;
        CMonsterInstance* pMonster = map->CreateMonster(&type, 10 + c.dx, 20 + c.dy);
        pMonster->m_nHp = 100;
        auto* pTurn = new CCreatureTurn;
        pTurn->m_monster = pMonster;
        pTurn->m_map = map;
        pTurn->m_startX = pTurn->m_x = static_cast<int8_t>(10 + c.dx);
        pTurn->m_startY = pTurn->m_y = static_cast<int8_t>(20 + c.dy);
        pTurn->m_action = kTurnAttack;
        pTurn->m_side = static_cast<uint8_t>(nDir);
        screen->m_creatureTurns.Add(pTurn);

        screen->StartCreatureAttack(pTurn);
        const CGameAction* pRaised = screen->FindAction(-1);
        ASSERT_NE(pRaised, nullptr) << c.pName;
        EXPECT_EQ(pRaised->m_dir, nDir) << c.pName;

        // The blow ends the creature's turn, which gives its side.
        player->TakeMonsterHit(map, pMonster, -1, 0);
        EXPECT_EQ(player->m_nHp, 95) << c.pName;
        EXPECT_THAT(screen->sounds, ElementsAre("test_block")) << c.pName;

        // A missile flying from the creature (flight direction nDir + 2) comes from the same side; one from
        // behind finds no shield.
        screen->sounds.clear();
        player->TakeMonsterHit(map, pMonster, nDir, 1);
        EXPECT_THAT(screen->sounds, ElementsAre("test_block")) << c.pName;
        screen->sounds.clear();
        player->TakeMonsterHit(map, pMonster, (nDir + 2) % 4, 1);
        EXPECT_THAT(screen->sounds, IsEmpty()) << c.pName;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
