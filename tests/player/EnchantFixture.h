/*
 * Provides the shared ground for the enchanting tests: a running game with a player, an enchanter,
 * a layout record for the forms and builders for item types, items, spells and wands. The base
 * constructor enters a map and installs the layouts; a derived fixture then attaches the form it
 * tests and opens it under the recording parent. The builders put their objects straight into the
 * game's tables and the player's backpack, where the forms look for them. Item rows are identified
 * by backpack index, so the order in which a test adds items decides the numbers it later expects.
 */
#pragma once
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/EffectList.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"
#include "tests/screens/MessageBoxSlots.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/FormTestHelpers.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enchant_testing
{

// A parent form that records the commands its child passes up.
using RecordingParent = testing_support::CommandRecordingParent<int>;

// The text as a label shows it: digits in glyphs.
inline std::string Glyphs(const char* pText)
{
    return testing_support::NumberGlyphs(pText);
}

// Forms 23 to 27 with a few keys each; form 26 with its storage, price and gold rows; the NPC services form
// that leads to them.
inline std::vector<uint8_t> EnchantLayout()
{
    using namespace testing_support;
    // Wraps the items of a form in a single layout of 400 by 300, as these tests use one layout
    // for each form.
    auto form = [](uint16_t nFormId, std::vector<LayoutItemSpec> items) {
        return FormEntrySpec{nFormId, {KindLayoutSpec{4, 400, 300, std::move(items)}}};
    };
    // Item numbers reappear as commands in the tests, such as 257 for the list of kinds and 274
    // for the list of items. They are unique only within a form: 257 occurs in two of them.
    // Buttons such as 264 need no item here, because the tests call OnCommand directly.
    return MakeLayoutRecord(
        {form(
             kLayoutFormEnchantSpell,
             {{19, 0, 0, 400, 300}, {215, 10, 30, 200, 100}, {239, 10, 140, 40, 20}, {240, 10, 170, 40, 20}}),
         form(kLayoutFormEnchantEffect, {{19, 0, 0, 400, 300},
                                         {257, 10, 30, 200, 100},
                                         {258, 10, 140, 40, 20},
                                         {270, 220, 30, 150, 100}}),
         form(kLayoutFormEnchantItem, {{19, 0, 0, 400, 300}, {274, 10, 30, 200, 100}}),
         form(kLayoutFormEnchant, {{250, 10, 10, 100, 20},
                                   {284, 10, 30, 100, 20},
                                   {285, 110, 30, 100, 20},
                                   {286, 10, 50, 100, 20},
                                   {22, 110, 50, 100, 20},
                                   {257, 10, 80, 300, 100}}),
         form(kLayoutFormRechargeWand, {{19, 0, 0, 400, 300}, {277, 10, 30, 200, 100}}),
         PlainForm(kLayoutFormNpcServices)});
}

// A game on a dungeon map, with message box pictures, an enchanter "Mira" and helpers for item types,
// spells and backpack items.
class EnchantFixture : public ::testing::Test
{
protected:
    // The slots need the game, so f must stay declared before slots: members are built in the
    // order of their declaration. Destruction runs the other way, so a form in a derived fixture
    // goes first and the game last.
    EnchantFixture() : slots(f.game)
    {
        f.Enter(f.AddMap("test_hall", false));
        // The layouts must be in place before a derived constructor or a test opens a form.
        testing_support::SetLayoutRecord(f.game, EnchantLayout());
        AssignTextField(npc.m_pName, "Mira");
        npc.m_nServices = kNpcServiceEnchanting;
        player = f.game.GetPlayer();
        parent.Attach(&f.game);
    }

    CItemType* AddType(const char* pName, int nCategory, int nSubtype, uint16_t nStorage,
                       uint32_t nValue = 10)
    {
        auto* pType = new CItemType;
        pType->SetOwner(&f.game);
        // The counter gives each type its own id, test_type0, test_type1 and so on, even when
        // display names repeat. Tests that remove an item by its type's id rely on hitting only
        // that item.
        pType->GetId().SetName(("test_type" + std::to_string(m_nTypes++)).c_str());
        pType->SetName(pName);
        pType->m_nCategory = static_cast<uint8_t>(nCategory);
        pType->m_nSubtype = static_cast<uint8_t>(nSubtype);
        pType->m_nEnchantStorage = nStorage;
        pType->m_nValue = nValue;
        pType->m_nMaxCondition = 0;
        f.game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    CItem* AddItem(CItemType* pType, uint16_t nCondition = 0)
    {
        auto* pItem = new CItem;
        pItem->m_pType = pType;
        // For a wand the condition holds its present charges; other items leave it at 0.
        pItem->m_nCondition = nCondition;
        // The item goes into the backpack, and its index there becomes the value of its row in the
        // selection list.
        player->m_backpack.AddItem(pItem);
        return pItem;
    }
    // A spell of the school with one effect of the kind.
    CSpell* AddSpell(const char* pId, uint8_t nKind, uint16_t nPrice, uint8_t nSchool = kSchoolAttack)
    {
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        AssignTextField(pSpell->m_pName, pId);
        pSpell->m_nPrice = nPrice;
        pSpell->m_nSchool = nSchool;
        auto* pEffect = new CEffect;
        pEffect->m_nKind = nKind;
        // Every test spell has the same fixed strength, so tests vary only the kind and the price.
        pEffect->m_nMagnitudeBase = 10;
        pSpell->AddEffect(pEffect);
        f.game.m_spells.Add(pSpell);
        return pSpell;
    }
    static CEffectList* SpellList(const char* pSpellId, int nCharges)
    {
        auto* pList = new CEffectList;
        auto* pEntry = new CEffect;
        pEntry->m_nMode = kEffectModeCastSpell;
        pEntry->m_nKind = kEffectCastSpell;
        // In a cast entry the base magnitude is the number of charges. On a wand's type this is
        // the maximum, on a new enchantment the charges it starts with.
        pEntry->m_nMagnitudeBase = static_cast<int16_t>(nCharges);
        pEntry->SetArgument(pSpellId);
        pList->Add(pEntry);
        return pList;
    }
    // A wand whose type casts the spell with the maximum charges, at the charges.
    CItem* AddWand(const char* pSpellId, int nMaximum, uint16_t nCharges)
    {
        CItemType* pType = AddType("Wand", kItemCategoryMagic, kMagicWand, 0, 0);
        // The maximum belongs to the type and the present charges to the item:
        // AddWand("test_cure", 10, 3) gives a wand shown as 3/10.
        pType->m_pEffects = SpellList(pSpellId, nMaximum);
        return AddItem(pType, nCharges);
    }
    // The enchanter's price factor comes from a global holding the value.
    void SetPriceFactorGlobal(int nFactor)
    {
        // The global is looked up first, so a test can call this repeatedly with other values and
        // still have one global of this id. The factor counts in tenths: 10 leaves a price as it
        // is, 15 makes it half as much again.
        CGlobal* pGlobal = f.game.m_globals.FindById("test_pricefactor");
        if (!pGlobal)
        {
            pGlobal = new CGlobal;
            pGlobal->GetId().SetName("test_pricefactor");
            f.game.m_globals.Add(pGlobal);
        }
        pGlobal->m_Value.SetInt(nFactor);
        AssignTextField(npc.m_pPriceGlobalId, "test_pricefactor");
    }
    // The rows of the selection as backpack indexes.
    static std::vector<int> Rows(const CGameListBox& list)
    {
        // Reads the raw row values, so the same helper serves lists of effect kinds as well as
        // lists of items.
        std::vector<int> rows;
        for (int i = 0; i < list.m_items.GetCount(); ++i)
            rows.push_back(list.m_items.GetAt(i)->m_nValue);
        return rows;
    }
    static void Select(CGameListBox& list, int nBackpackIndex)
    {
        list.SelectByValue(nBackpackIndex);
        // Catches an index that the list does not offer. The assertion ends only this helper, not
        // the test that called it.
        ASSERT_EQ(list.GetSelectedValue(), nBackpackIndex);
    }

    window_testing::WindowFixture f;
    MessageBoxSlots slots;
    CNpcType npc;
    // Points to the game's own player, which the fixture must not delete.
    CPlayer* player = nullptr;
    RecordingParent parent;
    int m_nTypes = 0;
};

} // namespace enchant_testing
