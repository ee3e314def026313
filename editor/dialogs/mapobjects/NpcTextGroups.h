#pragma once
#include "editor/dialogs/mapobjects/SettingGroupControls.h"

class CItemType;
class CNpcType;
class QPlainTextEdit;
class QPushButton;

// The NPC type that stands at a wall or a city door, named by the object's target. A type with a shop
// gets an item pile for its stock. Opening writes nothing: the target changes only when the user
// chooses, makes or edits a type here.
class CNpcGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;

    // Rebuilds the list; bApply then writes the selection into the object as a user's choice would.
    void FillNpc(bool bApply);
    void OnNpcTypeChange();
    void OnNewNpcType();
    void OnEditNpcType();
    void OnCloneNpcType();

private:
    void UpdateButtons();
    // Gives the object an item pile when the type has a shop, takes it away when it has none.
    void MatchItemPile(const CNpcType* pType);
    // The object names the type from now on; the list follows.
    void UseNpcType(const CNpcType* pType);

    QLabel* m_pLabel = nullptr;           // 1399
    CAutoWidthComboBox* m_pNpc = nullptr; // 1057
    QPushButton* m_pNew = nullptr;        // 1410
    QPushButton* m_pEdit = nullptr;       // 1408
    QPushButton* m_pClone = nullptr;      // 1411
};

// The ingredient a flower yields, found from the flower's type and the position's palette.
class CIngredientGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;
    void OnEditIngredient();

private:
    CItemType* FindIngredient() const;

    QLabel* m_pLabel = nullptr;     // 1264
    QLabel* m_pName = nullptr;      // 1413
    QPushButton* m_pEdit = nullptr; // 1409
};

// The text of a sign or a letter on a table: the object's target, with "\r" line breaks.
class CTextGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;
    void OnTextChange();

private:
    QPlainTextEdit* m_pText = nullptr; // 1564
    bool m_bFilling = false;
};
