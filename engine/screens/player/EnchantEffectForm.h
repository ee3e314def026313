#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"

#include <cstdint>
#include <memory>

class CEffect;
class CNpcType;

constexpr int kLayoutFormEnchantEffect = 24;

// Edits one effect entry of an enchantment of a weapon, armour, accessory, staff, bow or ammunition: the
// constant or on-strike mode where the item allows both, the effect kind, its data and its strength. It
// works on its own copy of the entry.
class CEnchantEffectForm : public CGameForm
{
public:
    CEnchantEffectForm();
    ~CEnchantEffectForm() override;

    void Reposition() override { Build(); }
    int OnCommand(uint16_t nCommand) override;
    void CloseForm() override
    {
        CGameForm::CloseForm();
        m_pEnchanter = nullptr;
    }

    void Setup(CEffect* pEntry, int32_t nAvailable, CNpcType* pEnchanter, int32_t nUsage);
    // The dialog's copy of the entry; valid until the next Setup.
    CEffect* GetEntry() const { return m_pEntry.get(); }

    std::unique_ptr<CEffect> m_pEntry;
    int32_t m_nAvailable = 0;
    CNpcType* m_pEnchanter = nullptr; // stored only
    int32_t m_nUsage = 0;

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameLabel m_typeLabel;
    CGameBulletItem m_constant;
    CGameBulletItem m_strike;
    CGameLabel m_kindsLabel;
    CGameListBox m_kinds;
    CGameButton m_kindsUp;
    CGameButton m_kindsDown;
    CGameLabel m_dataLabel;
    CGameListBox m_data;
    CGameButton m_dataUp;
    CGameButton m_dataDown;
    CGameLabel m_valueLabel;
    CGameFrame m_valueFrame;
    CGameLabel m_value;
    CGameButton m_valueUp;
    CGameButton m_valueDown;
    CGameButton m_valueFastUp;
    CGameButton m_valueFastDown;
    CGameLabel m_neededLabel;
    CGameLabel m_needed;
    CGameLabel m_availableLabel;
    CGameLabel m_availableValue;
    CGameButton m_ok;
    CGameButton m_back;

    int32_t m_bHasData = 0;
    int32_t m_bValueShown = 0;
    int32_t m_bOffsetValue = 0; // the strength is stored as the shown value + 100
    int32_t m_nMinValue = 1;
    int32_t m_nMaxValue = 100;

private:
    void Build();
    void UsageModeStep();
    void FillKinds();
    void KindSetup();
    void ChooseKind();
    void ChooseData();
    void ChangeValue(int nDelta);
    void ShowValue();
    void ShowValueRow(int bShow);
    void ShowDataRow(int bShow);
    void UpdateNeeded();
    int ShownValue() const;
};
