/*
 * Checks the texts that an item type builds for display: its name, its condition, outfit and
 * enchantability words, and its multi-line description. The fixture holds one game with one
 * registered spell and one item type owned by that game; a test fills in the type's fields and
 * then calls Name or Description, which format into a fresh string and return a copy. An item is
 * optional: with null the type's own effects and the passed condition are used, otherwise the
 * item's. The game's device kind decides the line layout, so a test that changes it checks the
 * editor layout first.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{

// The list comes from new, and callers store it in the m_pEffects of an item or a type. Empty
// braces give a list without entries, which the naming tests need as a case of its own beside a
// null list.
CEffectList* MakeList(std::initializer_list<CEffect*> entries)
{
    CEffectList* pList = new CEffectList;
    for (CEffect* pEffect : entries)
        pList->Add(pEffect);
    return pList;
}

CEffect* MakeEffect(uint8_t nKind, int16_t m, const char* pArgument = nullptr)
{
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = nKind;
    pEffect->m_nMagnitudeBase = m;
    pEffect->SetArgument(pArgument);
    return pEffect;
}

class ItemTextTest : public testing::Test
{
protected:
    // FormatName and FormatDescription receive no game as an argument, so the type needs an owner
    // through which the spells and the device kind can be reached. The one spell gives the id
    // base_fire a readable name.
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName("base_fire");
        pSpell->m_pName = StrDup("Fireball");
        m_game.m_spells.Add(pSpell);
        m_type.SetOwner(&m_game);
    }

    // Touches the category, subtype and name alone. Fields set earlier in a test, such as the
    // weight, survive a second call.
    void SetType(uint8_t nCategory, uint8_t nSubtype, const char* pName = "Thing")
    {
        m_type.m_nCategory = nCategory;
        m_type.m_nSubtype = nSubtype;
        m_type.SetName(pName);
    }

    // Returns a std::string because the formatted text lives in a local that is gone when the
    // method ends; a plain pointer to it would dangle.
    std::string Name(const CItem* pItem, bool bShort)
    {
        CGameString text(10);
        m_type.FormatName(pItem, &text, bShort);
        return text.GetString();
    }

    // The condition argument counts when pItem is null; an item brings its own. For ammunition the
    // same argument is the number of units.
    std::string Description(const CItem* pItem, int nCondition, bool bDetail = false)
    {
        CGameString text(10);
        m_type.FormatDescription(pItem, nCondition, &text, bDetail);
        return text.GetString();
    }

    // A heavy long sword: damage 10..20, weight 2.55, outfit 5, storage 150, max condition 1000.
    void MakeSword()
    {
        SetType(kItemCategoryWeapon, 2, "Sword");
        m_type.m_nMinDamage = 10;
        m_type.m_nMaxDamage = 20;
        // Weights are stored in hundredths and shown with one decimal, the rest cut off: 255
        // prints as 2.5 and 5 prints as 0.0.
        m_type.m_nWeight = 255;
        m_type.m_nOutfit = 5;
        // Storage 150 falls in the step from 100 to 199, hence "Moderately enchantable" in the
        // descriptions. The maximum condition is not set here; the default of 1000 applies.
        m_type.m_nEnchantStorage = 150;
    }

    CGame m_game;
    CItemType m_type;
};

TEST_F(ItemTextTest, ConditionNameByPercentOfTheMaximum)
{
    struct Case
    {
        int nCondition;
        int nMax;
        const char* pWant;
    };
    // The cases sit on both sides of the steps at 10, 30, 70 and 100 percent. 65535 of 65535 would
    // overflow if the percentage were worked out in 16 bits, and a maximum of 0 must give
    // "perfect" without a division by zero.
    const Case cases[] = {{99, 100, "good"},    {100, 100, "perfect"}, {9, 100, "broken"},
                          {10, 100, "poor"},    {29, 100, "poor"},     {30, 100, "average"},
                          {69, 100, "average"}, {70, 100, "good"},     {65535, 65535, "perfect"},
                          {0, 0, "perfect"},    {500, 0, "perfect"}};
    for (const Case& c : cases)
    {
        m_type.m_nMaxCondition = static_cast<uint16_t>(c.nMax);
        EXPECT_STREQ(m_type.GetConditionName(c.nCondition), c.pWant) << c.nCondition << "/" << c.nMax;
    }
}

TEST_F(ItemTextTest, OutfitNameAndEnchantabilityBySteps)
{
    struct Case
    {
        int nValue;
        const char* pWant;
    };
    // Each name covers 30 points, from 0, 30 and 60, and "swell" takes everything from 90 up.
    for (const Case& c :
         {Case{0, "plain"}, Case{29, "plain"}, Case{30, "regular"}, Case{59, "regular"},
          Case{60, "fashionable"}, Case{89, "fashionable"}, Case{90, "swell"}, Case{100, "swell"}})
        EXPECT_STREQ(CItemType::GetOutfitName(c.nValue), c.pWant) << c.nValue;

    const Case storages[] = {{0, "Unenchantable"},           {1, "Slightly enchantable"},
                             {99, "Slightly enchantable"},   {100, "Moderately enchantable"},
                             {200, "May be enchantable"},    {299, "May be enchantable"},
                             {300, "Strongly enchantable"},  {499, "Strongly enchantable"},
                             {500, "Superiorly enchantable"}};
    for (const Case& c : storages)
    {
        m_type.m_nEnchantStorage = static_cast<uint16_t>(c.nValue);
        // The text starts with "x " to prove that the method appends to the string and does not
        // overwrite it.
        CGameString text("x ");
        m_type.FormatEnchantability(&text);
        EXPECT_EQ(std::string(text.GetString()), std::string("x ") + c.pWant) << c.nValue;
    }
}

TEST_F(ItemTextTest, DisplayNameByCategory)
{
    struct Case
    {
        uint8_t nCategory;
        uint8_t nSubtype;
        uint8_t nFlags;
        bool bShort;
        const char* pWant;
    };
    // A set flag bit 1 puts "Homemade" before a potion. The short form drops "Scroll of" and "Wand
    // of" but keeps "Spellbook of", and magic subtypes 3 and 5 show the bare name because without
    // an item there is no spell to name.
    const Case cases[] = {
        {8, 1, 1, false, "Homemade Healing potion"},
        {8, 1, 0, false, "Healing potion"},
        {5, 1, 0, false, "'Healing' book"},
        {5, 2, 0, false, "Healing"},
        {15, 1, 0, false, "Healing gem"},
        {16, 1, 0, false, "'Healing' card"},
        {9, 1, 0, false, "Scroll of Healing"},
        {9, 1, 0, true, "Healing"},
        {9, 2, 0, true, "Spellbook of Healing"},
        {9, 4, 0, false, "Wand of Healing"},
        {9, 4, 0, true, "Healing"},
        {9, 3, 0, false, "Healing"},
        {9, 5, 0, false, "Healing"},
        {1, 2, 0, false, "Healing"},
    };
    for (const Case& c : cases)
    {
        SetType(c.nCategory, c.nSubtype, "Healing");
        m_type.m_nFlags = c.nFlags;
        EXPECT_EQ(Name(nullptr, c.bShort), c.pWant) << int(c.nCategory) << "/" << int(c.nSubtype);
    }
    // Checked before the bad subtype below, so that the one halt expected there cannot come from a
    // valid case.
    EXPECT_EQ(DebugHaltCount(), 0);

    SetType(9, 6, "Healing");
    EXPECT_EQ(Name(nullptr, false), "");
    testing_support::ExpectDebugHalts(1);
}

TEST_F(ItemTextTest, InscribedScrollOrWandIsNamedAfterItsOwnSpell)
{
    CItem item;
    item.m_pType = &m_type;
    SetType(9, 3, "Blank scroll");
    EXPECT_EQ(Name(&item, false), "Blank scroll");
    // An item with an empty list must behave like one with no list: without a first effect there
    // is no spell to look up, and the type's own name stays.
    item.m_pEffects = MakeList({});
    EXPECT_EQ(Name(&item, false), "Blank scroll");

    delete item.m_pEffects;
    // The effect's argument is a spell id that the game does not know, so "Unknown" stands in for
    // the spell's name.
    item.m_pEffects = MakeList({MakeEffect(31, 1, "base_none")});
    EXPECT_EQ(Name(&item, false), "Scroll of Unknown");
    EXPECT_EQ(Name(&item, true), "Unknown");

    SetType(9, 5, "Empty wand");
    EXPECT_EQ(Name(&item, false), "Wand of Unknown");
    // Now the id matches the spell added in SetUp. The item still points at m_type, so the wand
    // subtype set above applies to it as well.
    item.m_pEffects->GetAt(0)->SetArgument("base_fire");
    EXPECT_EQ(Name(&item, false), "Wand of Fireball");
    EXPECT_EQ(Name(&item, true), "Fireball");
}

TEST_F(ItemTextTest, WeaponDescriptionByDevice)
{
    MakeSword();
    // Outfit 5 counts tenfold against the steps of the outfit names: 50 lies between 30 and 59, so
    // "regular". At half condition the outfit becomes 2 + 1 = 3, and 30 is still just "regular".
    EXPECT_EQ(Description(nullptr, 1000), "Heavy weapon\rDamage: 10-20\rWeight: 2.5\rOutfit: regular\r"
                                          "Condition: perfect\r\rModerately enchantable");
    // Values follow the condition.
    EXPECT_EQ(Description(nullptr, 500), "Heavy weapon\rDamage: 6-11\rWeight: 2.5\rOutfit: regular\r"
                                         "Condition: average\r\rModerately enchantable");
    // Here damage and weight share a line; the remaining lines match the editor's.
    m_game.SetDeviceKind(2);
    EXPECT_EQ(Description(nullptr, 1000), "Heavy weapon\rDamage: 10-20, Weight: 2.5\rOutfit: regular\r"
                                          "Condition: perfect\r\rModerately enchantable");
    // The label shrinks to "Dam:" as well, and the blank line before the enchantability goes away.
    m_game.SetDeviceKind(5);
    EXPECT_EQ(Description(nullptr, 1000), "Heavy weapon\rDam: 10-20, Weight: 2.5\rOutfit: regular\r"
                                          "Condition: perfect\rModerately enchantable");
}

TEST_F(ItemTextTest, DetailShowsNumbersInShortForm)
{
    MakeSword();
    m_type.m_nFlags = 2;
    m_type.m_nMaxCondition = 20000;
    m_type.m_nAlignment = 1;
    // 15000 of 20000 is 75 percent. Damage 10 and 20 become 7 + 1 and 15 + 1, and outfit 5 becomes
    // 3 + 1, shown as 40. Conditions in the thousands are shortened with a K.
    EXPECT_EQ(Description(nullptr, 15000, true), "Light weapon\rDamage: 8-16\rWeight: 2.5\r"
                                                 "Requires good alignment\rOutfit: regular (40)\r"
                                                 "Condition: 15K/20K\r\rModerately enchantable");
}

TEST_F(ItemTextTest, AnItemsOwnConditionAndEffectsComeFirst)
{
    SetType(kItemCategoryHeavyArmor, 3, "Plate");
    m_type.m_nArmorClass = 10;
    m_type.m_nWeight = 1000;
    m_type.m_nAlignment = 2;
    m_type.m_pEffects = MakeList({MakeEffect(11, 5)});
    EXPECT_EQ(Description(nullptr, 1000), "Heavy armor\rAC: 10\rWeight: 10.0\rRequires evil alignment\r"
                                          "Outfit: plain\rCondition: perfect\r\r+5 AC");

    CItem item;
    item.m_pType = &m_type;
    item.m_nCondition = 50;
    item.m_pEffects = MakeList({MakeEffect(5, 7), MakeEffect(10, 2)});
    // The passed 1000 is ignored in favour of the item's 50, which is 5 percent of the maximum:
    // broken, and armour class 10 scales down to 0. The item's two effects replace the type's +5
    // AC instead of joining it.
    EXPECT_EQ(Description(&item, 1000), "Heavy armor\rAC: 0\rWeight: 10.0\rRequires evil alignment\r"
                                        "Outfit: plain\rCondition: broken\r\r+7 HP\r+2 SP");
}

TEST_F(ItemTextTest, AmmunitionCountsUnitsAndKeepsItsDamage)
{
    SetType(kItemCategoryWeapon, kWeaponQuiver, "Arrows");
    m_type.m_nMinDamage = 3;
    m_type.m_nMaxDamage = 6;
    m_type.m_nWeight = 10;
    // One unit is not a condition of 1 in 1000: damage stays 3 to 6, and no outfit or condition
    // line appears. The weight is that of a single unit, so 12 units print the same 0.1.
    EXPECT_EQ(Description(nullptr, 1),
              "Heavy weapon\rContains 1 unit.\rDamage: 3-6\rWeight: 0.1\r\rUnenchantable");
    EXPECT_EQ(Description(nullptr, 12), "Heavy weapon\rContains 12 units.\rDamage: 3-6\rWeight: 0.1\r\r"
                                        "Unenchantable");
}

TEST_F(ItemTextTest, MoneyHasNoWeightLine)
{
    SetType(10, 1, "Gold");
    m_type.m_nWeight = 100;
    EXPECT_EQ(Description(nullptr, 0), "");
    // The weight of 100 is still set from above, so the missing line for category 10 comes from
    // the category and not from a zero weight.
    SetType(13, 1, "Rope");
    EXPECT_EQ(Description(nullptr, 0), "Miscellanous\rWeight: 1.0\r");
}

TEST_F(ItemTextTest, IngredientListsItsEffectsAfterAHeading)
{
    SetType(kItemCategoryIngredient, 1, "Root");
    m_type.m_nWeight = 5;
    m_type.m_pEffects = MakeList({MakeEffect(3, 0), MakeEffect(9, 0), MakeEffect(19, 0)});
    // In the editor layout the heading and the first effect have lines of their own, while the
    // later effects are joined by commas.
    EXPECT_EQ(Description(nullptr, 0),
              "Alchemy ingredient\rWeight: 0.0\r\rEffects:\rRestore health\rUnknown effect, Unknown effect");
    m_game.SetDeviceKind(8);
    EXPECT_EQ(Description(nullptr, 0),
              "Alchemy ingredient\rWeight: 0.0\r\rEffects: Restore health, Unknown effect, Unknown effect");
}

} // namespace
