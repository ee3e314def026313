/*
 * Exercises a smith's repair form on a player with 100 gold, mostly alone under a recording parent
 * and once inside the NPC services screen. Setup takes the price factor and fills the list from
 * the backpack; a test then selects a row and sends Repair, either as a command or as a tap on the
 * button. The results are read from the rows, the item's condition, the gold and the recorded
 * sounds. Item types here have a maximum condition of 1000, so a price follows from how far an
 * item is below that.
 */
#include "engine/screens/player/SmithRepairForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/player/FaceTrainingRepairFixture.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/LayoutFixtures.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Type flag that keeps a damaged weapon out of the smith's list.
constexpr uint8_t kUnusable = 0x10;

// The smith's form that records its sounds.
class RecordingSmithRepairForm : public CSmithRepairForm
{
public:
    std::vector<std::string> sounds;

protected:
    void PlayFormSound(const char* pSoundId, int nVolume) override
    {
        // Stores the id and the volume as one text, such as "bsnd_repairok 10", and plays nothing.
        // An empty list therefore means that no repair was announced.
        sounds.push_back(std::string(pSoundId) + " " + std::to_string(nVolume));
    }
};

// Form 29 (and the NPC services screen's form 30) laid out for kind 4, the form's button pictures in their
// slots, and a player without trading discount holding 100 gold.
class SmithRepairFormTest : public ::testing::Test
{
protected:
    SmithRepairFormTest()
    {
        std::vector<testing_support::LayoutItemSpec> services = {{19, 0, 0, 400, 300}};
        for (int i = 0; i < kNpcServicesButtonCount; ++i)
            services.push_back({static_cast<uint16_t>(kNpcServicesKeyFirstButton + i), 210,
                                static_cast<uint16_t>(10 + 30 * i), 180, 24});
        // One record holds both forms, because the last test reaches the repair form through the
        // services screen.
        testing_support::SetLayoutRecord(
            f.game, testing_support::MakeLayoutRecord({{kLayoutFormSmithRepair,
                                                        {{4,
                                                          200,
                                                          200,
                                                          {{19, 0, 0, 200, 200},
                                                           {23, 10, 5, 180, 20},
                                                           {294, 10, 30, 180, 30},
                                                           {22, 12, 32, 176, 26},
                                                           {32, 10, 62, 180, 16},
                                                           {24, 10, 80, 160, 90},
                                                           {33, 175, 80, 10, 10},
                                                           {34, 175, 160, 10, 10},
                                                           {25, 20, 180, 10, 10},
                                                           {26, 150, 180, 10, 10}}}}},
                                                       {kLayoutFormNpcServices, {{4, 400, 300, services}}}}));
        f.Enter(f.AddMap("test_smithy", false));

        player = f.game.GetPlayer();
        // Low attributes keep the trading discount out of the prices, so they can be worked out
        // from condition and factor alone.
        for (int i = 1; i < kPlayerAttributeSlots; ++i)
            player->m_attributeBase[i] = 1;
        player->m_nGold = 100;

        form.Attach(&f.game);
        // Shown as the parent's modal form, so taps sent to the parent reach it and commands it
        // does not keep can go back up.
        parent.ShowModal(&form);
    }

    // The id comes from a counter and not from the name, since tests make several types with the
    // same name, up to thirty swords in the paging test.
    CItemType* Type(const char* pName, uint8_t nCategory, uint8_t nSubtype = 1, uint8_t nFlags = 0)
    {
        auto* pType = new CItemType;
        pType->SetOwner(&f.game);
        pType->GetId().SetName((std::string("smith_") + std::to_string(nTypes++)).c_str());
        pType->SetName(pName);
        pType->m_nCategory = nCategory;
        pType->m_nSubtype = nSubtype;
        pType->m_nFlags = nFlags;
        pType->m_nMaxCondition = 1000;
        f.game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
    // Puts the item into the backpack and returns it, so that its condition can be checked after a
    // repair. The list does not follow until Setup or a command refills it.
    CItem* Give(CItemType* pType, uint16_t nCondition)
    {
        auto* pItem = new CItem;
        pItem->m_pType = pType;
        pItem->m_nCondition = nCondition;
        player->m_backpack.AddItem(pItem);
        return pItem;
    }
    // The rows as "name price" joined by commas, the gold sign shown as '$'.
    std::string Rows() const
    {
        std::string text;
        for (int i = 0; i < form.m_list.m_items.GetCount(); ++i)
        {
            const CGameListItem* pItem = form.m_list.m_items.GetAt(i);
            std::string price = pItem->m_RightText.GetString();
            // The price text ends in a tab, which stands for the gold sign: "10\t" becomes "10$".
            for (char& c : price)
                c = c == '\t' ? '$' : c;
            text += (i ? "," : "") + std::string(pItem->m_Text.GetString()) + " " + price;
        }
        return text;
    }

    window_testing::WindowFixture f;
    // Takes the game from the window fixture and so has to be declared after it.
    ButtonPictureSlots pictures{f.game, {3330, 3332, 3350, 3224}};
    CPlayer* player = nullptr;
    RecordingParentForm parent;
    RecordingSmithRepairForm form;
    int nTypes = 0;
};

// Throwing weapons, both kinds of quiver, the ring, the flagged axe and the undamaged jerkin are
// left out. The others keep their order; at factor 10 the sword misses 100 points and costs 10,
// the mail 200 for 20, the old jerkin 1000 for 100.
TEST_F(SmithRepairFormTest, ListsOnlyDamagedWeaponsAndArmourThatCanBeUsed)
{
    Give(Type("Sword", kItemCategoryWeapon, 1), 900);
    Give(Type("Knives", kItemCategoryWeapon, kWeaponThrowing), 500);
    Give(Type("Quiver", kItemCategoryWeapon, kWeaponQuiver), 500);
    Give(Type("Bolts", kItemCategoryWeapon, kWeaponBoltQuiver), 500);
    Give(Type("Ring", 4), 500);
    Give(Type("Cursed axe", kItemCategoryWeapon, 1, kUnusable), 500);
    Give(Type("Mail", kItemCategoryHeavyArmor), 800);
    Give(Type("New jerkin", kItemCategoryLightArmor), 1000);
    Give(Type("Old jerkin", kItemCategoryLightArmor), 0);

    form.Setup(10);
    EXPECT_EQ(Rows(), "Sword 10$,Mail 20$,Old jerkin 100$");
    EXPECT_EQ(form.m_list.m_nSelection, -1);
    // The key counts rows, not places in the backpack: the old jerkin was given ninth but has key
    // 2.
    EXPECT_STREQ(form.m_list.m_items.GetAt(2)->m_Key.GetString(), "2");
    EXPECT_STREQ(form.m_title.m_text.GetString(), "Repair");
}

// The price is the missing points times the factor, divided by 100, and at least 1. 40 points at
// 25 give 10; 5 points at 10 give half a coin and cost 1, and even a factor of 0 costs 1.
// Mercantile 140 takes a fifth off the 100.
TEST_F(SmithRepairFormTest, PriceIsTheMissingPointsAtThePriceFactorAfterTheDiscount)
{
    struct Case
    {
        int nMissing;
        int nFactor;
        int nMercantile;
        int nWant;
    };
    CItemType* pSword = Type("Sword", kItemCategoryWeapon);
    CItem* pItem = Give(pSword, 0);
    for (const Case& c : {Case{5, 10, 0, 1}, Case{40, 25, 0, 10}, Case{1000, 10, 0, 100},
                          Case{1000, 10, 140, 80}, Case{9, 10, 0, 1}, Case{1000, 0, 0, 1}})
    {
        pItem->m_nCondition = static_cast<uint16_t>(1000 - c.nMissing);
        player->m_skillBase[15] = static_cast<uint16_t>(c.nMercantile);
        // The factor is handed over by Setup, so it has to run again before the price of the next
        // case is asked.
        form.Setup(c.nFactor);
        EXPECT_EQ(form.GetRepairPrice(pItem), c.nWant) << c.nMissing << " at " << c.nFactor;
    }
}

// The mail misses 500 points and costs 50 of the 100 gold. Its row goes, but the item stays in the
// backpack, now at full condition.
TEST_F(SmithRepairFormTest, RepairingTheChosenItemPaysAndTakesItsRow)
{
    Give(Type("Sword", kItemCategoryWeapon), 900);
    CItem* pMail = Give(Type("Mail", kItemCategoryHeavyArmor), 500);
    Give(Type("Shield", kItemCategoryHeavyArmor), 995);
    form.Setup(10);

    form.m_list.SetSelection(1);
    Tap(parent, form.m_repairButton);
    EXPECT_EQ(pMail->m_nCondition, 1000);
    EXPECT_EQ(player->m_nGold, 50u);
    EXPECT_EQ(form.sounds, std::vector<std::string>{"bsnd_repairok 10"});
    EXPECT_EQ(Rows(), "Sword 10$,Shield 1$");
    EXPECT_EQ(form.m_list.m_nSelection, 1); // the next item moved under the selection
    EXPECT_EQ(form.m_goldLine.m_text.GetString(), Glyphs("Player gold:\r50\t"));
    EXPECT_EQ(player->m_backpack.GetItemCount(), 3);
    // Repair is handled by the form itself; the parent hears nothing of it.
    EXPECT_TRUE(parent.commands.empty());
}

// The mail costs 50 and the sword 10, which leaves 40. The selection steps from 1 to 0 and then to
// -1 as the rows run out, and a further Repair must neither charge nor sound.
TEST_F(SmithRepairFormTest, RepairingEveryRowEmptiesTheList)
{
    CItem* pSword = Give(Type("Sword", kItemCategoryWeapon), 900);
    CItem* pMail = Give(Type("Mail", kItemCategoryHeavyArmor), 500);
    form.Setup(10);

    // Repairing the last row leaves the selection on the row that is now last.
    form.m_list.SetSelection(1);
    form.OnCommand(kSmithCommandRepair);
    EXPECT_EQ(form.m_list.m_nSelection, 0);
    form.OnCommand(kSmithCommandRepair);
    EXPECT_EQ(form.m_list.m_items.GetCount(), 0);
    EXPECT_EQ(form.m_list.m_nSelection, -1);
    EXPECT_EQ(pSword->m_nCondition, 1000);
    EXPECT_EQ(pMail->m_nCondition, 1000);
    EXPECT_EQ(player->m_nGold, 40u);

    // Nothing is left to repair.
    form.OnCommand(kSmithCommandRepair);
    EXPECT_EQ(player->m_nGold, 40u);
    EXPECT_EQ(form.sounds.size(), 2u);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// The test player dialog's Remove takes a listed item out of the backpack while the form is open: Repair
// repairs nothing and the list shows the backpack as it is.
TEST_F(SmithRepairFormTest, AnItemRemovedFromOutsideTheFormIsNotRepaired)
{
    CItemType* pSword = Type("Sword", kItemCategoryWeapon);
    Give(pSword, 900);
    CItem* pMail = Give(Type("Mail", kItemCategoryHeavyArmor), 500);
    form.Setup(10);
    form.m_list.SetSelection(0);
    // The form is not told, so row 0 still stands for the sword when Repair arrives.
    player->RemoveItems(pSword->GetId().GetName(), 1, 0);
    form.OnCommand(kSmithCommandRepair);
    EXPECT_EQ(player->m_nGold, 100u);
    EXPECT_TRUE(form.sounds.empty());
    // After the refresh the mail moves up to row 0. Repairing whatever is there now would charge
    // 50 for an item nobody chose.
    EXPECT_EQ(pMail->m_nCondition, 500);
    EXPECT_EQ(Rows(), "Mail 50$");
}

TEST_F(SmithRepairFormTest, RepairNeedsASelectionAndTheWholePrice)
{
    CItem* pMail = Give(Type("Mail", kItemCategoryHeavyArmor), 0);
    form.Setup(10);
    // Setup leaves no row selected, so this Repair has nothing to act on although the gold would
    // be enough.
    form.OnCommand(kSmithCommandRepair);
    EXPECT_EQ(pMail->m_nCondition, 0);

    // One less than the 100 that a fully worn mail costs at factor 10. There is no partial repair
    // for partial payment.
    player->m_nGold = 99;
    form.m_list.SetSelection(0);
    form.OnCommand(kSmithCommandRepair);
    EXPECT_EQ(pMail->m_nCondition, 0);
    EXPECT_EQ(player->m_nGold, 99u);
    EXPECT_TRUE(form.sounds.empty());
    EXPECT_EQ(Rows(), "Mail 100$");
    // The refusal is silent: no message box opens.
    EXPECT_EQ(form.m_pModal, nullptr);
}

// The carriage return splits the label from the amount, and the closing tab is the gold sign.
TEST_F(SmithRepairFormTest, GoldLineShowsTheShortAmount)
{
    player->m_nGold = 12345;
    form.Setup(10);
    EXPECT_EQ(form.m_goldLine.m_text.GetString(), Glyphs("Player gold:\r12K\t"));
}

// Thirty rows at ten a page start at 0, 10 and 20. Page up is disabled on the first page and page
// down on the last, while the middle page leaves page down enabled.
TEST_F(SmithRepairFormTest, PageButtonsFollowTheShownRows)
{
    for (int i = 0; i < 30; ++i)
        Give(Type("Sword", kItemCategoryWeapon), 0);
    form.Setup(10);
    form.m_list.m_nRowsPerPage = 10; // no font: the rows per page are set here
    // The page size was changed directly, so a list command is sent to make the form set its page
    // buttons again.
    form.OnCommand(kSmithCommandList);
    EXPECT_FALSE(form.m_pageUp.IsEnabled());
    EXPECT_TRUE(form.m_pageDown.IsEnabled());
    form.OnCommand(kSmithCommandPageDown);
    form.OnCommand(kSmithCommandPageDown);
    EXPECT_EQ(form.m_list.m_nFirstShown, 20);
    EXPECT_TRUE(form.m_pageUp.IsEnabled());
    EXPECT_FALSE(form.m_pageDown.IsEnabled());
    form.OnCommand(kSmithCommandPageUp);
    EXPECT_EQ(form.m_list.m_nFirstShown, 10);
    EXPECT_TRUE(form.m_pageDown.IsEnabled());
}

// Close is passed to the parent, and the parent's answer of 4 comes back through the tap. The
// unknown command 17 returns 0 and is not passed on, so the parent has recorded a single command.
TEST_F(SmithRepairFormTest, CloseGoesToTheParent)
{
    form.Setup(10);
    parent.nAnswer = 4;
    EXPECT_EQ(Tap(parent, form.m_closeButton), 4);
    EXPECT_EQ(form.OnCommand(17), 0);
    EXPECT_EQ(parent.commands, std::vector<uint16_t>{kSmithCommandClose});
}

TEST_F(SmithRepairFormTest, RepairButtonOfTheServicesScreenUsesTheSmithsPriceLevel)
{
    CItem* pMail = Give(Type("Mail", kItemCategoryHeavyArmor), 800);
    CNpcType npc;
    npc.m_pName = strdup("Brann");
    npc.m_nServices = kNpcServiceRepairing;
    // The services screen hands this on as the factor: 200 missing points at 20 cost 40, which
    // leaves 60 of the 100 gold.
    npc.m_nPriceLevel = 20;
    CNpcServicesScreen screen;
    screen.Attach(&f.game);
    CMapObject object;
    screen.Open(1, &npc, &object, 7);
    ASSERT_EQ(screen.OnCommand(kNpcCommandRepair), 0);
    ASSERT_EQ(screen.m_pModal, &screen.m_smithRepairForm);
    // This is the screen's own repair form, not the recording one of the fixture.
    CSmithRepairForm& smith = screen.m_smithRepairForm;

    smith.m_list.SetSelection(0);
    Tap(screen, smith.m_repairButton);
    EXPECT_EQ(pMail->m_nCondition, 1000);
    EXPECT_EQ(player->m_nGold, 60u);
    EXPECT_EQ(smith.m_list.m_items.GetCount(), 0);

    Tap(screen, smith.m_closeButton);
    EXPECT_EQ(screen.m_pModal, nullptr);
    // Closed while the NPC and the map object, both locals of this test, still exist.
    screen.Close();
}

} // namespace
