/*
 * Drives the real monster type dialog against the game's monster table and checks what it lists,
 * enables and changes. The fixture puts two base types in the table, a test adds its own types,
 * and Open then builds the dialog and looks up its controls. Tests act through combo boxes and
 * button clicks, then compare the list's rows with the records in the table. A press that opens a
 * further dialog needs its answer arranged beforehand, since the click does not return until that
 * dialog closes.
 */
#include "editor/dialogs/monsters/ManageMonsterTypesDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/monsters/MonsterTypeDlg.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/editor/MonsterTypesFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

// Ctl looks the controls up by these numbers, so they have to match the ids the dialog gives its
// list and buttons.
constexpr int kListId = 1012;
constexpr int kAddId = 1013;
constexpr int kEditId = 1014;
constexpr int kDeleteId = 1015;
constexpr int kCloneId = 1016;

class ManageMonsterTypes : public monsters_testing::MonsterTypesFixture
{
protected:
    void SetUp() override
    {
        MonsterTypesFixture::SetUp();
        zebras = AddBase("mywd_zebras");
        apes = AddBase("mywd_apes");
    }

    void TearDown() override
    {
        // The dialog was built on frame, so it goes before the base fixture is torn down; the
        // other way round, dlg could outlive the window it was given.
        dlg.reset();
        MonsterTypesFixture::TearDown();
    }

    // The dialog is not run modally, so OnInitDialog is called by hand. The preset has to be
    // stored before that call, because the base type is already chosen when it returns. The
    // control pointers belong to the dialog and are fetched anew on each Open.
    void Open(const char* pPreset = "")
    {
        dlg = std::make_unique<CManageMonsterTypesDlg>(frame.get());
        dlg->m_strPresetBaseTypeId = pPreset;
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
        baseCombo = Ctl<QComboBox>(dlg.get(), 1062);
        worldCombo = Ctl<QComboBox>(dlg.get(), 1095);
    }

    // findText gives -1 for an unknown text, which would leave the combo without a selection, so
    // the text must match the entry exactly.
    void ShowAllWorlds() { worldCombo->setCurrentIndex(worldCombo->findText("(all)")); }
    void ShowBase(const char* pId) { baseCombo->setCurrentIndex(baseCombo->findText(pId)); }
    Texts Rows() const { return testing_support::ListRowTexts(list); }
    std::string Current() const { return testing_support::ListCurrentText(list); }
    bool Enabled(int nId) const { return Ctl<QPushButton>(dlg.get(), nId)->isEnabled(); }
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }

    Texts ComboTexts() const
    {
        Texts texts;
        for (int i = 0; i < baseCombo->count(); ++i)
            texts.push_back(baseCombo->itemText(i).toStdString());
        return texts;
    }

    // Answers the next monster type dialog with the id and name typed, then Ok.
    static void AnswerMonsterTypeDlg(const char* pId, const char* pName)
    {
        // The handler runs after this function has returned, so it captures the pointers by value;
        // the strings behind them must live until then, as literals do. A null id leaves the id
        // field as the dialog filled it, which is what an edit needs.
        WhenModal<CMonsterTypeDlg>(
            [=](CMonsterTypeDlg* pDlg)
            {
                if (pId)
                    Ctl<CEditBox>(pDlg, 1060)->setText(pId);
                Ctl<CEditBox>(pDlg, 1007)->setText(pName);
                Ctl<QPushButton>(pDlg, 1)->click();
            });
    }

    CBaseMonsterType* zebras = nullptr;
    CBaseMonsterType* apes = nullptr;
    std::unique_ptr<CManageMonsterTypesDlg> dlg;
    CXListCtrl* list = nullptr;
    QComboBox* baseCombo = nullptr;
    QComboBox* worldCombo = nullptr;
};

TEST_F(ManageMonsterTypes, TheBaseTypesOfEveryWorldAreOfferedSortedWithThePresetSelected)
{
    // This id belongs to another world than the one the filter shows, yet it must be offered: the
    // world filter narrows the list of types, not the base type combo.
    AddBase("base_gnus");
    Open("mywd_zebras");
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage Monster Types");
    EXPECT_EQ(baseCombo->currentText(), "mywd_zebras");
    EXPECT_EQ(dlg->m_pBaseType, zebras);
    EXPECT_EQ(worldCombo->currentText(), "My world (mywd)");
    const Texts entries = ComboTexts();
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    for (const char* pId : {"base_gnus", "mywd_apes", "mywd_zebras"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), pId), entries.end()) << pId;

    Open();
    EXPECT_EQ(baseCombo->currentIndex(), 0);
    EXPECT_TRUE(Enabled(kAddId));
}

// The two filters combine. With base mywd_zebras and world mywd only mywd_zebra passes; "(all)"
// lets base_zebra in, sorted first; changing the base to mywd_apes then leaves mywd_ape alone,
// still with all worlds shown.
TEST_F(ManageMonsterTypes, TheListFollowsTheBaseTypeAndTheWorldFilter)
{
    AddType("mywd_zebra", zebras);
    AddType("base_zebra", zebras);
    AddType("mywd_ape", apes);
    Open("mywd_zebras");
    EXPECT_EQ(Rows(), Texts{"mywd_zebra"});
    ShowAllWorlds();
    EXPECT_EQ(Rows(), (Texts{"base_zebra", "mywd_zebra"}));
    ShowBase("mywd_apes");
    EXPECT_EQ(Rows(), Texts{"mywd_ape"});
}

TEST_F(ManageMonsterTypes, RowsShowNameLevelKindFlagsAnEmptyScriptAndTheNpcType)
{
    CMonsterType* pZebra = AddType("mywd_zebra", zebras, "Zebra");
    pZebra->m_nLevel = 7;
    pZebra->m_nKind = 3;
    // The assignment replaces all the flag bits, so this row reads x, -, x under essential,
    // agressive and teleport, while the untouched second type reads -, x, -.
    pZebra->m_nFlags = 1 | 32;
    pZebra->SetNpcTypeId("mywd_smith");
    AddType("mywd_zebrb", zebras, "Zebrb");
    Open("mywd_zebras");
    Texts headings;
    for (int i = 0; i < list->columnCount(); ++i)
        headings.push_back(list->horizontalHeaderItem(i)->text().toStdString());
    EXPECT_EQ(headings,
              (Texts{"id", "name", "level", "type", "essential", "agressive", "teleport", "script", "npc"}));
    const auto row = [this](int nRow)
    {
        Texts texts;
        // Column 0, the id, is left out, so eight texts stand against the nine headings.
        for (int i = 1; i < list->columnCount(); ++i)
            texts.push_back(list->GetItemText(nRow, i).toStdString());
        return texts;
    };
    EXPECT_EQ(row(0), (Texts{"Zebra", "7", "undead", "x", "-", "x", "", "mywd_smith"}));
    // A missing npc type shows as "-", but a missing script leaves its cell empty.
    EXPECT_EQ(row(1), (Texts{"Zebrb", "1", "humanoid", "-", "x", "-", "", "-"}));
}

TEST_F(ManageMonsterTypes, EveryHeadingFitsItsColumn)
{
    Open("mywd_zebras");
    dlg->show();
    const QHeaderView* pHeader = list->horizontalHeader();
    // The margin counts on both sides of the heading: with a margin of 4, a heading 30 pixels wide
    // needs a column of at least 38.
    const int nMargins = 2 * pHeader->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, pHeader);
    for (int i = 0; i < list->columnCount(); ++i)
    {
        const QString heading = list->horizontalHeaderItem(i)->text();
        EXPECT_GE(list->columnWidth(i), pHeader->fontMetrics().horizontalAdvance(heading) + nMargins)
            << heading.toStdString();
    }
}

TEST_F(ManageMonsterTypes, WithoutBaseTypesTheComboShowsNoneAndNothingCanBeAdded)
{
    // This also removes the two base types made by SetUp, so the combo falls back to its single
    // "(none)" entry.
    Monsters().Clear();
    Open();
    EXPECT_EQ(ComboTexts(), Texts{"(none)"});
    EXPECT_EQ(dlg->m_pBaseType, nullptr);
    EXPECT_TRUE(Rows().empty());
    for (int nId : {kAddId, kEditId, kDeleteId, kCloneId})
        EXPECT_FALSE(Enabled(nId)) << nId;
}

TEST_F(ManageMonsterTypes, AddMakesATypeOfTheSelectedBaseAndEditChangesTheRecord)
{
    Open("mywd_zebras");
    AnswerMonsterTypeDlg("mywd_zebra", "Zebra");
    Press(kAddId);
    CMonsterType* pAdded = Monsters().FindMonsterType("mywd_zebra");
    ASSERT_NE(pAdded, nullptr);
    EXPECT_STREQ(pAdded->GetBaseTypeId(), "mywd_zebras");
    EXPECT_STREQ(pAdded->GetName(), "Zebra");
    EXPECT_EQ(pAdded->m_pGame, game());
    EXPECT_EQ(Current(), "mywd_zebra");

    AnswerMonsterTypeDlg(nullptr, "Striped");
    Press(kEditId);
    // The same pointer must come back: an edit changes the record in place, so others that point
    // to it stay valid.
    EXPECT_EQ(Monsters().FindMonsterType("mywd_zebra"), pAdded);
    EXPECT_STREQ(pAdded->GetName(), "Striped");
}

TEST_F(ManageMonsterTypes, CloneTakesTheNextFreeIdAndKeepsTheBaseType)
{
    AddType("mywd_zebra", zebras);
    Open("mywd_zebras");
    // No row is chosen first, so the test relies on the dialog having made the only row current.
    // Numbering starts at 2, which turns mywd_zebra into mywd_zebra2.
    Press(kCloneId);
    const CMonsterType* pCopy = Monsters().FindMonsterType("mywd_zebra2");
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetBaseTypeId(), "mywd_zebras");
    EXPECT_EQ(Rows(), (Texts{"mywd_zebra", "mywd_zebra2"}));
    EXPECT_EQ(Current(), "mywd_zebra2");
}

TEST_F(ManageMonsterTypes, ATypeWithMonstersOnAMapIsNotDeleted)
{
    CMonsterType* pZebra = AddType("mywd_zebra", zebras);
    auto* pMap = new CMapArea;
    pMap->SetGame(game());
    pMap->m_pWorld = frame->m_pWorld;
    pMap->Create("mywd_savanna", "Savanna", true);
    frame->m_pWorld->AddMap(pMap);
    ASSERT_NE(pMap->CreateMonster(pZebra, 2, 3), nullptr);
    Open("mywd_zebras");

    // While a monster of the type stands on a map, the refusal is the only message; the question
    // about deleting is not asked.
    Press(kDeleteId);
    EXPECT_EQ(responder.Texts(),
              Texts{"This monster type is used on the map mywd_savanna. You can't delete this."});
    EXPECT_EQ(Monsters().FindMonsterType("mywd_zebra"), pZebra);

    pMap->DeleteAllMonsters();
    // No answer is queued, so the responder's default one lets the deletion through. Messages add
    // up over both presses, which puts the question at index 1.
    Press(kDeleteId);
    ASSERT_EQ(responder.Messages().size(), 2u);
    EXPECT_EQ(responder.Messages()[1].text, "Are you sure you want to delete this monster type?");
    EXPECT_EQ(responder.Messages()[1].kind, platform::MessageKind::Question);
    EXPECT_EQ(Monsters().FindMonsterType("mywd_zebra"), nullptr);
    EXPECT_TRUE(Rows().empty());
}

} // namespace
