#pragma once
#include "editor/dialogs/mapobjects/SettingGroupControls.h"

class CItemEntry;
class CItemPile;
class CXListCtrl;
class QCheckBox;
class QPushButton;

// The item entries of a container's or shelf's item pile (through the map object) or, without a type,
// of the pile lying on the floor of the position. A floor pile exists exactly while it has entries.
class CItemListGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;
    // A floor pile left without entries or items goes.
    void OnClose(bool bOk) override;

    // Rebuilds the list and makes the entry's row current (row 0 when it is not listed).
    void FillItemList(const CItemEntry* pSelect);
    void OnEntryChanged();
    void OnAddEntry();
    void OnEditEntry();
    void OnRemoveEntry();
    void OnCloneEntry();
    void OnPersistentStorage();

    // The edited pile: the map object's, or the floor pile of the cell; null when there is none.
    CItemPile* GetPile() const;

private:
    bool IsFloorPile() const { return m_pContext->pType == nullptr; }
    // A new floor pile at the position, stored in the cell; null when the map has no free pile id.
    CItemPile* CreateFloorPile();
    // Deletes the floor pile when it has no entries left and holds no items.
    void DropEmptyFloorPile();
    CItemEntry* GetSelectedEntry() const;

    QCheckBox* m_pPersistent = nullptr; // 1381, with a type only
    CXListCtrl* m_pList = nullptr;      // 1027
    QPushButton* m_pAdd = nullptr;      // 1028
    QPushButton* m_pEdit = nullptr;     // 1029
    QPushButton* m_pRemove = nullptr;   // 1030
    QPushButton* m_pClone = nullptr;    // 1037
};
