/*
 * Drives the monster type dialog through its numbered controls and checks what it shows and
 * stores. A test fills the game's tables, then Open builds a dialog and initialises it directly,
 * without a modal loop, so Press and Type act at once. Edits land in the working copy m_pWork,
 * which the tests read after button 1 (OK) or 2 (Cancel), while the record in the table is
 * expected to stay as it was. Message boxes go to the shared responder, which records their texts;
 * nested dialogs are handled by a WhenModal callback set before the press that opens them.
 */
#include "editor/dialogs/monsters/MonsterTypeDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/MonsterTypesFixture.h"
#include "tests/support/CataloguePictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;
using platform::MessageButton;

constexpr int kMinDamageEdit = 1046;
constexpr int kHitPointsEdit = 1049;
constexpr int kItemList = 1027;
// The same question is asked before removing an item entry and before removing an effect.
constexpr const char* kRemoveQuestion = "Are you sure you want to remove this entry?";

class MonsterTypeDlgTest : public monsters_testing::MonsterTypesFixture
{
protected:
    void SetUp() override
    {
        MonsterTypesFixture::SetUp();
        // The id carries the prefix of the world being edited, so types on this base can be
        // changed. AddBase also gives it one empty palette name, which becomes row 0 of the
        // palette list.
        orc = AddBase("mywd_orcs");
        // The hint is in hundredths per level, and fractions are cut off: level 1 gives 3 (3.5),
        // level 5 gives 17 (17.5).
        orc->m_nStatHints[kStatMinDamage] = 350;
    }

    void TearDown() override
    {
        // The dialog is built on the frame and points at types held by the game, so it has to go
        // before the base fixture tears those down.
        dlg.reset();
        MonsterTypesFixture::TearDown();
    }

    // A null pType opens the dialog for a new type. A second call builds the new dialog before the
    // old one is destroyed, and any pointer taken from the old dialog, such as a control or
    // m_pWork, must not be used afterwards.
    void Open(const CBaseMonsterType* pBase, const CMonsterType* pType)
    {
        dlg = std::make_unique<CMonsterTypeDlg>(frame.get(), pBase, pType);
        dlg->OnInitDialog();
    }

    CEditBox* Edit(int nId) const { return Ctl<CEditBox>(dlg.get(), nId); }
    QCheckBox* Check(int nId) const { return Ctl<QCheckBox>(dlg.get(), nId); }
    QComboBox* Combo(int nId) const { return Ctl<QComboBox>(dlg.get(), nId); }
    CXListCtrl* List(int nId) const { return Ctl<CXListCtrl>(dlg.get(), nId); }
    bool Enabled(int nId) const { return Ctl<QWidget>(dlg.get(), nId)->isEnabled(); }
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }
    // Replaces the whole text rather than adding to it, and the dialog reacts as it would to
    // typing, so a level reaches m_pWork without OK.
    void Type(int nId, const char* pText) { Edit(nId)->setText(pText); }

    // The texts of a list row, its columns joined by "|".
    std::string Row(int nList, int nRow) const
    {
        std::string text;
        for (int nColumn = 0; nColumn < List(nList)->columnCount(); ++nColumn)
            text += (nColumn ? "|" : "") + List(nList)->GetItemText(nRow, nColumn).toStdString();
        return text;
    }

    // Category and subtype decide whether item rows show a condition: 11 with 2 does, while 11
    // with 1 and 8 with 1 show "-".
    CItemType* AddItemType(const char* pId, const char* pName, uint8_t nClass, uint8_t nType)
    {
        auto* pItemType = new CItemType;
        pItemType->GetId().SetName(pId);
        pItemType->SetName(pName);
        pItemType->m_nCategory = nClass;
        pItemType->m_nSubtype = nType;
        game()->m_ItemTypeTable.AddItemType(pItemType);
        return pItemType;
    }

    // A null item type makes a random entry, for which the grade picks the text shown. The chance
    // and the count keep their defaults, seen as 100 and 1 in the rows.
    static CItemEntry* AddEntry(CMonsterType* pType, const char* pItemType, uint8_t nGrade,
                                uint8_t nCondition)
    {
        auto* pEntry = new CItemEntry;
        pEntry->SetItemType(pItemType);
        pEntry->m_nAutoStyle = nGrade;
        pEntry->m_nCondition = nCondition;
        pType->AddItemEntry(pEntry);
        return pEntry;
    }

    // Points at the record in the game's monster type table; SetUp makes a new one for each test.
    CBaseMonsterType* orc = nullptr;
    std::unique_ptr<CMonsterTypeDlg> dlg;
};

TEST_F(MonsterTypeDlgTest, ANewCreatureStartsFromItsBaseTypesDefaults)
{
    Open(orc, nullptr);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Monster type");
    // A new type's id starts with the world's prefix, ready for the rest to be typed.
    EXPECT_EQ(Edit(1060)->text(), "mywd_");
    EXPECT_EQ(Edit(1022)->text(), "1");
    EXPECT_EQ(Combo(1052)->currentText(), "humanoid");
    EXPECT_EQ(Combo(1467)->currentText(), "melee");
    EXPECT_TRUE(Check(1045)->isChecked());
    EXPECT_TRUE(Check(1055)->isChecked());
    EXPECT_FALSE(Check(1054)->isChecked());
    // Level 1 times 350 hundredths is 3.5, cut to 3. The field is disabled because auto stats
    // (1045) start ticked.
    EXPECT_EQ(Edit(kMinDamageEdit)->text(), "3");
    EXPECT_EQ(Edit(kHitPointsEdit)->text(), "20");
    EXPECT_FALSE(Enabled(kMinDamageEdit));
    // Row 0 stands for the empty palette name that AddBase put in the base type.
    EXPECT_EQ(List(1011)->GetItemText(0, 0), "default");
    // The perception field belongs to the city NPC form, so here it must be absent and not merely
    // disabled.
    EXPECT_EQ(dlg->findChild<QWidget*>("1008"), nullptr);
    // This button needs a chosen NPC type, and a new creature has none.
    EXPECT_FALSE(Enabled(1408));
    EXPECT_FALSE(Enabled(1029));
    EXPECT_TRUE(Enabled(1028));
}

TEST_F(MonsterTypeDlgTest, AutoStatsFollowTheTypedLevelUntilUnticked)
{
    Open(orc, nullptr);
    // Level 5 gives 5 x 350 / 100 = 17.5, stored and shown as 17.
    Type(1022, "5");
    EXPECT_EQ(dlg->m_pWork->m_nLevel, 5);
    EXPECT_EQ(Edit(kMinDamageEdit)->text(), "17");
    EXPECT_FALSE(Enabled(kMinDamageEdit));

    // Unticking freezes the last computed value as an ordinary stat, opens the field for typing
    // and clears flag 8.
    Check(1045)->click();
    EXPECT_EQ(Edit(kMinDamageEdit)->text(), "17");
    EXPECT_TRUE(Enabled(kMinDamageEdit));
    EXPECT_EQ(dlg->m_pWork->m_nStats[kStatMinDamage], 17);
    EXPECT_EQ(dlg->m_pWork->m_nFlags & 8, 0);

    // With auto stats off, a new level leaves the stat alone. Ticking the box again computes it
    // from the current level, 9 x 3.5 = 31.5, so 31 replaces the 17.
    Type(1022, "9");
    EXPECT_EQ(Edit(kMinDamageEdit)->text(), "17");
    Check(1045)->click();
    EXPECT_EQ(Edit(kMinDamageEdit)->text(), "31");
    EXPECT_EQ(dlg->m_pWork->m_nFlags & 8, 8);
}

TEST_F(MonsterTypeDlgTest, TypedLevelsAndStatsAreClampedToTheirFields)
{
    struct Case
    {
        const char* pLevel;
        int nLevel;
        int nAutoMinDamage;
    };
    // The stat is worked out from the clamped level, not the typed one: 300 becomes 255, and 255 x
    // 3.5 = 892.5 gives 892. A negative level becomes 0.
    for (const Case& c : {Case{"300", 255, 892}, Case{"-4", 0, 0}, Case{"12", 12, 42}})
    {
        Open(orc, nullptr);
        Type(1022, c.pLevel);
        EXPECT_EQ(dlg->m_pWork->m_nLevel, c.nLevel) << c.pLevel;
        EXPECT_EQ(dlg->m_pWork->m_nStats[kStatMinDamage], c.nAutoMinDamage) << c.pLevel;
    }

    struct StatCase
    {
        const char* pTyped;
        int nStored;
    };
    for (const StatCase& c : {StatCase{"70000", 65535}, StatCase{"-1", 0}, StatCase{"1234", 1234}})
    {
        Open(orc, nullptr);
        // Auto stats are switched off so that the typed number, and not one computed from the
        // level, is what OK stores.
        Check(1045)->click();
        // OK refuses a missing id or name, so both are filled in. The same id works in all three
        // rounds because accepting doesn't put the type in the table.
        Type(1060, "mywd_brute");
        Type(1007, "Brute");
        Type(kHitPointsEdit, c.pTyped);
        Press(1);
        ASSERT_EQ(dlg->result(), QDialog::Accepted) << c.pTyped;
        EXPECT_EQ(dlg->m_pWork->m_nStats[kStatHitPoints], c.nStored) << c.pTyped;
    }
}

TEST_F(MonsterTypeDlgTest, OkChecksIdPrefixUniquenessAndNameInTurn)
{
    struct Case
    {
        const char* pId;
        const char* pName;
        std::string message; // empty: accepted
    };
    AddType("mywd_taken", orc);
    const std::string prefix = InvalidRecordIdMessage();
    // The cases go through the checks in order. "mywd_taken" also has no name, yet the duplicate
    // id is reported, so uniqueness is checked before the name. The prefix alone isn't an id, its
    // case matters, and a name of one space counts as empty.
    const Case cases[] = {
        {"", "Orc", "The ID mustn't be empty."},
        {"mywd_", "Orc", prefix},
        {"MYWD_x", "Orc", prefix},
        {"mywd_taken", "", "Another monster type already exists with the same ID."},
        {"mywd_new", " ", "The name mustn't be empty."},
        {"mywd_new", "Orc", ""},
    };
    for (const Case& c : cases)
    {
        // The responder keeps messages from earlier rounds, so only the growth since this point
        // belongs to the current case.
        const size_t nBefore = responder.Messages().size();
        Open(orc, nullptr);
        Type(1060, c.pId);
        Type(1007, c.pName);
        Press(1);
        const Texts texts = responder.Texts();
        EXPECT_EQ(texts.size(), nBefore + (c.message.empty() ? 0 : 1)) << c.pId;
        // The size test keeps a missing message from being compared with one left by an earlier
        // case.
        if (!c.message.empty() && texts.size() > nBefore)
        {
            EXPECT_EQ(texts.back(), c.message) << c.pId;
        }
        EXPECT_EQ(dlg->result() == QDialog::Accepted, c.message.empty()) << c.pId;
    }
    // The dialog of the last case, the accepted one, is still open here.
    EXPECT_STREQ(dlg->m_pWork->GetId().GetName(), "mywd_new");
    EXPECT_STREQ(dlg->m_pWork->GetName(), "Orc");
    // The kind is taken over from the base type, which AddBase made with kind 1.
    EXPECT_EQ(dlg->m_pWork->m_nKind, 1);
    // OK leaves the table alone; the accepted type exists only as m_pWork.
    EXPECT_EQ(Monsters().FindMonsterType("mywd_new"), nullptr);
}

TEST_F(MonsterTypeDlgTest, EditingKeepsItsOwnIdAndChangesOnlyTheWorkingCopy)
{
    CMonsterType* pType = AddType("mywd_orc", orc);
    AddType("mywd_other", orc);
    // The type's own id is already in the table, so the uniqueness check has to leave out the
    // record being edited, or OK would refuse it.
    Open(orc, pType);
    Type(1007, "Big orc");
    Check(1054)->click();
    // Entries are picked by their text, so the test doesn't depend on their order in the combo
    // box; the numbers stored for them are checked below.
    Combo(1052)->setCurrentIndex(Combo(1052)->findText("undead"));
    Combo(1467)->setCurrentIndex(Combo(1467)->findText("throw"));
    Press(1);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(dlg->m_pWork->GetName(), "Big orc");
    // Flag 1 comes from the click on 1054. Flag 4 was already set by the defaults and must survive
    // the edit.
    EXPECT_EQ(dlg->m_pWork->m_nFlags & (1 | 4), 1 | 4);
    EXPECT_EQ(dlg->m_pWork->m_nKind, 3);
    EXPECT_EQ(dlg->m_pWork->m_nAttackKind, 2);
    EXPECT_STREQ(pType->GetName(), "Orc");
    EXPECT_EQ(pType->m_nFlags & 1, 0);
}

TEST_F(MonsterTypeDlgTest, ACityNpcStoresPerceptionWithinZeroToHundredAndItsStandFlag)
{
    struct Case
    {
        const char* pTyped;
        int nStored;
    };
    const CBaseMonsterType* pCitizen = AddBase("mywd_citizens", kMonsterKindCityNpc);
    // Perception is held within 0 to 100, narrower than the other stats: 250 is stored as 100 and
    // -5 as 0.
    for (const Case& c : {Case{"250", 100}, Case{"-5", 0}, Case{"42", 42}})
    {
        Open(pCitizen, nullptr);
        EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - City npc type");
        // The level field and the effect list are left out of the city NPC form.
        EXPECT_EQ(dlg->findChild<QWidget*>("1022"), nullptr);
        EXPECT_EQ(dlg->findChild<QWidget*>("1031"), nullptr);
        Type(1060, "mywd_guard");
        Type(1007, "Guard");
        Type(1008, c.pTyped);
        // A fresh dialog starts with this box unticked, so one click per round sets flag 16.
        Check(1587)->click();
        Press(1);
        ASSERT_EQ(dlg->result(), QDialog::Accepted) << c.pTyped;
        EXPECT_EQ(dlg->m_pWork->m_nStealGuard, c.nStored) << c.pTyped;
        EXPECT_EQ(dlg->m_pWork->m_nFlags & 16, 16) << c.pTyped;
        EXPECT_EQ(dlg->m_pWork->m_nKind, kMonsterKindCityNpc) << c.pTyped;
    }
}

TEST_F(MonsterTypeDlgTest, ItemRowsShowTheTypeOrTheRandomGradeAndAConditionWhereItemsWear)
{
    AddItemType("mywd_potion", "Potion", 8, 1);
    AddItemType("mywd_pick", "Lockpick", 11, 2);
    AddItemType("mywd_key", "Key", 11, 1);
    CMonsterType* pType = AddType("mywd_orc", orc);
    AddEntry(pType, nullptr, 3, 50);
    AddEntry(pType, "mywd_potion", 1, 5);
    AddEntry(pType, "mywd_pick", 1, 5);
    AddEntry(pType, "mywd_key", 1, 5);
    // No item type has this id. Its grade 5 and condition 100 must not make it look like a random
    // entry.
    AddEntry(pType, "mywd_gone", 5, 100);
    Open(orc, pType);
    // The columns are id, name, chance, condition and count. For a random entry the grade supplies
    // the name, here 3 for "better items".
    EXPECT_EQ(Row(kItemList, 0), "(random)|better items|100|Average|1");
    EXPECT_EQ(Row(kItemList, 1), "mywd_potion|Potion|100|-|1");
    EXPECT_EQ(Row(kItemList, 2), "mywd_pick|Lockpick|100|Broken|1");
    EXPECT_EQ(Row(kItemList, 3), "mywd_key|Key|100|-|1");
    // A missing item type shows its id, never a random item of the entry's grade.
    EXPECT_EQ(Row(kItemList, 4), "mywd_gone|(missing)|100|-|1");
    EXPECT_EQ(List(kItemList)->GetCurSel(), 0);
}

TEST_F(MonsterTypeDlgTest, ConditionWordsFollowThePercentage)
{
    struct Case
    {
        uint8_t nCondition;
        const char* pWord;
    };
    // Both sides of each limit are tried: words change at 10, 30, 70 and 100, and values above 100
    // stay "Perfect".
    const Case cases[] = {{0, "Broken"},   {9, "Broken"}, {10, "Poor"}, {29, "Poor"},     {30, "Average"},
                          {69, "Average"}, {70, "Good"},  {99, "Good"}, {100, "Perfect"}, {255, "Perfect"}};
    CMonsterType* pType = AddType("mywd_orc", orc);
    // Random entries show a condition word without needing an item type in the table.
    for (const Case& c : cases)
        AddEntry(pType, nullptr, 2, c.nCondition);
    Open(orc, pType);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(List(kItemList)->GetItemText(static_cast<int>(i), 3), cases[i].pWord)
            << int(cases[i].nCondition);
}

TEST_F(MonsterTypeDlgTest, RemovingAnItemEntryAsksFirstAndCloningDoesNot)
{
    CMonsterType* pType = AddType("mywd_orc", orc);
    AddEntry(pType, nullptr, 1, 100);
    AddEntry(pType, nullptr, 2, 100);
    Open(orc, pType);
    List(kItemList)->SetCurSel(1);

    // The queued No serves one question. The next press has no queued answer and the responder
    // agrees to the removal.
    responder.QueueAnswer(MessageButton::No);
    Press(1030);
    EXPECT_EQ(responder.Texts(), Texts{kRemoveQuestion});
    EXPECT_EQ(dlg->m_pWork->GetItemEntryCount(), 2);

    Press(1030);
    ASSERT_EQ(dlg->m_pWork->GetItemEntryCount(), 1);
    // Grade 1 is left, so the selected second entry went and not the first; the selection moves up
    // to the remaining row.
    EXPECT_EQ(dlg->m_pWork->GetItemEntry(0)->m_nAutoStyle, 1);
    EXPECT_EQ(List(kItemList)->GetCurSel(), 0);

    // Cloning adds a copy at the end and selects it. The count of two texts is the two removal
    // questions, so no third was asked.
    Press(1037);
    EXPECT_EQ(responder.Texts().size(), 2u);
    ASSERT_EQ(dlg->m_pWork->GetItemEntryCount(), 2);
    EXPECT_EQ(List(kItemList)->GetCurSel(), 1);
    // The table's record still has both entries, grade 2 included, because the changes were made
    // to the copy.
    EXPECT_EQ(pType->GetItemEntryCount(), 2);
    EXPECT_EQ(pType->GetItemEntry(1)->m_nAutoStyle, 2);
}

TEST_F(MonsterTypeDlgTest, EffectRowsAreOrderedByTypeAndChangesReachTheWorkingCopy)
{
    CMonsterType* pType = AddType("mywd_orc", orc);
    // The effects are added out of order, so the expected row order can't come from the order of
    // adding.
    for (uint8_t nMode : {3, 1, 2})
    {
        CEffect* pEffect = (new CEffect)->InitForUsage(kUsageMonster);
        pEffect->m_nKind = kEffectResistPoison; // a kind monster effects have a text for
        pEffect->m_nMode = nMode;
        pEffect->m_nMagnitudeBase = nMode;
        pType->AddEffect(pEffect);
    }
    Open(orc, pType);
    CXListCtrl* pList = List(1031);
    EXPECT_EQ(pList->horizontalHeaderItem(1)->text(), "value");
    EXPECT_EQ(testing_support::ListRowTexts(pList), (Texts{"attack", "constant", "spell"}));

    testing_support::SelectListRow(pList, "spell");
    Press(1036);
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_EQ(testing_support::ListRowTexts(pList), (Texts{"attack", "constant", "spell", "spell"}));
    // The copy lands after the row it was made from and becomes the selected one.
    EXPECT_EQ(pList->GetCurSel(), 3);
    ASSERT_EQ(dlg->m_pWork->GetEffectCount(), 4);
    EXPECT_EQ(pType->GetEffectCount(), 3);

    testing_support::SelectListRow(pList, "attack");
    Press(1034);
    EXPECT_EQ(responder.Texts(), Texts{kRemoveQuestion});
    ASSERT_EQ(dlg->m_pWork->GetEffectCount(), 3);
    // Rows are sorted, so a row number need not be an effect index. Looking for mode 1, shown as
    // "attack", proves that the right effect was removed.
    for (int i = 0; i < dlg->m_pWork->GetEffectCount(); ++i)
        EXPECT_NE(dlg->m_pWork->GetEffect(i)->m_nMode, 1) << i;
}

TEST_F(MonsterTypeDlgTest, AnNpcTypeIdThatNamesNoNpcTypeShowsNoneAndIsDropped)
{
    // "!" sorts before "(", so in a sorted list Ann would come ahead of "(none)", and falling back
    // to the first row would show her.
    AddNpc("mywd_ann", "!Ann");
    AddNpc("mywd_smith", "Smith");
    CMonsterType* pGone = AddType("mywd_orc", orc);
    pGone->SetNpcTypeId("mywd_deleted");
    CMonsterType* pSmith = AddType("mywd_orc2", orc);
    pSmith->SetNpcTypeId("mywd_smith");

    Open(orc, pSmith);
    EXPECT_EQ(Combo(1057)->currentText(), "Smith (mywd_smith)");
    EXPECT_TRUE(Enabled(1408));

    Open(orc, pGone);
    EXPECT_EQ(Combo(1057)->currentText(), "(none)");
    EXPECT_FALSE(Enabled(1408));
    Press(1);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // The dangling id is dropped on OK: what was shown as "(none)" is stored as null.
    EXPECT_EQ(dlg->m_pWork->GetNpcTypeId(), nullptr);
}

TEST_F(MonsterTypeDlgTest, ANewNpcTypeStaysInItsTableAfterCancel)
{
    Open(orc, nullptr);
    // Press(1410) doesn't return until the nested dialog closes, so the callback must be in place
    // first.
    WhenModal<CNpcTypeDlg>(
        [](CNpcTypeDlg* pNpcDlg)
        {
            pNpcDlg->m_pWork->GetId().SetName("mywd_guard");
            pNpcDlg->m_pWork->m_pName = StrDup("Guard");
            // The qualified call runs QDialog's own accept and skips any override, so the NPC
            // dialog's OK handling plays no part here.
            pNpcDlg->QDialog::accept();
        });
    Press(1410);
    ASSERT_NE(game()->m_npcTypes.FindById("mywd_guard"), nullptr);
    EXPECT_EQ(Combo(1057)->currentText(), "Guard (mywd_guard)");
    EXPECT_STREQ(dlg->m_pWork->GetNpcTypeId(), "mywd_guard");
    EXPECT_TRUE(Enabled(1408));
    // Cancel gives up the monster type but not the NPC type, which joined its table when the
    // nested dialog was accepted.
    Press(2);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_NE(game()->m_npcTypes.FindById("mywd_guard"), nullptr);
}

TEST_F(MonsterTypeDlgTest, PaletteChoiceFollowsTheListAndADeletedPaletteFallsBackToDefault)
{
    for (const char* pId : {"mywd_red", "mywd_blue"})
    {
        // Room for 256 colours of two bytes each.
        uint16_t* pColors = static_cast<uint16_t*>(MemAlloc(2 * 256));
        MemSet(pColors, 2 * 256, 0);
        game()->m_PictureCatalog.CreatePaletteWithColours(pId, pColors, 256);
        // The base type's names are the rows of the palette list: 0 is the base palette, then red
        // at 1 and blue at 2.
        orc->AddName(pId);
    }
    CMonsterType* pType = AddType("mywd_orc", orc);
    pType->SetPaletteId("mywd_red");

    Open(orc, pType);
    EXPECT_EQ(List(1011)->GetCurSel(), 1);
    List(1011)->SetCurSel(0);
    // The base palette may be held as null or as an empty string; TextOrEmpty accepts both.
    EXPECT_STREQ(TextOrEmpty(dlg->m_pWork->GetPaletteId()), "");

    // A refused delete keeps the chosen palette; a done one falls back to the base palette.
    Open(orc, nullptr);
    List(1011)->SetCurSel(1);
    EXPECT_STREQ(dlg->m_pWork->GetPaletteId(), "mywd_red");
    // pType in the table still uses red, so the delete is refused with a message and no question.
    Press(1003);
    EXPECT_EQ(responder.Texts(), Texts{"One or more child objects use this palette. You can't delete this."});
    EXPECT_EQ(List(1011)->GetCurSel(), 1);
    EXPECT_STREQ(dlg->m_pWork->GetPaletteId(), "mywd_red");

    // With its last user in the table gone, the palette can be deleted once the question is
    // answered.
    Monsters().RemoveMonsterType(pType);
    responder.QueueAnswer(MessageButton::No);
    Press(1003);
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to delete this palette?");
    EXPECT_EQ(List(1011)->GetCurSel(), 1);
    EXPECT_STREQ(dlg->m_pWork->GetPaletteId(), "mywd_red");

    Press(1003);
    // Three names become two, and the working copy that used the deleted palette goes back to row
    // 0.
    EXPECT_EQ(orc->GetCount(), 2);
    EXPECT_EQ(List(1011)->GetCurSel(), 0);
    EXPECT_STREQ(TextOrEmpty(dlg->m_pWork->GetPaletteId()), "");
}

TEST_F(MonsterTypeDlgTest, RenamingAPaletteKeepsItForTheWorkingCopyAndEveryOtherType)
{
    testing_support::AddCataloguePicture(*game(), "mywd_orc1");
    // The picture's id is the first part of the palette's id: "mywd_orc1" with the name "red"
    // gives "mywd_orc1red", and the new name "Blue" gives "mywd_orc1Blue".
    orc->SetPictureSlot(0, "mywd_orc1");
    uint16_t* pColors = static_cast<uint16_t*>(MemAlloc(2 * 256));
    MemSet(pColors, 2 * 256, 0);
    game()->m_PictureCatalog.CreatePaletteWithColours("mywd_orc1red", pColors, 256)->m_pName = StrDup("red");
    orc->AddName("mywd_orc1red");
    CMonsterType* pType = AddType("mywd_orc", orc);
    pType->SetPaletteId("mywd_orc1red");
    pType->SetMissilePaletteId("mywd_orc1red");
    CMonsterType* pOther = AddType("mywd_other", orc);
    pOther->SetPaletteId("mywd_orc1red");

    Open(orc, pType);
    WhenModal<CPaletteDlg>(
        [](CPaletteDlg* pDialog)
        {
            pDialog->GetDlgItem<CEditBox>(1031)->setText("Blue");
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    Press(1002);
    ASSERT_NE(game()->m_PictureCatalog.FindPalette("mywd_orc1Blue"), nullptr);
    // Other types in the table follow the rename at once, before this dialog is accepted.
    EXPECT_STREQ(pOther->GetPaletteId(), "mywd_orc1Blue");
    Press(1);
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(dlg->m_pWork->GetPaletteId(), "mywd_orc1Blue");
    // Both references to the old id, body and missile, have to follow the rename.
    EXPECT_STREQ(dlg->m_pWork->GetMissilePaletteId(), "mywd_orc1Blue");
}

TEST_F(MonsterTypeDlgTest, AMonsterTypeOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    // The prefix "base_" isn't that of the open world, which is what makes the type read-only.
    CBaseMonsterType* pOgres = AddBase("base_ogres");
    CMonsterType* pType = AddType("base_ogre", pOgres, "Ogre");
    pType->m_nLevel = 4;
    pType->m_nStats[kStatHitPoints] = 7;
    // On an editable type OK would drop this unknown id, so finding it unchanged shows that
    // nothing was written back.
    pType->SetNpcTypeId("base_nobody");
    AddEntry(pType, nullptr, 1, 100);
    Open(pOgres, pType);

    const int readOnly[] = {1060, 1007, 1022, 1052, 1054, 1055, 1066, 1057, 1408,
                            1410, 1045, 1046, 1049, 1064, 1467, 1001, 1002, 1003,
                            1004, 1028, 1029, 1030, 1037, 1032, 1033, 1034, 1036};
    for (int nId : readOnly)
        EXPECT_FALSE(Enabled(nId)) << nId;
    // The lists stay enabled, so their rows can still be looked through.
    for (int nId : {1011, 1027, 1031})
        EXPECT_TRUE(Enabled(nId)) << nId;
    // Even OK ends as Rejected, so whoever opened the dialog takes no changes from it.
    Press(1);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_STREQ(pType->GetName(), "Ogre");
    EXPECT_EQ(pType->m_nStats[kStatHitPoints], 7);
    EXPECT_STREQ(pType->GetNpcTypeId(), "base_nobody");
    EXPECT_EQ(pType->GetItemEntryCount(), 1);
}

} // namespace
