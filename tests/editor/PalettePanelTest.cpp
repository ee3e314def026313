/*
 * Runs the palette panel that a record's dialog uses to list, make, modify, clone and delete
 * palettes. The fixture gives it a list control, four buttons and a palette list, and the tests
 * call its handlers directly after selecting a row. Results are read from the visible rows, the
 * palette list, the catalogue and the messages, which have to agree with each other. Palettes must
 * be added before the panel is filled, because the rows are built at that moment.
 */
#include "editor/dialogs/common/PalettePanel.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/PaletteDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/PictureList.h"
#include "engine/world/SpellTable.h"
#include "tests/editor/PictureEditorFixture.h"
#include "tests/editor/WorldFilesFixture.h"

#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{

using testing_support::PictureEditorFixture;
using worldfiles_testing::WhenModal;

// The id of the uploaded picture, which also forms the beginning of the ids of new palettes.
constexpr const char* kFrame = "abcd_sword";

// A record's palette panel on a window of its own, over a palette list that starts with the base entry.
class PalettePanel : public PictureEditorFixture
{
protected:
    // The list and the buttons are children of the host window, which deletes them, so the fixture
    // has no clean-up of its own.
    void SetUp() override
    {
        PictureEditorFixture::SetUp();
        ASSERT_EQ(UploadPicture("sword", 20, 20), "abcd_sword");
        m_palettes.AddName("");
        m_frames.Add(StrDup(kFrame));
        m_pList = new CXListCtrl(&m_host, false);
        for (QPushButton*& pButton : m_buttons)
            pButton = new QPushButton(&m_host);
    }

    // The kind tells the panel which sort of record it serves, and with it the wording when a
    // palette in use is refused. Filling without an id leaves the selection on the base row.
    void Init(int nKind)
    {
        m_panel.Init(&m_host, m_pList, m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3], &m_palettes,
                     nKind);
        m_panel.Fill(nullptr);
    }

    // A palette of the frame's colour count in the catalogue and the palette list.
    CPalette* AddPalette(const char* pId, const char* pName)
    {
        // Two bytes for each of 256 colours, all zero; the count matches what the dialog derives
        // from the uploaded picture.
        uint16_t* pColors = static_cast<uint16_t*>(MemAlloc(2 * 256));
        MemSet(pColors, 2 * 256, 0);
        CPalette* pPalette = Catalog().CreatePaletteWithColours(pId, pColors, 256);
        pPalette->m_pName = StrDup(pName);
        m_palettes.AddName(pId);
        return pPalette;
    }

    // The two columns, name and id, joined as name|id. The base row has no id and so reads
    // default|.
    std::string Row(int nRow)
    {
        return (m_pList->GetItemText(nRow, 0) + "|" + m_pList->GetItemText(nRow, 1)).toStdString();
    }

    void Select(int nRow) { m_pList->SetCurSel(nRow); }

    // The palette dialog, when it comes up, takes the name and Ok.
    static void NameInTheDialog(const char* pName)
    {
        // Has to be called before the handler that opens the dialog, since that handler does not
        // return until the dialog is closed.
        WhenModal<CPaletteDlg>(
            [pName](CPaletteDlg* pDialog)
            {
                pDialog->GetDlgItem<CEditBox>(1031)->setText(pName);
                pDialog->GetDlgItem<QPushButton>(1)->click();
            });
    }

    // Declared first and therefore destroyed last, so the child controls still exist while the
    // panel is being destroyed.
    QWidget m_host;
    CXListCtrl* m_pList = nullptr;
    QPushButton* m_buttons[4] = {};
    CPictureList m_palettes;
    CStrArray m_frames{4};
    CPalettePanel m_panel;
};

// The buttons stay enabled on the base row; the refusal comes as a message from each handler. The
// selected id is then an empty string, not null.
TEST_F(PalettePanel, TheBaseRowCannotBeModifiedDeletedOrCloned)
{
    Init(CPalettePanel::kMapObjectType);
    ASSERT_EQ(m_pList->GetItemCount(), 1);
    EXPECT_EQ(Row(0), "default|");
    EXPECT_STREQ(m_panel.GetSelected(), "");
    for (QPushButton* pButton : m_buttons)
        EXPECT_TRUE(pButton->isEnabled());
    m_panel.OnModify(kFrame, m_frames, false, 0);
    m_panel.OnDelete();
    m_panel.OnClone();
    EXPECT_EQ(m_responder.Texts(), (std::vector<std::string>{"The base palette cannot be modified.",
                                                             "The base palette cannot be deleted.",
                                                             "The base palette cannot be cloned."}));
}

TEST_F(PalettePanel, NewMakesAPaletteThroughTheDialogAndSelectsIt)
{
    Init(CPalettePanel::kMapObjectType);
    // Without frames there is no picture to take colours from. The refusal must come without a
    // dialog, as nothing is waiting to answer one yet.
    CStrArray noFrames(4);
    m_panel.OnNew(kFrame, noFrames, false, 0);
    EXPECT_EQ(m_responder.Texts(),
              std::vector<std::string>{"You need to set at least 1 frame to make new palettes."});

    NameInTheDialog("Red");
    m_panel.OnNew(kFrame, m_frames, false, 0);
    const CPalette* pPalette = Catalog().FindPalette("abcd_swordRed");
    ASSERT_NE(pPalette, nullptr);
    EXPECT_EQ(pPalette->m_nColorCount, 256);
    // The new palette must also be in the renderer's table, at its own index, and not only in the
    // catalogue.
    EXPECT_EQ(Catalog().GetPaletteColorTable()[pPalette->m_nIndex], pPalette->m_pColors);
    ASSERT_EQ(m_palettes.GetCount(), 2);
    EXPECT_STREQ(m_palettes.GetName(1), "abcd_swordRed");
    EXPECT_EQ(Row(1), "Red|abcd_swordRed");
    EXPECT_STREQ(m_panel.GetSelected(), "abcd_swordRed");
}

// The id is derived from the name, so renaming red to Blue also changes the id. The entry keeps
// its place in the palette list, the old id is no longer found, and the selection follows the new
// one.
TEST_F(PalettePanel, ModifyRenamesThePaletteInTheList)
{
    AddPalette("abcd_swordred", "red");
    Init(CPalettePanel::kMapObjectType);
    Select(1);
    NameInTheDialog("Blue");
    m_panel.OnModify(kFrame, m_frames, false, 0);
    EXPECT_EQ(Catalog().FindPalette("abcd_swordred"), nullptr);
    ASSERT_NE(Catalog().FindPalette("abcd_swordBlue"), nullptr);
    ASSERT_EQ(m_palettes.GetCount(), 2);
    EXPECT_STREQ(m_palettes.GetName(1), "abcd_swordBlue");
    EXPECT_STREQ(m_panel.GetSelected(), "abcd_swordBlue");
}

// Records refer to palettes by id, so a rename has to reach them all or they would name a palette
// that is gone. The panel serves item inventories here, yet monster, first-person and spell
// records must change too.
TEST_F(PalettePanel, ModifyCarriesANewIdToEveryRecordNamingThePalette)
{
    AddPalette("abcd_swordred", "red");
    CGame* pGame = m_pFrame->m_pGame.get();
    CMonsterTypeTable& monsters = pGame->m_MonsterTypeTable;
    CItemTypeTable& items = pGame->m_ItemTypeTable;
    // The first record of each table is used below, so empty tables have to stop the test here.
    ASSERT_GT(monsters.GetMonsterTypeCount(), 0);
    ASSERT_GT(monsters.GetBaseMonsterTypeCount(), 0);
    ASSERT_GT(items.GetItemTypeCount(), 0);
    ASSERT_GT(items.GetFpsItemCount(), 0);
    CMonsterType* pMonster = monsters.GetMonsterTypeAt(0);
    CBaseMonsterType* pBase = monsters.GetBaseMonsterTypeAt(0);
    CItemType* pItem = items.GetItemTypeAt(0);
    CFpsItem* pFps = items.GetFpsItemAt(0);
    CSpell* pSpell = new CSpell;
    pSpell->GetId().SetName("abcd_bolt");
    pGame->m_spells.Add(pSpell);
    pMonster->SetPaletteId("abcd_swordred");
    pMonster->SetMissilePaletteId("abcd_swordred");
    pBase->SetParalysedPalette("abcd_swordred");
    pItem->SetInventoryPalette("abcd_swordred");
    // Names a different palette as a counter-check: only fields with the old id may change.
    pItem->SetFpsPalette("abcd_other");
    pFps->SetParalyzedPalette("abcd_swordred");
    pSpell->m_pMovePalette = StrDup("abcd_swordred");
    pSpell->m_pTargetPalette = StrDup("abcd_swordred");

    Init(CPalettePanel::kItemInventory);
    Select(1);
    NameInTheDialog("Blue");
    m_panel.OnModify(kFrame, m_frames, false, 0);
    ASSERT_STREQ(m_panel.GetSelected(), "abcd_swordBlue");
    struct Case
    {
        const char* pField;
        std::function<const char*()> get;
        const char* pExpected;
    };
    // The getters run after the rename, so each check reads the field's present value and not a
    // pointer taken earlier.
    for (const Case& c :
         {
             Case{"monster palette", [&] { return pMonster->GetPaletteId(); }, "abcd_swordBlue"},
             Case{"monster missile", [&] { return pMonster->GetMissilePaletteId(); }, "abcd_swordBlue"},
             Case{"base monster paralysed", [&] { return pBase->GetParalysedPalette(); }, "abcd_swordBlue"},
             Case{"item inventory", [&] { return pItem->GetInventoryPalette(); }, "abcd_swordBlue"},
             Case{"item first-person", [&] { return pItem->GetFpsPalette(); }, "abcd_other"},
             Case{"first-person paralysed", [&] { return pFps->GetParalyzedPalette(); }, "abcd_swordBlue"},
             Case{"spell move", [&] { return pSpell->m_pMovePalette; }, "abcd_swordBlue"},
             Case{"spell target", [&] { return pSpell->m_pTargetPalette; }, "abcd_swordBlue"},
         })
        EXPECT_STREQ(c.get(), c.pExpected) << c.pField;
}

// The original counts as number one, so its first clone is red2 and the next takes 3 because 2 is
// in use. The number goes onto both the id and the name.
TEST_F(PalettePanel, ClonesTakeTheNextFreeNumberInIdAndName)
{
    AddPalette("abcd_swordred", "Red");
    Init(CPalettePanel::kMapObjectType);
    Select(1);
    m_panel.OnClone();
    EXPECT_STREQ(m_panel.GetSelected(), "abcd_swordred2");
    EXPECT_EQ(Row(2), "Red2|abcd_swordred2");
    // A clone becomes the selected row, so the original has to be selected again or the clone
    // itself would be copied.
    Select(1);
    m_panel.OnClone();
    EXPECT_EQ(Row(3), "Red3|abcd_swordred3");
    EXPECT_EQ(Catalog().FindPalette("abcd_swordred3")->m_nColorCount, 256);
    EXPECT_TRUE(m_responder.Texts().empty());

    // With 2 and 3 made by cloning, this fills every number up to 99, the last one a clone may
    // take.
    for (int i = 4; i <= 99; ++i)
        AddPalette(("abcd_swordred" + std::to_string(i)).c_str(), "Red");
    // AddPalette changes the catalogue and the palette list but not the rows, so the panel has to
    // be filled again.
    m_panel.Fill(nullptr);
    Select(1);
    m_panel.OnClone();
    EXPECT_EQ(m_responder.Texts(),
              std::vector<std::string>{"There is no free ID left for a clone of this palette."});
}

// Goes through three attempts in turn: refused because a map cell uses the palette, declined by
// the user, and finally carried out.
TEST_F(PalettePanel, PalettesInUseAreNotDeletedAndTheMessageSaysWhere)
{
    CPalette* pPalette = AddPalette("abcd_swordred", "Red");
    CMapCell* pCell = m_pFrame->m_pMap->GetCell(3, 4);
    pCell->m_pFloorPalette = pPalette;
    Init(CPalettePanel::kMapObjectType);
    Select(1);
    m_panel.OnDelete();
    // Exactly one message means that the user was not asked to confirm a deletion that cannot
    // happen.
    ASSERT_EQ(m_responder.Texts().size(), 1u);
    EXPECT_EQ(m_responder.Texts()[0], std::string("This palette is used on the map ") +
                                          m_pFrame->m_pMap->GetId().GetName() + ". You can't delete this.");
    EXPECT_EQ(Catalog().FindPalette("abcd_swordred"), pPalette);
    // The selection is back at the empty id after the refusal, so the row has to be chosen again
    // before the next attempt.
    EXPECT_STREQ(m_panel.GetSelected(), "");

    // The cell holds a pointer to the palette and not an id, so it must let go before the palette
    // is deleted.
    pCell->m_pFloorPalette = nullptr;
    Select(1);
    m_responder.QueueAnswer(platform::MessageButton::No);
    m_panel.OnDelete();
    EXPECT_NE(Catalog().FindPalette("abcd_swordred"), nullptr);
    // No answer is queued this time; the responder's default lets the deletion go ahead.
    Select(1);
    m_panel.OnDelete();
    EXPECT_EQ(m_responder.Texts().back(), "Are you sure you want to delete this palette?");
    EXPECT_EQ(Catalog().FindPalette("abcd_swordred"), nullptr);
    EXPECT_EQ(m_palettes.GetCount(), 1);
    EXPECT_EQ(m_pList->GetItemCount(), 1);
}

// One monster type uses the palette in both rows, and only the panel's kind differs. A monster
// type's panel speaks of child objects, while a spell's panel names the type that uses it.
TEST_F(PalettePanel, MonsterTypePalettesInUseAreRefusedWithEachKindsMessage)
{
    CMonsterTypeTable& monsters = m_pFrame->m_pGame->m_MonsterTypeTable;
    ASSERT_GT(monsters.GetMonsterTypeCount(), 0);
    CMonsterType* pType = monsters.GetMonsterTypeAt(0);
    AddPalette("abcd_swordred", "Red");
    pType->SetPaletteId("abcd_swordred");
    struct Case
    {
        int nKind;
        std::string message;
    };
    for (const Case& c :
         {Case{CPalettePanel::kMonsterType,
               "One or more child objects use this palette. You can't delete this."},
          Case{CPalettePanel::kSpell, std::string("This palette is used by the monster type ") +
                                          pType->GetId().GetName() + ". You can't delete this."}})
    {
        // The kind is given to Init, so each row sets up a panel of its own over the same controls
        // and palette list.
        CPalettePanel panel;
        panel.Init(&m_host, m_pList, m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3], &m_palettes,
                   c.nKind);
        // Filling with an id selects its row, so OnDelete has a target without a separate
        // selection.
        panel.Fill("abcd_swordred");
        panel.OnDelete();
        EXPECT_EQ(m_responder.Texts().back(), c.message) << c.nKind;
        // The palette has to survive the first row, because the second one tries to delete it
        // again.
        EXPECT_NE(Catalog().FindPalette("abcd_swordred"), nullptr);
    }
}

// A palette list can hold an id that the catalogue does not know. Both columns then stay empty,
// which also sets the row apart from the base row with its default.
TEST_F(PalettePanel, APaletteMissingFromTheCatalogueShowsAnEmptyRow)
{
    m_palettes.AddName("abcd_gone");
    Init(CPalettePanel::kItemInventory);
    ASSERT_EQ(m_pList->GetItemCount(), 2);
    EXPECT_EQ(Row(1), "|");

    // Such a row has nothing to modify or clone; it can only be deleted.
    Select(1);
    // Modify and Clone do nothing here, not even show a message, and no dialog is awaited.
    m_panel.OnModify(kFrame, m_frames, false, 0);
    m_panel.OnClone();
    EXPECT_TRUE(m_responder.Texts().empty());
    EXPECT_EQ(m_palettes.GetCount(), 2);
    Select(1);
    m_panel.OnDelete();
    EXPECT_EQ(m_responder.Texts(), std::vector<std::string>{"Are you sure you want to delete this palette?"});
    // The deletion still asks first, then takes the id out of the palette list, so only the base
    // entry is left.
    EXPECT_EQ(m_palettes.GetCount(), 1);
}

} // namespace
