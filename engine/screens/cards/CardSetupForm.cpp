#include "engine/screens/cards/CardSetupForm.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/game/Player.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/NpcTypeTable.h"

namespace
{

constexpr char kGoldSign = 9;
constexpr uint32_t kDeckTextColour = 0x50A0A0;
constexpr uint32_t kDeckPressedColour = 0x00FFFF;
constexpr uint32_t kDarkColour = 0x161616;

struct ButtonPictures
{
    int nRecord;
    int nSmallRecord;
};

// Raise, lower, maximum, minimum, play, cancel.
constexpr ButtonPictures kButtonPictures[6] = {{3330, 4233}, {3332, 4235}, {3334, 4237},
                                               {3336, 4239}, {3324, 3691}, {3224, 3685}};
constexpr const char* kDeckTexts[4] = {"Warrior", "Sorcerer", "Necromancer", "Random"};
constexpr int32_t kDeckChoices[4] = {0, 1, 2, -1};

} // namespace

void CCardSetupForm::Setup(CNpcType* pNpcType)
{
    m_pNpcType = pNpcType;
    Build();
    const int nMax = pNpcType ? pNpcType->m_nMaxBet : 0;
    m_nMaxBet = nMax;
    m_nStep = nMax <= 100 ? 10 : nMax <= 300 ? 50 : nMax <= 1000 ? 100 : 1000;
    m_nBet = m_nStep;
    UpdateButtons();
    ShowBet();
    Invalidate();
    ResetInputTick();
}

void CCardSetupForm::Build()
{
    RemoveAllControls();
    SetFormId(kLayoutFormCardSetup);
    CenterOnScreen();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    auto slots = [this](const ButtonPictures& pictures)
    { return m_pGame ? m_pGame->FindInterfaceSlots(pictures.nRecord, pictures.nSmallRecord) : nullptr; };

    Place(m_frame, kCardSetupKeyFrame);
    m_frame.m_bKeyed = 0;
    m_frame.SetFrame(DialogOuterFramePieces(m_pGame), 0, 0, kFrameSidesAll);

    Place(m_betCaption, kCardSetupKeyBetCaption);
    m_betCaption.Setup("Bet?", kLabelCentred, 2, 0xFFFFFF, 0x585858);

    const uint16_t betKeys[4] = {kCardSetupRaise, kCardSetupLower, kCardSetupMax, kCardSetupMin};
    for (int i = 0; i < 4; ++i)
    {
        Place(m_betButtons[i], betKeys[i]);
        m_betButtons[i].SetPictureSet(slots(kButtonPictures[i]), betKeys[i], 0, 0);
        m_betButtons[i].m_bKeyed = 1;
    }

    Place(m_bet, kCardSetupKeyBet);
    m_bet.Setup("", kLabelCentred, 1, 0, m_pGame ? m_pGame->m_crButtonText : kButtonTextColour);
    // The dark amount needs its light field: the form's background picture is dark.
    m_bet.m_bFilled = 1;

    Place(m_deckCaption, kCardSetupKeyDeckCaption);
    m_deckCaption.Setup("Deck:", kLabelLeft, 1, 0xC8C8C8, kDarkColour);

    for (int i = 0; i < 4; ++i)
    {
        Place(m_decks[i], kCardSetupDecks[i]);
        m_decks[i].Setup(kDeckTexts[i], kCardSetupDecks[i], 1, kDeckTextColour, kDeckPressedColour,
                         kDarkColour, 0);
    }
    CheckDeck(m_pGame ? m_pGame->m_nCardDeck : -1);

    Place(m_play, kCardSetupPlay);
    m_play.SetPictureSet(slots(kButtonPictures[4]), kCardSetupPlay, 0, 0);
    m_play.m_bCommandOnPress = 0;
    Place(m_cancel, kCardSetupCancel);
    m_cancel.SetPictureSet(slots(kButtonPictures[5]), kCardSetupCancel, 0, 0);
    m_cancel.m_bCommandOnPress = 0;
    m_bReady = 1;
}

void CCardSetupForm::CheckDeck(int nChoice)
{
    for (int i = 0; i < 4; ++i)
        m_decks[i].SetChecked(kDeckChoices[i] == nChoice);
}

void CCardSetupForm::Reposition()
{
    const int32_t nBet = m_nBet;
    Setup(m_pNpcType);
    m_nBet = nBet;
    UpdateButtons();
    ShowBet();
}

void CCardSetupForm::RaiseBet()
{
    m_nBet = m_nBet + m_nStep > m_nMaxBet ? m_nMaxBet : m_nBet + m_nStep;
}

void CCardSetupForm::LowerBet()
{
    m_nBet = m_nBet - m_nStep < m_nStep ? m_nStep : m_nBet - m_nStep;
}

void CCardSetupForm::MaxBet()
{
    m_nBet = m_nMaxBet;
}

void CCardSetupForm::MinBet()
{
    m_nBet = m_nStep;
}

void CCardSetupForm::UpdateButtons()
{
    const bool bCanRaise = m_nBet < m_nMaxBet;
    const bool bCanLower = m_nBet > m_nStep;
    m_betButtons[0].Enable(bCanRaise);
    m_betButtons[1].Enable(bCanLower);
    m_betButtons[2].Enable(bCanRaise);
    m_betButtons[3].Enable(bCanLower);
}

void CCardSetupForm::ShowBet()
{
    CGameString text;
    text.Format("%u%c", static_cast<unsigned>(m_nBet), kGoldSign);
    FormatNumberGlyphs(text);
    m_bet.SetText(text.GetString());
}

void CCardSetupForm::AfterBetChange()
{
    UpdateButtons();
    ShowBet();
    Invalidate();
}

int CCardSetupForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kCardSetupRaise:
        RaiseBet();
        AfterBetChange();
        return 0;
    case kCardSetupLower:
        LowerBet();
        AfterBetChange();
        return 0;
    case kCardSetupMax:
        MaxBet();
        AfterBetChange();
        return 0;
    case kCardSetupMin:
        MinBet();
        AfterBetChange();
        return 0;
    case kCardSetupPlay:
    case kCardSetupCancel:
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    default:
        break;
    }
    for (int i = 0; i < 4; ++i)
    {
        if (nCommand == kCardSetupDecks[i])
        {
            if (m_pGame)
                m_pGame->m_nCardDeck = kDeckChoices[i];
            CheckDeck(kDeckChoices[i]);
            Invalidate();
        }
    }
    return 0;
}

int CCardSetupForm::OnTimer(uint32_t nTick)
{
    CGameForm::OnTimer(nTick);
    return 0;
}

int HandOverToCardGame(CGameScreen& opener, CGame* pGame, CNpcType* pNpcType, int32_t nBet)
{
    if (!pGame || !pGame->GetPlayer()->HasGold(nBet))
        return 0;
    opener.m_nHandOver1 = nBet;
    opener.m_pHandOver2 = pNpcType;
    opener.m_pHandOver3 = nullptr;
    opener.m_bKeepSuspended = 1;
    return static_cast<int>(kScreenCardGame);
}
