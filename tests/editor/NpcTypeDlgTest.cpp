/*
 * Sets the controls of the NPC type dialog, presses OK and compares the dialog's working copy with
 * the type it was opened on. The dialog is not run modally, so its result, the working copy and
 * the recorded messages can be read right after the click. Edits belong in the working copy, and
 * the type passed in must stay as it was. An id with the edited world's prefix, mywd_, makes a
 * type editable, while one from another world is shown read-only. The cases also cover refused
 * input, stored values without a matching entry, and which controls each service enables.
 */
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ScriptTable.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/editor/NpcTypesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

namespace
{

using namespace npc_type_dlg;

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kIdId = 1060;
constexpr int kNameId = 1007;
// The ids have gaps, so they are listed one by one. The position in this list gives the bit in
// m_nCategories: 1108 is entry 0 and bit 1, 1122 is entry 12 and bit 4096, 1125 is entry 14 and
// bit 16384.
constexpr int kCategoryIds[] = {1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115,
                                1116, 1117, 1118, 1120, 1122, 1124, 1125};
// Both limits are allowed values themselves.
constexpr const char* kGoldMessage = "The shop gold must be within 0-1000000";

class NpcTypeDlg : public worldfiles_testing::MyWorldFixture
{
protected:
    void TearDown() override
    {
        // The dialog was built on the fixture's frame, so it has to go before the base class tears
        // down.
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    CNpcType* AddType(const char* pId, const char* pName)
    {
        return npctypes_testing::AddNpcType(game(), pId, pName);
    }

    // Adds a record that has nothing but an id, which is enough for a combo to offer it. The
    // caller names the record type; the table type is deduced.
    template <class TRecord, class TTable> void AddRecord(TTable& table, const char* pId)
    {
        TRecord* pRecord = new TRecord;
        pRecord->GetId().SetName(pId);
        table.Add(pRecord);
    }

    // A null type opens the dialog for a new one. A second call in the same test builds the new
    // dialog before the old one is destroyed, and control pointers fetched earlier are stale from
    // then on.
    void Open(const CNpcType* pType)
    {
        dlg = std::make_unique<CNpcTypeDlg>(frame.get(), pType);
        dlg->OnInitDialog();
    }

    // setText also works on a disabled field, which the read-only test relies on.
    void Type(int nId, const char* pText) { Ctl<QLineEdit>(dlg.get(), nId)->setText(pText); }
    QComboBox* Combo(int nId) { return Ctl<QComboBox>(dlg.get(), nId); }
    std::string ComboText(int nId) { return Combo(nId)->currentText().toStdString(); }
    void Choose(int nId, const char* pText)
    {
        // findText gives -1 for a missing entry, and setCurrentIndex(-1) would quietly clear the
        // selection, so a misspelt text has to fail here.
        const int nIndex = Combo(nId)->findText(pText);
        ASSERT_GE(nIndex, 0) << pText;
        Combo(nId)->setCurrentIndex(nIndex);
    }
    QCheckBox* Check(int nId) { return Ctl<QCheckBox>(dlg.get(), nId); }
    bool Enabled(int nId) { return dlg->GetDlgItem(nId)->isEnabled(); }
    CXListCtrl* List(int nId) { return Ctl<CXListCtrl>(dlg.get(), nId); }
    // The OK button has id 1. The click is handled before it returns, so the result and any
    // message can be checked at once.
    void PressOk() { Ctl<QPushButton>(dlg.get(), 1)->click(); }

    std::unique_ptr<CNpcTypeDlg> dlg;
};

TEST_F(NpcTypeDlg, ShopGoldMustLieWithinItsRange)
{
    struct Case
    {
        const char* pTyped;
        bool bAccepted;
        // Only looked at in the accepted cases.
        uint32_t nStored;
    };
    // Tries both limits, the first value beyond each, and a number too large for 32 bits, which
    // must be refused and not wrap around.
    const Case cases[] = {
        {"-1", false, 0}, {"1000001", false, 0},      {"99999999999", false, 0},
        {"0", true, 0},   {"1000000", true, 1000000}, {"2500", true, 2500},
    };
    for (const Case& c : cases)
    {
        Open(nullptr);
        // Id and name are valid, so the gold is the only thing OK can object to. The shop box has
        // to be ticked because the gold field is enabled only with that service.
        Type(kIdId, "mywd_smith");
        Type(kNameId, "Smith");
        Check(kShopId)->setChecked(true);
        Type(kShopGoldId, c.pTyped);
        // Messages pile up over the loop, so each case counts from here: an accepted value adds
        // none and a refused one exactly one.
        const size_t nBefore = responder.Messages().size();
        PressOk();
        if (c.bAccepted)
        {
            EXPECT_EQ(dlg->result(), QDialog::Accepted) << c.pTyped;
            EXPECT_EQ(responder.Messages().size(), nBefore) << c.pTyped;
            EXPECT_EQ(dlg->m_pWork->m_nShopGold, c.nStored) << c.pTyped;
            continue;
        }
        // A QDialog that has not been finished also reports Rejected, so the new message is what
        // shows that OK ran its check.
        EXPECT_EQ(dlg->result(), QDialog::Rejected) << c.pTyped;
        ASSERT_EQ(responder.Messages().size(), nBefore + 1) << c.pTyped;
        EXPECT_EQ(responder.Messages().back().text, kGoldMessage) << c.pTyped;
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain) << c.pTyped;
    }
}

TEST_F(NpcTypeDlg, OkChecksTheIdItsUniquenessAndTheName)
{
    struct Case
    {
        const char* pId;
        const char* pName;
        std::string message;
    };
    CNpcType* pSmith = AddType("mywd_smith", "Smith");
    // Each case breaks one rule. "mywd_" is the bare prefix with 5 characters, one short of the
    // minimum; base_smith is long enough but has the wrong prefix; mywd_smith is taken by the type
    // added above; the last has a good id but no name.
    const Case cases[] = {
        {"mywd_", "Smith", "The ID must begin with mywd_ and must be longer than 5 characters."},
        {"base_smith", "Smith", "The ID must begin with mywd_ and must be longer than 5 characters."},
        {"mywd_smith", "Smith", "Another npc type already exists with the same ID."},
        {"mywd_baker", "", "The name mustn't be empty."},
    };
    for (const Case& c : cases)
    {
        Open(nullptr);
        EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), kIdId)->text(), "mywd_");
        Type(kIdId, c.pId);
        Type(kNameId, c.pName);
        PressOk();
        EXPECT_EQ(dlg->result(), QDialog::Rejected) << c.pId;
        EXPECT_EQ(responder.Texts().back(), c.message) << c.pId;
        // This holds for the empty name too, where the id itself was fine, so all the checks come
        // before anything is stored.
        EXPECT_EQ(dlg->m_pWork->GetId().GetName(), nullptr) << c.pId;
    }

    // The edited type keeps its own id.
    const size_t nBefore = responder.Messages().size();
    Open(pSmith);
    PressOk();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(responder.Messages().size(), nBefore);
}

TEST_F(NpcTypeDlg, FieldsAreShownAndStoredIntoTheWorkingCopyOnly)
{
    // The stored interior and price ids need records behind them, or the combos have no entry to
    // select for them.
    AddRecord<CInteriorPicture>(game()->m_interiorPictures, "mywd_inn");
    AddRecord<CInteriorPicture>(game()->m_interiorPictures, "mywd_forge");
    AddRecord<CGlobal>(game()->m_globals, "mywd_prices");
    CScript* pScript = new CScript;
    pScript->GetId().SetName("mywd_talk");
    pScript->m_nKind = 3;
    game()->m_scripts.Add(pScript);

    CNpcType* pType = AddType("mywd_smith", "Smith");
    pType->m_nRace = 3;
    pType->m_nGender = 0;
    pType->m_pScriptId = StrDup("mywd_talk");
    pType->m_pFaceId = StrDup("bres_headunknown");
    pType->m_pInteriorId = StrDup("mywd_forge");
    pType->m_pInteriorWelcome = StrDup("Hot in here.\rCome in.");
    pType->m_nOpenHours = 2;
    pType->m_nShopGold = 5000;
    pType->m_nShopQuality = 4;
    pType->m_pPriceGlobalId = StrDup("mywd_prices");
    // Bits of the first and the last category box, 1108 and 1125.
    pType->m_nCategories = 1 | 16384;
    // Price levels are stored in tenths: 25 is shown as "2.5", and choosing "1.0" below stores 10.
    pType->m_nPriceLevel = 25;
    pType->m_nTrainingSkill = 5;
    pType->m_nTrainingMax = 40;
    pType->m_nEnchantLevel = 120;
    pType->m_nMaxBet = 250;
    pType->m_nServices = kNpcServiceShop | kNpcServiceTraining | kNpcServiceCards | kNpcServiceSellsAll;

    Open(pType);
    EXPECT_FALSE(dlg->m_bForeign);
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), kNameId)->text(), "Smith");
    EXPECT_EQ(ComboText(kRaceId), game()->m_races.GetName(3));
    EXPECT_EQ(ComboText(kGenderId), "female");
    EXPECT_EQ(ComboText(1056), "mywd_talk");
    EXPECT_EQ(ComboText(kInteriorId), "mywd_forge");
    // The stored text separates lines with a lone \r, the field with \r\n. OK converts back, so
    // "Welcome!\r\nSit down." is stored as "Welcome!\rSit down.".
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), kWelcomeId)->text(), "Hot in here.\r\nCome in.");
    EXPECT_EQ(ComboText(kOpenTimesId), "night only");
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), kShopGoldId)->text(), "5000");
    EXPECT_EQ(ComboText(kQualityId), "best");
    EXPECT_EQ(ComboText(kPriceGlobalId), "mywd_prices");
    EXPECT_EQ(ComboText(kPriceLevelId), "2.5");
    EXPECT_EQ(ComboText(kTrainingSkillId), "Light armor skill");
    EXPECT_EQ(ComboText(kTrainingLimitId), "40");
    EXPECT_EQ(ComboText(kEnchantLevelId), "120");
    EXPECT_EQ(ComboText(kMaxBetId), "250");
    EXPECT_EQ(testing_support::ListCurrentText(List(kFaceListId)), "bres_headunknown");
    for (int nId : {kShopId, kTrainingId, kCardsId, kSellsAllId, 1108, 1125})
        EXPECT_TRUE(Check(nId)->isChecked()) << nId;
    // 1109 and 1124 sit next to the ticked category boxes, so bits assigned one place off would
    // show up here.
    for (int nId : {kEnchantingId, kRepairingId, kSleepId, kTravelId, 1109, 1124})
        EXPECT_FALSE(Check(nId)->isChecked()) << nId;

    // OK reduces the double blank to one and drops the blank at the end, which gives "Master
    // smith".
    Type(kNameId, "Master  smith ");
    Choose(kRaceId, game()->m_races.GetName(0));
    Choose(kGenderId, "male");
    // This entry's text begins with a blank, and findText needs the exact text.
    Choose(1056, " none");
    Choose(kInteriorId, "mywd_inn");
    Type(kWelcomeId, "Welcome!\r\nSit down.");
    Choose(kOpenTimesId, "day/night");
    Type(kShopGoldId, "750");
    Choose(kQualityId, "cheap");
    Choose(kPriceGlobalId, "none");
    Choose(kPriceLevelId, "1.0");
    Choose(kTrainingSkillId, "Stealth skill");
    Choose(kTrainingLimitId, "100");
    Choose(kEnchantLevelId, "250");
    Choose(kMaxBetId, "10000");
    testing_support::SelectListRow(List(kFaceListId), "bres_cyclops");
    Check(kCardsId)->setChecked(false);
    Check(kRepairingId)->setChecked(true);
    Check(1125)->setChecked(false);
    Check(1122)->setChecked(true);
    PressOk();

    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    const CNpcType& work = *dlg->m_pWork;
    EXPECT_STREQ(work.GetId().GetName(), "mywd_smith");
    EXPECT_STREQ(work.m_pName, "Master smith");
    EXPECT_EQ(work.m_nRace, 0);
    // The stored number is not the row: "male" is the first entry of its combo but is stored as 1,
    // and "female" as 0.
    EXPECT_EQ(work.m_nGender, 1);
    EXPECT_EQ(work.m_pScriptId, nullptr);
    EXPECT_STREQ(work.m_pInteriorId, "mywd_inn");
    EXPECT_STREQ(work.m_pInteriorWelcome, "Welcome!\rSit down.");
    EXPECT_EQ(work.m_nOpenHours, 3);
    EXPECT_EQ(work.m_nShopGold, 750u);
    EXPECT_EQ(work.m_nShopQuality, 1);
    EXPECT_EQ(work.m_pPriceGlobalId, nullptr);
    EXPECT_EQ(work.m_nPriceLevel, 10);
    EXPECT_EQ(work.m_nTrainingSkill, 20);
    EXPECT_EQ(work.m_nTrainingMax, 100);
    EXPECT_EQ(work.m_nEnchantLevel, 250);
    EXPECT_EQ(work.m_nMaxBet, 10000);
    EXPECT_STREQ(work.m_pFaceId, "bres_cyclops");
    // Unticking 1125 removes 16384, ticking 1122 adds 4096, and the untouched 1108 keeps its 1.
    EXPECT_EQ(work.m_nCategories, 1 | 4096);
    EXPECT_EQ(work.m_nServices,
              kNpcServiceShop | kNpcServiceTraining | kNpcServiceRepairing | kNpcServiceSellsAll);

    // The strings are checked along with the gold, since a working copy that shared its pointers
    // with the original would change both.
    EXPECT_STREQ(pType->m_pName, "Smith");
    EXPECT_STREQ(pType->m_pFaceId, "bres_headunknown");
    EXPECT_EQ(pType->m_nShopGold, 5000u);
}

TEST_F(NpcTypeDlg, StoredValuesThatNoEntryCarriesBecomeTheFirstEntry)
{
    CNpcType* pType = AddType("mywd_odd", "Odd");
    // A value without an entry goes to the first entry, not to the nearest: 22 would be closest to
    // "2.5" but is shown as "1.0". Pressing OK then stores that first entry, so the working copy
    // changes although nothing was touched.
    pType->m_nPriceLevel = 22;
    pType->m_nRace = 7;
    pType->m_nGender = 5;
    pType->m_nMaxBet = 15;
    // No interior record has this id, so the combo shows "(none)" and the welcome field is
    // disabled from the start.
    pType->m_pInteriorId = StrDup("mywd_gone");
    pType->m_pInteriorWelcome = StrDup("Lost words");
    Open(pType);
    EXPECT_EQ(ComboText(kPriceLevelId), "1.0");
    EXPECT_EQ(ComboText(kRaceId), game()->m_races.GetName(0));
    EXPECT_EQ(ComboText(kGenderId), "male");
    EXPECT_EQ(ComboText(kMaxBetId), "10");
    EXPECT_EQ(ComboText(kInteriorId), "(none)");
    EXPECT_FALSE(Enabled(kWelcomeId));
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_pWork->m_nPriceLevel, 10);
    EXPECT_EQ(dlg->m_pWork->m_nRace, 0);
    EXPECT_EQ(dlg->m_pWork->m_nGender, 1);
    EXPECT_EQ(dlg->m_pWork->m_nMaxBet, 10);
    EXPECT_EQ(dlg->m_pWork->m_pInteriorId, nullptr);
    // The dropped text is stored as an empty string, not as null, while the interior id does
    // become null.
    EXPECT_STREQ(dlg->m_pWork->m_pInteriorWelcome, "");
}

TEST_F(NpcTypeDlg, ChoosingNoInteriorKeepsTheWelcomeFieldButStoresNoText)
{
    AddRecord<CInteriorPicture>(game()->m_interiorPictures, "mywd_inn");
    CNpcType* pType = AddType("mywd_host", "Host");
    pType->m_pInteriorId = StrDup("mywd_inn");
    pType->m_pInteriorWelcome = StrDup("Rooms upstairs.");
    Open(pType);
    EXPECT_TRUE(Enabled(kWelcomeId));
    // Choosing "(none)" in an open dialog leaves the field enabled, unlike opening a type that has
    // no interior. The text still in the field is ignored by OK.
    Choose(kInteriorId, "(none)");
    EXPECT_TRUE(Enabled(kWelcomeId));
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_pWork->m_pInteriorId, nullptr);
    EXPECT_STREQ(dlg->m_pWork->m_pInteriorWelcome, "");
}

TEST_F(NpcTypeDlg, FaceListOffersNonPlayerFacesDefaultAndBaseMonsters)
{
    struct Case
    {
        const char* pFaceId; // null: none
        const char* pSelected;
        const char* pStored; // null: none
        bool bPreview;
    };
    // "default" stands for a null face id and has no preview. The last case shows that opening
    // such a type and pressing OK replaces its face, because the stored one is not in the list.
    const Case cases[] = {
        {nullptr, "default", nullptr, false},
        {"bres_headunknown", "bres_headunknown", "bres_headunknown", true},
        {"bres_cyclops", "bres_cyclops", "bres_cyclops", true},
        {"bres_head34", "bres_cyclops", "bres_cyclops", true}, // a player face: the first row
    };
    CNpcType* pType = AddType("mywd_face", "Face");
    for (const Case& c : cases)
    {
        // The field holds either null or a heap string from StrDup, and free takes both. The
        // string from the case before would leak otherwise.
        std::free(pType->m_pFaceId);
        pType->m_pFaceId = c.pFaceId ? StrDup(c.pFaceId) : nullptr;
        Open(pType);
        // Compares the whole list in order, so an extra player face would fail too. "default" is
        // the last row, which is why the fallback to the first row gives bres_cyclops.
        EXPECT_EQ(testing_support::ListRowTexts(List(kFaceListId)),
                  (Texts{"bres_cyclops", "bres_headenchanter", "bres_headgambler", "bres_headkeeper",
                         "bres_headsmith", "bres_headtrainer", "bres_headunknown", "bres_man",
                         "bres_townsman", "default"}));
        EXPECT_EQ(testing_support::ListCurrentText(List(kFaceListId)), c.pSelected) << c.pSelected;
        EXPECT_EQ(Ctl<CPictureCtrl>(dlg.get(), kFacePreviewId)->HasPicture(), c.bPreview) << c.pSelected;
        PressOk();
        ASSERT_EQ(dlg->result(), QDialog::Accepted);
        if (c.pStored)
            EXPECT_STREQ(dlg->m_pWork->m_pFaceId, c.pStored);
        else
            EXPECT_EQ(dlg->m_pWork->m_pFaceId, nullptr);
    }
}

TEST_F(NpcTypeDlg, ServiceCheckBoxesEnableTheirParametersAndThePrices)
{
    struct Case
    {
        int nCheck;
        std::vector<int> enabled;
    };
    // The first and last category boxes stand for the whole row.
    const std::vector<int> shopControls = {kSellsAllId, kShopGoldId, 1154, kQualityId,
                                           1155,        1156,        1108, 1125};
    // Repairing, sleep and cards have no parameters of their own but still enable the prices. The
    // buttons for editing and removing a destination are left out of the travel case, as they also
    // need a selected destination.
    const Case cases[] = {
        {kShopId, shopControls},
        {kTrainingId, {kTrainingSkillId, kTrainingLimitId}},
        {kEnchantingId, {kEnchantLevelId}},
        {kTravelId, {kTravelListId, kAddDestId}},
        {kRepairingId, {}},
        {kSleepId, {}},
        {kCardsId, {}},
    };
    // Collects the parameters of every service, so each case also checks that ticking one box
    // leaves the other services' controls disabled.
    std::vector<int> dependents = shopControls;
    for (int nId : {kTrainingSkillId, kTrainingLimitId, kEnchantLevelId, kTravelListId, kAddDestId})
        dependents.push_back(nId);

    AddType("mywd_none", "Nobody");
    for (const Case& c : cases)
    {
        // Opening again from the stored type discards the box ticked in the case before.
        Open(game()->m_npcTypes.FindById("mywd_none"));
        for (int nId : dependents)
            EXPECT_FALSE(Enabled(nId)) << nId;
        for (int nId : {kPriceLevelId, kPriceGlobalId, kEditDestId, kRemoveDestId})
            EXPECT_FALSE(Enabled(nId)) << nId;
        // The highest bet does not depend on the cards box: it is enabled before any service is
        // ticked.
        EXPECT_TRUE(Enabled(kMaxBetId));

        Check(c.nCheck)->click();
        for (int nId : dependents)
        {
            const bool bExpected = std::find(c.enabled.begin(), c.enabled.end(), nId) != c.enabled.end();
            EXPECT_EQ(Enabled(nId), bExpected) << c.nCheck << " " << nId;
        }
        EXPECT_TRUE(Enabled(kPriceLevelId)) << c.nCheck;
        EXPECT_TRUE(Enabled(kPriceGlobalId)) << c.nCheck;
        // This unticks the only service, and with none left the prices are disabled again.
        Check(c.nCheck)->click();
        EXPECT_FALSE(Enabled(kPriceLevelId)) << c.nCheck;
    }
}

TEST_F(NpcTypeDlg, TravelDestinationsAreAddedEditedAndRemovedOnTheWorkingCopy)
{
    CNpcType* pType = AddType("mywd_captain", "Captain");
    pType->m_nServices = kNpcServiceTravel;
    Open(pType);
    CXListCtrl* pList = List(kTravelListId);
    EXPECT_TRUE(Enabled(kAddDestId));
    EXPECT_FALSE(Enabled(kEditDestId));

    std::string caption;
    // Prepares the reply to the next name and id prompt only, so it has to be called before each
    // button press that opens one. It also records the window title, which tells adding from
    // modifying.
    auto answer = [&caption](const char* pName, const char* pId)
    {
        worldfiles_testing::WhenModal<CNameIdDlg>(
            [&caption, pName, pId](CNameIdDlg* pPrompt)
            {
                caption = pPrompt->windowTitle().toStdString();
                // The two fields are picked by position, name first and id second, so this depends
                // on the order in which the prompt creates them.
                pPrompt->findChildren<QLineEdit*>()[0]->setText(pName);
                pPrompt->findChildren<QLineEdit*>()[1]->setText(pId);
                pPrompt->accept();
            });
    };
    answer("Harbour", "mywd_harbour");
    Ctl<QPushButton>(dlg.get(), kAddDestId)->click();
    EXPECT_EQ(caption, "Velmoran Editor - New travel destination");
    answer("Castle", "mywd_castle");
    Ctl<QPushButton>(dlg.get(), kAddDestId)->click();
    // The list is sorted by name, so Castle comes first although it was added second. The new
    // entry is also the selected one.
    EXPECT_EQ(testing_support::ListRowTexts(pList), (Texts{"Castle", "Harbour"}));
    EXPECT_EQ(testing_support::ListCurrentText(pList), "Castle");
    EXPECT_EQ(pList->GetItemText(0, 1), "mywd_castle");
    EXPECT_TRUE(Enabled(kEditDestId));
    EXPECT_EQ(dlg->m_pWork->GetTravelDestCount(), 2);
    // The original still has no destination before OK is pressed.
    EXPECT_EQ(pType->GetTravelDestCount(), 0);

    // Selects the second row, so the edit has to act on the selection and not simply on the first
    // entry.
    testing_support::SelectListRow(pList, "Harbour");
    answer("Port", "mywd_port");
    Ctl<QPushButton>(dlg.get(), kEditDestId)->click();
    EXPECT_EQ(caption, "Velmoran Editor - Modify travel destination");
    EXPECT_EQ(testing_support::ListRowTexts(pList), (Texts{"Castle", "Port"}));
    EXPECT_EQ(pList->GetItemText(1, 1), "mywd_port");

    // The single queued No answers the first question, and both destinations stay. The second
    // press finds nothing queued and gets the responder's default reply, which lets the removal go
    // ahead.
    responder.QueueAnswer(platform::MessageButton::No);
    Ctl<QPushButton>(dlg.get(), kRemoveDestId)->click();
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to delete this travel entry?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(dlg->m_pWork->GetTravelDestCount(), 2);
    Ctl<QPushButton>(dlg.get(), kRemoveDestId)->click();
    EXPECT_EQ(testing_support::ListRowTexts(pList), (Texts{"Castle"}));
    EXPECT_EQ(dlg->m_pWork->GetTravelDestCount(), 1);

    // Unticking travel disables the list but keeps the destinations; OK clears only the travel bit.
    Check(kTravelId)->click();
    EXPECT_FALSE(Enabled(kTravelListId));
    EXPECT_FALSE(Enabled(kAddDestId));
    PressOk();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->m_pWork->m_nServices, 0);
    ASSERT_EQ(dlg->m_pWork->GetTravelDestCount(), 1);
    EXPECT_STREQ(dlg->m_pWork->GetTravelDest(0)->m_pDestId, "mywd_castle");
}

TEST_F(NpcTypeDlg, DialoguesAttachAnEmptyBlockToTheWorkingCopyOnly)
{
    CNpcType* pType = AddType("mywd_quiet", "Quiet");
    // The block is created once the dialogues are opened, so leaving them with Cancel still gives
    // the working copy one. The second pass starts without a block again, because the original did
    // not receive the first.
    for (bool bAccept : {false, true})
    {
        Open(pType);
        worldfiles_testing::WhenModal<CNpcDialogsDlg>([bAccept](CNpcDialogsDlg* pDialogs)
                                                      { bAccept ? pDialogs->accept() : pDialogs->reject(); });
        Ctl<QPushButton>(dlg.get(), kDialoguesId)->click();
        ASSERT_NE(dlg->m_pWork->GetDialogue(), nullptr);
        EXPECT_EQ(pType->GetDialogue(), nullptr);
        PressOk();
        ASSERT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_NE(dlg->m_pWork->GetDialogue(), nullptr);
    }
}

TEST_F(NpcTypeDlg, ATypeOfAnotherWorldIsReadOnlyButShowsFacesAndDialogues)
{
    CNpcType* pType = AddType("base_guard", "Guard");
    // These services would enable their parameter controls in an editable type, so the checks
    // below show that read-only wins over them.
    pType->m_nServices = kNpcServiceShop | kNpcServiceTraining | kNpcServiceTravel;
    pType->m_nShopGold = 300;
    // Gives the travel list a row, so that an empty list cannot be the reason why its buttons are
    // disabled.
    CNpcTravelDest* pDest = new CNpcTravelDest;
    pDest->m_pName = StrDup("Gate");
    pDest->m_pDestId = StrDup("base_gate");
    pType->AddTravelDest(pDest);
    Open(pType);
    EXPECT_TRUE(dlg->m_bForeign);
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), kIdId)->text(), "base_guard");

    std::vector<int> readOnly = {kIdId,
                                 kNameId,
                                 kWelcomeId,
                                 kShopGoldId,
                                 kTravelListId,
                                 kRaceId,
                                 kTrainingSkillId,
                                 kTrainingLimitId,
                                 kEnchantLevelId,
                                 kPriceLevelId,
                                 kInteriorId,
                                 kOpenTimesId,
                                 kGenderId,
                                 kQualityId,
                                 kPriceGlobalId,
                                 kMaxBetId,
                                 kShopId,
                                 kTrainingId,
                                 kEnchantingId,
                                 kRepairingId,
                                 kTravelId,
                                 kSleepId,
                                 kCardsId,
                                 kSellsAllId,
                                 kAddDestId,
                                 kEditDestId,
                                 kRemoveDestId,
                                 1056,
                                 1500,
                                 1501,
                                 1502,
                                 1154,
                                 1155,
                                 1156};
    // The category boxes come from the shared list, so all of them are checked here and not just
    // the first and last.
    readOnly.insert(readOnly.end(), std::begin(kCategoryIds), std::end(kCategoryIds));
    for (int nId : readOnly)
        EXPECT_FALSE(Enabled(nId)) << nId;
    // These two stay usable for looking only: the face picked below is not stored.
    EXPECT_TRUE(Enabled(kDialoguesId));
    EXPECT_TRUE(Enabled(kFaceListId));

    // Even accepting the dialogues must not attach a block to the type of the other world.
    worldfiles_testing::WhenModal<CNpcDialogsDlg>([](CNpcDialogsDlg* pDialogs) { pDialogs->accept(); });
    Ctl<QPushButton>(dlg.get(), kDialoguesId)->click();
    EXPECT_EQ(pType->GetDialogue(), nullptr);

    testing_support::SelectListRow(List(kFaceListId), "bres_cyclops");
    // An editable shop would answer -5 with the gold message. Here OK gives no message at all,
    // does not accept, and leaves the name, the null face and the 300 gold in the working copy as
    // they were.
    Type(kShopGoldId, "-5");
    PressOk();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(dlg->m_pWork->m_pName, "Guard");
    EXPECT_EQ(dlg->m_pWork->m_pFaceId, nullptr);
    EXPECT_EQ(dlg->m_pWork->m_nShopGold, 300u);
}

} // namespace
