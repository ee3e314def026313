#pragma once
#include "editor/dialogs/mapobjects/SettingGroupControls.h"

class QPushButton;

// Door lock: open animation and open method in the cell's lock byte; key (the object's target) and
// locked state (state word bits 6-9) on the map object.
class CDoorLockGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;

    void FillOpenAnim();
    void FillOpenMethod();
    void FillKeyList();
    // On opening, a stored locked state that the list lacks is listed and kept.
    void FillLockedState(bool bKeepStored = false);
    void OnOpenAnimChange();
    void OnOpenMethodChange();
    void OnKeyChange();
    void OnEditKey();
    void OnLockedStateChange();

private:
    int GetOpenMethod() const;

    CAutoWidthComboBox* m_pOpenAnim = nullptr; // 1380
    CAutoWidthComboBox* m_pMethod = nullptr;   // 1382
    CAutoWidthComboBox* m_pKey = nullptr;      // 1577
    QPushButton* m_pEditKey = nullptr;         // 1053
    CAutoWidthComboBox* m_pLocked = nullptr;   // 1388
};

// Trap of a door or other object: trapped state (state word bits 10-13) and trap type (lock byte bits
// 4-6). With the door lock group, a door that opens by no method cannot be trapped, and a change of the
// open method refills this group.
class CTrapGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;

    void FillTrappedState();
    void FillTrapType();
    void OnTrappedStateChange();
    void OnTrapTypeChange();

private:
    CAutoWidthComboBox* m_pTrapped = nullptr; // 1397
    CAutoWidthComboBox* m_pType = nullptr;    // 1398
};

// The level of a floor trap: state word bits 8-11, 1..10 for 10..100.
class CTrapLevelGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;
    void OnTrapLevelChange();

private:
    CAutoWidthComboBox* m_pLevel = nullptr; // 1586
};
