/*
 * Runs the dialog that picks a base item type for one fixed class and type, and checks its combo
 * entries, its read-only fields, its preview and the choice it leaves in m_pChosen. Each test adds
 * its base types before it calls Open, since the dialog fills itself there. Entries and Fields
 * then read the live widgets, so they need an open dialog.
 */
#include "editor/dialogs/items/SelectBaseItemTypeDlg.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "tests/editor/ItemTypesFixture.h"

#include <QComboBox>
#include <QPushButton>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kComboId = 1428;
constexpr int kPreviewId = 1059;
// Value, weight, enchant, min damage, max damage, ac.
constexpr int kFieldIds[] = {1087, 1088, 1090, 1046, 1047, 1048};

class SelectBaseItemType : public worldfiles_testing::ItemTypesFixture
{
protected:
    void TearDown() override
    {
        // The dialog was built on the fixture's frame, so it goes before the base fixture is torn
        // down.
        dlg.reset();
        ItemTypesFixture::TearDown();
    }

    void Open(int nClass, int nType)
    {
        dlg = std::make_unique<CSelectBaseItemTypeDlg>(frame.get(), nClass, nType);
        dlg->OnInitDialog();
        // The combo belongs to the dialog: this pointer holds until the dialog is reset or Open
        // runs again.
        combo = Ctl<QComboBox>(dlg.get(), kComboId);
    }

    Texts Entries() const
    {
        Texts texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.push_back(combo->itemText(i).toStdString());
        return texts;
    }

    // The six fields in the order value, weight, enchant, min damage, max damage, ac.
    Texts Fields() const
    {
        Texts texts;
        for (int nId : kFieldIds)
            texts.push_back(Ctl<CEditBox>(dlg.get(), nId)->text().toStdString());
        return texts;
    }

    std::unique_ptr<CSelectBaseItemTypeDlg> dlg;
    QComboBox* combo = nullptr;
};

TEST_F(SelectBaseItemType, OffersTheBaseTypesOfTheClassAndTypeSortedWithTheirValues)
{
    CBaseItemType* pMail = AddBase("mywd_mail", 2, 3);
    pMail->m_nArmorClass = 12;
    pMail->m_nWeight = 1250;
    pMail->m_nValue = 400;
    pMail->m_nEnchantStorage = 60;
    // Added after mywd_mail but listed and chosen first, which shows the sorting. The helm differs
    // in type and the leather in class, so neither is offered.
    CBaseItemType* pChain = AddBase("mywd_chain", 2, 3);
    AddBase("mywd_helm", 2, 4);
    AddBase("mywd_leather", 3, 3);
    Open(2, 3);
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Select base item type");
    EXPECT_EQ(Entries(), (Texts{"mywd_chain", "mywd_mail"}));
    EXPECT_EQ(dlg->m_pChosen, pChain);
    for (int nId : kFieldIds)
        EXPECT_FALSE(Ctl<CEditBox>(dlg.get(), nId)->isEnabled()) << nId;

    combo->setCurrentIndex(combo->findText("mywd_mail"));
    EXPECT_EQ(dlg->m_pChosen, pMail);
    // Weight is kept in hundredths, so 1250 reads 12.50. Armor shows its ac, and dashes for both
    // damages.
    EXPECT_EQ(Fields(), (Texts{"400", "12.50", "60", "-", "-", "12"}));
    Ctl<QPushButton>(dlg.get(), 1)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_pChosen, pMail);
}

TEST_F(SelectBaseItemType, WeaponsShowDamageButNoAc)
{
    CBaseItemType* pSword = AddBase("mywd_sword", 1, 1);
    pSword->m_nMinDamage = 3;
    pSword->m_nMaxDamage = 9;
    Open(1, 1);
    // The first three values are not set here: they are what a base type from AddBase starts with.
    EXPECT_EQ(Fields(), (Texts{"100", "0.10", "100", "3", "9", "-"}));
}

TEST_F(SelectBaseItemType, WithNoneOfTheClassAndTypeEveryFieldShowsADashAndOkChoosesNothing)
{
    AddBase("mywd_sword", 1, 1);
    Open(1, 9);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(Fields(), Texts(6, "-"));
    EXPECT_FALSE(Ctl<CPictureCtrl>(dlg.get(), kPreviewId)->HasPicture());
    Ctl<QPushButton>(dlg.get(), 1)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Ok accepts even with an empty combo, so Accepted alone does not promise a choice: m_pChosen
    // can be null.
    EXPECT_EQ(dlg->m_pChosen, nullptr);
}

TEST_F(SelectBaseItemType, ShowsTheInventoryPictureOfTheChosenBaseType)
{
    // The base world's potion base type has an inventory picture.
    Open(8, 1);
    EXPECT_EQ(Entries(), (Texts{"base_potionbase"}));
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), kPreviewId)->HasPicture());
}

} // namespace
