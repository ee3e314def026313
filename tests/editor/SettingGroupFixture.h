#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/PropertyGroup.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/editor/MapEditFixture.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/DialogControls.h"

#include <QComboBox>

#include <cstring>
#include <memory>
#include <string>

namespace testing_support
{

// One setting group of the object properties dialog, hosted alone in a plain editor dialog over the
// map edit fixture's map, at its active position.
class SettingGroupFixture : public MapEditFixture
{
protected:
    void SetUp() override
    {
        MapEditFixture::SetUp();
        m_pDlg = std::make_unique<CEditorDlg>(m_pFrame.get());
    }

    void TearDown() override
    {
        m_pGroup.reset();
        m_pDlg.reset();
        MapEditFixture::TearDown();
    }

    // A map object at the position, stored in the block or on the wall side.
    CMapObject* AddObject(int nSide = -1)
    {
        CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassObject, kX, kY);
        if (nSide < 0)
            Cell()->m_nBlockObject = pObject->m_nId;
        else
            Cell()->m_faceObjects[nSide] = pObject->m_nId;
        return pObject;
    }

    // Sets up the group for the type (null: the floor's pile) and the object, and fills it.
    void Open(SettingGroup group, CMapObjectType* pType, CMapObject* pObject, int nSide = -1)
    {
        // Another group opens in a dialog of its own, so that each control id is there once.
        if (m_pGroup)
        {
            m_pGroup.reset();
            m_pDlg = std::make_unique<CEditorDlg>(m_pFrame.get());
        }
        m_context.pGame = m_pGame;
        m_context.pMap = m_pMap;
        m_context.nLevel = 1;
        m_context.x = kX;
        m_context.y = kY;
        m_context.nSide = nSide;
        m_context.pBaseCell = Cell();
        m_context.pHighCell = HighCell();
        m_context.pType = pType;
        m_context.pObject = pObject;
        m_context.onMapChanged = [this] { ++m_nMapChanges; };
        m_pGroup = CreateSettingGroup(group);
        ASSERT_TRUE(m_pGroup);
        ASSERT_TRUE(m_pGroup->Create(m_pDlg.get(), m_context));
        m_pGroup->Fill();
    }

    template <class T> T* Control(int nId) { return Ctl<T>(m_pDlg.get(), nId); }

    // Picks the entry with the data word as the user does.
    void Choose(int nId, uintptr_t nData)
    {
        QComboBox* pCombo = Control<QComboBox>(nId);
        ComboSelectByData(pCombo, nData);
        ASSERT_EQ(ComboGetSelData(pCombo), nData) << "control " << nId;
        emit pCombo->activated(pCombo->currentIndex());
    }

    static std::vector<std::string> ComboTexts(const QComboBox* pCombo)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < pCombo->count(); ++i)
            texts.push_back(pCombo->itemText(i).toStdString());
        return texts;
    }

    CItemType* AddItemType(const char* pId, const char* pName, int nClass, int nType)
    {
        auto* pType = new CItemType;
        pType->SetOwner(m_pGame);
        pType->GetId().SetName(pId);
        pType->SetName(pName);
        pType->m_nCategory = static_cast<uint8_t>(nClass);
        pType->m_nSubtype = static_cast<uint8_t>(nType);
        m_pGame->m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    CNpcType* AddNpcType(const char* pId, const char* pName, uint8_t nServices = 0)
    {
        auto* pType = new CNpcType;
        pType->GetId().SetName(pId);
        pType->m_pName = strdup(pName);
        pType->m_nServices = nServices;
        m_pGame->m_npcTypes.Add(pType);
        return pType;
    }

    static std::string Target(const CMapObject* pObject)
    {
        return pObject->GetTarget() ? pObject->GetTarget() : "";
    }

    std::unique_ptr<CEditorDlg> m_pDlg;
    std::unique_ptr<CPropertyGroup> m_pGroup;
    PropertyContext m_context;
    int m_nMapChanges = 0;
};

} // namespace testing_support
