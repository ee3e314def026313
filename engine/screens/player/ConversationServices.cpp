/*
 * Opens the conversation's service forms one at a time and takes the user's answer back.
 * OpenService notes the open form in m_nModalState, sets the form up for the current NPC type and
 * shows it; the next command to reach OnServiceFormCommand ends it. Only the card game setup can
 * lead on to another screen.
 */
#include "engine/screens/player/ConversationScreen.h"

#include "engine/game/Game.h"
#include "engine/world/NpcTypeTable.h"

std::array<CGameForm*, 5> CConversationScreen::ServiceForms()
{
    return {&m_messageForm, &m_trainingForm, &m_enchantItemForm, &m_smithRepairForm, &m_cardSetupForm};
}

void CConversationScreen::AttachServiceForms()
{
    m_nModalState = kModalNone;
    if (!m_pGame)
        return;
    for (CGameForm* pForm : ServiceForms())
        pForm->Attach(m_pGame);
}

void CConversationScreen::CloseForm()
{
    CGameScreen::CloseForm();
    for (CGameForm* pForm : ServiceForms())
        pForm->CloseForm();
}

int CConversationScreen::OpenService(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kCmdTraining:
        m_nModalState = kModalTraining;
        m_trainingForm.Setup(m_pNpcType);
        ShowModal(&m_trainingForm);
        break;
    case kCmdRepair:
        m_nModalState = kModalSmithRepair;
        m_smithRepairForm.Setup(m_pNpcType->GetPriceFactor(m_pGame));
        ShowModal(&m_smithRepairForm);
        break;
    case kCmdEnchant:
        // With an NPC the item selection takes its limit from the NPC type.
        m_nModalState = kModalEnchant;
        // The limit is three times the NPC type's enchant level, so level 4 gives 12.
        m_enchantItemForm.Setup(m_pNpcType, m_pNpcType->m_nEnchantLevel * 3, 0);
        ShowModal(&m_enchantItemForm);
        break;
    case kCmdCards:
        m_nModalState = kModalCards;
        m_cardSetupForm.Setup(m_pNpcType);
        ShowModal(&m_cardSetupForm);
        Draw();
        break;
    default:
        break;
    }
    return 0;
}

int CConversationScreen::OnServiceFormCommand(uint16_t nCommand)
{
    // Kept before the reset below, because the test after the redraw still has to know which form
    // was open.
    const int32_t nState = m_nModalState;
    // Any command while a form or message is open closes it.
    m_nModalState = kModalNone;
    EndModal();
    Invalidate();
    Draw();
    if (nState != kModalCards || nCommand != kCardSetupPlay)
        return 0;
    const int nScreen = HandOverToCardGame(*this, m_pGame, m_pNpcType, m_cardSetupForm.m_nBet);
    // A result of 0 means that the card game did not start; any other value goes back to the
    // caller as the screen to change to.
    if (!nScreen)
        ::ShowMessage(m_pGame, "You don't have enough money.", kMessageOk, &m_messageText, &m_messageForm,
                      this);
    return nScreen;
}
