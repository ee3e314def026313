#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"

#include <cstdint>
#include <memory>

class CEffect;
class CNpcType;

constexpr int kLayoutFormEnchantSpell = 23;

// Edits the one entry of a wand or scroll: the known spell it casts, a wand's charges and the skill level
// of the cast. It works on its own copy of the entry.
class CEnchantSpellForm : public CGameForm
{
public:
    CEnchantSpellForm();
    ~CEnchantSpellForm() override;

    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    void CloseForm() override
    {
        CGameForm::CloseForm();
        m_pEnchanter = nullptr;
    }

    void Setup(CEffect* pEntry, int32_t nAvailable, CNpcType* pEnchanter, int32_t bScroll);
    // The dialog's copy of the entry; valid until the next Setup.
    CEffect* GetEntry() const { return m_pEntry.get(); }

    std::unique_ptr<CEffect> m_pEntry;
    int32_t m_nAvailable = 0;
    CNpcType* m_pEnchanter = nullptr; // stored only
    int32_t m_bScroll = 0;            // 1 a scroll (no charges), 0 a wand

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameLabel m_spellsLabel;
    CGameListBox m_spells;
    CGameButton m_spellsUp;
    CGameButton m_spellsDown;
    CGameLabel m_chargesLabel;
    CGameFrame m_chargesFrame;
    CGameLabel m_charges;
    CGameButton m_chargesUp;
    CGameButton m_chargesDown;
    CGameLabel m_skillLabel;
    CGameFrame m_skillFrame;
    CGameLabel m_skill;
    CGameButton m_skillUp;
    CGameButton m_skillDown;
    CGameButton m_skillFastUp;
    CGameButton m_skillFastDown;
    CGameLabel m_neededLabel;
    CGameLabel m_needed;
    CGameLabel m_availableLabel;
    CGameLabel m_availableValue;
    CGameButton m_ok;
    CGameButton m_back;

private:
    void Build();
    void FillSpells();
    void TakeSpell();
    void ShowSkillRows(int bShow);
    void ShowCharges();
    void ShowSkill();
    void ChangeCharges(int nDelta);
    void ChangeSkill(int nLevel);
    void UpdateNeeded();
};
