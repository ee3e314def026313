// The demo world's doors, trap and stairs as the starter kit designed them fit the editor's rules: opening
// the properties dialog on one and closing it with Ok changes nothing. A target of any form comes through
// Ok as it was stored, and the dialog chooses whether a hole falls.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"

#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using testing_support::ModalScript;

namespace
{

constexpr int kOk = 1;
constexpr int kAnimCtl = 1376;

class DemoObjectProperties : public testing_support::DemoEditorFixture
{
protected:
    void SetUp() override
    {
        DemoEditorFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Play stands still, so that only the dialog can change the object.
        m_pFrame->m_pTimer->stop();
    }

    // A new map object type of the kind as the block of a free position of the keep, with a new object
    // there that has the target; the keep is the active map and the position the active one.
    CMapObject* PlaceMover(int nKind, const char* pTypeId, const char* pTarget)
    {
        CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
        EXPECT_NE(pKeep, nullptr);
        if (!pKeep)
            return nullptr;
        m_pFrame->SetActiveMap(pKeep, false);
        CMapObjectType* pType = m_pFrame->m_pGame->m_MapObjectTypes.FindType(pTypeId);
        if (!pType)
        {
            pType = m_pFrame->m_pGame->m_MapObjectTypes.CreateType(nKind, false);
            pType->GetId().SetName(pTypeId);
            pType->AddName("");
            m_pFrame->m_pGame->m_MapObjectTypes.AddType(pType);
        }
        // The first floor position with nothing on it, or the one used before.
        for (int i = 0; !m_pMoverCell && i < pKeep->GetWidth() * pKeep->GetHeight(); ++i)
        {
            const CMapCell& cell = pKeep->m_pCells[i];
            if (cell.m_pFloor && !cell.m_pBlock && !cell.m_nMonster1 && !cell.m_nItemPile)
                m_pMoverCell = &pKeep->m_pCells[i];
        }
        EXPECT_NE(m_pMoverCell, nullptr);
        if (!m_pMoverCell)
            return nullptr;
        const int x = static_cast<int>(m_pMoverCell - pKeep->m_pCells) % pKeep->GetWidth();
        const int y = static_cast<int>(m_pMoverCell - pKeep->m_pCells) / pKeep->GetWidth();
        m_pMoverCell->m_pBlock = pType;
        CMapObject* pObject = pKeep->CreateMapObject(kObjectClassObject, x, y);
        pObject->SetTarget(pTarget);
        m_pMoverCell->m_nBlockObject = pObject->m_nId;
        m_pFrame->SetActivePosition(x, y);
        return pObject;
    }

    // The named object of the demo, its map the active map and its position the active one; nSide is the
    // side the object stands on.
    CMapObject* ActivateObject(const char* pId, CMapArea*& pMap, int& nSide)
    {
        CMapObject* pObject = m_pFrame->m_pWorld->FindMapObject(pId, pMap);
        EXPECT_NE(pObject, nullptr) << pId;
        int x = 0;
        int y = 0;
        int nLevel = 0;
        if (!pObject || !pMap->LocateMapObject(pObject->m_nId, x, y, nSide, nLevel))
        {
            ADD_FAILURE() << pId << " is not on its map";
            return nullptr;
        }
        m_pFrame->SetActiveMap(pMap, false);
        m_pFrame->SetActivePosition(x, y);
        return pObject;
    }

    // Opens the properties of the active block as its Edit button does; the step acts on the dialog,
    // which is then closed with Ok.
    void EditBlock(const std::function<void(QDialog*)>& step = nullptr)
    {
        ModalScript script({{"CMapObjectPropertiesDlg",
                             [&](QDialog* pDlg)
                             {
                                 if (step)
                                     step(pDlg);
                                 ModalScript::Press(pDlg, kOk);
                             }}});
        m_pFrame->EditPlacedObject(-1);
        EXPECT_TRUE(script.Done());
    }

    static std::string Target(const CMapObject* pObject)
    {
        return pObject->GetTarget() ? pObject->GetTarget() : "";
    }

    CMapCell* m_pMoverCell = nullptr;
};

TEST_F(DemoObjectProperties, LocksTrapsAndStairsComeThroughTheDialogUnchanged)
{
    for (const char* pId : {"demo_door", "demo_cellardoor", "demo_trap", "demo_keepstairs", "demo_cellarstairs"})
    {
        SCOPED_TRACE(pId);
        CMapArea* pMap = nullptr;
        int nSide = 0;
        CMapObject* pObject = ActivateObject(pId, pMap, nSide);
        ASSERT_NE(pObject, nullptr);
        const CMapCell* pCell = pMap->GetCell(m_pFrame->m_nActiveX, m_pFrame->m_nActiveY);
        const uint16_t nState = pObject->m_nState;
        const uint8_t nFlags = pObject->m_nFlags;
        const std::string target = pObject->GetTarget() ? pObject->GetTarget() : "";
        const uint8_t nBlockOption = pCell->m_nBlockOption;

        ModalScript script(
            {{"CMapObjectPropertiesDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, kOk); }}});
        m_pFrame->EditPlacedObject(nSide);
        EXPECT_TRUE(script.Done());

        EXPECT_EQ(pObject->m_nState, nState) << "the lock and trap levels";
        EXPECT_EQ(pObject->m_nFlags, nFlags);
        EXPECT_EQ(pObject->GetTarget() ? pObject->GetTarget() : "", target) << "the key or the destination";
        EXPECT_EQ(pCell->m_nBlockOption, nBlockOption) << "the opener and the trap's effect";
    }
}

TEST_F(DemoObjectProperties, LevelsOutsideTheListsComeThroughOkAndEscUnchanged)
{
    struct Case
    {
        const char* pId;
        uint16_t nState;
    };
    // The key door unlocked, or locked and trapped past "magically"; the trap at level 0 or 130.
    for (const Case& c : {Case{"demo_door", 0}, Case{"demo_door", (12 << 6) | (14 << 10)},
                          Case{"demo_trap", 0}, Case{"demo_trap", 13 << 8}})
        for (const bool bEsc : {false, true})
        {
            SCOPED_TRACE(std::string(c.pId) + (bEsc ? " Esc " : " Ok ") + std::to_string(c.nState));
            CMapArea* pMap = nullptr;
            int nSide = 0;
            CMapObject* pObject = ActivateObject(c.pId, pMap, nSide);
            ASSERT_NE(pObject, nullptr);
            // The level goes into the design of the position.
            m_pFrame->BeginDesignEdit();
            pObject->m_nState = c.nState;
            m_pFrame->TakeDesignEdits();
            ModalScript script({{"CMapObjectPropertiesDlg",
                                 [bEsc](QDialog* pDlg)
                                 {
                                     if (bEsc)
                                         QTimer::singleShot(0, pDlg, &QDialog::reject);
                                     else
                                         ModalScript::Press(pDlg, kOk);
                                 }}});
            m_pFrame->EditPlacedObject(nSide);
            EXPECT_TRUE(script.Done());
            // The position as designed.
            m_pFrame->BeginDesignEdit();
            pObject = m_pFrame->m_pWorld->FindMapObject(c.pId, pMap);
            ASSERT_NE(pObject, nullptr);
            EXPECT_EQ(pObject->m_nState, c.nState);
            m_pFrame->TakeDesignEdits();
        }
}

TEST_F(DemoObjectProperties, TargetsOfHolesStairsAndTeleportsComeThroughTheDialogAsStored)
{
    struct Kind
    {
        int nKind;
        const char* pTypeId;
    };
    const Kind kinds[] = {{kKindHole, "demo_testhole"}, {kKindStair, "demo_teststair"},
                          {kKindTeleport, "demo_testgate"}};
    for (const Kind& kind : kinds)
    {
        for (const char* pStored : {"demo_cellararrive#", "demo_cellararrive", "demo_cellararrive#Go down?",
                                    "#Go down?", "#"})
        {
            SCOPED_TRACE(std::string(kind.pTypeId) + " " + pStored);
            CMapObject* pObject = PlaceMover(kind.nKind, kind.pTypeId, pStored);
            ASSERT_NE(pObject, nullptr);
            EditBlock();
            EXPECT_EQ(Target(pObject), pStored);
        }
    }
}

TEST_F(DemoObjectProperties, AHoleIsMadeToFallInTheDialog)
{
    CMapObject* pObject = PlaceMover(kKindHole, "demo_testhole", "demo_cellararrive");
    ASSERT_NE(pObject, nullptr);
    struct Case
    {
        const char* pChoice;
        const char* pStored;
    };
    for (const Case& c : {Case{"fall", "demo_cellararrive#"}, Case{"hole", "demo_cellararrive"}})
    {
        SCOPED_TRACE(c.pChoice);
        EditBlock(
            [&](QDialog* pDlg)
            {
                auto* pAnim = testing_support::Ctl<QComboBox>(pDlg, kAnimCtl);
                pAnim->setCurrentIndex(pAnim->findText(c.pChoice));
                ASSERT_GE(pAnim->currentIndex(), 0);
                emit pAnim->activated(pAnim->currentIndex());
            });
        EXPECT_EQ(Target(pObject), c.pStored);
    }
}

} // namespace
