/*
 * Supplies tests of the alchemy and repair forms with form layouts and with short builders for
 * ingredient types, recipes and backpack contents. SetUp adds both tool forms to a layout record
 * that also holds the other inventory pages. A test typically creates types with AddIngredient,
 * links them to a result with AddRecipe, puts items in the backpack with Carry and reads the
 * remaining amount with Carried. TearDown empties the backpack before the base fixture is taken
 * down.
 */
#pragma once
#include "engine/screens/player/AlchemyForm.h"
#include "engine/screens/player/RepairForm.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/EffectList.h"
#include "tests/player/InventoryFixture.h"
#include "tests/support/FormTestHelpers.h"

#include <deque>
#include <string>
#include <vector>

namespace testing_support
{

// The inventory fixture with layouts of the alchemy form (38) and the repair form (5) for the desktop
// device kind.
class ToolFormFixture : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        SetLayoutRecord(
            m_game, MakeLayoutRecord({ItemsForm(), OtherPage(kLayoutFormQuests), OtherPage(kLayoutFormSpells),
                                      OtherPage(kLayoutFormStatusMain), AlchemyForm(), RepairForm()}));
    }
    void TearDown() override
    {
        // This has to come before the base TearDown, while the player and the item types are still
        // there to be used.
        Player().m_backpack.DeleteAllItems();
        InventoryFixture::TearDown();
    }

    static FormEntrySpec AlchemyForm()
    {
        // Items 497, 496 and 495 are frames that enclose the controls listed after them, and 19
        // spans the whole form, so these overlap on purpose.
        std::vector<LayoutItemSpec> items = {
            {19, 0, 0, 300, 280},    {476, 0, 0, 300, 20},   {497, 5, 20, 290, 70},  {492, 10, 22, 200, 14},
            {475, 10, 40, 50, 50},   {478, 65, 50, 20, 20},  {479, 90, 50, 20, 20},  {477, 115, 40, 170, 45},
            {496, 5, 95, 290, 125},  {493, 10, 97, 200, 14}, {495, 5, 225, 290, 50}, {494, 10, 227, 200, 14},
            {226, 10, 242, 200, 30}, {25, 220, 245, 30, 20}, {26, 255, 245, 30, 20},
        };
        // Each slot is a column of four keys starting at 480 + 4 * i; slot 1 uses 484 to 487 at x
        // = 105. Three columns end at x = 290, inside frame 496. A fourth would start at key 492,
        // which is already taken, and run past the form's width of 300.
        for (uint16_t i = 0; i < kAlchemySlotCount; ++i)
        {
            const auto x = static_cast<uint16_t>(10 + 95 * i);
            items.push_back({static_cast<uint16_t>(480 + 4 * i), x, 115, 50, 50});
            items.push_back({static_cast<uint16_t>(482 + 4 * i), x, 168, 20, 20});
            items.push_back({static_cast<uint16_t>(483 + 4 * i), static_cast<uint16_t>(x + 25), 168, 20, 20});
            items.push_back({static_cast<uint16_t>(481 + 4 * i), x, 190, 90, 28});
        }
        return FormEntrySpec{kLayoutFormAlchemy, {KindLayoutSpec{4, 300, 280, items}}};
    }

    static FormEntrySpec RepairForm()
    {
        // Apart from item 19, which covers the form, no two rectangles overlap, so a point inside
        // one of the controls belongs to no other. Keep this when moving anything.
        return FormEntrySpec{kLayoutFormRepair,
                             {KindLayoutSpec{4,
                                             240,
                                             200,
                                             {{19, 0, 0, 240, 200},
                                              {23, 0, 0, 240, 20},
                                              {31, 10, 20, 200, 14},
                                              {27, 10, 36, 50, 50},
                                              {29, 65, 50, 20, 20},
                                              {30, 90, 50, 20, 20},
                                              {28, 115, 36, 120, 50},
                                              {32, 10, 90, 200, 14},
                                              {24, 10, 106, 180, 60},
                                              {33, 195, 106, 20, 20},
                                              {34, 195, 140, 20, 20},
                                              {25, 10, 170, 40, 20},
                                              {26, 60, 170, 40, 20}}}}};
    }

    // Returns a new effect that the caller must hand on, as AddIngredient does to its list. Kind
    // and sub-index are cut to a byte, so values must stay within 0 to 255.
    static CEffect* Effect(int nKind, int nSubIndex = 0)
    {
        auto* pEffect = new CEffect;
        pEffect->m_nKind = static_cast<uint8_t>(nKind);
        pEffect->m_nSubIndex = static_cast<uint8_t>(nSubIndex);
        return pEffect;
    }
    // An ingredient type whose effects are of the kinds given, in order.
    CItemType* AddIngredient(const char* pName, std::initializer_list<int> kinds)
    {
        CItemType* pType = AddType(pName, kItemCategoryIngredient);
        // The list has to exist before the loop adds to it. An empty kinds list leaves the type
        // with an empty effect list, not a null one.
        pType->m_pEffects = new CEffectList;
        for (int nKind : kinds)
            pType->m_pEffects->Add(Effect(nKind));
        return pType;
    }
    CAlchemyRecipe* AddRecipe(std::initializer_list<int> requirements, const CItemType* pResult,
                              int nMinSkill = 0)
    {
        auto* pRecipe = new CAlchemyRecipe;
        // The running number keeps ids distinct within a test: rcp_0, rcp_1 and so on.
        pRecipe->GetId().SetName((std::string("rcp_") + std::to_string(m_nRecipes++)).c_str());
        int i = 0;
        // Requirements fill the array from entry 0 without a bounds check, so pass no more kinds
        // than it has entries. Entries beyond the list keep what the constructor gave them.
        for (int nKind : requirements)
            pRecipe->m_nRequirementKinds[i++] = static_cast<uint8_t>(nKind);
        // The result is linked by its id name, not by pointer, so pResult must not be null and its
        // type must already have its name.
        pRecipe->SetResult(pResult->GetId().GetName());
        pRecipe->m_nMinSkill = static_cast<uint8_t>(nMinSkill);
        m_game.m_recipes.Add(pRecipe);
        return pRecipe;
    }
    // Backpack items of the type.
    int Carried(const CItemType* pType) { return Player().m_backpack.CountItemsOfType(pType); }
    void Carry(CItemType* pType, int n = 1, uint16_t nCondition = 0)
    {
        // Adds n separate items, all in the same condition; n = 0 adds nothing.
        for (int i = 0; i < n; ++i)
            AddItem(Player().m_backpack, pType, nCondition);
    }

    // Starts at 0 for each test, since the test framework builds a new fixture object every time.
    int m_nRecipes = 0;
};

} // namespace testing_support
