/*
 * Builds the form in which a skill is picked and its description read. Setup places the frames,
 * items and buttons and turns the given skill into an item command. A later press on an item
 * reaches OnCommand, which calls SelectSkill and through it ShowDescription. m_nSkill carries the
 * choice between these calls, and Reposition rebuilds the form from it. Setup has to run first,
 * since it fills the command table that SelectSkill searches.
 */
#include "engine/screens/front/SkillForm.h"

#include "engine/game/Game.h"
#include "engine/ui/FrameHelpers.h"

namespace
{

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xC8C8C8;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kDark = 0x161616;
constexpr int kOkRecord = 3324;
constexpr int kSmallOkRecord = 3691;
constexpr int kBackRecord = 3224;
constexpr int kSmallBackRecord = 3685;

// The device kinds that name the skills by their short names.
bool UsesShortNames(int32_t nKind)
{
    for (int32_t n : {5, 6, 7, 8, 12, 13, 16})
        if (n == nKind)
            return true;
    return false;
}

// Skills count from 1, so 0 and negative numbers fail. The test comes before a skill number is
// used as an index or passed to GetSkill.
bool IsSkill(int nSkill)
{
    return nSkill >= 1 && nSkill <= kSkillCount;
}

} // namespace

void CSkillForm::Place(CGameWidget& widget, int nKey)
{
    PlaceWidget(widget, kLayoutFormSkill, nKey);
}

void CSkillForm::Setup(int nSkill)
{
    // Command 0 stands for no skill; SelectSkill never matches it.
    m_itemCommands[0] = 0;
    // Skill 20 gets 63 - 1 + 20 = 82, which is kSkillCommandLastItem.
    for (int s = 1; s <= kSkillCount; ++s)
        m_itemCommands[s] = kSkillCommandFirstItem - 1 + s;

    RemoveAllControls();
    SetFormId(kLayoutFormSkill);
    CenterOnScreen();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    const CFramePieces inner = InnerFramePieces(m_pGame);
    Place(m_frame, kSkillKeyFrame);
    m_frame.SetFrame(DialogOuterFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    Place(m_title, kSkillKeyTitle);
    m_title.Setup("Select a skill", kLabelLeft, 2, kWhite, kDark);
    Place(m_itemsFrame, kSkillKeyItemsFrame);
    m_itemsFrame.m_bKeyed = 1;
    m_itemsFrame.SetFrame(inner, 0, 0, kFrameSidesAll);
    const bool bShort = m_pGame && UsesShortNames(m_pGame->m_nDeviceKind);
    for (int s = 1; s <= kSkillCount; ++s)
    {
        const char* pName = nullptr;
        if (m_pGame)
            pName = bShort ? m_pGame->m_skills.GetShortName(s) : m_pGame->m_skills.GetName(s);
        CGameBulletItem& item = m_items[s - 1];
        Place(item, m_itemCommands[s]);
        item.Setup(pName ? pName : "", static_cast<uint16_t>(m_itemCommands[s]), 1, kGrey, kYellow, kDark, 0);
    }
    Place(m_descriptionCaption, kSkillKeyDescriptionCaption);
    m_descriptionCaption.Setup("Skill description:", kLabelLeft, 1, kWhite, kDark);
    Place(m_description, kSkillKeyDescription);
    m_description.Setup("", kLabelLeft, 1, kGrey, kDark);
    Place(m_ok, kSkillCommandOk);
    m_ok.SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(kOkRecord, kSmallOkRecord) : nullptr,
                       kSkillCommandOk, 0, 0);
    m_ok.m_bCommandOnPress = 0;
    Place(m_back, kSkillCommandBack);
    m_back.SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(kBackRecord, kSmallBackRecord) : nullptr,
                         kSkillCommandBack, 0, 0);
    m_back.m_bCommandOnPress = 0;
    m_bReady = 1;

    m_nSkill = nSkill;
    // A number outside the range becomes command 0: all items are unchecked and m_nSkill keeps the
    // number as given.
    SelectSkill(IsSkill(nSkill) ? m_itemCommands[nSkill] : 0);
    // SelectSkill refreshes the text only on a match, so this call clears it when no skill is
    // selected.
    ShowDescription();
    Invalidate();
    ResetInputTick();
}

// A command that matches no item unchecks them all but leaves m_nSkill and the description as they
// were.
void CSkillForm::SelectSkill(int nCommand)
{
    for (int s = 1; s <= kSkillCount; ++s)
    {
        if (nCommand != 0 && nCommand == m_itemCommands[s])
        {
            m_nSkill = s;
            m_items[s - 1].SetChecked(1);
            ShowDescription();
        }
        else
            m_items[s - 1].SetChecked(0);
    }
}

void CSkillForm::ShowDescription()
{
    // Without a game, a valid skill or a description, the text becomes empty.
    CSkill* pSkill = m_pGame && IsSkill(m_nSkill) ? m_pGame->m_skills.GetSkill(m_nSkill) : nullptr;
    const char* pText = pSkill ? pSkill->GetDescription() : nullptr;
    m_description.SetText(pText ? pText : "");
    Invalidate();
}

void CSkillForm::Reposition()
{
    Setup(m_nSkill);
}

int CSkillForm::OnCommand(uint16_t nCommand)
{
    if (nCommand == kSkillCommandOk || nCommand == kSkillCommandBack)
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    if (nCommand >= kSkillCommandFirstItem && nCommand <= kSkillCommandLastItem)
        SelectSkill(nCommand);
    return 0;
}
