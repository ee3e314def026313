#include "engine/screens/front/ClassForm.h"

#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/front/ChooserParts.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/RaceTable.h"

namespace
{

using chooser_parts::kDark;
using chooser_parts::kGrey;
using chooser_parts::kWhite;

constexpr chooser_parts::Keys kKeys = {kLayoutFormClass,  kClassKeyFrame,     kClassKeyTitle,
                                       kClassKeyListSide, kClassKeyListFrame, kClassCommandList,
                                       kClassCommandOk,   kClassCommandBack};

} // namespace

void CClassForm::Place(CGameWidget& widget, int nKey)
{
    PlaceWidget(widget, kLayoutFormClass, nKey);
}

void CClassForm::Setup()
{
    chooser_parts::BuildTop(*this, kKeys, "Select a class", m_frame, m_title, m_listSide, m_listFrame,
                            m_list);
    Place(m_skillsCaption, kClassKeySkillsCaption);
    m_skillsCaption.Setup("Primary skills:", kLabelLeft, 1, kWhite, kDark);
    for (int i = 0; i < kShownSkillCount; ++i)
    {
        Place(m_skillNames[i], kClassKeyFirstSkill + i);
        m_skillNames[i].Setup("", kLabelLeft, 1, kGrey, kDark);
    }
    chooser_parts::BuildButtons(*this, kKeys, m_ok, m_back);

    m_list.ResetContent();
    for (int c = 1; c <= kCharClassCount; ++c)
    {
        const char* pName = m_pGame ? m_pGame->m_charClasses.GetName(c) : nullptr;
        m_list.AddString(c, pName ? pName : "");
    }
    m_list.UpdateLayout(0);
    m_list.SetSelection(0);
    m_nClass = 1;
    m_bReady = 1;

    ShowClass();
    Invalidate();
    ResetInputTick();
}

void CClassForm::ShowClass()
{
    const CCharClass* pClass = m_pGame && m_nClass >= 1 && m_nClass <= kCharClassCount
                                   ? m_pGame->m_charClasses.GetClass(m_nClass)
                                   : nullptr;
    for (int i = 0; i < kShownSkillCount; ++i)
    {
        const int nSkill = pClass ? pClass->m_nPrimarySkills[i] : 0;
        m_skillsShown[i] = nSkill;
        const char* pName =
            nSkill >= 1 && nSkill <= kSkillCount ? m_pGame->m_skills.GetName(nSkill) : nullptr;
        m_skillNames[i].SetText(pName ? pName : "");
    }
    Invalidate();
}

void CClassForm::Reposition()
{
    const int32_t nSelection = m_list.m_nSelection;
    const int32_t nClass = m_nClass;
    Setup();
    m_list.SetSelection(nSelection);
    m_nClass = nClass;
    ShowClass();
}

int CClassForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kClassCommandOk:
    case kClassCommandBack:
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    case kClassCommandList:
    {
        const int32_t nClass = m_list.GetSelectedValue();
        if (nClass >= 1 && nClass <= kCharClassCount)
            m_nClass = nClass;
        ShowClass();
        return 0;
    }
    default:
        return 0;
    }
}
