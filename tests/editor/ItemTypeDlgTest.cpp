/*
 * Exercises the item type dialog from opening to OK, without showing it, over base types, item
 * types, pictures and palettes built for each test. The dialog edits a working copy, m_pWork:
 * opening fills it and recalculates its costs, controls such as the palette list write to it at
 * once, and accept checks and stores the rest. The item passed in must stay as it was. Controls
 * are reached by number, and messages are collected by a responder that also supplies the answers.
 * Items whose id lacks the prefix of the current world, abcd_, open read-only.
 */
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "tests/editor/PictureEditorFixture.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <cstdlib>
#include <memory>

namespace
{

using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

constexpr const char* kPotionMessage =
    "Must be enchanted.Homemade potions: the right enchantment is needed, with 0 values.";

// Item types of the world abcd over base item types made for each test.
class ItemTypeDlg : public testing_support::PictureEditorFixture
{
protected:
    CItemTypeTable& Items() { return m_pFrame->m_pGame->m_ItemTypeTable; }

    CBaseItemType* AddBase(uint8_t nClass, uint8_t nType, uint16_t nWeight = 200)
    {
        CBaseItemType* pBase = new CBaseItemType;
        // The running count makes the ids differ: abcd_base0, abcd_base1 and so on. This holds
        // while no base type is removed before another is added.
        pBase->GetId().SetName(("abcd_base" + std::to_string(Items().GetBaseItemTypeCount())).c_str());
        pBase->m_nCategory = nClass;
        pBase->m_nSubtype = nType;
        pBase->m_nWeight = nWeight;
        Items().AddBaseItemType(pBase);
        return pBase;
    }

    // An item type of the base in the table, with that many entries of a fortify skill effect.
    CItemType* AddItem(const char* pId, const CBaseItemType* pBase, int nEntries = 0)
    {
        CItemType* pItem = new CItemType;
        // Class and type have to be copied from the base before the loop below, because
        // GetEffectUsage depends on them. The id and name are set afterwards so that they are the
        // final ones.
        pItem->InitFromBaseType(pBase, m_pFrame->m_pGame.get());
        pItem->GetId().SetName(pId);
        pItem->SetName("Thing");
        if (nEntries > 0)
            pItem->m_pEffects = new CEffectList;
        for (int i = 0; i < nEntries; ++i)
        {
            const int nUsage = pItem->GetEffectUsage();
            CEffect* pEffect = (new CEffect)->InitForUsage(nUsage);
            // The effect kind has to suit the usage: items that hold spells get a cast-spell
            // effect and ingredients a restore effect. Other usages keep the kind InitForUsage
            // chose.
            if (nUsage == kUsageWand || nUsage == kUsageScroll || nUsage == kUsageSpellbook)
                pEffect->m_nKind = kEffectCastSpell;
            else if (nUsage == kUsageIngredient)
                pEffect->m_nKind = kEffectRestoreHp;
            pEffect->m_nSubIndex = 1;
            pEffect->m_nMagnitudeBase = 5;
            pItem->m_pEffects->Add(pEffect);
        }
        Items().AddItemType(pItem);
        return pItem;
    }

    // Calls OnInitDialog directly instead of running the dialog modally, so the test keeps control
    // and can call accept or reject itself. A null item means a new item type. A null base stands
    // for a base type that no longer exists.
    std::unique_ptr<CItemTypeDlg> Open(const CBaseItemType* pBase, const CItemType* pItem = nullptr)
    {
        auto pDlg = std::make_unique<CItemTypeDlg>(nullptr, pBase, pItem);
        pDlg->OnInitDialog();
        return pDlg;
    }

    static std::string Text(const CItemTypeDlg& dlg, int nId)
    {
        return Ctl<QLineEdit>(&dlg, nId)->text().toStdString();
    }
    static void Type(const CItemTypeDlg& dlg, int nId, const char* pText)
    {
        // setText emits textChanged but not textEdited, so totals that must follow typing in these
        // tests have to react to the former.
        Ctl<QLineEdit>(&dlg, nId)->setText(pText);
    }
    static bool Enabled(const CItemTypeDlg& dlg, int nId) { return Ctl<QWidget>(&dlg, nId)->isEnabled(); }

    // A picture of the catalogue with its set of base item pictures, palettes after the base entry.
    CBaseItemPicture* AddPictureSet(std::initializer_list<const char*> palettes)
    {
        EXPECT_EQ(UploadPicture("sword", 20, 20), "abcd_sword");
        CBaseItemPicture* pSet = new CBaseItemPicture;
        pSet->GetId().SetName("abcd_sword");
        // The empty name is the picture without a palette and must come first. It becomes row 0 of
        // the palette list, so the first palette given here is row 1.
        pSet->AddName("");
        for (const char* pId : palettes)
        {
            Catalog().CreatePaletteWithColours(pId, static_cast<uint16_t*>(std::calloc(256, 2)), 256);
            pSet->AddName(pId);
        }
        Items().AddBaseItemPicture(pSet);
        return pSet;
    }
};

TEST_F(ItemTypeDlg, ClassDecidesTheLayoutAndTheStatsOffered)
{
    struct Case
    {
        uint8_t nClass, nType;
        int nTemplate;
        bool bFps;
        const char* pSpecial; // "" when the special box is hidden
        bool bDamage, bAc;
        int nQualities, nOutfits, nAlignments;
    };
    // Template 284 belongs to the potion, class 8. The 26 qualities are the maximum condition
    // values. Classes without a condition get one entry and a disabled box, and classes that can't
    // be worn or aligned get empty lists.
    const Case cases[] = {
        {1, 1, 163, true, "This is a light weapon (weight<10.00)", true, false, 26, 11, 3},
        {2, 1, 163, true, "", false, true, 26, 11, 3},
        {3, 2, 163, false, "", false, true, 26, 11, 3},
        {4, 1, 163, false, "", false, false, 1, 11, 3},
        {5, 1, 163, false, "", false, false, 1, 0, 0},
        {8, 1, 284, false, "This is a homemade potion", false, false, 1, 0, 0},
        {9, 4, 163, true, "", false, false, 1, 0, 0},
        {11, 2, 163, false, "", false, false, 26, 0, 0},
        {14, 1, 163, false, "This is rotten food", false, false, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "class " << int(c.nClass) << " type " << int(c.nType));
        auto pDlg = Open(AddBase(c.nClass, c.nType));
        EXPECT_EQ(pDlg->m_nTemplateId, c.nTemplate);
        // Counted with findChildren because the spell box exists in the potion template alone, and
        // a plain lookup would have nothing to find in the other layouts.
        EXPECT_EQ(pDlg->findChildren<QComboBox*>("1058").size(), c.nTemplate == 284 ? 1 : 0);
        EXPECT_EQ(Ctl<QGroupBox>(pDlg.get(), 1302)->isHidden(), !c.bFps);
        QCheckBox* pSpecial = Ctl<QCheckBox>(pDlg.get(), 1447);
        EXPECT_EQ(pSpecial->isHidden(), *c.pSpecial == 0);
        if (*c.pSpecial)
        {
            EXPECT_EQ(pSpecial->text().toStdString(), c.pSpecial);
        }
        EXPECT_EQ(Enabled(*pDlg, 1046), c.bDamage);
        // A new item starts with damage 10 or armor class 5 where its class has that stat. A dash
        // marks a stat the class lacks.
        EXPECT_EQ(Text(*pDlg, 1047), c.bDamage ? "10" : "-");
        EXPECT_EQ(Text(*pDlg, 1048), c.bAc ? "5" : "-");
        EXPECT_EQ(Ctl<QComboBox>(pDlg.get(), 1049)->count(), c.nQualities);
        EXPECT_EQ(Enabled(*pDlg, 1049), c.nQualities > 1);
        EXPECT_EQ(Ctl<QComboBox>(pDlg.get(), 1053)->count(), c.nOutfits);
        EXPECT_EQ(Ctl<QComboBox>(pDlg.get(), 1051)->count(), c.nAlignments);
        // The class and type names are display only, as both come from the base type.
        EXPECT_FALSE(Enabled(*pDlg, 1089));
        EXPECT_FALSE(Enabled(*pDlg, 1052));
    }
}

TEST_F(ItemTypeDlg, NewItemTypeShowsItsBaseType)
{
    // Weights are stored in hundredths, so 50 is shown as 0.50.
    auto pDlg = Open(AddBase(1, 2, 50));
    EXPECT_EQ(Text(*pDlg, 1060), "abcd_");
    EXPECT_EQ(Text(*pDlg, 1089), "Weapon");
    EXPECT_EQ(Text(*pDlg, 1052), "long sword");
    EXPECT_EQ(Text(*pDlg, 1088), "0.50");
    EXPECT_TRUE(Ctl<QCheckBox>(pDlg.get(), 1447)->isChecked());
    EXPECT_EQ(Ctl<QComboBox>(pDlg.get(), 1049)->currentText().toStdString(), "1000");
    EXPECT_EQ(Ctl<QComboBox>(pDlg.get(), 1057)->currentText().toStdString(), "1");

    // 205 checks that the fraction keeps its leading zero: 2.05, not 2.5. The weight also decides
    // how the special box starts for a new item.
    auto pHeavy = Open(AddBase(1, 2, 205));
    EXPECT_EQ(Text(*pHeavy, 1088), "2.05");
    EXPECT_FALSE(Ctl<QCheckBox>(pHeavy.get(), 1447)->isChecked());
}

TEST_F(ItemTypeDlg, ItemTypeWhoseBaseTypeIsGoneStillOpensAndSaves)
{
    CItemType* pItem = AddItem("abcd_orphan", AddBase(2, 3));
    // Removed after the item was made from it, so the item still has its own class and type. The
    // names come from those, while the picture and animation, which need the base, are missing.
    Items().RemoveBaseItemType(Items().FindBaseItemType(pItem->GetBaseType()));
    auto pDlg = Open(nullptr, pItem);
    EXPECT_EQ(Text(*pDlg, 1089), "Heavy armor");
    EXPECT_EQ(Text(*pDlg, 1052), "Armor");
    EXPECT_TRUE(Ctl<QGroupBox>(pDlg.get(), 1302)->isHidden());
    EXPECT_FALSE(Ctl<CPictureCtrl>(pDlg.get(), 1099)->HasPicture());
    pDlg->accept();
    EXPECT_EQ(pDlg->result(), QDialog::Accepted);
    // Saving keeps the id of the vanished base type rather than clearing it.
    EXPECT_STREQ(pDlg->m_pWork->GetBaseType(), pItem->GetBaseType());
}

TEST_F(ItemTypeDlg, OkRefusesWithTheKindsMessagesAndStaysOpen)
{
    CBaseItemType* pSword = AddBase(1, 1);
    AddItem("abcd_taken", pSword);
    struct Case
    {
        uint8_t nClass, nType;
        const char* pId;
        const char* pName;
        std::string message;
    };
    // Each row breaks one rule and is valid otherwise, so the message expected is the one for that
    // rule. The prefix abcd_ is itself 5 characters long, which is why an id must be longer than
    // that.
    const Case cases[] = {
        {8, 1, "abcd_potion", "Potion", kPotionMessage},
        {9, 1, "abcd_scroll", "Scroll", "Must be enchanted."},
        {9, 2, "abcd_book", "Spellbook", "Must be enchanted."},
        {1, 1, "abcd_taken", "Sword", "Another item type already exists with the same ID."},
        {1, 1, "abcd_sword", "", "The name mustn't be empty."},
        {1, 1, "sword", "Sword", "The ID must begin with abcd_ and must be longer than 5 characters."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        auto pDlg = Open(c.nClass == 1 ? pSword : AddBase(c.nClass, c.nType));
        Type(*pDlg, 1060, c.pId);
        Type(*pDlg, 1007, c.pName);
        pDlg->accept();
        // Rejected is also the result of a dialog that hasn't finished, so this shows that accept
        // didn't go through. The message below tells why.
        EXPECT_EQ(pDlg->result(), QDialog::Rejected);
        // back() on an empty list would be undefined, so the test has to stop here if nothing was
        // reported.
        ASSERT_FALSE(m_responder.Texts().empty());
        EXPECT_EQ(m_responder.Texts().back(), c.message);
    }
}

TEST_F(ItemTypeDlg, OkStoresTheFieldsClampedToTheirWidths)
{
    CBaseItemType* pSword = AddBase(1, 1, 50);
    CItemType* pItem = AddItem("abcd_sword", pSword);
    auto pDlg = Open(pSword, pItem);
    Type(*pDlg, 1007, "Long  blade");
    // The description is tidied while the name is not: double spaces shrink to one, a line break
    // becomes a single \r, and blanks and breaks at the end go. The name keeps its two spaces.
    Type(*pDlg, 1008, "Sharp  edge\r\nold  \r\n");
    Type(*pDlg, 1087, "-5");
    // The typed weight is multiplied by 100 before it is clamped: 700 becomes 70000, which exceeds
    // 16 bits and is stored as 65535. The value -5 above ends as 0, and the 99999 below as 65535.
    Type(*pDlg, 1088, "700");
    Type(*pDlg, 1046, "99999");
    Type(*pDlg, 1047, "12");
    // Selects by the data stored with a row, not by its position, so 5000 is the condition itself
    // and not an index.
    ComboSelectByData(Ctl<QComboBox>(pDlg.get(), 1049), uintptr_t{5000});
    ComboSelectByData(Ctl<QComboBox>(pDlg.get(), 1053), uintptr_t{10});
    ComboSelectByData(Ctl<QComboBox>(pDlg.get(), 1051), uintptr_t{2});
    ComboSelectByData(Ctl<QComboBox>(pDlg.get(), 1050), uintptr_t{4});
    Ctl<QCheckBox>(pDlg.get(), 1447)->setChecked(false);
    Ctl<QCheckBox>(pDlg.get(), 1054)->setChecked(true);
    pDlg->accept();
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_TRUE(m_responder.Texts().empty());
    const CItemType& work = *pDlg->m_pWork;
    EXPECT_STREQ(work.GetId().GetName(), "abcd_sword");
    EXPECT_STREQ(work.GetName(), "Long  blade");
    EXPECT_STREQ(work.GetDescription(), "Sharp edge\rold");
    EXPECT_EQ(work.m_nValue, 0u);
    EXPECT_EQ(work.m_nWeight, 65535);
    EXPECT_EQ(work.m_nMinDamage, 65535);
    EXPECT_EQ(work.m_nMaxDamage, 12);
    // A weapon has no armor class, so its dash is stored as 0.
    EXPECT_EQ(work.m_nArmorClass, 0);
    EXPECT_EQ(work.m_nMaxCondition, 5000);
    EXPECT_EQ(work.m_nOutfit, 10);
    EXPECT_EQ(work.m_nAlignment, 2);
    EXPECT_EQ(work.m_nAutoStyle, 4);
    EXPECT_EQ(work.m_nFlags, 4);
    EXPECT_EQ(work.GetScript(), nullptr);
    // The edits went to the working copy. The item in the table still has the name AddItem gave
    // it.
    EXPECT_STREQ(pItem->GetName(), "Thing");
}

TEST_F(ItemTypeDlg, BookStoresNoConditionOutfitOrAlignment)
{
    CBaseItemType* pBook = AddBase(5, 1);
    CItemType* pItem = AddItem("abcd_book", pBook);
    // Gives the item values that a book can't have. The dialog has no choices to show for them, so
    // OK must store 0 instead of carrying them over.
    pItem->m_nOutfit = 3;
    pItem->m_nAlignment = 1;
    auto pDlg = Open(pBook, pItem);
    pDlg->accept();
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->m_pWork->m_nMaxCondition, 0);
    EXPECT_EQ(pDlg->m_pWork->m_nOutfit, 0);
    EXPECT_EQ(pDlg->m_pWork->m_nAlignment, 0);
    EXPECT_EQ(pDlg->m_pWork->m_pEffects, nullptr);
}

TEST_F(ItemTypeDlg, PotionEffectOffersTheSpellsOnTheirCaster)
{
    for (auto [pId, nTarget] : {std::pair{"abcd_heal", kSpellTargetSelf}, {"abcd_bolt", kSpellTargetTarget}})
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nTargetMode = nTarget;
        m_pFrame->m_pGame->m_spells.Add(pSpell);
    }
    CBaseItemType* pPotion = AddBase(8, 1);
    // The one effect is needed for OK to pass, since a potion without any is refused.
    CItemType* pItem = AddItem("abcd_potion", pPotion, 1);
    // Names a spell that doesn't exist. The box has to fall back to "(none)" instead of showing
    // the lost id.
    pItem->SetPotionSpell("abcd_gone");
    auto pDlg = Open(pPotion, pItem);
    QComboBox* pCombo = Ctl<QComboBox>(pDlg.get(), 1058);
    ASSERT_GE(pCombo->count(), 2);
    EXPECT_EQ(pCombo->currentText().toStdString(), "(none)");
    // Potions act on whoever drinks them, so a spell aimed at a target is left out of the list.
    EXPECT_EQ(pCombo->findText("abcd_bolt"), -1);
    pCombo->setCurrentIndex(pCombo->findText("abcd_heal"));
    pDlg->accept();
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_STREQ(pDlg->m_pWork->GetPotionSpell(), "abcd_heal");
}

TEST_F(ItemTypeDlg, EnchantBoxFollowsWhatTheItemMayCarry)
{
    struct Case
    {
        uint8_t nClass, nType;
        bool bChecked, bBoxEnabled, bStorageEnabled, bAddEnabled;
        const char* pStorage;
        const char* pEnchantValue;
    };
    // Potions and scrolls must be enchanted, so their box is checked and locked and entries can be
    // added. Class 10 can't be enchanted, so its box is locked unchecked. For the classes in
    // between the choice is free, and until it is checked the storage can be edited and Add is
    // disabled.
    const Case cases[] = {
        {1, 1, false, true, true, false, "100", "0"},  {8, 1, true, false, false, true, "", ""},
        {9, 3, false, false, true, false, "100", "0"}, {9, 1, true, false, false, true, "0", "0"},
        {9, 5, false, false, true, false, "100", "0"}, {10, 1, false, false, false, false, "100", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "class " << int(c.nClass) << " type " << int(c.nType));
        auto pDlg = Open(AddBase(c.nClass, c.nType));
        QCheckBox* pBox = Ctl<QCheckBox>(pDlg.get(), 1100);
        EXPECT_EQ(pBox->isChecked(), c.bChecked);
        EXPECT_EQ(pBox->isEnabled(), c.bBoxEnabled);
        EXPECT_EQ(Enabled(*pDlg, 1090), c.bStorageEnabled);
        EXPECT_EQ(Enabled(*pDlg, 1038), c.bAddEnabled);
        EXPECT_FALSE(Enabled(*pDlg, 1042));
        EXPECT_EQ(Text(*pDlg, 1090), c.pStorage);
        EXPECT_EQ(Text(*pDlg, 1092), c.pEnchantValue);
        // The final value starts from the default value 100. An unenchanted item adds its storage
        // of 100, giving 200, while an enchanted one adds the price of its entries, which is 0 as
        // long as there are none.
        EXPECT_EQ(Text(*pDlg, 1093), c.nClass == 8 ? "100" : c.bChecked ? "100" : "200");
    }
}

TEST_F(ItemTypeDlg, FinalValueFollowsTypedValueAndStorage)
{
    auto pDlg = Open(AddBase(1, 1));
    Type(*pDlg, 1060, "abcd_sword");
    Type(*pDlg, 1007, "Sword");
    Type(*pDlg, 1087, "250");
    // 250 plus the default storage of 100. With storage 40 below, it becomes 290.
    EXPECT_EQ(Text(*pDlg, 1093), "350");
    Type(*pDlg, 1090, "40");
    EXPECT_EQ(Text(*pDlg, 1093), "290");
    pDlg->accept();
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    // The typed 250 is stored, not the final value, which is for display.
    EXPECT_EQ(pDlg->m_pWork->m_nValue, 250u);
    EXPECT_EQ(pDlg->m_pWork->m_nEnchantStorage, 40);
}

TEST_F(ItemTypeDlg, EnchantedSwordAddsTheEntriesPrice)
{
    CBaseItemType* pSword = AddBase(1, 1);
    CItemType* pItem = AddItem("abcd_sword", pSword, 1);
    // A stale number on purpose: opening must replace it with the cost of the entries in the
    // working copy and leave this 7 alone.
    pItem->m_nEnchantStorage = 7;
    int nCost = 0;
    int nPrice = 0;
    pItem->m_pEffects->GetCosts(m_pFrame->m_pGame.get(), 3, &nCost, &nPrice);
    // With a price of 0 the enchanted and the plain totals could not be told apart by this part of
    // the sum.
    ASSERT_GT(nPrice, 0);
    const std::string final = std::to_string(100 + nPrice);

    auto pDlg = Open(pSword, pItem);
    EXPECT_EQ(Text(*pDlg, 1090), std::to_string(nCost));
    EXPECT_EQ(Text(*pDlg, 1092), std::to_string(nPrice));
    EXPECT_EQ(Text(*pDlg, 1093), final);
    // Costs are worked out while opening, before OK and without a click.
    EXPECT_EQ(pDlg->m_pWork->m_nEnchantStorage, nCost);
    EXPECT_EQ(pDlg->m_pWork->m_pEffects->m_nPriceValue, nPrice);
    EXPECT_FALSE(Enabled(*pDlg, 1090));

    QCheckBox* pBox = Ctl<QCheckBox>(pDlg.get(), 1100);
    // Unchecking switches the sum from value plus price to value plus storage. The storage keeps
    // the number the entries had given it, so the total is 100 + nCost.
    pBox->click();
    EXPECT_TRUE(Enabled(*pDlg, 1090));
    EXPECT_FALSE(Enabled(*pDlg, 1038));
    EXPECT_EQ(Text(*pDlg, 1092), "0");
    EXPECT_EQ(Text(*pDlg, 1093), std::to_string(100 + nCost));
    // Checking the box again brings back the old total, so unchecking only hides the entries and
    // doesn't delete them.
    pBox->click();
    EXPECT_FALSE(Enabled(*pDlg, 1090));
    EXPECT_TRUE(Enabled(*pDlg, 1038));
    EXPECT_EQ(Text(*pDlg, 1093), final);

    // Two of the entry buttons need a selected row. Button 1042 stays disabled even then while
    // there is a single entry.
    Ctl<CXListCtrl>(pDlg.get(), 1012)->SetCurSel(0);
    EXPECT_TRUE(Enabled(*pDlg, 1040));
    EXPECT_TRUE(Enabled(*pDlg, 1039));
    EXPECT_FALSE(Enabled(*pDlg, 1042));
    EXPECT_EQ(Ctl<CXListCtrl>(pDlg.get(), 1012)->GetItemText(0, 0).toStdString(), "constant");

    pBox->click();
    pDlg->accept();
    ASSERT_EQ(pDlg->result(), QDialog::Accepted);
    // The entries are dropped when OK is pressed with the box unchecked, and from the copy alone:
    // the original keeps its list and its storage.
    EXPECT_EQ(pDlg->m_pWork->m_pEffects, nullptr);
    EXPECT_NE(pItem->m_pEffects, nullptr);
    EXPECT_EQ(pItem->m_nEnchantStorage, 7);
}

TEST_F(ItemTypeDlg, AddRefusesAnEntryPastTheItemsLimit)
{
    struct Case
    {
        uint8_t nClass, nType;
        int nEntries;
        const char* pMessage;
    };
    // The items start at their limit, so the next Add must be refused. No answer is prepared for
    // an entry dialog, since none may open.
    const Case cases[] = {
        {8, 1, 3, "A potion cannot have more than 3 effects."},
        {7, 1, 3, "An alchemy ingredient must have exactly 3 effects."},
        {9, 4, 1, "A wand cannot contain more than 1 spells"},
        {9, 1, 1, "A scroll cannot contain more than 1 spells"},
        {9, 2, 1, "A spellbook cannot contain more than 1 spells"},
        {5, 1, 1, "A book can only have 1 effect, only +1 fortify skill"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pMessage);
        // The responder keeps the messages of earlier rows. Remembering the count lets the check
        // below look at this row's messages alone and require exactly one.
        const size_t nSeen = m_responder.Texts().size();
        CBaseItemType* pBase = AddBase(c.nClass, c.nType);
        // Class times ten plus type gives each row its own id, such as abcd_item81 for class 8,
        // type 1.
        auto pDlg = Open(pBase, AddItem(("abcd_item" + std::to_string(c.nClass * 10 + c.nType)).c_str(),
                                        pBase, c.nEntries));
        Ctl<QPushButton>(pDlg.get(), 1038)->click();
        const Texts texts = m_responder.Texts();
        EXPECT_EQ(Texts(texts.begin() + nSeen, texts.end()), Texts{c.pMessage});
        EXPECT_EQ(pDlg->m_pWork->m_pEffects->GetCount(), c.nEntries);
    }
}

TEST_F(ItemTypeDlg, RemovingAnEntryAsksAndTakesItsPriceOff)
{
    CBaseItemType* pSword = AddBase(1, 1);
    auto pDlg = Open(pSword, AddItem("abcd_sword", pSword, 2));
    const std::string before = Text(*pDlg, 1092);
    Ctl<CXListCtrl>(pDlg.get(), 1012)->SetCurSel(1);
    // The refusal is used up by the first click. The second gets the default answer, which
    // confirms, so the question appears twice but one entry goes.
    m_responder.QueueAnswer(platform::MessageButton::No);
    Ctl<QPushButton>(pDlg.get(), 1039)->click();
    EXPECT_EQ(pDlg->m_pWork->m_pEffects->GetCount(), 2);
    Ctl<QPushButton>(pDlg.get(), 1039)->click();
    EXPECT_EQ(m_responder.Texts(), Texts(2, "Are you sure you want to remove this enchant entry?"));
    ASSERT_EQ(pDlg->m_pWork->m_pEffects->GetCount(), 1);
    // AddItem makes both entries alike, so removing one must halve the price exactly.
    EXPECT_EQ(std::stoi(Text(*pDlg, 1092)) * 2, std::stoi(before));
    EXPECT_EQ(Text(*pDlg, 1093), std::to_string(100 + std::stoi(Text(*pDlg, 1092))));
    EXPECT_FALSE(Enabled(*pDlg, 1042));
}

TEST_F(ItemTypeDlg, IngredientWithOneEntryPassesOk)
{
    // One entry is enough for OK. The 3 in the message for ingredients is applied when a further
    // entry is added, not here.
    CBaseItemType* pBase = AddBase(7, 1);
    auto pDlg = Open(pBase, AddItem("abcd_root", pBase, 1));
    pDlg->accept();
    EXPECT_EQ(pDlg->result(), QDialog::Accepted);
    EXPECT_EQ(pDlg->m_pWork->m_pEffects->GetCount(), 1);
}

TEST_F(ItemTypeDlg, ItemTypeOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    CBaseItemType* pSword = AddBase(1, 1);
    // The prefix base_ differs from the current world's abcd_, and that alone makes the dialog
    // read-only.
    CItemType* pItem = AddItem("base_dagger", pSword, 1);
    // These two numbers don't match the entry's real cost. If the dialog wrote its recalculated
    // costs into the original, they would change.
    pItem->m_nEnchantStorage = 7;
    pItem->m_pEffects->m_nPriceValue = 3;
    auto pDlg = Open(pSword, pItem);
    for (int nId : {1060, 1007, 1008, 1056, 1500, 1501, 1502, 1087, 1088, 1046, 1047, 1049, 1050, 1057, 1053,
                    1051, 1447, 1054, 1055, 1100, 1090, 1038, 1040, 1039, 1042, 1228, 1229, 1027, 1034})
        EXPECT_FALSE(Enabled(*pDlg, nId)) << nId;
    // Uses the OK button itself rather than accept. It must neither store anything nor report an
    // error, so the result stays Rejected and no message appears.
    Ctl<QPushButton>(pDlg.get(), 1)->click();
    EXPECT_EQ(pDlg->result(), QDialog::Rejected);
    EXPECT_TRUE(m_responder.Texts().empty());
    EXPECT_EQ(pItem->m_nEnchantStorage, 7);
    EXPECT_EQ(pItem->m_pEffects->m_nPriceValue, 3);
}

TEST_F(ItemTypeDlg, InventoryPaletteFollowsTheSelectedRow)
{
    AddPictureSet({"abcd_swordred"});
    CBaseItemType* pSword = AddBase(4, 1);
    pSword->SetInventoryPicture("abcd_sword");
    pSword->SetDroppedPicture("abcd_sword");
    CItemType* pItem = AddItem("abcd_ring", pSword);
    // A palette that isn't in the picture's set is dropped on opening: row 0 is selected and the
    // copy holds no palette.
    pItem->SetInventoryPalette("abcd_gone");
    auto pDlg = Open(pSword, pItem);
    CXListCtrl* pList = Ctl<CXListCtrl>(pDlg.get(), 1227);
    EXPECT_EQ(testing_support::ListRowTexts(pList).size(), 2u);
    EXPECT_EQ(pList->GetCurSel(), 0);
    EXPECT_STREQ(TextOrEmpty(pDlg->m_pWork->GetInventoryPalette()), "");
    EXPECT_TRUE(Ctl<CPictureCtrl>(pDlg.get(), 1099)->HasPicture());
    EXPECT_TRUE(Ctl<CPictureCtrl>(pDlg.get(), 1061)->HasPicture());
    pList->SetCurSel(1);
    // Selecting a row changes the working copy at once, without OK. Row 0 clears the palette
    // again.
    EXPECT_STREQ(pDlg->m_pWork->GetInventoryPalette(), "abcd_swordred");
    pList->SetCurSel(0);
    EXPECT_STREQ(TextOrEmpty(pDlg->m_pWork->GetInventoryPalette()), "");

    pDlg->reject();
    // A list can still change its selection after the dialog is closed. By then it must not write
    // to the working copy any more.
    pList->SetCurSel(1);
    EXPECT_STREQ(TextOrEmpty(pDlg->m_pWork->GetInventoryPalette()), "");
}

TEST_F(ItemTypeDlg, PaletteOfAnotherWorldCanOnlyBeCloned)
{
    AddPictureSet({"base_redsword"});
    CBaseItemType* pSword = AddBase(1, 1);
    pSword->SetInventoryPicture("abcd_sword");
    auto pDlg = Open(pSword);
    // Row 1 is the foreign palette, as row 0 is the picture without one. The buttons below act on
    // the selected row.
    Ctl<CXListCtrl>(pDlg.get(), 1227)->SetCurSel(1);
    Ctl<QPushButton>(pDlg.get(), 1229)->click();
    Ctl<QPushButton>(pDlg.get(), 1027)->click();
    EXPECT_EQ(m_responder.Texts(), (Texts{"You can't modify a palette defined in another world.",
                                          "You can't delete a palette defined in another world."}));
    EXPECT_NE(Catalog().FindPalette("base_redsword"), nullptr);
    Ctl<QPushButton>(pDlg.get(), 1034)->click();
    // The clone swaps the foreign prefix for that of the current world and gets a number at the
    // end, so base_redsword becomes abcd_redsword2. It is also selected for the item straight
    // away.
    EXPECT_NE(Catalog().FindPalette("abcd_redsword2"), nullptr);
    EXPECT_STREQ(pDlg->m_pWork->GetInventoryPalette(), "abcd_redsword2");
}

TEST_F(ItemTypeDlg, NewPaletteIsMadeInTheCurrentWorldAndChosen)
{
    AddPictureSet({});
    CBaseItemType* pSword = AddBase(1, 1);
    pSword->SetInventoryPicture("abcd_sword");
    auto pDlg = Open(pSword);
    // Prepared before the click further down, which doesn't return until the palette dialog is
    // closed.
    WhenModal<CPaletteDlg>(
        [](CPaletteDlg* pPaletteDlg)
        {
            pPaletteDlg->GetDlgItem<CEditBox>(1031)->setText("Red");
            pPaletteDlg->GetDlgItem<QPushButton>(1)->click();
        });
    Ctl<QPushButton>(pDlg.get(), 1228)->click();
    // The new id is the picture's id followed by the typed name: abcd_sword and Red.
    EXPECT_NE(Catalog().FindPalette("abcd_swordRed"), nullptr);
    EXPECT_STREQ(pDlg->m_pWork->GetInventoryPalette(), "abcd_swordRed");
}

TEST_F(ItemTypeDlg, FirstPersonFrameShowsWithItsPalette)
{
    AddPictureSet({});
    CFpsItem* pAnimation = new CFpsItem;
    pAnimation->GetId().SetName("abcd_swing");
    // As with picture sets, the empty name comes first and stands for the frame without a palette.
    pAnimation->AddName("");
    pAnimation->AddFrame(StrDup("abcd_sword"));
    Items().AddFpsItem(pAnimation);
    CBaseItemType* pSword = AddBase(1, 1);
    // The base gets an animation but no inventory picture, so the two halves of the dialog can be
    // told apart: the first-person picture and its button work, while those for the inventory stay
    // empty and disabled.
    pSword->SetFpsItem("abcd_swing");
    CItemType* pItem = AddItem("abcd_sword", pSword);
    // An unknown first-person palette is cleared on opening, just like an unknown inventory
    // palette.
    pItem->SetFpsPalette("abcd_gone");
    auto pDlg = Open(pSword, pItem);
    EXPECT_TRUE(Ctl<CPictureCtrl>(pDlg.get(), 1062)->HasPicture());
    EXPECT_FALSE(Ctl<CPictureCtrl>(pDlg.get(), 1099)->HasPicture());
    EXPECT_STREQ(TextOrEmpty(pDlg->m_pWork->GetFpsPalette()), "");
    EXPECT_TRUE(Enabled(*pDlg, 1031));
    EXPECT_FALSE(Enabled(*pDlg, 1228));
}

} // namespace
