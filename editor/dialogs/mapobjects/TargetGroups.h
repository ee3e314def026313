#pragma once
#include "editor/dialogs/mapobjects/SettingGroupControls.h"

#include <string>

class CEditBox;
class QPushButton;

// Where an object moves the player: the target object's ID with an optional question (the object's
// target text, joined with "#"), and the movement animation: state word bits 0-2 for the kinds that
// have one, for a hole the choice between dropping through and falling (the "#" of its target).
class CTargetGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;

    void OnTargetChange();
    void OnCheckTarget();
    void OnMoveAnimChange();

private:
    // A hole's choice of hole or fall, as the question allows it.
    void ShowHoleMove();

    std::string m_stored; // the target text as it was when the group was filled
    bool m_bFall = false; // the designer's choice for a hole without a question
    QLabel* m_pTargetLabel = nullptr;      // 1512
    CEditBox* m_pTarget = nullptr;         // 1513
    QPushButton* m_pCheck = nullptr;       // 1514
    QLabel* m_pQuestionLabel = nullptr;    // 1515
    CEditBox* m_pQuestion = nullptr;       // 1516
    QLabel* m_pAnimLabel = nullptr;        // 1517
    CAutoWidthComboBox* m_pAnim = nullptr; // 1376
};

// The direction of a stair: state word bit 0, "up" or "down".
class CStairDirectionGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;
    void OnStairDirectionChange();

private:
    CAutoWidthComboBox* m_pDirection = nullptr; // 1468
};

// The direction a teleport or position turns the player to: lock byte bits 0-2.
class CArrivalGroup : public CSettingGroup
{
public:
    QWidget* Create(CEditorDlg* pDlg, PropertyContext& context) override;
    void Fill() override;
    void OnArrivalChange();

private:
    CAutoWidthComboBox* m_pArrival = nullptr; // 1570
};
