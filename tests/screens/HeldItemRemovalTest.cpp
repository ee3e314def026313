/*
 * Checks that an action in progress lets go of the item it holds when that item leaves the party.
 * The fixture puts a combat screen into the game, registers a base item type and a spell, and
 * offers helpers that fill the backpack and search the action list. The test pairs five ways of
 * starting an action with three ways of losing the item: it starts the action, runs one step,
 * takes the item away and lets the actions run out. The actions run on the virtual clock, so the
 * clock is moved before RunActions is called.
 */
#include "CombatFixture.h"
#include "WindowFixture.h"

#include "engine/game/Player.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "platform/Clock.h"
#include "tests/support/DebugHalts.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// Subtype numbers count within a category: 1 is a short sword among weapons and a scroll among
// magic items.
constexpr uint8_t kShortSword = 1;
constexpr uint8_t kThrowingKnife = 8;
constexpr uint8_t kBow = 10;
constexpr uint8_t kArrows = 11;
constexpr uint8_t kScroll = 1;
constexpr uint8_t kWand = 4;

// The game's own play screen, on the dungeon map "test_hall" with the party at (10, 20) facing north; the
// play clock is the virtual one.
class HeldItemRemoval : public ::testing::Test
{
protected:
    HeldItemRemoval()
    {
        platform::SetVirtualClock(100000);
        // The game's pointer moves to the new screen before the old one is deleted, and f.screen
        // follows, since the fixture's helpers work through it.
        CMainGameScreen* pOld = f.game.m_pMainGameScreen;
        f.game.m_pMainGameScreen = m_pScreen;
        f.game.m_pCurrentScreen = nullptr;
        delete pOld;
        f.screen = m_pScreen;
        m_pScreen->Attach(&f.game);
        map = f.AddMap("test_hall", false);
        f.Enter(map);
        m_pScreen->m_playerX = 10;
        m_pScreen->m_playerY = 20;
        m_pScreen->m_facing = 0;
        player = f.game.GetPlayer();
        player->m_nHp = 40;
        player->m_backpack.DeleteAllItems();

        // Records are linked by name: item types made by AddType name test_base, which in turn
        // names this set of four frames.
        CFpsItem* pSet = new CFpsItem;
        pSet->GetId().SetName("test_fps");
        // strdup is needed because the std::string holding the name dies at the end of the
        // statement.
        for (int i = 0; i < 4; ++i)
            pSet->AddFrame(strdup(("test_fps" + std::to_string(i)).c_str()));
        f.game.m_ItemTypeTable.AddFpsItem(pSet);
        CBaseItemType* pBase = new CBaseItemType;
        pBase->GetId().SetName("test_base");
        pBase->SetFpsItem("test_fps");
        f.game.m_ItemTypeTable.AddBaseItemType(pBase);
        spell = new CSpell;
        spell->GetId().SetName("test_self");
        spell->m_nTargetMode = kSpellTargetSelf;
        f.game.m_spells.Add(spell);
    }
    ~HeldItemRemoval() override
    {
        // The slots point at items that the backpack holds, so they are emptied while the player
        // still exists; f is destroyed after this body.
        for (CItem*& pSlot : player->m_pEquipment)
            pSlot = nullptr;
        platform::StopVirtualClock();
    }

    // Registers the new type under its id, so that a later Carry with the same id can find it.
    CItemType* AddType(const char* pId, uint8_t nClass, uint8_t nKind)
    {
        CItemType* pType = new CItemType;
        pType->SetOwner(&f.game);
        pType->GetId().SetName(pId);
        pType->m_nCategory = nClass;
        pType->m_nSubtype = nKind;
        pType->SetBaseType("test_base");
        f.game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // A stack of a type of its own in the backpack, worn in the slot unless it is 0.
    CItem* Carry(const char* pId, uint8_t nClass, uint8_t nKind, uint16_t nCondition, int nSlot)
    {
        // Ids recur, since a holder runs once per removal: test_arrows is asked for three times. A
        // type still in the table is reused, and one that is gone is made again.
        CItemType* pType = f.game.m_ItemTypeTable.FindItemType(pId);
        CItem* pStack = (pType ? pType : AddType(pId, nClass, nKind))->CreateItem(-1);
        pStack->m_nCondition = nCondition;
        player->m_backpack.AddItem(pStack);
        // Slot 0 means "not worn" here. A worn stack stays in the backpack as well; the slot is a
        // second pointer to it.
        if (nSlot)
            player->m_pEquipment[nSlot] = pStack;
        return pStack;
    }

    // A scroll or wand casting the spell "test_self".
    CItem* CarryMagic(const char* pId, uint8_t nKind)
    {
        CItem* pItem = Carry(pId, kItemCategoryMagic, nKind, 3, 0);
        // A type met again still has its effect list, and a second one must not replace it.
        if (pItem->m_pType->m_pEffects)
            return pItem;
        CEffectList* pList = new CEffectList;
        CEffect* pEntry = new CEffect;
        pEntry->m_nKind = kEffectCastSpell;
        pEntry->m_nMagnitudePerLevel = 5;
        pEntry->SetArgument("test_self");
        pList->Add(pEntry);
        pItem->m_pType->m_pEffects = pList;
        return pItem;
    }

    // Compares addresses without reading through pItem, so it can be asked about an item that is
    // already freed.
    bool ActionsHold(const CItem* pItem) const
    {
        for (int i = 0; i < m_pScreen->m_actions.GetCount(); ++i)
        {
            const CGameAction* pAction = m_pScreen->m_actions.GetAt(i);
            if (pAction->m_mainItem == pItem || pAction->m_secondItem == pItem)
                return true;
        }
        return false;
    }

    // Steps the actions as the ticks do, 100 ms apart, until none blocks; false when they never end.
    bool RunToTheEnd()
    {
        // The limit of 200 steps is 20,000 ms of virtual time, so an endless action fails the test
        // instead of hanging it.
        for (int n = 0; n < 200; ++n)
        {
            if (!m_pScreen->HasBlockingAction())
                return true;
            platform::AdvanceVirtualClock(100);
            m_pScreen->RunActions();
        }
        return false;
    }

    bool InBackpack(const CItem* pItem) const
    {
        for (int i = 0; i < player->m_backpack.GetItemCount(); ++i)
            if (player->m_backpack.GetItem(i) == pItem)
                return true;
        return false;
    }

    window_testing::WindowFixture f;
    combat_testing::CombatScreen* m_pScreen = new combat_testing::CombatScreen; // owned by the game
    CMapArea* map = nullptr;
    CPlayer* player = nullptr;
    CSpell* spell = nullptr;
};

// Every way an item leaves the party, while an action in progress holds it: the action goes on to its end
// without reading the item (under the address sanitizer a read of the freed item fails the test).
TEST_F(HeldItemRemoval, AnItemLeavingThePartyIsLetGoByTheActionThatHoldsIt)
{
    struct Holder
    {
        const char* pName;
        // Starts the action; the stack it holds that goes.
        std::function<CItem*()> start;
    };
    const Holder holders[] = {
        {"a missile in flight",
         [this]
         {
             Carry("test_bow", kItemCategoryWeapon, kBow, 1, kSlotMainHand);
             // The arrows are returned rather than the bow, because they are the stack whose loss
             // is tested.
             CItem* pArrows = Carry("test_arrows", kItemCategoryWeapon, kArrows, 5, kSlotAmmunition);
             m_pScreen->LaunchPlayerMissile();
             return pArrows;
         }},
        {"a thrown weapon in flight",
         [this]
         {
             CItem* pKnives = Carry("test_knife", kItemCategoryWeapon, kThrowingKnife, 3, kSlotMainHand);
             m_pScreen->LaunchPlayerMissile();
             return pKnives;
         }},
        {"a cast from a wand",
         [this]
         {
             CItem* pWand = CarryMagic("test_wand", kWand);
             m_pScreen->CastItemSpell(pWand);
             return pWand;
         }},
        {"a cast from a scroll",
         [this]
         {
             CItem* pScroll = CarryMagic("test_scroll", kScroll);
             m_pScreen->CastItemSpell(pScroll);
             return pScroll;
         }},
        {"a blow with two weapons",
         [this]
         {
             Carry("test_sword", kItemCategoryWeapon, kShortSword, 50, kSlotMainHand);
             // The dagger goes while the sword stays carried in the first two removals, so the
             // blow loses just one of its weapons.
             CItem* pSecond = Carry("test_dagger", kItemCategoryWeapon, kShortSword, 50, kSlotOffHand);
             m_pScreen->StartAttack();
             return pSecond;
         }},
    };
    struct Removal
    {
        const char* pName;
        std::function<void(CItem*)> remove;
    };
    const Removal removals[] = {
        {"script player.removeitem",
         [this](CItem* pStack)
         {
             // The command gets the type id and a count of 1, yet the test expects the whole stack
             // to be gone, also for the five arrows.
             CScriptValue id(pStack->m_pType->GetId().GetName());
             CScriptValue count(1);
             CScriptValue* pResult = nullptr;
             f.game.m_ScriptHost.ExecuteCommand("player", kCmdRemoveItem, &id, &count, nullptr, &pResult);
             delete pResult;
         }},
        {"the item type deleted", [this](CItem* pStack) { f.game.ReleaseRecord(*pStack->m_pType); }},
        {"the party loses everything", [this](CItem*) { player->DropAllItems(); }},
    };
    for (const Holder& holder : holders)
    {
        for (const Removal& removal : removals)
        {
            SCOPED_TRACE(std::string(holder.pName) + ", " + removal.pName);
            // The actions go first because they hold items, then the items, then the slots that
            // pointed at them. Each of the 15 rounds so starts with nothing carried.
            m_pScreen->m_actions.RemoveAll();
            player->m_backpack.DeleteAllItems();
            for (CItem*& pSlot : player->m_pEquipment)
                pSlot = nullptr;
            CItem* pStack = holder.start();
            ASSERT_TRUE(ActionsHold(pStack));
            // One step puts the action under way. If the stack had already left the backpack or
            // the action, the removal below would prove nothing.
            platform::AdvanceVirtualClock(100);
            m_pScreen->RunActions();
            ASSERT_TRUE(InBackpack(pStack));
            ASSERT_TRUE(ActionsHold(pStack)) << "the action is under way";

            // From here on pStack may point at freed memory and serves as an address to compare.
            removal.remove(pStack);
            ASSERT_FALSE(InBackpack(pStack));
            EXPECT_FALSE(ActionsHold(pStack));
            EXPECT_TRUE(RunToTheEnd());
        }
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
