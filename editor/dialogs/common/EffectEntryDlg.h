#pragma once
#include "editor/dialogs/common/EditorDlg.h"

#include <QString>

#include <memory>
#include <span>

class CAutoWidthComboBox;
class CEditBox;
class CEffect;
class QFormLayout;
class QLabel;

// Edits one effect entry of an owner of a usage code (a monster type, an item type, a spell, ...): the
// usage mode and effect kind the owner allows, what the kind names, and the value fields that fit. Works
// on its own copy; every change of a choice is written into the copy at once, Ok stores the fields.
class CEffectEntryDlg : public CEditorDlg
{
    Q_OBJECT

public:
    CEffectEntryDlg(QWidget* pParent, const CEffect* pEntry /* null: a new entry */, int nUsageCode);
    ~CEffectEntryDlg() override;

    bool OnInitDialog() override;

    void OnUsageChange();
    void OnKindChange();
    void OnDataChange();
    void ReadValues();
    void OnUnitChange();
    // Stores the fields as the owner keeps them and closes with Accepted; nothing is refused.
    void accept() override;

    QString m_caption;                // after "Velmoran Editor - ", set by the opener before exec()
    std::unique_ptr<CEffect> m_pWork; // the opener copies it after Accepted

private:
    void AddValueRow(QFormLayout* pForm, const char* pLabel, int nEditId, const char* pUnit, int nUnitId);
    void FillUsage();
    void FillKinds();
    void FillData();
    void SetValueMode();
    void ShowValues();
    void ShowPotionValues();
    void ShowSpellValues();
    void ShowValueList(bool bPercent);
    void ReadSpellValues();
    void ReadPotionValues();
    bool IsMonsterChance() const;

    int m_nUsageCode;
    int m_nValueMode = 0;
    std::span<const int> m_valueList; // empty: none
    CAutoWidthComboBox* m_pUsageCombo = nullptr;
    CAutoWidthComboBox* m_pKindCombo = nullptr;
    CAutoWidthComboBox* m_pDataCombo = nullptr;
    CAutoWidthComboBox* m_pValueCombo = nullptr;
    CAutoWidthComboBox* m_pUnitCombo = nullptr;
    CEditBox* m_pEdits[5] = {}; // 1006 to 1010, null where the owner's form has none
    QLabel* m_pUnitStatics[2] = {};
};
