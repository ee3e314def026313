/*
 * Checks the rules by which an item type works out numbers for an item: price, damage, armour
 * class, wear and repair, charges, skills and attack damage, and then two operations over the
 * whole item type table. Most tests build a type on the stack, point a TestItem at it and call the
 * type's method with that item. What the tests share is the meaning of the condition, which is
 * wear for weapons and armour, a count of units for ammunition and charges for wands. Where an
 * item has an effect list of its own, it is used in place of the type's.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/PlayerDouble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace
{

constexpr uint8_t kAccessory = 4;
constexpr uint8_t kPotion = 8;
constexpr uint8_t kLightWeaponFlag = 2;

// An item of the type at a condition.
struct TestItem : CItem
{
    // The item only points at the type, so the type has to be declared first: locals are destroyed
    // in reverse order, and the item is then gone before the type.
    TestItem(CItemType& type, uint16_t nCondition)
    {
        m_pType = &type;
        m_nCondition = nCondition;
    }
};

// An unenchanted long sword: value 200, damage 10..20, maximum condition 1000.
void MakeSword(CItemType& type)
{
    type.m_nCategory = kItemCategoryWeapon;
    type.m_nSubtype = 2;
    type.m_nValue = 200;
    type.m_nMinDamage = 10;
    type.m_nMaxDamage = 20;
    type.m_nMaxCondition = 1000;
}

CEffect* NewEffect(uint8_t nKind, int16_t nMagnitude)
{
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = nKind;
    pEffect->m_nMagnitudeBase = nMagnitude;
    pEffect->m_nMode = kEffectModeConstant;
    return pEffect;
}

TEST(ItemTypeValue, ScalesWithConditionAndAddsEnchantStorageForItems)
{
    struct Case
    {
        uint16_t nStorage;
        uint16_t nCondition;
        uint32_t nWant;
    };
    // Only the base value wears down. 200 at 500 of 1000 is 100, plus an unscaled storage of 50
    // makes 150, and at condition 0 the 50 remains. 333 gives 66.6, cut to 66.
    for (const Case& c : {Case{0, 1000, 200}, Case{0, 500, 100}, Case{0, 0, 0}, Case{50, 500, 150},
                          Case{50, 0, 50}, Case{0, 333, 66}})
    {
        CItemType sword;
        MakeSword(sword);
        sword.m_nEnchantStorage = c.nStorage;
        TestItem item(sword, c.nCondition);
        EXPECT_EQ(sword.GetValue(&item), c.nWant) << c.nStorage << " at " << c.nCondition;
    }
}

TEST(ItemTypeValue, WithoutItemIsValuePlusEffectPriceAndNeverTheStorage)
{
    CItemType sword;
    MakeSword(sword);
    sword.m_nEnchantStorage = 50;
    EXPECT_EQ(sword.GetValue(nullptr), 200u);

    // The list has no entries, only a stored price, so this shows that GetValue reads
    // m_nPriceValue instead of adding up effects.
    sword.m_pEffects = new CEffectList;
    sword.m_pEffects->m_nPriceValue = 75;
    EXPECT_EQ(sword.GetValue(nullptr), 275u);
    // An item of an enchanted type pays the effects in place of the storage.
    TestItem item(sword, 500);
    // Half of 200 is 100, plus 75 for the effects. Adding the storage too would give 225.
    EXPECT_EQ(sword.GetValue(&item), 175u);
}

TEST(ItemTypeValue, ItemsOwnEffectsReplaceTheTypes)
{
    CItemType sword;
    MakeSword(sword);
    sword.m_pEffects = new CEffectList;
    sword.m_pEffects->m_nPriceValue = 75;
    TestItem item(sword, 1000);
    item.m_pEffects = new CEffectList;
    item.m_pEffects->m_nPriceValue = 30;
    // 200 + 30. Adding the type's effects as well would give 305.
    EXPECT_EQ(sword.GetValue(&item), 230u);
}

TEST(ItemTypeValue, WandsArePricedByTheirCharges)
{
    // Kind 12 costs 50 gold, two thirds of it in a wand: 33 for the full 5 charges.
    for (uint8_t nSubtype : {kMagicWand, uint8_t{5}})
    {
        CGame game;
        CItemType wand;
        wand.SetOwner(&game);
        wand.m_nCategory = kItemCategoryMagic;
        wand.m_nSubtype = nSubtype;
        wand.m_nValue = 100;
        wand.m_nEnchantStorage = 40;
        TestItem item(wand, 3);
        // Without effects the storage of 40 is added. The condition of 3 is a number of charges
        // here, so the 100 is not scaled down by it.
        EXPECT_EQ(wand.GetValue(&item), 140u) << "an empty wand pays its storage";
        item.m_pEffects = new CEffectList;
        item.m_pEffects->Add(NewEffect(12, 5));
        // A stored price far from the right answer, to prove that wands do not use it and work
        // from the effect and the remaining charges instead.
        item.m_pEffects->m_nPriceValue = 1000;
        // The magnitude of 5 is the full charge and the condition of 3 is what is left: 33 x 3 / 5
        // is 19 in whole numbers, so the wand costs 119.
        EXPECT_EQ(wand.GetValue(&item), 100u + 33 * 3 / 5) << int(nSubtype);
    }
}

TEST(ItemTypeValue, ItemsThatDoNotWearKeepTheirValue)
{
    // A potion's condition is 0, a key's too: neither is scaled.
    for (uint8_t nCategory : {kPotion, kItemCategoryKey})
    {
        CItemType type;
        type.m_nCategory = nCategory;
        type.m_nSubtype = 1;
        type.m_nValue = 40;
        // Against the default maximum condition of 1000, a condition of 0 would bring the price
        // down to 0 if these categories were treated like weapons.
        TestItem item(type, 0);
        EXPECT_EQ(type.GetValue(&item), 40u) << int(nCategory);
    }
}

TEST(ItemTypeValue, LargeValueAtFullConditionDoesNotWrap)
{
    CItemType sword;
    MakeSword(sword);
    // The value fits in 32 bits, but multiplied by a condition of 1000 it does not, so scaling
    // must either skip a perfect item or use a wider type.
    sword.m_nValue = 4000000000u;
    TestItem item(sword, 1000);
    EXPECT_EQ(sword.GetValue(&item), 4000000000u);
}

TEST(ItemTypeScaling, DamageByCondition)
{
    struct Case
    {
        int nCondition;
        int nMin;
        int nMax;
    };
    CItemType sword;
    MakeSword(sword);
    // Scaled values are cut to whole numbers, and from half condition up one point is added
    // without passing the full value. 500 gives 5 + 1 and 10 + 1, 499 gives 4 and 9 with nothing
    // added, and 999 gives 9 + 1 and 19 + 1.
    for (const Case& c :
         {Case{1000, 10, 20}, Case{500, 6, 11}, Case{499, 4, 9}, Case{0, 0, 0}, Case{999, 10, 20}})
    {
        EXPECT_EQ(sword.GetMinDamage(c.nCondition), c.nMin) << c.nCondition;
        EXPECT_EQ(sword.GetMaxDamage(c.nCondition), c.nMax) << c.nCondition;
    }
}

TEST(ItemTypeScaling, AmmunitionAndAccessoriesKeepTheirValues)
{
    CItemType arrows;
    MakeSword(arrows);
    arrows.m_nSubtype = kWeaponQuiver;
    // The 3 is a number of arrows; scaled as wear, 3 of 1000 would leave no damage at all.
    EXPECT_EQ(arrows.GetMinDamage(3), 10);
    EXPECT_EQ(arrows.GetMaxDamage(3), 20);

    CItemType ring;
    ring.m_nCategory = kAccessory;
    ring.m_nSubtype = 2;
    ring.m_nArmorClass = 4;
    ring.m_nOutfit = 8;
    EXPECT_EQ(ring.GetArmourClass(0), 4);
    EXPECT_EQ(ring.GetOutfit(0), 8);

    CItemType helm;
    helm.m_nCategory = kItemCategoryHeavyArmor;
    helm.m_nArmorClass = 4;
    helm.m_nOutfit = 8;
    // The counterpart to the ring: armour does wear, so a quarter of the condition leaves a
    // quarter of 4 and of 8.
    EXPECT_EQ(helm.GetArmourClass(250), 1);
    EXPECT_EQ(helm.GetOutfit(250), 2);
}

TEST(ItemTypeScaling, MaximumConditionZeroGivesUnscaledValuesAndPerfect)
{
    CItemType sword;
    MakeSword(sword);
    // A maximum of 0 must not be divided by. Such a type counts as unworn whatever the item's
    // condition says.
    sword.m_nMaxCondition = 0;
    sword.m_nArmorClass = 3;
    EXPECT_EQ(sword.GetMinDamage(0), 10);
    EXPECT_EQ(sword.GetMaxDamage(7), 20);
    EXPECT_EQ(sword.GetArmourClass(7), 3);
    TestItem item(sword, 7);
    EXPECT_EQ(sword.GetValue(&item), 200u);
    EXPECT_TRUE(sword.IsPerfect(&item));
    EXPECT_FALSE(sword.IsBroken(&item));
}

TEST(ItemTypeCondition, DamageRepairAndRestore)
{
    CItemType sword;
    MakeSword(sword);
    sword.m_nMaxCondition = 3000;
    TestItem item(sword, 2500);
    // One call takes at most 1000 off, so 2500 drops to 1500 despite the 5000 asked for. A
    // negative amount changes nothing and does not repair.
    sword.DamageItem(&item, 5000);
    EXPECT_EQ(item.m_nCondition, 1500);
    sword.DamageItem(&item, -10);
    EXPECT_EQ(item.m_nCondition, 1500);
    sword.DamageItem(&item, 1000);
    // Only 500 is left at this point. The condition is unsigned, so it has to stop at 0; a plain
    // subtraction would wrap to a large value.
    sword.DamageItem(&item, 1000);
    EXPECT_EQ(item.m_nCondition, 0);
    sword.RepairItem(&item, 2000);
    EXPECT_EQ(item.m_nCondition, 2000);
    // Repair has no limit of 1000 per call, but it stops at the maximum: 2000 + 2000 ends at 3000.
    sword.RepairItem(&item, 2000);
    EXPECT_EQ(item.m_nCondition, 3000);
    item.m_nCondition = 1;
    sword.RestoreItem(&item);
    EXPECT_EQ(item.m_nCondition, 3000);
}

TEST(ItemTypeCondition, BrokenBelowTenPercentPerfectAtMaximum)
{
    struct Case
    {
        uint16_t nCondition;
        bool bBroken;
        bool bPerfect;
    };
    CItemType helm;
    helm.m_nCategory = kItemCategoryHeavyArmor;
    // With a maximum of 100 the condition equals the percentage, which makes the two limits
    // readable in the cases.
    helm.m_nMaxCondition = 100;
    for (const Case& c :
         {Case{9, true, false}, Case{10, false, false}, Case{99, false, false}, Case{100, false, true}})
    {
        TestItem item(helm, c.nCondition);
        EXPECT_EQ(helm.IsBroken(&item), c.bBroken) << c.nCondition;
        EXPECT_EQ(helm.IsPerfect(&item), c.bPerfect) << c.nCondition;
    }
}

TEST(ItemTypeUsage, CodeByCategoryAndSubtype)
{
    struct Case
    {
        uint8_t nCategory;
        uint8_t nSubtype;
        int nUsage;
    };
    // Weapons are split by subtype: 7 gives 14, the subtypes 8, 11 and 13 give 15, 9 and 10 give
    // 16, and the others listed give 3. Category 9 is split the same way, while the remaining
    // categories have one code each.
    for (const Case& c :
         {Case{1, 0, 3},   Case{1, 6, 3},   Case{1, 12, 3}, Case{1, 14, 3},  Case{1, 7, 14}, Case{1, 8, 15},
          Case{1, 11, 15}, Case{1, 13, 15}, Case{1, 9, 16}, Case{1, 10, 16}, Case{2, 4, 2},  Case{3, 1, 2},
          Case{4, 1, 4},   Case{5, 1, 13},  Case{7, 1, 7},  Case{8, 1, 6},   Case{9, 1, 11}, Case{9, 3, 11},
          Case{9, 2, 12},  Case{9, 4, 10},  Case{9, 5, 10}, Case{6, 1, 0},   Case{10, 1, 0}, Case{16, 1, 0}})
    {
        CItemType type;
        type.m_nCategory = c.nCategory;
        type.m_nSubtype = c.nSubtype;
        EXPECT_EQ(type.GetEffectUsage(), c.nUsage) << int(c.nCategory) << "/" << int(c.nSubtype);
    }
}

TEST(ItemTypeUsage, BadCategoryOrMagicSubtypeIsAFailureWithUsageZero)
{
    for (auto [nCategory, nSubtype] : {std::pair<uint8_t, uint8_t>{0, 1}, {17, 1}, {9, 6}})
    {
        CItemType type;
        type.m_nCategory = nCategory;
        type.m_nSubtype = nSubtype;
        EXPECT_EQ(type.GetEffectUsage(), 0);
        // Zero is also the answer for valid categories such as 6 and 10, so the debug halt is what
        // marks a failure. Each round expects exactly one, which works only if the helper clears
        // the count after checking it.
        testing_support::ExpectDebugHalts(1, testing::Message() << int(nCategory) << "/" << int(nSubtype));
    }
}

TEST(ItemTypeBase, NewTypeTakesTheBaseTypesStartingValues)
{
    CBaseItemType dagger;
    dagger.GetId().SetName("base_dagger");
    dagger.m_nCategory = kItemCategoryWeapon;
    dagger.m_nSubtype = 1;
    dagger.m_nValue = 30;
    dagger.m_nWeight = 99;
    dagger.m_nEnchantStorage = 70;
    dagger.m_nMaxCondition = 500;

    CGame game;
    CItemType type;
    // The type starts with leftovers that differ from the expected results, to show that the
    // method replaces or clears them instead of merely filling empty fields.
    type.SetBaseType("base_other");
    type.SetPotionSpell("base_heal");
    type.m_nAutoStyle = 3;
    type.m_nRandomChance = 7;
    type.InitFromBaseType(&dagger, &game);
    EXPECT_EQ(type.m_pGame, &game);
    EXPECT_STREQ(type.GetBaseType(), "base_dagger");
    EXPECT_EQ(type.GetPotionSpell(), nullptr);
    EXPECT_EQ(type.m_nValue, 30u);
    EXPECT_EQ(type.m_nEnchantStorage, 70);
    EXPECT_EQ(type.m_nMaxCondition, 500);
    EXPECT_EQ(type.m_nAutoStyle, 0);
    EXPECT_EQ(type.m_nRandomChance, 1);
    EXPECT_EQ(type.m_nFlags & kLightWeaponFlag, kLightWeaponFlag);

    CItemType heavy;
    // Weight decides the light weapon flag: 99 above sets it and 100 does not.
    dagger.m_nWeight = 100;
    heavy.InitFromBaseType(&dagger, &game);
    EXPECT_EQ(heavy.m_nFlags & kLightWeaponFlag, 0);
}

TEST(ItemTypeEffects, ChargesAndEffectQueriesPreferTheItemsOwnList)
{
    CItemType wand;
    wand.m_nCategory = kItemCategoryMagic;
    wand.m_nSubtype = kMagicWand;
    wand.m_pEffects = new CEffectList;
    wand.m_pEffects->Add(NewEffect(kEffectPermanentAttribute, 12));
    TestItem item(wand, 0);
    // The charges are the magnitude of the first effect. The item has no list yet, so the type's
    // 12 is used.
    wand.SetChargesFromEffect(&item);
    EXPECT_EQ(item.m_nCondition, 12);
    EXPECT_TRUE(wand.HasPermanentAttributeEffect(&item));

    item.m_pEffects = new CEffectList;
    item.m_pEffects->Add(NewEffect(kEffectRestoreHp, 4));
    wand.SetChargesFromEffect(&item);
    EXPECT_EQ(item.m_nCondition, 4);
    EXPECT_FALSE(wand.HasPermanentAttributeEffect(&item));

    // An own list without entries leaves the charges.
    delete item.m_pEffects;
    item.m_pEffects = new CEffectList;
    // An empty own list still hides the type's list. Falling back to the type would set the
    // charges to 12.
    wand.SetChargesFromEffect(&item);
    EXPECT_EQ(item.m_nCondition, 4);
}

TEST(ItemTypeSkills, TrainedSkillsByKind)
{
    struct Case
    {
        uint8_t nCategory;
        uint8_t nSubtype;
        uint8_t nFlags;
        int nPrimary;
        int nSecondary;
    };
    for (const Case& c :
         {Case{1, 2, 0, 3, 0}, Case{1, 2, kLightWeaponFlag, 2, 0}, Case{1, 9, 0, 3, 7},
          Case{1, 8, kLightWeaponFlag, 2, 7}, Case{2, 3, 0, 6, 0}, Case{3, 3, 0, 5, 0}, Case{4, 1, 0, 0, 0}})
    {
        CItemType type;
        type.m_nCategory = c.nCategory;
        type.m_nSubtype = c.nSubtype;
        type.m_nFlags = c.nFlags;
        // Preset to -1, so that a 0 afterwards proves that the method wrote both results even
        // where no skill is trained.
        int nPrimary = -1;
        int nSecondary = -1;
        type.GetSkills(nPrimary, nSecondary);
        EXPECT_EQ(nPrimary, c.nPrimary) << int(c.nCategory) << "/" << int(c.nSubtype);
        EXPECT_EQ(nSecondary, c.nSecondary) << int(c.nCategory) << "/" << int(c.nSubtype);
    }
}

TEST(ItemTypeAttack, DamageBySkillsAttributesDualWieldAndCurse)
{
    PlayerDouble player;
    player.attributes = {{1, 32}, {2, 50}};
    // Keys are skill numbers: 2 light weapons, 3 heavy weapons, 4 dual wield and 7 accuracy. 33 is
    // the level at which weapon skill neither adds nor takes away damage.
    player.skills = {{2, 66}, {3, 33}, {4, 11}, {7, 99}};

    CItemType sword;
    MakeSword(sword);
    int nMin = 0;
    int nMax = 0;
    // Heavy weapon skill 33 keeps 10..20; + 50 / 25 + 32 / 16.
    sword.GetAttackDamage(nMin, nMax, 1000, false, &player);
    EXPECT_EQ(nMin, 14);
    EXPECT_EQ(nMax, 24);
    // Dual wield skill 11 takes a third.
    sword.GetAttackDamage(nMin, nMax, 1000, true, &player);
    // 14 / 3 and 24 / 3 in whole numbers. The third is taken after the attribute bonus, not before
    // it.
    EXPECT_EQ(nMin, 4);
    EXPECT_EQ(nMax, 8);
    player.bCursed = true;
    sword.GetAttackDamage(nMin, nMax, 1000, false, &player);
    EXPECT_EQ(nMin, 14);
    // The curse leaves the minimum alone and lowers the maximum, here to 19, halfway between 14
    // and 24.
    EXPECT_EQ(nMax, 19);

    // A light bow: accuracy 99 doubles, light weapon skill 66 counts as 50; + 50 / 16 + 32 / 25.
    player.bCursed = false;
    CItemType bow;
    MakeSword(bow);
    bow.m_nSubtype = 9;
    bow.m_nFlags = kLightWeaponFlag;
    bow.GetAttackDamage(nMin, nMax, 1000, false, &player);
    // The skill bonus uses 50 - 33 = 17, so the result is 20 + 5 + 3 + 1 = 29 and 40 + 10 + 3 + 1
    // = 54. Compared with the heavy sword the two attributes swap divisors: the second one now
    // counts for more.
    EXPECT_EQ(nMin, 20 + 20 * 17 / 66 + 3 + 1);
    EXPECT_EQ(nMax, 40 + 40 * 17 / 66 + 3 + 1);
}

TEST(ItemTypeTablePrices, RecalculationCoversTheCurrentWorldsEnchantedTypesButPotions)
{
    CGame game;
    game.m_ItemTypeTable.InitCategoryTables(&game);
    CWorld* pWorld = game.CreateWorld();
    pWorld->SetId("abcd");
    // Recalculation picks its types by the id of the current world, so the world must be set
    // before it runs.
    game.m_pCurrentWorld = pWorld;
    // Builds an enchanted type with storage 7 and price 9, values that the formula does not give,
    // so that an untouched type can be told from a recalculated one. The table works on the same
    // object, which is why the returned pointer shows the new values.
    auto add = [&](const char* pId, uint8_t nCategory)
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pId);
        pType->m_nCategory = nCategory;
        pType->m_nSubtype = 3;
        pType->m_nEnchantStorage = 7;
        pType->m_pEffects = new CEffectList;
        pType->m_pEffects->m_nPriceValue = 9;
        pType->m_pEffects->Add(NewEffect(kEffectFortifySkill, 10));
        game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    };
    CItemType* pArmour = add("abcd_mail", kItemCategoryHeavyArmor);
    CItemType* pPotion = add("abcd_potion", kPotion);
    CItemType* pForeign = add("base_mail", kItemCategoryHeavyArmor);
    CItemType* pPlain = add("abcd_plain", kItemCategoryHeavyArmor);
    delete pPlain->m_pEffects;
    pPlain->m_pEffects = nullptr;

    game.m_ItemTypeTable.RecalculatePrices();
    // Fortify skill 10 on armour: storage 10 x 10 + 150, price 10 x 10 x 8 + 200.
    EXPECT_EQ(pArmour->m_nEnchantStorage, 250);
    EXPECT_EQ(pArmour->m_pEffects->m_nPriceValue, 1000);
    for (const CItemType* pType : {pPotion, pForeign})
    {
        EXPECT_EQ(pType->m_nEnchantStorage, 7);
        EXPECT_EQ(pType->m_pEffects->m_nPriceValue, 9);
    }
    EXPECT_EQ(pPlain->m_nEnchantStorage, 7);
}

TEST(ItemTypeTableScripts, CountAndReplaceScriptUses)
{
    CItemTypeTable table;
    // The list type is spelled out because it cannot be deduced from text literals mixed with
    // nullptr.
    for (const char* pScript :
         std::initializer_list<const char*>{"abcd_open", "abcd_open", nullptr, "abcd_other"})
    {
        CItemType* pType = new CItemType;
        pType->SetScript(pScript);
        table.AddItemType(pType);
    }
    EXPECT_EQ(table.CountItemTypesWithScript("abcd_open"), 2);
    // The third type has no script, yet asking for null finds nothing: null does not mean "types
    // without a script".
    EXPECT_EQ(table.CountItemTypesWithScript(nullptr), 0);
    table.ReplaceScript("abcd_open", "abcd_shut");
    EXPECT_EQ(table.CountItemTypesWithScript("abcd_open"), 0);
    EXPECT_EQ(table.CountItemTypesWithScript("abcd_shut"), 2);
    // Replacing with null clears the reference, which is how uses of a deleted script can be
    // removed. Other scripts stay as they are.
    table.ReplaceScript("abcd_shut", nullptr);
    EXPECT_EQ(table.GetItemTypeAt(0)->GetScript(), nullptr);
    EXPECT_STREQ(table.GetItemTypeAt(3)->GetScript(), "abcd_other");
}

} // namespace
