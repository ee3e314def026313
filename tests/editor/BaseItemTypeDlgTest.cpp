/*
 * Exercises the dialog that edits one base item type and the manager that lists, adds, edits and
 * deletes them. In the edit dialog a choice of class or type is written to the record at once and
 * refills the dependent combos, while typed fields wait for OK; Cancel puts the old class and type
 * back. The tests therefore look at the record both before and after the dialog closes. Nested
 * modal dialogs are answered by handlers armed with WhenModal before the click that opens them.
 */
#include "editor/dialogs/items/BaseItemTypeDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/items/BaseItemPicturesDlg.h"
#include "editor/dialogs/items/ManageItemTypesDlg.h"
#include "editor/dialogs/items/SelectPictureDlg.h"
#include "tests/editor/BaseItemsFixture.h"

#include <QLabel>

#include <algorithm>
#include <memory>

namespace
{

using namespace base_item_type_dlg;

using namespace base_items_testing;

constexpr int kUploadInventoryId = 1086;
constexpr int kSelectInventoryId = 1091;
constexpr int kUploadDropId = 1072;
constexpr int kSelectDropId = 1092;

class BaseItemTypeDialog : public BaseItemsFixture
{
protected:
    void TearDown() override
    {
        // The dialog works on a record and a frame it does not own, so it is destroyed before the
        // base fixture tears the world down.
        dlg.reset();
        BaseItemsFixture::TearDown();
    }

    void Open(CBaseItemType* pRecord)
    {
        dlg = std::make_unique<CBaseItemTypeDlg>(frame.get(), pRecord);
        dlg->OnInitDialog();
    }

    CEditBox* Edit(int nId) { return Ctl<CEditBox>(dlg.get(), nId); }
    QComboBox* Combo(int nId) { return Ctl<QComboBox>(dlg.get(), nId); }
    QString Text(int nId) { return Edit(nId)->text(); }
    // Button 1 is OK and ends in Accepted when the checks pass; button 2 is Cancel and ends in
    // Rejected.
    void Ok() { Ctl<QPushButton>(dlg.get(), 1)->click(); }

    // Declared before dlg and so destroyed after it: the dialog keeps using this record for as
    // long as it is open.
    std::unique_ptr<CBaseItemType> newType = std::make_unique<CBaseItemType>();
    std::unique_ptr<CBaseItemTypeDlg> dlg;
};

TEST_F(BaseItemTypeDialog, NewRecordOpensWithTheDefaults)
{
    Open(newType.get());
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Base item type");
    // A new record is offered the world's bare prefix, which OK refuses until something is typed
    // after it.
    EXPECT_EQ(Text(kIdId), "mywd_");
    EXPECT_EQ(Combo(kClassId)->currentText(), "Heavy armor");
    EXPECT_EQ(ComboTexts(Combo(kTypeId)),
              (Texts{"Shield", "Arm. pants", "Armor", "Helm", "Gauntlets", "Boots", "Cloak", "Belt"}));
    EXPECT_EQ(Combo(kTypeId)->currentText(), "Armor");
    EXPECT_EQ(Text(kValueId), "100");
    // Weights are kept in hundredths: 10 is shown as 0.10, as 205 is shown as 2.05.
    EXPECT_EQ(Text(kWeightId), "0.10");
    EXPECT_EQ(Text(kEnchantId), "100");
    EXPECT_EQ(Text(kAcId), "5");
    EXPECT_TRUE(Edit(kAcId)->isEnabled());
    for (int nId : {kMinDamageId, kMaxDamageId})
    {
        // A dash in a disabled field marks a number the class does not have; armour has no damage.
        EXPECT_EQ(Text(nId), "-");
        EXPECT_FALSE(Edit(nId)->isEnabled());
    }
    EXPECT_EQ(Combo(kQualityId)->count(), 26);
    EXPECT_EQ(Combo(kQualityId)->currentText(), "1000");
    EXPECT_FALSE(Combo(kAnimationId)->isEnabled());
    EXPECT_EQ(Combo(kAnimationId)->count(), 0);
    EXPECT_EQ(Ctl<QLabel>(dlg.get(), 1093)->text(), "");
    EXPECT_FALSE(Ctl<CPictureCtrl>(dlg.get(), 1084)->HasPicture());
}

TEST_F(BaseItemTypeDialog, ClassAndTypeChooseTheAnimationsOfTheirKind)
{
    // The second argument is the animation's kind. Below, a short sword is offered kind 1, a long
    // bow kind 5 and a shield kind 2.
    AddAnimation("mywd_swing", 1);
    AddAnimation("mywd_bow", 5);
    AddAnimation("mywd_jab", 1);
    AddAnimation("mywd_shield", 2);
    Open(newType.get());

    Choose(Combo(kClassId), "Weapon");
    // The record already has the new class before OK, and with it subtype 1, the class's first
    // type.
    EXPECT_EQ(newType->m_nCategory, 1);
    EXPECT_EQ(newType->m_nSubtype, 1);
    EXPECT_EQ(Combo(kTypeId)->currentText(), "short sword");
    EXPECT_TRUE(Edit(kMinDamageId)->isEnabled());
    EXPECT_EQ(Text(kMinDamageId), "5");
    EXPECT_EQ(Text(kMaxDamageId), "10");
    EXPECT_EQ(Text(kAcId), "-");
    EXPECT_FALSE(Edit(kAcId)->isEnabled());
    EXPECT_TRUE(Combo(kAnimationId)->isEnabled());
    // The base world's sword comes first.
    EXPECT_EQ(ComboTexts(Combo(kAnimationId)), (Texts{"bres_fpssword", "mywd_swing", "mywd_jab"}));
    // The first animation in the refilled list also goes into the record, without any choice by
    // the user.
    EXPECT_STREQ(newType->GetFpsItem(), "bres_fpssword");

    Choose(Combo(kTypeId), "long bow");
    EXPECT_EQ(newType->m_nSubtype, 10);
    EXPECT_EQ(ComboTexts(Combo(kAnimationId)), (Texts{"mywd_bow"}));
    // The sword's animation is not of the bow's kind, so the change of type replaces it in the
    // record as well.
    EXPECT_STREQ(newType->GetFpsItem(), "mywd_bow");

    // A class without animations or qualities empties both.
    Choose(Combo(kClassId), "Potion");
    EXPECT_EQ(Combo(kAnimationId)->count(), 0);
    EXPECT_FALSE(Combo(kAnimationId)->isEnabled());
    EXPECT_EQ(Combo(kQualityId)->count(), 0);
    EXPECT_FALSE(Combo(kQualityId)->isEnabled());
    for (int nId : {kMinDamageId, kMaxDamageId, kAcId})
        EXPECT_EQ(Text(nId), "-") << nId;

    // Light armour: a shield has the shield animations, and the one chosen is stored by OK.
    Choose(Combo(kClassId), "Light armor");
    Choose(Combo(kTypeId), "Armor");
    EXPECT_FALSE(Combo(kAnimationId)->isEnabled());
    // The type counts as well as the class: body armour has no animations, so the record's name is
    // cleared, while the shield of the same class gets one again.
    EXPECT_EQ(newType->GetFpsItem(), nullptr);
    Choose(Combo(kTypeId), "Shield");
    EXPECT_TRUE(Combo(kAnimationId)->isEnabled());
    EXPECT_EQ(ComboTexts(Combo(kAnimationId)), (Texts{"mywd_shield"}));
    Edit(kIdId)->setText("mywd_buckler");
    Ok();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(newType->GetId().GetName(), "mywd_buckler");
    EXPECT_STREQ(newType->GetFpsItem(), "mywd_shield");
}

TEST_F(BaseItemTypeDialog, CancelPutsBackTheChoicesAndAnAnimationIsTakenAtOnce)
{
    AddAnimation("mywd_swing", 1);
    CBaseItemType* pSword = AddBaseType("mywd_sword", 1, 2);
    Open(pSword);
    // Opening gives a weapon without an animation the first one of its kind (the base world's sword).
    EXPECT_STREQ(pSword->GetFpsItem(), "bres_fpssword");
    Choose(Combo(kClassId), "Accessory");
    // Two kinds of change are pending now: the class, already in the record, and the value, so far
    // only text in the field. Cancel has to undo the first and drop the second.
    Edit(kValueId)->setText("999");
    Ctl<QPushButton>(dlg.get(), 2)->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(pSword->m_nCategory, 1);
    EXPECT_EQ(pSword->m_nSubtype, 2);
    EXPECT_EQ(pSword->m_nValue, 100u);
}

TEST_F(BaseItemTypeDialog, OkChecksTheId)
{
    AddBaseType("mywd_taken", 2, 3);
    struct Case
    {
        const char* pId;
        const char* pMessage; // null: accepted
        // Compared only for refused ids; the accepted rows just fill the place.
        platform::MessageKind kind;
    };
    // "mywd_" has exactly 5 characters and is too short, while "mywd_x" with 6 is accepted.
    // "base_x" is long enough but has the wrong prefix. "mywd_TAKEN" passes next to "mywd_taken"
    // because ids are compared with their case.
    const Case cases[] = {
        {"mywd_", "The ID must begin with mywd_ and must be longer than 5 characters.",
         platform::MessageKind::Plain},
        {"base_x", "The ID must begin with mywd_ and must be longer than 5 characters.",
         platform::MessageKind::Plain},
        {"mywd_taken", "Another base item type exists with the same ID.", platform::MessageKind::Stop},
        {"mywd_TAKEN", nullptr, platform::MessageKind::Plain},
        {"mywd_x", nullptr, platform::MessageKind::Plain},
    };
    for (const Case& c : cases)
    {
        auto pType = std::make_unique<CBaseItemType>();
        Open(pType.get());
        // Counted after Open, so that the difference covers what OK shows and nothing from the
        // opening.
        const size_t nBefore = responder.Messages().size();
        Edit(kIdId)->setText(c.pId);
        Ok();
        if (!c.pMessage)
        {
            EXPECT_EQ(dlg->result(), QDialog::Accepted) << c.pId;
            EXPECT_EQ(responder.Messages().size(), nBefore) << c.pId;
            EXPECT_STREQ(pType->GetId().GetName(), c.pId);
            continue;
        }
        ASSERT_EQ(responder.Messages().size(), nBefore + 1) << c.pId;
        EXPECT_EQ(LastMessage(), c.pMessage);
        EXPECT_EQ(responder.Messages().back().kind, c.kind) << c.pId;
        EXPECT_NE(dlg->result(), QDialog::Accepted) << c.pId;
        // A refused id must not reach the record, not even for a moment that the caller could see
        // after the dialog stays open.
        EXPECT_TRUE(pType->GetId().IsEmpty()) << c.pId;
    }
    // Its own id is no duplicate.
    Open(Items().FindBaseItemType("mywd_taken"));
    // The record lies in the table under the very id being checked, so the search for duplicates
    // has to leave it out.
    Ok();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(BaseItemTypeDialog, StoredNumbersFollowTheClassAndAreClampedToTheirFields)
{
    struct Case
    {
        const char* pClass;
        const char* pValue;
        const char* pWeight;
        const char* pEnchant;
        const char* pMin;
        const char* pMax;
        const char* pAc;
        // What the record must hold after OK, in its own units; the strings above are what is
        // typed.
        uint32_t nValue;
        uint16_t nWeight;
        uint16_t nEnchant;
        uint16_t nMin, nMax, nAc;
    };
    // Weights are stored times 100. In binary floating point 2.05 and 0.29 times 100 come out just
    // below 205 and 29, so cutting off the fraction would store 204 and 28. Negative numbers
    // become 0 and 70000 becomes 65535. A weight of 1000 would be 100000 and also ends at 65535.
    // The value stops at 2147483647, although its field is unsigned. Numbers the class lacks are
    // stored as 0.
    const Case cases[] = {
        {"Weapon", "250", "2.05", "40", "3", "7", "-", 250, 205, 40, 3, 7, 0},
        {"Light armor", "-5", "0.29", "70000", "-", "-", "12", 0, 29, 65535, 0, 0, 12},
        {"Accessory", "99999999999", "1000", "-3", "-", "-", "-", 2147483647, 65535, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        auto pType = std::make_unique<CBaseItemType>();
        // A value other than the 65535 chosen below, so that an untouched condition can be told
        // from a written one.
        pType->m_nMaxCondition = 1250;
        Open(pType.get());
        Choose(Combo(kClassId), c.pClass);
        Edit(kIdId)->setText("mywd_item");
        Edit(kValueId)->setText(c.pValue);
        Edit(kWeightId)->setText(c.pWeight);
        Edit(kEnchantId)->setText(c.pEnchant);
        // Fields are typed only where the class enables them, so one table serves three classes
        // and its "-" entries are never typed.
        if (Edit(kMinDamageId)->isEnabled())
        {
            Edit(kMinDamageId)->setText(c.pMin);
            Edit(kMaxDamageId)->setText(c.pMax);
        }
        if (Edit(kAcId)->isEnabled())
            Edit(kAcId)->setText(c.pAc);
        if (Combo(kQualityId)->isEnabled())
            Choose(Combo(kQualityId), "65535");
        Ok();
        ASSERT_EQ(dlg->result(), QDialog::Accepted) << c.pClass;
        EXPECT_EQ(pType->m_nValue, c.nValue) << c.pClass;
        EXPECT_EQ(pType->m_nWeight, c.nWeight) << c.pClass;
        EXPECT_EQ(pType->m_nEnchantStorage, c.nEnchant) << c.pClass;
        EXPECT_EQ(pType->m_nMinDamage, c.nMin) << c.pClass;
        EXPECT_EQ(pType->m_nMaxDamage, c.nMax) << c.pClass;
        EXPECT_EQ(pType->m_nArmorClass, c.nAc) << c.pClass;
        // Accessories keep their maximum condition; weapons and armour take the chosen quality.
        EXPECT_EQ(pType->m_nMaxCondition, std::string(c.pClass) == "Accessory" ? 1250 : 65535) << c.pClass;
    }
}

TEST_F(BaseItemTypeDialog, RecordOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    AddAnimation("mywd_swing", 1);
    // The "base" prefix makes the record foreign, since the world being edited is mywd. As a
    // weapon without an animation it is just the case in which a record of mywd would be given one
    // on opening.
    CBaseItemType* pForeign = AddBaseType("base_club", 1, 6);
    pForeign->m_nCategory = 1;
    Open(pForeign);
    // Opening does not hand it the animation its own world lacks.
    EXPECT_EQ(pForeign->GetFpsItem(), nullptr);
    EXPECT_EQ(Text(kIdId), "base_club");
    // Goes through the dialog's child widgets instead of a list of ids, so an input added later is
    // checked too. Buttons 1 and 2 are left out because the dialog must still be closable.
    for (QWidget* pControl : dlg->findChildren<QWidget*>())
    {
        const QString name = pControl->objectName();
        const bool bInput = qobject_cast<QLineEdit*>(pControl) || qobject_cast<QComboBox*>(pControl) ||
                            qobject_cast<QPushButton*>(pControl);
        if (bInput && name != "1" && name != "2")
        {
            EXPECT_FALSE(pControl->isEnabled()) << name.toStdString();
        }
    }
    // setText works on disabled fields as well, so the dialog now shows data that differ from the
    // record. The new id would even pass the check; OK must still write nothing.
    Edit(kValueId)->setText("5");
    Edit(kIdId)->setText("mywd_club");
    Ok();
    // For a foreign record OK ends as Rejected, so a caller that acts on Accepted sees no change.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_STREQ(pForeign->GetId().GetName(), "base_club");
    EXPECT_EQ(pForeign->m_nValue, 100u);
    EXPECT_EQ(pForeign->m_nSubtype, 6);
    EXPECT_EQ(pForeign->GetFpsItem(), nullptr);
    EXPECT_TRUE(responder.Messages().empty());
}

TEST_F(BaseItemTypeDialog, PicturesAreUploadedAndSelected)
{
    Open(newType.get());
    UploadWith(Ctl<QPushButton>(dlg.get(), kUploadInventoryId), "sack", 50, 50, true);
    const CBaseItemPicture* pSet = Items().FindBaseItemPicture("mywd_sack");
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->m_nInventory, 1);
    ASSERT_EQ(pSet->GetCount(), 1);
    // A new set starts with one empty name, the same shape AddPictureSet gives the sets made in
    // code.
    EXPECT_STREQ(pSet->GetName(0), "");
    EXPECT_STREQ(newType->GetInventoryPicture(), "mywd_sack");
    EXPECT_EQ(Ctl<QLabel>(dlg.get(), 1093)->text(), "mywd_sack");
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), 1084)->HasPicture());

    // Dropped pictures may be up to 336 x 240; a refused one changes nothing.
    UploadWith(Ctl<QPushButton>(dlg.get(), kUploadDropId), "huge", 400, 200, false);
    EXPECT_EQ(LastMessage(), "The picture mustn't be larger than 336x240.");
    // 400 is over 336 although 200 fits under 240. The type had no dropped picture before and must
    // not get one from a refused file.
    EXPECT_EQ(newType->GetDroppedPicture(), nullptr);
    EXPECT_EQ(Items().FindBaseItemPicture("mywd_huge"), nullptr);
    // 200x120 is fine here, whereas the picture manager refuses 120x80 for the same kind: the
    // limit belongs to the dialog, not to the kind.
    UploadWith(Ctl<QPushButton>(dlg.get(), kUploadDropId), "onfloor", 200, 120, true);
    ASSERT_NE(Items().FindBaseItemPicture("mywd_onfloor"), nullptr);
    EXPECT_EQ(Items().FindBaseItemPicture("mywd_onfloor")->m_nInventory, 0);
    EXPECT_STREQ(newType->GetDroppedPicture(), "mywd_onfloor");
    EXPECT_EQ(Ctl<QLabel>(dlg.get(), 1094)->text(), "mywd_onfloor");

    // Select offers the sets of the kind; its choice becomes the picture.
    AddPictureSet("bag", true);
    // Armed before the click, because click() does not return until the modal picker is closed;
    // the expectations after it rely on that.
    worldfiles_testing::WhenModal<CSelectPictureDlg>(
        [](CSelectPictureDlg* pPicker)
        {
            QComboBox* pIds = pPicker->findChild<QComboBox*>("1226");
            pIds->setCurrentIndex(pIds->findText("mywd_bag"));
            pPicker->findChild<QPushButton*>("1")->click();
        });
    Ctl<QPushButton>(dlg.get(), kSelectInventoryId)->click();
    EXPECT_STREQ(newType->GetInventoryPicture(), "mywd_bag");
    EXPECT_EQ(Ctl<QLabel>(dlg.get(), 1093)->text(), "mywd_bag");
    worldfiles_testing::WhenModal<CSelectPictureDlg>(
        [](CSelectPictureDlg* pPicker)
        {
            // Kind 0 stands for dropped sets, matching m_nInventory. This time the picker is
            // cancelled, and the earlier picture has to stay.
            EXPECT_EQ(pPicker->m_nPictureKind, 0);
            pPicker->findChild<QPushButton*>("2")->click();
        });
    Ctl<QPushButton>(dlg.get(), kSelectDropId)->click();
    EXPECT_STREQ(newType->GetDroppedPicture(), "mywd_onfloor");
}

TEST_F(BaseItemTypeDialog, EveryControlIdIsThereOnce)
{
    // The four dialogs are only constructed; OnInitDialog is not run, so the controls have to
    // exist from the constructor on.
    const CBaseItemTypeDlg edit(frame.get(), newType.get());
    const CManageBaseItemTypesDlg manager(frame.get());
    const CManageBaseItemPicturesDlg pictures(frame.get());
    const CSelectPictureDlg picker(frame.get(), 1);
    struct Case
    {
        const QWidget* pDialog;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {&edit, {1060, 1089, 1052, 1087, 1088, 1090, 1046, 1047, 1048, 1049, 1084,
                 1085, 1093, 1094, 1086, 1091, 1072, 1092, 1095, 1,    2}},
        {&manager, {1095, 1094, 1077, 1078, 1079, 1082, 1083, 1}},
        {&pictures, {1095, 1469, 1470, 1471, 1472, 1473, 1059, 1}},
        {&picker, {1226, 1059, 1, 2}},
    };
    // The returned pointers are dropped, as the lookup through Ctl is itself the check.
    for (const Case& c : cases)
        for (int nId : c.ids)
            Ctl<QWidget>(c.pDialog, nId);
}

// The manager of base item types.
class BaseItemTypeManager : public BaseItemsFixture
{
protected:
    void TearDown() override
    {
        dlg.reset();
        BaseItemsFixture::TearDown();
    }

    void Open()
    {
        // Records have to be added before this point to be in the list the tests look at, since
        // nothing refreshes it from outside.
        dlg = std::make_unique<CManageBaseItemTypesDlg>(frame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), 1077);
    }

    QPushButton* Button(int nId) { return Ctl<QPushButton>(dlg.get(), nId); }
    QString Cell(int nColumn) { return list->GetItemText(list->GetCurSel(), nColumn); }

    std::unique_ptr<CManageBaseItemTypesDlg> dlg;
    CXListCtrl* list = nullptr;
};

TEST_F(BaseItemTypeManager, RowsShowTheStatsAndUnknownTypesInRed)
{
    CBaseItemType* pSword = AddBaseType("mywd_sword", 1, 2);
    pSword->m_nWeight = 205;
    // More than 2147483647, so a column that printed the value as a signed number would show it
    // negative.
    pSword->m_nValue = 4000000000u;
    // Class 2 exists but has no type 0, so only the type is unknown. Class 20 does not exist at
    // all, so for "mywd_broken" both the class and the type show "?".
    AddBaseType("mywd_odd", 2, 0);
    AddBaseType("mywd_broken", 20, 1);
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage base item types");
    // The rows come sorted by id, not in the order in which the records were added.
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_broken", "mywd_odd", "mywd_sword"}));
    testing_support::SelectListRow(list, "mywd_sword");
    const QStringList expected = {"mywd_sword", "Weapon", "long sword", "4000000000",
                                  "2.05",       "100",    "5/10",       "5"};
    for (int nColumn = 0; nColumn < expected.size(); ++nColumn)
        EXPECT_EQ(Cell(nColumn), expected[nColumn]) << nColumn;
    EXPECT_NE(list->item(list->GetCurSel(), 2)->foreground().color(), QColor(255, 0, 0));
    for (const char* pId : {"mywd_odd", "mywd_broken"})
    {
        testing_support::SelectListRow(list, pId);
        EXPECT_EQ(Cell(2), "?") << pId;
        EXPECT_EQ(list->item(list->GetCurSel(), 2)->foreground().color(), QColor(255, 0, 0)) << pId;
    }
    testing_support::SelectListRow(list, "mywd_broken");
    EXPECT_EQ(Cell(1), "?");
}

TEST_F(BaseItemTypeManager, ShowOnlyNarrowsToOneClassWithinTheWorldFilter)
{
    AddBaseType("mywd_potion", 8, 1);
    AddBaseType("mywd_sword", 1, 1);
    // Belongs to another world, so it stays hidden until the world filter is set to "(all)".
    AddBaseType("bres_potion", 8, 1);
    Open();
    QComboBox* pShowOnly = Ctl<QComboBox>(dlg.get(), 1094);
    EXPECT_EQ(pShowOnly->count(), 17);
    EXPECT_EQ(pShowOnly->currentText(), "all");
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_potion", "mywd_sword"}));
    Choose(pShowOnly, "Potion");
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_potion"}));
    QComboBox* pWorlds = Ctl<QComboBox>(dlg.get(), 1095);
    pWorlds->setCurrentIndex(pWorlds->findText("(all)"));
    // The expected rows are taken from the table, so the test does not depend on how many potions
    // the loaded worlds hold. They are sorted because the list is.
    Texts potions;
    for (int i = 0; i < Items().GetBaseItemTypeCount(); ++i)
        if (Items().GetBaseItemTypeAt(i)->m_nCategory == 8)
            potions.push_back(Items().GetBaseItemTypeAt(i)->GetId().GetName());
    std::sort(potions.begin(), potions.end());
    EXPECT_EQ(testing_support::ListRowTexts(list), potions);
    // With "(all)" nothing can be deleted.
    EXPECT_TRUE(Button(1079)->isEnabled());
    EXPECT_TRUE(Button(1083)->isEnabled());
    EXPECT_FALSE(Button(1082)->isEnabled());
}

TEST_F(BaseItemTypeManager, AddAppendsOnlyAfterOk)
{
    Open();
    // With an empty list there is no row to act on, so the buttons that need one are off.
    EXPECT_FALSE(Button(1079)->isEnabled());
    EXPECT_FALSE(Button(1083)->isEnabled());
    // The base worlds bring types of their own, so the test compares with this count and not with
    // a fixed number.
    const int nBefore = Items().GetBaseItemTypeCount();
    worldfiles_testing::WhenModal<CBaseItemTypeDlg>([](CBaseItemTypeDlg* pEdit)
                                                    { pEdit->findChild<QPushButton*>("2")->click(); });
    Button(1078)->click();
    EXPECT_EQ(Items().GetBaseItemTypeCount(), nBefore);
    worldfiles_testing::WhenModal<CBaseItemTypeDlg>(
        [](CBaseItemTypeDlg* pEdit)
        {
            pEdit->findChild<QLineEdit*>("1060")->setText("mywd_helm");
            pEdit->findChild<QPushButton*>("1")->click();
        });
    Button(1078)->click();
    ASSERT_EQ(Items().GetBaseItemTypeCount(), nBefore + 1);
    EXPECT_NE(Items().FindBaseItemType("mywd_helm"), nullptr);
    // The added type becomes the current row, which is why Delete is available without selecting
    // anything.
    EXPECT_EQ(testing_support::ListCurrentText(list), "mywd_helm");
    EXPECT_TRUE(Button(1082)->isEnabled());

    // Cancel puts back a class changed in the dialog.
    worldfiles_testing::WhenModal<CBaseItemTypeDlg>(
        [](CBaseItemTypeDlg* pEdit)
        {
            // The choice writes "Gem" into the listed record itself. Without the restore on Cancel
            // the row would show it; "Heavy armor" is the class a new record starts with.
            Choose(pEdit->findChild<QComboBox*>("1089"), "Gem");
            pEdit->findChild<QPushButton*>("2")->click();
        });
    Button(1079)->click();
    EXPECT_EQ(Cell(1), "Heavy armor");
}

TEST_F(BaseItemTypeManager, DeleteRefusesATypeThatItemTypesUse)
{
    AddBaseType("mywd_sword", 1, 1);
    AddBaseType("mywd_axe", 1, 4);
    CItemType* pItem = new CItemType;
    pItem->GetId().SetName("demo_bigsword");
    // The use is recorded by name, and by an item type of another world: that is enough to block
    // the delete.
    pItem->SetBaseType("mywd_sword");
    Items().AddItemType(pItem);
    Open();
    testing_support::SelectListRow(list, "mywd_sword");
    Button(1082)->click();
    EXPECT_EQ(LastMessage(),
              "This base item type is used by the item type demo_bigsword. You can't delete this.");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
    EXPECT_NE(Items().FindBaseItemType("mywd_sword"), nullptr);

    testing_support::SelectListRow(list, "mywd_axe");
    // The queued No answers one question. The second click below finds nothing queued, and the
    // responder's own answer lets the delete go ahead.
    responder.QueueAnswer(platform::MessageButton::No);
    Button(1082)->click();
    EXPECT_EQ(LastMessage(), "Are you sure you want to delete this base item type?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Question);
    EXPECT_NE(Items().FindBaseItemType("mywd_axe"), nullptr);
    Button(1082)->click();
    EXPECT_EQ(Items().FindBaseItemType("mywd_axe"), nullptr);
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_sword"}));
}

TEST_F(BaseItemTypeManager, ItemTypesButtonOpensTheItemTypeManager)
{
    AddBaseType("mywd_sword", 1, 1);
    Open();
    // Set inside the handler; without it the test would also pass if the button opened nothing.
    bool bShown = false;
    worldfiles_testing::WhenModal<CManageItemTypesDlg>(
        [&bShown](CManageItemTypesDlg* pManager)
        {
            bShown = true;
            pManager->findChild<QPushButton*>("1")->click();
        });
    Button(1083)->click();
    EXPECT_TRUE(bShown);
}

} // namespace
