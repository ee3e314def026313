/*
 * Prices and carries out the recharging of one wand, in a dialog with an Ok and a Back button.
 * Setup lays out the widgets, finds the effect entry that gives the wand's maximum charge and
 * fixes the cost; Recharge later relies on both. Commands of the dialog and of its message box
 * arrive in OnCommand, and m_nState tells them apart, so it is set before a message is shown. The
 * outcome goes to the parent as kKeyOk or kKeyBack.
 */
#include "engine/screens/player/RechargeWandForm.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/player/EnchantFormParts.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"

using namespace enchant_parts;

namespace
{
enum EKey : uint16_t
{
    kKeyFrame = 19,
    kKeyTitle = 16,
    kKeyInfo = 277,
    kKeyCost = 287,
    kKeyOk = 25,
    kKeyBack = 26,
};

constexpr int kNormalPriceFactor = 10;

// An own entry wins over the type's, and an empty own list counts as none. A non-null result also
// proves that there is a wand, which Recharge relies on.
CEffect* FirstEntry(const CItem* pItem)
{
    if (!pItem)
        return nullptr;
    if (pItem->m_pEffects && pItem->m_pEffects->GetCount() > 0)
        return pItem->m_pEffects->GetAt(0);
    const CEffectList* pTypeList = pItem->m_pType ? pItem->m_pType->m_pEffects : nullptr;
    return pTypeList && pTypeList->GetCount() > 0 ? pTypeList->GetAt(0) : nullptr;
}
} // namespace

void CRechargeWandForm::Setup(CNpcType* pEnchanter, CItem* pWand)
{
    m_messageForm.Attach(m_pGame);
    StartCentredBuild(*this, kLayoutFormRechargeWand);
    auto place = [this](CGameWidget& widget, int nKey)
    { return PlaceWidget(widget, kLayoutFormRechargeWand, nKey); };
    PlaceDialogFrame(place, m_pGame, m_frame, kKeyFrame);
    PlaceTitle(place, m_title, kKeyTitle, "Recharge wand");
    place(m_info, kKeyInfo);
    m_info.Setup(2, kTitleColour, 1, kTextColour, kTextBackground, 0, 2, 2, 0, 0);
    m_info.m_bTwoLineHeading = 0;
    place(m_costLabel, kKeyCost);
    SetupTextLabel(m_costLabel, "");
    PlaceOkBack(place, m_pGame, m_ok, kKeyOk, m_back, kKeyBack);

    m_pEnchanter = pEnchanter;
    m_pWand = pWand;
    m_pEntry = FirstEntry(pWand);
    m_nState = 0;

    CGameString heading;
    if (pWand && pWand->m_pType)
        pWand->m_pType->FormatName(pWand, &heading, false);
    CGameString body;
    body.Format("%u/%u charges", pWand ? pWand->m_nCondition : 0, m_pEntry ? m_pEntry->m_nMagnitudeBase : 0);
    m_info.SetText(heading.GetString(), body.GetString(), 0, 0);

    // Worked out once and kept, so the sum on show is the sum Recharge checks and deducts.
    m_nCost = ComputeCost();
    CGameString text("Recharge cost: ");
    AppendGold(m_pGame, static_cast<uint32_t>(m_nCost), text);
    text.Append("\rYour gold: ");
    AppendGold(m_pGame, m_pGame ? m_pGame->GetPlayer()->GetGold() : 0, text);
    SetGlyphText(m_costLabel, text);
    m_bReady = 1;
    Invalidate();
    ResetInputTick();
}

// The wand is filled for a moment to learn its full value, then set back. With 4 of 10 charges,
// the value is taken at 4 and at 10, and the difference goes through the price factor. The method
// is const but does change the item, so the charges must be restored before it returns.
int32_t CRechargeWandForm::ComputeCost() const
{
    if (!m_pWand || !m_pWand->m_pType || !m_pEntry)
        return 0;
    const CItemType* pType = m_pWand->m_pType;
    const uint16_t nCharges = m_pWand->m_nCondition;
    const int64_t nValueNow = pType->GetValue(m_pWand);
    m_pWand->m_nCondition = static_cast<uint16_t>(m_pEntry->m_nMagnitudeBase);
    const int64_t nValueFull = pType->GetValue(m_pWand);
    m_pWand->m_nCondition = nCharges;
    const int nFactor = m_pEnchanter ? m_pEnchanter->GetPriceFactor(m_pGame) : kNormalPriceFactor;
    return ScalePrice(nFactor, nValueFull - nValueNow);
}

void CRechargeWandForm::CloseForm()
{
    CGameForm::CloseForm();
    m_pEnchanter = nullptr;
    m_pWand = nullptr;
    m_pEntry = nullptr;
}

void CRechargeWandForm::Reposition()
{
    // Setup puts the state back to 0, which would make the Ok of an open message count as the
    // dialog's own Ok.
    const int32_t nState = m_nState;
    Setup(m_pEnchanter, m_pWand);
    m_nState = nState;
    if (m_pModal)
        m_pModal->Reposition();
}

void CRechargeWandForm::ShowMessage(const char* pText)
{
    ::ShowMessage(m_pGame, pText, kMessageOk, &m_messageText, &m_messageForm, this);
    Draw();
}

void CRechargeWandForm::Recharge()
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pPlayer)
        return;
    if (m_nCost > static_cast<int64_t>(pPlayer->GetGold()))
    {
        m_nState = 1;
        ShowMessage("You don't have enough gold.");
        return;
    }
    const CSpell* pSpell = m_pEntry ? m_pGame->m_spells.FindById(m_pEntry->GetArgument()) : nullptr;
    // Set for both outcomes below: after a refusal, too, the message ends the dialog and the
    // parent gets kKeyOk.
    m_nState = 2;
    if (pSpell && !pSpell->HasRechargeWand())
    {
        m_pWand->m_nCondition = static_cast<uint16_t>(m_pEntry->m_nMagnitudeBase);
        pPlayer->RemoveGold(m_nCost, 0);
        CGameString text;
        text.Format("The wand has been recharged.\rYou pay %u%c.", m_nCost, kGoldSign);
        ShowMessage(text.GetString());
    }
    else
        ShowMessage("The wand cannot be recharged.");
}

int CRechargeWandForm::OnCommand(uint16_t nCommand)
{
    // In states 1 and 2 whatever command comes in dismisses the message, and the buttons are not
    // looked at.
    switch (m_nState)
    {
    case 1:
        m_nState = 0;
        EndModal();
        Invalidate();
        return 0;
    case 2:
        m_nState = 0;
        EndModal();
        if (m_pParent)
            m_pParent->OnCommand(kKeyOk);
        return 0;
    default:
        break;
    }
    // A wand that left the backpack from outside the dialog is not recharged: Ok goes back as Back does.
    const bool bHeld = InBackpack(m_pGame, m_pWand);
    if (nCommand == kKeyOk && bHeld)
        Recharge();
    else if ((nCommand == kKeyBack || nCommand == kKeyOk) && m_pParent)
        m_pParent->OnCommand(kKeyBack);
    return 0;
}
