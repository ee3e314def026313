/*
 * Checks the player's numbers: xp and levels, hp and mana, gold and prices, attributes, skills,
 * points to spend and known spells. The helpers of PlayerStats add effects, spells and worn
 * weapons to the fixture's player, whose attributes start at 15 and skills at 10. The tests set
 * fields directly, call an operation, and compare the result and its texts, which come in two
 * streams: TakeMessages for direct ones and TakeQueued for level notices. Taking empties a stream,
 * so leftovers must be taken before the next comparison. Wrong calls that end in a debug halt are
 * counted with ExpectDebugHalts.
 */
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "tests/game/PlayerFixture.h"
#include "tests/support/DebugHalts.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace
{

using testing_support::PlayerFixture;

constexpr const char* kSpendHint =
    "\rYou can spend the available points on your attributes and skills, check your status screen.";

class PlayerStats : public PlayerFixture
{
protected:
    // An Alcoholic effect; the player's drunkenness grows by the magnitude above 100.
    void AddAlcohol(int nMagnitude)
    {
        // Only the part above 100 makes the player drunk: effects of 130 and 110 together give 30
        // + 10 = 40.
        CPlayerEffect* pEffect = new CPlayerEffect;
        pEffect->m_nMagnitude = static_cast<int16_t>(nMagnitude);
        pEffect->m_nList = kEffectListAlcoholic;
        pEffect->m_nSourceKind = kEffectSourceItem;
        m_player.GetEffectList(kEffectListAlcoholic)->Add(pEffect);
    }

    void AddEffect(int nList, int nMagnitude)
    {
        CPlayerEffect* pEffect = new CPlayerEffect;
        pEffect->m_nMagnitude = static_cast<int16_t>(nMagnitude);
        pEffect->m_nList = static_cast<uint8_t>(nList);
        pEffect->m_nSourceKind = kEffectSourceOther;
        m_player.GetEffectList(nList)->Add(pEffect);
    }

    CSpell* AddSpell(const char* pId, const char* pName, uint8_t nSchool)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetNameText(pId);
        pSpell->m_pName = StrDup(pName);
        pSpell->m_nSchool = nSchool;
        m_game.m_spells.Add(pSpell);
        return pSpell;
    }

    // A stack of a weapon type of the subtype, worn in the slot.
    void Wield(int nSlot, uint8_t nSubtype, bool bLight)
    {
        auto pType = std::make_unique<CItemType>();
        pType->m_nCategory = kItemCategoryWeapon;
        pType->m_nSubtype = nSubtype;
        pType->m_nFlags = bLight ? 2 : 0;
        CItem* pItem = new CItem;
        // The stack keeps a bare pointer, so the type has to live on in m_types. Neither moving
        // the unique_ptr below nor growing the vector moves the type itself.
        pItem->m_pType = pType.get();
        m_player.m_backpack.AddItem(pItem);
        m_player.m_pEquipment[nSlot] = pItem;
        m_types.push_back(std::move(pType));
    }

    std::vector<std::unique_ptr<CItemType>> m_types;
};

TEST_F(PlayerStats, ExperienceThresholdsAndTheLastLevel)
{
    struct Case
    {
        int nLevel;
        int32_t nXp;
    };
    for (const Case& c : {Case{2, 400}, Case{30, 4130000}, Case{31, 4570000}, Case{32, 5150000},
                          Case{40, 11230000}, Case{50, 23150000}, Case{99, 215990000}})
        EXPECT_EQ(m_player.GetThreshold(c.nLevel), c.nXp) << c.nLevel;

    // Level 99 has no next threshold: any xp keeps the level, one level per call is not exceeded.
    m_player.m_nLevel = 98;
    // This lies below the 215990000 that level 99 needs, so the next gain is what raises the
    // level. That gain would overflow 32 bits; xp and total xp must stop at INT32_MAX instead.
    m_player.m_nXp = 215000000;
    m_player.m_nHighestXp = 215000000;
    m_player.AddXp(INT32_MAX, 0);
    EXPECT_EQ(m_player.m_nLevel, 99);
    EXPECT_EQ(m_player.m_nXp, INT32_MAX);
    m_player.AddXp(1000, 0);
    EXPECT_EQ(m_player.m_nLevel, 99);
    EXPECT_EQ(m_player.m_nTotalXp, INT32_MAX);
}

TEST_F(PlayerStats, LevelAdvanceGrantsPointsAndRaisesTheMostUsedSkills)
{
    // 950 xp at level 1 reaches level 3 (thresholds 400 and 900): two levels of points and up to three
    // raised skills per level, each named once.
    struct Case
    {
        const char* pName;
        std::map<int, int> uses; // skill to use count
        std::vector<int> raised;
        const char* pSkillText; // after the level line; "" without raised skills
    };
    // A gained level raises up to three of the most used skills and sets their uses to 0. In the
    // third case level 2 takes 14, 3 and 2 with 9, 7 and 5 uses, and level 3 finds only 5 left.
    // Skill 12 has the most uses but is barred for race 2, so it is passed over. With equal counts
    // the lower number goes first.
    const Case cases[] = {
        {"unused skills", {}, {}, ""},
        {"one skill", {{14, 3}}, {14}, "\r--------------\rYour Repair skill has been increased."},
        {"most used first, barred skill left out",
         {{2, 5}, {3, 7}, {5, 3}, {12, 50}, {14, 9}},
         {14, 3, 2, 5},
         "\r--------------\rYour Repair, Heavy Weapon, Light Weapon and Light Armor skills have been "
         "increased."},
        {"equal counts keep the earlier skill ahead",
         {{2, 4}, {3, 4}, {5, 4}, {6, 4}},
         {2, 3, 5, 6},
         "\r--------------\rYour Light Weapon, Heavy Weapon, Light Armor and Heavy Armor skills have been "
         "increased."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        m_player.Reset();
        for (const auto& [nSkill, nUses] : c.uses)
            m_player.m_skillUses[nSkill] = static_cast<uint16_t>(nUses);
        TakeMessages();
        TakeQueued();

        m_player.AddXp(950, 1);

        EXPECT_EQ(m_player.m_nLevel, 3);
        EXPECT_EQ(m_player.m_nNextThreshold, 1500);
        // A level brings 5 attribute points, 10 skill points and an allowance of 2 for an
        // attribute or an unbarred skill, so two levels give 10, 20 and 4.
        EXPECT_EQ(m_player.m_nAttributePoints, 10);
        EXPECT_EQ(m_player.m_nSkillPoints, 20);
        EXPECT_EQ(m_player.m_attributeAllowance[1], 4);
        EXPECT_EQ(m_player.m_attributeAllowance[5], 4);
        EXPECT_EQ(m_player.m_skillAllowance[1], 4);
        EXPECT_EQ(m_player.m_skillAllowance[12], 0); // the barred skill
        for (int nSkill = 1; nSkill <= 20; ++nSkill)
        {
            const bool bRaised = std::find(c.raised.begin(), c.raised.end(), nSkill) != c.raised.end();
            EXPECT_EQ(m_player.m_skillBase[nSkill], bRaised ? 11 : 10) << nSkill;
            const auto used = c.uses.find(nSkill);
            // Raised skills start counting afresh; the barred one keeps its 50 uses.
            EXPECT_EQ(m_player.m_skillUses[nSkill], bRaised || used == c.uses.end() ? 0 : used->second)
                << nSkill;
        }
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"You have received 950 xp."});
        // One notice covers both levels and names the level reached last.
        const auto queued = TakeQueued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].text, std::string("You have reached level 3.") + c.pSkillText + kSpendHint);
        EXPECT_EQ(queued[0].nFlags, 1);
        EXPECT_EQ(queued[0].sound, "bsnd_newlevel");
    }
}

TEST_F(PlayerStats, XpLossDropsOneLevelPerUpdateAndRegainedLevelsGrantNothing)
{
    m_player.AddXp(950, 0);
    TakeQueued();

    // 950 - 700 = 250 lies below the 400 of level 2, yet one update drops one level only, from 3
    // to 2. The highest xp stays at 950, which later tells regained levels from new ones.
    m_player.LoseXp(700, 0, 0);
    EXPECT_EQ(m_player.m_nXp, 250);
    EXPECT_EQ(m_player.m_nHighestXp, 950);
    EXPECT_EQ(m_player.m_nLevel, 2);
    EXPECT_EQ(m_player.m_nNextThreshold, 900);
    const auto queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text, "You have lost a level.");
    EXPECT_EQ(queued[0].sound, "bsnd_loselevel");

    // A gain of 0 still runs the level update and so takes the second step down.
    m_player.AddXp(0, 0);
    EXPECT_EQ(m_player.m_nLevel, 1);
    EXPECT_EQ(m_player.m_nNextThreshold, 400);

    // 250 + 700 = 950 brings back levels 2 and 3 in one call but does not pass the highest xp, so
    // no points are added. The total counts the gains and ignores the loss: 950 + 700 = 1650.
    m_player.AddXp(700, 0);
    EXPECT_EQ(m_player.m_nLevel, 3);
    EXPECT_EQ(m_player.m_nAttributePoints, 10);
    EXPECT_EQ(m_player.m_nSkillPoints, 20);
    EXPECT_EQ(m_player.m_nTotalXp, 1650);

    // Beyond the highest xp the next level grants its points again.
    m_player.AddXp(600, 0);
    // 950 + 600 = 1550 passes both the old highest xp and the 1500 of level 4, so 5 points join
    // the 10.
    EXPECT_EQ(m_player.m_nLevel, 4);
    EXPECT_EQ(m_player.m_nAttributePoints, 15);
}

TEST_F(PlayerStats, ALevelsPointsComeOnceWhateverGainBringsItBack)
{
    // 950 xp reach level 3 (thresholds 400, 900 and 1500): two levels of points; the next gain ends at
    // level 4, whose points alone are due.
    struct Step
    {
        int nAmount;
        bool bLose; // LoseXp, else AddXp
    };
    struct Case
    {
        const char* pName;
        std::vector<Step> steps;
    };
    // Both ways end at 1550 xp. The second goes from 950 to 850, which costs level 3, and then to
    // 1550, passing 900 and 1500; of these two levels only 4 is new. Three new levels in all give
    // 15 attribute points, 30 skill points and an allowance of 6.
    const Case cases[] = {
        {"a plain two-level gain, then one more", {{950, false}, {600, false}}},
        {"a level lost and regained with a new one", {{950, false}, {100, true}, {700, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        m_player.Reset();
        for (const Step& step : c.steps)
        {
            if (step.bLose)
                m_player.LoseXp(step.nAmount, 0, 0);
            else
                m_player.AddXp(step.nAmount, 0);
        }
        EXPECT_EQ(m_player.m_nXp, 1550);
        EXPECT_EQ(m_player.m_nLevel, 4);
        EXPECT_EQ(m_player.m_nNextThreshold, m_player.GetThreshold(5));
        EXPECT_EQ(m_player.m_nAttributePoints, 15);
        EXPECT_EQ(m_player.m_nSkillPoints, 30);
        EXPECT_EQ(m_player.m_attributeAllowance[1], 6);
        EXPECT_EQ(m_player.m_skillAllowance[1], 6);
        TakeQueued();
    }
}

TEST_F(PlayerStats, LostXpIsReportedAndCanBeRestored)
{
    m_player.m_nXp = 300;
    m_player.LoseXp(0, 1, 1);
    EXPECT_TRUE(TakeMessages().empty());

    // The loss is cut to the 300 xp there are, and both the text and the restorable amount use the
    // cut value. The last argument makes the loss restorable.
    m_player.LoseXp(500, 1, 1);
    EXPECT_EQ(m_player.m_nXp, 0);
    EXPECT_EQ(m_player.m_nRestorableXp, 300);
    EXPECT_TRUE(m_player.HasRestorableXp());
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"You have lost 300 xp.", "It can be restored somehow."}));

    m_player.RestoreXp(1);
    EXPECT_EQ(m_player.m_nXp, 300);
    EXPECT_EQ(m_player.m_nRestorableXp, 0);
    m_player.RestoreXp(1);
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"300 xp has been restored.", "You don't have xp to be restored."}));

    // A negative gain also stops at 0, but its text names the 500 asked for and not the 300 taken,
    // unlike that of LoseXp.
    m_player.AddXp(-500, 1);
    EXPECT_EQ(m_player.m_nXp, 0);
    EXPECT_EQ(m_player.m_nTotalXp, 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"You have lost 500 xp."});
}

TEST_F(PlayerStats, HpAndManaChangesStayWithinTheMaximumUnlessAllowed)
{
    // Endurance 25 gives 100 hp; intelligence 20 gives 100 mana.
    m_player.m_attributeBase[3] = 25;
    m_player.m_attributeBase[4] = 20;
    struct Case
    {
        int nStart;
        int nAmount;
        int bAllowAboveMax;
        int nWant;
        const char* pChange; // "<word> by <n>"
    };
    // A change that runs into a limit reports what was really moved: 90 + 20 stops at 100 and says
    // 10. At or above the maximum, a gain without permission changes nothing, is reported as
    // asked, and does not pull 120 down to 100. With permission the ceiling is 65535, the most a
    // uint16_t holds, while the text still names the full amount. INT32_MIN has no positive 32-bit
    // counterpart, so its sign cannot simply be turned round.
    const Case cases[] = {
        {30, -50, 0, 0, "decreased by 30"},
        {90, 20, 0, 100, "increased by 10"},
        {100, 5, 0, 100, "increased by 5"},
        {100, 5, 1, 105, "increased by 5"},
        {90, 20, 1, 110, "increased by 20"},
        {50, -20, 0, 30, "decreased by 20"},
        {120, -10, 0, 110, "decreased by 10"},
        {120, 10, 0, 120, "increased by 10"},
        {30, INT32_MIN, 0, 0, "decreased by 30"},
        {90, INT32_MAX, 0, 100, "increased by 10"},
        {90, INT32_MAX, 1, 65535, "increased by 2147483647"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nStart << " " << c.nAmount << " " << c.bAllowAboveMax);
        m_player.m_nHp = static_cast<uint16_t>(c.nStart);
        m_player.m_nMana = static_cast<uint16_t>(c.nStart);
        m_player.ChangeHp(c.nAmount, 1, c.bAllowAboveMax);
        m_player.ChangeMana(c.nAmount, 1, c.bAllowAboveMax);
        EXPECT_EQ(m_player.m_nHp, c.nWant);
        EXPECT_EQ(m_player.m_nMana, c.nWant);
        EXPECT_EQ(TakeMessages(),
                  (std::vector<std::string>{std::string("Your hp has been ") + c.pChange + ".",
                                            std::string("Your mana has been ") + c.pChange + "."}));
    }

    // Restoring must not lower hp that is already above the maximum of 100; the text is shown all
    // the same.
    m_player.m_nHp = 150;
    m_player.RestoreFullHp(1);
    EXPECT_EQ(m_player.m_nHp, 150);
    m_player.m_nMana = 10;
    m_player.RestoreFullMana(1);
    EXPECT_EQ(m_player.m_nMana, 100);
    m_player.SetHp(7, 1);
    m_player.SetMana(9, 0);
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"Your full health has been restored.",
                                        "Your full mana has been restored.", "Your hp is 7."}));
}

TEST_F(PlayerStats, MaximaCountEffectsAndTheUndeadList)
{
    // The race decides which hp list counts: FortifyHp for race 2, 60 + 20 = 80, and FortifyUnholy
    // for the undead race 1, 60 + 50 = 110, never both together.
    AddEffect(kEffectListFortifyHp, 20);
    AddEffect(kEffectListFortifyUnholy, 50);
    AddEffect(kEffectListFortifyMana, 5);
    int bAffected = 0;
    EXPECT_EQ(m_player.GetMaxHpDetail(&bAffected), 4 * 15 + 20);
    EXPECT_EQ(bAffected, 1);
    EXPECT_EQ(m_player.GetMaxMana(), 5 * 15 + 5);
    m_player.m_nRace = 1;
    EXPECT_EQ(m_player.GetMaxHp(), 4 * 15 + 50);

    // 55 of 110 hp is 50 percent, as is 40 of 80 mana. Hp above the maximum still gives 100.
    m_player.m_nHp = 55;
    EXPECT_EQ(m_player.GetHpPercent(), 50);
    m_player.m_nHp = 500;
    EXPECT_EQ(m_player.GetHpPercent(), 100);
    m_player.m_nMana = 40;
    EXPECT_EQ(m_player.GetManaPercent(), 50);
}

TEST_F(PlayerStats, GoldStaysWithinItsRange)
{
    // Gold stops at 1000000000 and at 0. The texts name the amount asked for even when less was
    // moved: a player with 35 gold loses 35 but reads 50. The third argument of AddGold picks
    // found instead of received.
    m_player.m_nGold = 999999990;
    m_player.AddGold(20, 1, 0);
    EXPECT_EQ(m_player.GetGold(), 1000000000u);
    m_player.m_nGold = 30;
    m_player.AddGold(5, 1, 1);
    m_player.RemoveGold(50, 1);
    EXPECT_EQ(m_player.GetGold(), 0u);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"You have received 20\t.", "You have found 5\t.",
                                                        "You have lost 50\t."}));

    m_player.m_nGold = 30;
    EXPECT_TRUE(m_player.HasGold(30));
    EXPECT_FALSE(m_player.HasGold(31));
    EXPECT_FALSE(m_player.HasGold(-1)); // compared unsigned
}

TEST_F(PlayerStats, PricesFollowMercantilePersuadeAndPersonality)
{
    struct Case
    {
        int nMercantile;
        int nPersuade;
        int nPersonality;
        int32_t nPrice;
        int bBuying;
        int32_t nWant;
    };
    // The three values give a whole percentage that is taken off when buying and added when
    // selling: 2 for 10, 10 and 15, and 25 for the strongest case. The result is held between 1
    // and 1000000000. The upper limit applies after the discount, since 25 percent off an already
    // limited price would give 750000000.
    const Case cases[] = {
        {10, 10, 15, 1000, 1, 980},
        {10, 10, 15, 1000, 0, 1020},
        {10, 10, 15, 0, 1, 1},
        {10, 10, 15, 0, 0, 1},
        {0, 0, 1, 1000, 1, 1000},
        {100, 100, 100, 1000, 1, 750}, // (50 + 200 + 100) / 14 = 25
        {100, 100, 100, 1000, 0, 1250},
        {10, 10, 15, INT32_MAX, 0, 1000000000},
        {100, 100, 100, INT32_MAX, 1, 1000000000},
    };
    for (const Case& c : cases)
    {
        m_player.m_skillBase[15] = static_cast<uint16_t>(c.nMercantile);
        m_player.m_skillBase[17] = static_cast<uint16_t>(c.nPersuade);
        m_player.m_attributeBase[5] = static_cast<uint16_t>(c.nPersonality);
        EXPECT_EQ(m_player.AdjustPrice(c.nPrice, c.bBuying), c.nWant)
            << c.nMercantile << " " << c.nPersuade << " " << c.nPersonality << " " << c.nPrice << " "
            << c.bBuying;
    }
}

TEST_F(PlayerStats, AttributeChangesAreLimited)
{
    struct Case
    {
        int nBase;
        int nAmount;
        int nWant;
        const char* pText; // "" for none
    };
    // One call moves an attribute by at most 10 and does not lower it below 1, so 5 + 25 gives 15,
    // and 5 - 25 gives 1 with a reported loss of 4. A value of 0 stays 0 instead of being lifted
    // to 1, and no text appears when nothing changed.
    const Case cases[] = {
        {5, -8, 1, "Your Endurance has been decreased by 4."},
        {5, 25, 15, "Your Endurance has been increased by 10."},
        {5, -25, 1, "Your Endurance has been decreased by 4."},
        {1, -3, 1, ""},
        {0, -3, 0, ""},
        {20, 3, 23, "Your Endurance has been increased by 3."},
    };
    for (const Case& c : cases)
    {
        m_player.m_attributeBase[3] = static_cast<uint16_t>(c.nBase);
        m_player.ChangeAttribute(3, c.nAmount, 1);
        EXPECT_EQ(m_player.m_attributeBase[3], c.nWant) << c.nBase << " " << c.nAmount;
        const auto messages = TakeMessages();
        EXPECT_EQ(messages, *c.pText ? std::vector<std::string>{c.pText} : std::vector<std::string>{})
            << c.nBase << " " << c.nAmount;
    }

    m_player.ChangeAttributeById("base_strength", 2, 0);
    EXPECT_EQ(m_player.m_attributeBase[1], 17);
    EXPECT_EQ(m_player.GetAttributeById("base_strength"), 17);
    EXPECT_EQ(m_player.GetAttributeById("mine_nothing"), 0);
    // There is no attribute 6, and ChangeAttribute ignores it without a text or a halt, whereas
    // asking GetAttribute for 0 returns 0 and does halt.
    m_player.ChangeAttribute(6, 5, 1);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(DebugHaltCount(), 0);

    EXPECT_EQ(m_player.GetAttribute(0, nullptr, nullptr, 1), 0);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(PlayerStats, DrunkennessStrengthensBodyAndWeakensMind)
{
    struct Case
    {
        const char* pName;
        int nEndurance;
        int want[6]; // attributes 1..5
    };
    // Drunkenness 40: very drunk when twice the endurance is below it.
    const Case cases[] = {
        {"not very drunk", 25, {0, 15 + 5, 15 - 5, 25 + 5, 15 - 5, 15 - 5}},
        {"very drunk", 15, {0, 15 + 6, 15 - 9, 15 + 6, 15 - 9, 15 - 9}},
    };
    // Asking with drunkenness marks the value affected, drunk or not.
    int bAffected = 0;
    int nBase = 0;
    EXPECT_EQ(m_player.GetAttribute(1, &bAffected, &nBase, 1), 15);
    EXPECT_EQ(bAffected, 1);

    AddAlcohol(130);
    AddAlcohol(110);
    EXPECT_EQ(m_player.GetDrunkenness(), 40);
    // Attributes 1 and 3 rise and the other three fall. With endurance 25, 2 * 25 = 50 is not
    // below 40 and the shift is 5 either way; with 15, 30 is below 40, and the gain is 6 against a
    // loss of 9.
    for (const Case& c : cases)
    {
        m_player.m_attributeBase[3] = static_cast<uint16_t>(c.nEndurance);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(m_player.GetAttributeValue(n), c.want[n]) << c.pName << " " << n;
    }

    EXPECT_EQ(m_player.GetAttribute(2, &bAffected, &nBase, 0), 15);
    EXPECT_EQ(bAffected, 0);
    EXPECT_EQ(nBase, 15);
    // Endurance is still 15 from the last case, so the loss is 9: 3 - 9 = -6 is lifted to 1.
    m_player.m_attributeBase[2] = 3;
    EXPECT_EQ(m_player.GetAttribute(2, &bAffected, &nBase, 1), 1); // never below 1
    EXPECT_EQ(bAffected, 1);
}

TEST_F(PlayerStats, TheBarredSkillCannotChangeOrCount)
{
    struct Case
    {
        int nRace;
        int nBarred;
        int nFree;
    };
    for (const Case& c : {Case{2, 12, 8}, Case{1, 8, 12}})
    {
        m_player.m_nRace = c.nRace;
        // The two cases swap the skills, so the use counted for skill 8 in the first round must be
        // gone before the second expects 0.
        m_player.m_skillUses[c.nBarred] = 0;
        m_player.m_skillUses[c.nFree] = 0;
        EXPECT_EQ(m_player.GetBarredSkill(), c.nBarred);
        // The barred skill reads as 0 while its stored base stays at 10, so the value comes back
        // when the race changes.
        EXPECT_EQ(m_player.GetSkillValue(c.nBarred), 0);
        EXPECT_EQ(m_player.GetSkillValue(c.nFree), 10);
        m_player.CountSkillUse(c.nBarred);
        m_player.CountSkillUse(c.nFree);
        EXPECT_EQ(m_player.m_skillUses[c.nBarred], 0);
        EXPECT_EQ(m_player.m_skillUses[c.nFree], 1);
        m_player.ChangeSkill(c.nBarred, 5, 1);
        EXPECT_EQ(m_player.m_skillBase[c.nBarred], 10);
        EXPECT_FALSE(m_player.CanTrainSkill(c.nBarred));
        int bAffected = -1;
        int nBase = -1;
        EXPECT_EQ(m_player.GetSkillDetail(c.nBarred, &bAffected, &nBase), 0);
        EXPECT_EQ(bAffected, 0);
        EXPECT_EQ(nBase, 0);
    }
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(m_player.GetSkillValue(0), 0);
    EXPECT_EQ(m_player.GetSkillValue(21), 0);
}

TEST_F(PlayerStats, SkillUsesStopAt255AndSkillChangesAreReported)
{
    // Uses stop at 255 going up and at 0 going down. Wrapping round would turn the most used skill
    // into an unused one, or the reverse.
    m_player.m_skillUses[18] = 254;
    m_player.CountSkillUse(18);
    m_player.CountSkillUse(18);
    EXPECT_EQ(m_player.m_skillUses[18], 255);
    m_player.m_skillUses[18] = 1;
    m_player.UncountSkillUse(18);
    m_player.UncountSkillUse(18);
    EXPECT_EQ(m_player.m_skillUses[18], 0);

    m_player.ChangeSkill(18, 5, 1);
    // 10 + 5 = 15, and 15 - 20 stops at 0, so the text reports 15. Unlike an attribute, a skill
    // can move by more than 10 in one call.
    m_player.ChangeSkillById("base_lockpick", -20, 1);
    EXPECT_EQ(m_player.m_skillBase[18], 0);
    EXPECT_EQ(m_player.GetSkillValueById("base_lockpick"), 0);
    EXPECT_EQ(m_player.GetSkillValueById("mine_nothing"), 0);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Your Lockpick skill has been increased by 5.",
                                                        "Your Lockpick skill has been decreased by 15."}));
}

TEST_F(PlayerStats, WeaponUseCountsTheSkillsOfTheWieldedWeapons)
{
    constexpr uint8_t kSword = 1;
    constexpr uint8_t kLongBow = 10;
    struct Case
    {
        const char* pName;
        uint8_t nMain; // 0: empty hand
        bool bMainLight;
        uint8_t nOff;
        std::vector<int> counted; // skills counted once, in any order
    };
    // Skill 3 is for heavy weapons and 2 for light ones, and weapons in both hands also count
    // skill 4. A bow in the main hand counts 7, and the light weapon beside it then does not count
    // 2.
    const Case cases[] = {
        {"one heavy weapon", kSword, false, 0, {3}},
        {"two weapons", kSword, false, kSword, {2, 3, 4}},
        {"a bow and a weapon", kLongBow, false, kSword, {3, 4, 7}},
        {"only the off hand", 0, false, kSword, {2}},
    };
    for (const Case& c : cases)
    {
        std::fill(std::begin(m_player.m_skillUses), std::end(m_player.m_skillUses), 0);
        m_player.m_pEquipment[kSlotMainHand] = nullptr;
        m_player.m_pEquipment[kSlotOffHand] = nullptr;
        if (c.nMain)
            Wield(kSlotMainHand, c.nMain, c.bMainLight);
        if (c.nOff)
            Wield(kSlotOffHand, c.nOff, true);
        m_player.CountWeaponSkillUse();
        for (int nSkill = 1; nSkill <= 20; ++nSkill)
        {
            const bool bCounted = std::find(c.counted.begin(), c.counted.end(), nSkill) != c.counted.end();
            EXPECT_EQ(m_player.m_skillUses[nSkill], bCounted ? 1 : 0) << c.pName << " " << nSkill;
        }
    }
}

TEST_F(PlayerStats, TrainingAndSpendingPoints)
{
    // Heavy weapon (3) is governed by strength (1), a primary skill after Reset; repair (14) by dexterity.
    m_player.m_skillBase[3] = 29;
    // The limit is twice the governing attribute: with strength 15 the skill can be trained at 29
    // but no longer at 30, and strength 16 opens it again.
    EXPECT_TRUE(m_player.CanTrainSkill(3));
    m_player.m_skillBase[3] = 30;
    EXPECT_FALSE(m_player.CanTrainSkill(3));
    m_player.m_attributeBase[1] = 16;
    EXPECT_TRUE(m_player.CanTrainSkill(3));

    // The return value is the cost, 1 point for a primary skill and 2 for another, so 3 points pay
    // for exactly the two calls below. The allowance of skill 14 falls by 1, not by the cost.
    m_player.m_nSkillPoints = 3;
    m_player.m_skillAllowance[3] = 1;
    m_player.m_skillAllowance[14] = 2;
    EXPECT_EQ(m_player.SpendSkillPoint(3), 1);
    EXPECT_EQ(m_player.SpendSkillPoint(14), 2);
    EXPECT_EQ(m_player.m_nSkillPoints, 0);
    EXPECT_EQ(m_player.m_skillBase[3], 31);
    EXPECT_EQ(m_player.m_skillBase[14], 11);
    EXPECT_EQ(m_player.m_skillAllowance[14], 1);
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_EQ(m_player.SpendSkillPoint(14), 0); // no points left
    EXPECT_EQ(m_player.m_skillBase[14], 11);
    testing_support::ExpectDebugHalts(1);

    m_player.m_nAttributePoints = 1;
    m_player.m_attributeAllowance[2] = 1;
    EXPECT_EQ(m_player.SpendAttributePoint(2), 1);
    EXPECT_EQ(m_player.m_attributeBase[2], 16);
    EXPECT_EQ(m_player.m_nAttributePoints, 0);
    EXPECT_EQ(m_player.m_attributeAllowance[2], 0);
    EXPECT_EQ(m_player.SpendAttributePoint(2), 0);
    EXPECT_EQ(m_player.m_attributeBase[2], 16);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(PlayerStats, HighestSkillOfAList)
{
    m_player.m_skillBase[1] = 20;
    m_player.m_skillBase[14] = 25;
    m_player.m_skillBase[20] = 25;
    m_player.m_skillBase[12] = 90; // barred: value 0
    struct Case
    {
        const char* pList;
        const char* pWant;
    };
    // Equal values keep the skill named first: base_repair and base_stealth are both at 25, and
    // their order in the list decides. Unknown names are passed over, and the barred skill is not
    // chosen in spite of its base of 90, because its value is 0. With no candidate left the answer
    // is an empty string.
    const Case cases[] = {
        {"base_block,mine_none,base_repair,base_stealth", "base_repair"},
        {"base_stealth,base_repair", "base_stealth"},
        {"base_undeadmagic,base_block", "base_block"},
        {"mine_none,,", ""},
        {"base_undeadmagic", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(m_player.GetHighestSkill(c.pList), c.pWant) << c.pList;
}

TEST_F(PlayerStats, SpellsAreLearnedByTheirSchoolAndRace)
{
    CSpell* pHeal = AddSpell("mine_mend", "Mend", 1);
    CSpell* pBolt = AddSpell("mine_bolt", "Bolt", 3);
    AddSpell("mine_raise", "Raise", 5);
    AddSpell("mine_wand", "Wand fire", 7);

    m_player.LearnSpell("mine_bolt", 1);
    // Learning a known spell again adds no second entry and shows no text.
    m_player.LearnSpell("mine_bolt", 1);
    m_player.LearnSpell("mine_raise", 1);
    EXPECT_TRUE(m_player.KnowsSpell("mine_bolt"));
    EXPECT_TRUE(m_player.KnowsSpellRecord(pBolt));
    EXPECT_FALSE(m_player.KnowsSpell("mine_raise"));
    EXPECT_EQ(m_player.GetSpellList(3)->GetCount(), 1);
    EXPECT_TRUE(m_player.KnowsAnySpell());

    // Race 1 may learn school 5 but not school 1. The change of race does not take away the bolt
    // learned before; ForgetSpell removes it below, and forgetting it a second time is silent.
    m_player.m_nRace = 1;
    EXPECT_FALSE(m_player.CanLearnSpell(pHeal));
    EXPECT_TRUE(m_player.CanLearnSpellById("mine_raise"));
    m_player.LearnSpell("mine_mend", 1);
    EXPECT_FALSE(m_player.KnowsSpellRecord(pHeal));
    m_player.ForgetSpell("mine_bolt", 1);
    m_player.ForgetSpell("mine_bolt", 1);
    EXPECT_FALSE(m_player.KnowsAnySpell());
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                  "You have received the Bolt knowledge.", "You can't learn the Raise spell.",
                                  "You can't learn the Mend spell.", "You have lost the Bolt knowledge."}));

    // Unknown ids and the school of magic items are consistency failures that change nothing.
    EXPECT_EQ(DebugHaltCount(), 0);
    m_player.LearnSpell("mine_wand", 1);
    m_player.LearnSpell("mine_nothing", 1);
    EXPECT_FALSE(m_player.KnowsSpell("mine_nothing"));
    EXPECT_EQ(m_player.GetSpellList(7)->GetCount(), 0);
    // The halts come from learning the wand spell, learning the unknown id and looking that id up.
    testing_support::ExpectDebugHalts(3);
    EXPECT_TRUE(TakeMessages().empty());

    m_player.LearnSpell("mine_raise", 0);
    m_player.ForgetAllSpells();
    EXPECT_FALSE(m_player.KnowsAnySpell());
}

TEST_F(PlayerStats, ChangesRefreshTheirTestPlayerField)
{
    AddSpell("mine_bolt", "Bolt", 3);
    struct Case
    {
        const char* pName;
        std::function<void(CPlayer&)> change;
        ETestPlayerField field;
    };
    // The calls ask for no text, which must not stop the refresh. Nor must a call without effect,
    // such as changing attribute 9, which does not exist.
    const Case cases[] = {
        {"hp", [](CPlayer& p) { p.ChangeHp(-1, 0, 0); }, ETestPlayerField::Hp},
        {"full hp", [](CPlayer& p) { p.RestoreFullHp(0); }, ETestPlayerField::Hp},
        {"mana", [](CPlayer& p) { p.SetMana(3, 0); }, ETestPlayerField::Mana},
        {"xp", [](CPlayer& p) { p.AddXp(5, 0); }, ETestPlayerField::Xp},
        {"lost xp", [](CPlayer& p) { p.LoseXp(5, 0, 0); }, ETestPlayerField::Xp},
        {"restored xp", [](CPlayer& p) { p.RestoreXp(0); }, ETestPlayerField::Xp},
        {"gold", [](CPlayer& p) { p.RemoveGold(5, 0); }, ETestPlayerField::Gold},
        {"attribute", [](CPlayer& p) { p.ChangeAttribute(9, 1, 0); }, ETestPlayerField::Attributes},
        {"skill", [](CPlayer& p) { p.ChangeSkill(2, 1, 0); }, ETestPlayerField::Skills},
        {"spell", [](CPlayer& p) { p.LearnSpell("mine_bolt", 0); }, ETestPlayerField::List},
    };
    for (const Case& c : cases)
    {
        m_host.m_refreshed.clear();
        c.change(m_player);
        // An ASSERT, because back() on an empty vector is undefined. Looking at the last entry
        // alone leaves a call free to refresh other fields before its own.
        ASSERT_FALSE(m_host.m_refreshed.empty()) << c.pName;
        EXPECT_EQ(m_host.m_refreshed.back(), c.field) << c.pName;
    }
}

} // namespace
