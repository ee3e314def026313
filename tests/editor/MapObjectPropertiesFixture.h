/*
 * Opens the map object properties dialog on positions of the demo world's keep, for tests that
 * inspect the dialog or its effect on the map. SetUp makes the keep the active map, and Open then
 * moves the active position and builds the dialog for a type or a monster there. The fixture owns
 * one dialog at a time, and Combo and Choose work on its controls.
 */
#pragma once
#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/DialogControls.h"

#include <QComboBox>

#include <memory>
#include <string>

namespace testing_support
{

// The demo world's keep as the active map, and the properties dialog opened on one of its positions.
class MapObjectPropertiesFixture : public DemoEditorFixture
{
protected:
    static constexpr int kDoorX = 15;
    static constexpr int kCorridorY = 12;
    static constexpr int kLeverX = 12;
    static constexpr int kLeverY = 9;
    static constexpr int kSouth = 2;

    void SetUp() override
    {
        DemoEditorFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // code below would go on with a frame that may be missing.
        if (HasFatalFailure())
            return;
        m_pMap = m_pFrame->m_pWorld->FindMap("demo_keep");
        ASSERT_NE(m_pMap, nullptr);
        m_pFrame->SetActiveMap(m_pMap, false);
    }

    void TearDown() override
    {
        // The dialog goes before the main window, its parent.
        m_pDlg.reset();
    }

    // The returned pointer stays owned by m_pDlg and is good only until the next Open or the
    // teardown.
    CMapObjectPropertiesDlg* Open(CMapObjectType* pType, CMonsterInstance* pMonster, int x, int y,
                                  int nSide = -1, int nLevel = 1)
    {
        m_pFrame->SetActivePosition(x, y);
        // The old dialog is destroyed before the new one is built. Assigning alone would build the
        // new one first, and the old one's end could then take the game's view from it.
        m_pDlg.reset();
        m_pDlg = std::make_unique<CMapObjectPropertiesDlg>(pType, pMonster, m_pMap, nLevel, x, y, nSide,
                                                           m_pMap->GetCell(x, y), m_pMap->GetHighCell(x, y),
                                                           m_pFrame.get());
        m_pDlg->OnInitDialog();
        return m_pDlg.get();
    }
    CMapObjectPropertiesDlg* OpenDoor()
    {
        return Open(m_pMap->GetCell(kDoorX, kCorridorY)->m_pBlock, nullptr, kDoorX, kCorridorY);
    }

    // A new type of the kind in the game's collection.
    CMapObjectType* AddType(int nKind, const char* pId)
    {
        CMapObjectType* pType = m_pFrame->m_pGame->m_MapObjectTypes.CreateType(nKind, false);
        pType->GetId().SetName(pId);
        pType->AddName("");
        m_pFrame->m_pGame->m_MapObjectTypes.AddType(pType);
        return pType;
    }

    // The first monster of the keep whose type has the id.
    CMonsterInstance* FindMonster(const char* pTypeId) const
    {
        for (int i = 0; i < m_pMap->m_Monsters.GetCount(); ++i)
        {
            CMonsterInstance* pMonster = m_pMap->m_Monsters.GetAt(i);
            if (pMonster->m_pType && std::string(pMonster->m_pType->GetId().GetName()) == pTypeId)
                return pMonster;
        }
        return nullptr;
    }

    QComboBox* Combo(int nId) { return Ctl<QComboBox>(m_pDlg.get(), nId); }

    // Chooses the entry with the data word as the user does.
    static void Choose(QComboBox* pCombo, uintptr_t nData)
    {
        // Selecting from code does not make Qt send activated, so the signal is emitted by hand.
        // If no entry has the data, the ASSERT returns before the signal, but the calling test
        // goes on.
        ComboSelectByData(pCombo, nData);
        ASSERT_EQ(ComboGetSelData(pCombo), nData);
        emit pCombo->activated(pCombo->currentIndex());
    }
    // Entries that stand for objects hold the address as their data word. A literal 0 would fit
    // both overloads, so callers spell out the type, as in uintptr_t{1}.
    static void Choose(QComboBox* pCombo, const void* pData)
    {
        Choose(pCombo, reinterpret_cast<uintptr_t>(pData));
    }

    CMapArea* m_pMap = nullptr;
    std::unique_ptr<CMapObjectPropertiesDlg> m_pDlg;
};

} // namespace testing_support
