/*
 * Runs a popup in which a trainer sells skill levels for gold. Setup builds the widgets and takes
 * the skill and its limit from the NPC type, then Refresh works out from the player's state the
 * three text lines, the price and whether the Train button shows. The Train command goes through
 * OnCommand to Train, which relies on the price and permission that the last Refresh stored and
 * then refreshes again for the following level. Closing is left to the parent form.
 */
#include "engine/screens/player/TrainingForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/NpcTypeTable.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{
constexpr int kOkRecord = 3324;
constexpr int kOkSmallRecord = 3691;
constexpr int kBackRecord = 3224;
constexpr int kBackSmallRecord = 3685;

constexpr int kTitleFace = 2;
constexpr int kLineFace = 1;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kLineColour = 0xC8C8C8;
constexpr uint32_t kBackground = 0x161616;
constexpr char kGoldSign = 9;
// The cost never falls below this share (percent) of the base cost, nor below 1.
constexpr int kCostFloorPercent = 25;

// Without a game there are no slots, and the button gets a null picture set.
CPicture* const* RecordSlots(const CGame* pGame, int nRecord, int nSmallRecord)
{
    return pGame ? pGame->FindInterfaceSlots(nRecord, nSmallRecord) : nullptr;
}

// Slot 0 is no skill. Setup stores 0 when there is no NPC type, so such a form fails this test in
// Refresh and offers nothing.
bool IsSkillNumber(int nSkill)
{
    return nSkill >= 1 && nSkill < kPlayerSkillSlots;
}

} // namespace

void CTrainingForm::Setup(CNpcType* pNpcType)
{
    m_pNpcType = pNpcType;
    // Reposition runs Setup again on the same member widgets, so the earlier controls are taken
    // out before they are placed anew.
    RemoveAllControls();
    SetFormId(kLayoutFormTraining);
    CenterOnScreen();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    PlaceWidget(m_frame, kLayoutFormTraining, kTrainingKeyFrame);
    m_frame.SetFrame(DialogOuterFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    PlaceWidget(m_title, kLayoutFormTraining, kTrainingKeyTitle);
    m_title.Setup("", kLabelCentred, kTitleFace, kTitleColour, kBackground);
    for (auto [pLabel, nKey] :
         {std::pair{&m_levelLine, kTrainingKeyLevel}, std::pair{&m_costLine, kTrainingKeyCost},
          std::pair{&m_goldLine, kTrainingKeyGold}})
    {
        PlaceWidget(*pLabel, kLayoutFormTraining, nKey);
        pLabel->Setup("", kLabelCentred, kLineFace, kLineColour, kBackground);
    }
    PlaceWidget(m_trainButton, kLayoutFormTraining, kTrainingCommandTrain);
    m_trainButton.SetPictureSet(RecordSlots(m_pGame, kOkRecord, kOkSmallRecord), kTrainingCommandTrain, 0, 0);
    m_trainButton.m_bCommandOnPress = 0;
    PlaceWidget(m_closeButton, kLayoutFormTraining, kTrainingCommandClose);
    m_closeButton.SetPictureSet(RecordSlots(m_pGame, kBackRecord, kBackSmallRecord), kTrainingCommandClose, 0,
                                0);
    m_closeButton.m_bCommandOnPress = 0;

    // The skill and the limit must be set before Refresh, which compares the player's level with
    // them.
    m_nSkill = pNpcType ? pNpcType->m_nTrainingSkill : 0;
    const char* pSkillName =
        m_pGame && IsSkillNumber(m_nSkill) ? m_pGame->m_skills.GetName(m_nSkill) : nullptr;
    m_skillName.Assign(TextOrEmpty(pSkillName));
    m_nMaxLevel = pNpcType ? pNpcType->m_nTrainingMax : 0;
    CGameString title(10);
    title.Format("%s trains %s.", pNpcType ? TextOrEmpty(pNpcType->m_pName) : "", m_skillName.GetString());
    m_title.SetText(title.GetString());

    Refresh();
    ResetInputTick();
    m_bReady = 1;
}

void CTrainingForm::Reposition()
{
    // The NPC type and the player's state give back the whole content, so nothing else is saved
    // first.
    Setup(m_pNpcType);
}

void CTrainingForm::Refresh()
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const uint32_t nGold = pPlayer ? pPlayer->GetGold() : 0;
    // Stays 0 when the skill number is out of range or there is no player.
    int nLevel = 0;
    if (pPlayer && IsSkillNumber(m_nSkill))
        pPlayer->GetSkillDetail(m_nSkill, nullptr, &nLevel);

    CGameString text(10);
    text.Format("Your skill level: %u", static_cast<unsigned>(nLevel));
    FormatNumberGlyphs(text);
    m_levelLine.SetText(text.GetString());

    // Cleared first, so the branches that refuse training leave the button hidden and no old price
    // behind.
    m_bCanTrain = 0;
    m_nCost = 0;
    // The order of the tests picks the message: no player or a barred skill, then the trainer's
    // limit, then the player's own requirements. Past this test m_pGame is not null, because the
    // player came from it.
    if (!pPlayer || !IsSkillNumber(m_nSkill) || m_nSkill == pPlayer->GetBarredSkill())
    {
        text.Format("You cannot learn %s.", m_skillName.GetString());
    }
    else if (nLevel >= m_nMaxLevel)
    {
        text.Format("%s cannot train you anymore.", m_pNpcType ? TextOrEmpty(m_pNpcType->m_pName) : "");
    }
    else if (pPlayer->CanTrainSkill(m_nSkill))
    {
        const int nBase = m_pGame->m_skills.GetTrainingCost(m_nSkill, nLevel);
        // A base of 200 gives a floor of 50, so an adjusted price of 30 still costs 50. A base of
        // 3 gives 75 / 100 = 0, which the lower bound raises to 1.
        const int nFloor = std::max(1, nBase * kCostFloorPercent / 100);
        m_nCost = std::max(pPlayer->AdjustPrice(nBase, 1), nFloor);
        text.Format("Cost for the next level: %u%c", static_cast<unsigned>(m_nCost), kGoldSign);
        FormatNumberGlyphs(text);
        // A price above the player's gold is still shown, but the button is not: with 49 gold and
        // a cost of 50 the flag stays 0.
        m_bCanTrain = nGold >= static_cast<uint32_t>(m_nCost) ? 1 : 0;
    }
    else
    {
        const CSkill* pSkill = m_pGame->m_skills.GetSkill(m_nSkill);
        const char* pAttribute = pSkill ? m_pGame->m_attributes.GetName(pSkill->m_nAttribute) : nullptr;
        text.Format("You need higher %s to learn %s.", TextOrEmpty(pAttribute), m_skillName.GetString());
    }
    m_costLine.SetText(text.GetString());

    text.Format("Your gold: %u%c", static_cast<unsigned>(nGold), kGoldSign);
    FormatNumberGlyphs(text);
    m_goldLine.SetText(text.GetString());

    m_trainButton.Show(m_bCanTrain);
    Invalidate();
}

void CTrainingForm::Train()
{
    // Only a level that the shown cost allows is trained: the button is hidden otherwise.
    if (!m_bCanTrain || !m_pGame)
        return;
    // Not tested for null: m_bCanTrain is 1 only after a Refresh that found a player.
    CPlayer* pPlayer = m_pGame->GetPlayer();
    pPlayer->ChangeSkill(m_nSkill, 1, 0);
    // The gold must go before Refresh, which replaces m_nCost with the price of the following
    // level.
    pPlayer->RemoveGold(m_nCost, 0);
    Refresh();
}

int CTrainingForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kTrainingCommandTrain:
        Train();
        return 0;
    case kTrainingCommandClose:
        // The parent gets the command and its answer is returned; the form does not close itself
        // here.
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    default:
        return 0;
    }
}
