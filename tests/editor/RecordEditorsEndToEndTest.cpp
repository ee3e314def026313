/*
 * Runs the editor from its menu commands to the drawn game view on the demo world. A script of
 * modal dialogs adds an item type and a monster type through their managers, the monster is placed
 * on a map, and the world is saved, closed and loaded again. After that the test finds the types
 * and the placed monster afresh and compares the game view with and without the monster. The order
 * matters: a script must exist before its command opens a dialog, and records found before the
 * load are looked up anew after it.
 */
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/KitData.h"
#include "tests/support/ModalScript.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

using testing_support::Ctl;
using testing_support::ModalScript;

namespace
{

// Values looked up as item data in the manager's two combo boxes, not positions in their lists.
constexpr int kComestible = 14;
constexpr int kFood = 1;
// Room A of the demo keep: the party stands at its north side looking south.
constexpr int kPartyX = 13;
constexpr int kPartyY = 10;
// Two cells further along y than the party at y = 10, which is straight ahead when it looks south.
constexpr int kMonsterY = 12;
constexpr int kSouth = 180; // degrees

class RecordEditorsEndToEnd : public testing_support::DemoEditorFixture
{
protected:
    static void Type(QDialog* pDlg, int nId, const char* pText) { Ctl<QLineEdit>(pDlg, nId)->setText(pText); }

    static void Choose(QDialog* pDlg, int nId, int nData)
    {
        // findData gives -1 for an unknown value, and setting that clears the box. A wrong number
        // is therefore not reported here but shows up in a later step.
        QComboBox* pCombo = Ctl<QComboBox>(pDlg, nId);
        pCombo->setCurrentIndex(pCombo->findData(nData));
    }

    // Runs the menu command while the script answers its dialogs; the script must have run through.
    void RunWithScript(const std::function<void()>& command, std::vector<ModalScript::Step> steps)
    {
        // Created before the command runs, because the command stays in its dialogs until the
        // script has answered them.
        ModalScript script(std::move(steps));
        command();
        // Fails when a dialog in the list never opened, even if the command itself returned.
        EXPECT_TRUE(script.Done());
    }

    QImage ViewFrame() const
    {
        // The view is the left part of a wider surface: the image is kSurfaceViewWidth pixels
        // wide, but each line starts kSurfaceWidth 16-bit pixels after the one before. QImage only
        // refers to the buffer it is given, so without copy() a kept frame would change with the
        // next drawing and the comparison at the end would mean nothing.
        const uint16_t* pPixels = m_pFrame->m_pGame->m_pSurface->GetBackBuffer();
        return QImage(reinterpret_cast<const uchar*>(pPixels), kSurfaceViewWidth, kSurfaceHeight,
                      kSurfaceWidth * static_cast<int>(sizeof(uint16_t)), QImage::Format_RGB16)
            .copy();
    }

    // The party moves to the active map and position, so both are set before MoveTestPartyHere. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void LookFromThePartyPlace()
    {
        CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
        ASSERT_NE(pKeep, nullptr);
        m_pFrame->SetActiveMap(pKeep, true);
        m_pFrame->SetActivePosition(kPartyX, kPartyY);
        m_pFrame->MoveTestPartyHere();
        m_pFrame->m_pGame->GetMainGameScreen()->m_facing = kSouth;
        // The view has drawn a few frames from there.
        ASSERT_TRUE(RunGameTicks(6));
    }
};

TEST_F(RecordEditorsEndToEnd, AnItemTypeAndAMonsterTypeMadeInTheManagersArePlacedSavedAndMetInTheView)
{
    // World > Manage Item Types: Add a food from the base food type.
    RunWithScript([this] { m_pFrame->OnManageItemTypes(); },
                  {{"CManageItemTypesDlg",
                    [](QDialog* pManager)
                    {
                        Choose(pManager, 1089, kComestible);
                        Choose(pManager, 1090, kFood);
                        // The manager stands twice in the script: this step starts the adding, and
                        // the last one closes the manager after the picker and the item dialog are
                        // done.
                        ModalScript::Press(pManager, 1096);
                    }},
                   {"CSelectBaseItemTypeDlg", [](QDialog* pPicker) { ModalScript::Accept(pPicker); }},
                   {"CItemTypeDlg",
                    [](QDialog* pItemDlg)
                    {
                        Type(pItemDlg, 1060, "demo_stew");
                        Type(pItemDlg, 1007, "Stew");
                        ModalScript::Press(pItemDlg, 1);
                    }},
                   {"CManageItemTypesDlg", [](QDialog* pManager) { ModalScript::Press(pManager, 1); }}});
    const CItemType* pStew = m_pFrame->m_pGame->m_ItemTypeTable.FindItemType("demo_stew");
    // On failure the last message shown is printed, so a refused id explains itself.
    ASSERT_NE(pStew, nullptr) << (m_responder.Texts().empty() ? "" : m_responder.Texts().back());
    EXPECT_STREQ(pStew->GetBaseType(), "base_foodbase");

    // World > Manage Monster Types: Add an ogre on the cyclops base type.
    RunWithScript([this] { m_pFrame->OnManageMonsterTypes(); },
                  {{"CManageMonsterTypesDlg",
                    [](QDialog* pManager)
                    {
                        QComboBox* pBase = Ctl<QComboBox>(pManager, 1062);
                        // The entry's text goes on after the id, so it is matched by its
                        // beginning.
                        pBase->setCurrentIndex(pBase->findText("bres_cyclops", Qt::MatchStartsWith));
                        ModalScript::Press(pManager, 1013);
                    }},
                   {"CMonsterTypeDlg",
                    [](QDialog* pMonsterDlg)
                    {
                        Type(pMonsterDlg, 1060, "demo_ogre");
                        Type(pMonsterDlg, 1007, "Ogre");
                        ModalScript::Press(pMonsterDlg, 1);
                    }},
                   {"CManageMonsterTypesDlg", [](QDialog* pManager) { ModalScript::Press(pManager, 1); }}});
    CMonsterType* pOgre = m_pFrame->m_pGame->m_MonsterTypeTable.FindMonsterType("demo_ogre");
    ASSERT_NE(pOgre, nullptr) << (m_responder.Texts().empty() ? "" : m_responder.Texts().back());
    EXPECT_STREQ(pOgre->GetBaseTypeId(), "bres_cyclops");

    // Placed on the keep two steps south of where the party will stand.
    m_pFrame->SetActiveMap(m_pFrame->m_pWorld->FindMap("demo_keep"), true);
    // PlaceSelectedType puts the selected type on the active cell, so both the position and the
    // type must be set first.
    m_pFrame->SetActivePosition(kPartyX, kMonsterY);
    m_pFrame->SelectMonsterType(pOgre);
    m_pFrame->PlaceSelectedType();
    // A cell without a monster has 0 here.
    ASSERT_NE(m_pFrame->m_pMap->GetCell(kPartyX, kMonsterY)->m_nMonster1, 0);

    // Saving, closing and loading make the checks below read what was written to the file, not
    // what was still in memory.
    ASSERT_TRUE(m_pFrame->SaveWorld());
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));

    EXPECT_NE(m_pFrame->m_pGame->m_ItemTypeTable.FindItemType("demo_stew"), nullptr);
    // Looked up again because the earlier pointer belongs to the world before the load.
    pOgre = m_pFrame->m_pGame->m_MonsterTypeTable.FindMonsterType("demo_ogre");
    ASSERT_NE(pOgre, nullptr);
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    const CMonsterInstance* pPlaced = nullptr;
    // The type was made in this test and placed once, so a match by type can only be the monster
    // set above.
    for (int i = 0; i < pKeep->m_Monsters.GetCount(); ++i)
        if (pKeep->m_Monsters.GetAt(i)->m_pType == pOgre)
            pPlaced = pKeep->m_Monsters.GetAt(i);
    ASSERT_NE(pPlaced, nullptr);
    EXPECT_EQ(pPlaced->m_nX, kPartyX);
    EXPECT_EQ(pPlaced->m_nY, kMonsterY);

    // The test party looks south and sees the ogre: the view differs from the one without it.
    LookFromThePartyPlace();
    const QImage withOgre = ViewFrame();
    // LookFromThePartyPlace left the active position on the party's cell (13, 10); the deletion
    // works on the active cell, so go back to (13, 12).
    m_pFrame->SetActivePosition(kPartyX, kMonsterY);
    ASSERT_GT(m_pFrame->DeleteMonsterAt(true), 0);
    // Same cell and facing as for the first frame, so the viewpoint can't account for the
    // difference.
    LookFromThePartyPlace();
    EXPECT_NE(ViewFrame(), withOgre);
}

} // namespace
