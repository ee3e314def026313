/*
 * Runs a card match for a bet between the player and an opponent. Open prepares decks, widgets and
 * the first hands; after that OnTimer drives the match. A dealt or played card becomes a CCardMove
 * that AdvanceMoves flies across the screen, and a played card takes effect when it lands.
 * ResolvePlayedCard then starts a pause, after which AfterWait passes the turn or deals new cards.
 * The card table receives the screen itself when it resolves a card, and the rule operations here
 * change hit points, markers and the combo. EndMatch settles the bet and stops the match.
 */
#include "engine/screens/cards/CardGameScreen.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/NpcTypeTable.h"

#include <algorithm>

namespace
{

constexpr int kSoundVolume = 10;
constexpr char kGoldSign = 9;
constexpr uint16_t kCancelKey = 3007;
constexpr uint32_t kLabelRightAlign = 4;
constexpr uint32_t kHpTextColour = 0xC8C8C8;
constexpr uint32_t kPanelColour = 0x161616;
constexpr uint32_t kCaptionColour = 0x50A0A0;
constexpr int kFrameRecord = 3190;
constexpr int kDealGap = 7; // ticks between two dealt cards
constexpr int kHitMark = 100;

constexpr uint16_t kCmdOk = 1;
constexpr uint16_t kCmdYes = 4;
constexpr uint16_t kCmdNo = 8;

struct PictureIds
{
    uint16_t nId;
    uint16_t nSmallId;
};

// In the order of CCardGameScreen::EPicture.
constexpr PictureIds kPictureIds[CCardGameScreen::kPictureCount] = {
    {3051, 3051}, {3048, 3942}, {3049, 3943}, {3050, 3944}, {3055, 3949}, {3054, 3948},
    {3052, 3946}, {3053, 3947}, {3056, 3950}, {3057, 3951}, {3655, 3655}, {3656, 3656},
};

constexpr const char* kDeckNames[kCardDeckCount] = {"warrior", "sorcerer", "necromancer"};

int Other(int nSide)
{
    return nSide == kCardSidePlayer ? kCardSideOpponent : kCardSidePlayer;
}

bool IsSmall(const CGame* pGame)
{
    return pGame && IsSmallScreenDeviceKind(pGame->m_nDeviceKind);
}

bool IsKind5Or8(const CGame* pGame)
{
    return pGame && (pGame->m_nDeviceKind == 5 || pGame->m_nDeviceKind == 8);
}

int HandSlotOf(uint16_t nCommand, const uint16_t (&keys)[kCardHandSize])
{
    for (int i = 0; i < kCardHandSize; ++i)
    {
        if (keys[i] == nCommand)
            return i;
    }
    return -1;
}

} // namespace

void CCardScreenPile::Draw()
{
    if (m_pFrame || m_pEmpty)
        CGameCardPile::Draw();
}

CCardGameScreen::CCardGameScreen() : m_pClock(&GetTicks)
{
    m_cardPictures = CCardPictures();
}

CCardGameScreen::~CCardGameScreen()
{
    Close();
    m_moves.RemoveAll();
}

// m_pClock can be replaced by another tick source; a null pointer falls back to GetTicks. The
// pause after a played card is measured with this clock, not with the tick passed to OnTimer.
uint32_t CCardGameScreen::Now() const
{
    return m_pClock ? m_pClock() : GetTicks();
}

void CCardGameScreen::Attach(CGame* pGame)
{
    CGameScreen::Attach(pGame);
    m_pCardTable = pGame ? pGame->m_pCardTable : nullptr;
}

// Fills the picture slots anew. A record that fails to load leaves its slot null, as
// DeleteScreenPictures cleared it. Layout has to follow, because it hands these pointers to the
// widgets.
void CCardGameScreen::LoadScreenPictures()
{
    DeleteScreenPictures();
    const bool bSmall = IsSmall(m_pGame);
    for (int i = 0; i < kPictureCount; ++i)
    {
        auto* pPicture = new CPicture;
        if (pPicture->LoadFromDatabase(m_pDataDb, bSmall ? kPictureIds[i].nSmallId : kPictureIds[i].nId))
            m_apPictures[i] = pPicture;
        else
            delete pPicture;
    }
    // m_cardPictures borrows pointers owned by m_apPictures. The card backs must sit in
    // consecutive slots from kPicBack0, in deck order.
    m_cardPictures.m_pFrontFrames[0] = m_apPictures[kPicMarkerFrame];
    m_cardPictures.m_pFrontFrames[1] = m_apPictures[kPicInstantFrame];
    for (int d = 0; d < kCardDeckCount; ++d)
        m_cardPictures.m_pBacks[d] = m_apPictures[kPicBack0 + d];
}

void CCardGameScreen::DeleteScreenPictures()
{
    for (CPicture*& pPicture : m_apPictures)
    {
        delete pPicture;
        pPicture = nullptr;
    }
    m_cardPictures = CCardPictures();
}

// nValue1 is the bet and pValue2 the opponent's NPC type, which may be null. Order matters:
// pictures and draw piles must be ready before Layout, which shows them, and Layout must run
// before DealCards, which starts its moves at the positions Layout records.
void CCardGameScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    m_pNpcType = static_cast<CNpcType*>(pValue2);
    m_nBet = nValue1;
    m_nSelected = -1;
    m_bGameOver = 0;
    m_bWaiting = 0;
    m_bCombo = 0;
    m_nComboMultiplier = 1;
    m_bReflecting = 0;
    if (!m_pCardTable && m_pGame)
        m_pCardTable = m_pGame->m_pCardTable;
    if (m_pCardTable)
        m_pCardTable->LoadPictures();
    m_moves.RemoveAll();
    m_messageForm.Attach(m_pGame);
    LoadScreenPictures();

    m_opponent.Reset();
    m_player.Reset();
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    m_opponent.m_nDeck = pRandom ? pRandom->Random(kCardDeckCount) : 0;
    const int nChoice = m_pGame ? m_pGame->m_nCardDeck : -1;
    // A valid choice is kept even if it equals the opponent's deck. Otherwise the deck is drawn
    // again until it differs; without a random generator the opponent has deck 0 and the player
    // gets deck 1.
    if (nChoice >= 0 && nChoice < kCardDeckCount)
        m_player.m_nDeck = nChoice;
    else if (pRandom)
    {
        do
            m_player.m_nDeck = pRandom->Random(kCardDeckCount);
        while (m_player.m_nDeck == m_opponent.m_nDeck);
    }
    else
        m_player.m_nDeck = (m_opponent.m_nDeck + 1) % kCardDeckCount;
    if (m_pCardTable)
    {
        m_pCardTable->FillDeck(m_opponent.m_nDeck, &m_opponent.m_drawPile);
        m_pCardTable->FillDeck(m_player.m_nDeck, &m_player.m_drawPile);
    }
    for (CCardSide* pSide : {&m_opponent, &m_player})
        pSide->m_nHp = pSide->m_nMaxHp = kCardStartHp;

    Layout();
    ShowPlayerHp();
    ShowOpponentHp();
    DealCards();

    CGameString text;
    if (m_player.m_nDeck == m_opponent.m_nDeck)
        text.Format("You and your opponent both play as a %s.", kDeckNames[m_player.m_nDeck]);
    else
        text.Format("You play as a %s, while your opponent plays as a %s.", kDeckNames[m_player.m_nDeck],
                    kDeckNames[m_opponent.m_nDeck]);
    m_info.SetCaption("");
    m_info.SetValue(text.GetString());

    // The player has the first turn, but OnHandCard ignores cards until the dealt ones have
    // landed.
    m_nState = kCardStatePlayer;
    m_bReady = 1;
    Invalidate();
    Draw();
    ResetInputTick();
}

void CCardGameScreen::Close()
{
    if (m_pCardTable)
        m_pCardTable->UnloadPictures();
    DeleteScreenPictures();
    m_moves.RemoveAll();
    if (m_pModal)
        EndModal();
    m_bReady = 0;
    CGameScreen::Close();
}

// Places the widgets from the layout form and resets them to an empty table and hidden hands.
// Callers must then restore what is shown: Open fills in the hit points and deals, Reposition puts
// the saved state back.
void CCardGameScreen::Layout()
{
    RemoveAllControls();
    SetFormId(kLayoutFormCardGame);
    const bool bSmall = IsSmall(m_pGame);
    const uint32_t nOpponentAlign = IsKind5Or8(m_pGame) ? kLabelCentred : kLabelLeft;
    const uint32_t nPlayerAlign = IsKind5Or8(m_pGame) ? kLabelCentred : kLabelRightAlign;

    Place(m_panel, kCardKeyPanel);
    m_panel.m_bTileMode = 1;
    m_panel.SetTile(m_apPictures[kPicTable]);

    Place(m_table, kCardKeyTable);
    m_table.m_pCard = nullptr;
    m_table.m_pFrame = nullptr;
    m_table.m_pCardPicture = nullptr;
    m_table.SetEmptyPicture(m_apPictures[kPicEmptyPile]);
    m_table.SetCount(1);

    Place(m_giveUp, kCardKeyGiveUp);
    m_giveUp.SetPictureSet(&m_apPictures[kPicGiveUp], kCardKeyGiveUp, kCancelKey, 0);
    m_giveUp.m_bKeyed = 1;
    m_giveUp.m_bCommandOnPress = 0;

    struct SideWidgets
    {
        int nSide;
        CGameCardPile& pile;
        uint16_t nPileKey;
        CGameCard* pHand;
        const uint16_t* pHandKeys;
        CGamePicture& face;
        uint16_t nFaceKey;
        CGameLabel& hp;
        uint16_t nHpKey;
        uint32_t nAlign;
        CGameStateIcon* pIcons;
        const uint16_t* pIconKeys;
        int32_t& nPileX;
        int32_t& nPileY;
        int32_t* pRestX;
        int32_t* pRestY;
    };
    SideWidgets sides[] = {
        {kCardSideOpponent, m_opponentPile, kCardKeyOpponentPile, m_opponentHand, kCardKeyOpponentHand,
         m_opponentFace, kCardKeyOpponentFace, m_opponentHp, kCardKeyOpponentHp, nOpponentAlign,
         m_opponentMarkers, kCardKeyOpponentMarkers, m_nOpponentPileX, m_nOpponentPileY, m_anOpponentRestX,
         m_anOpponentRestY},
        {kCardSidePlayer, m_playerPile, kCardKeyPlayerPile, m_playerHand, kCardKeyPlayerHand, m_playerFace,
         kCardKeyPlayerFace, m_playerHp, kCardKeyPlayerHp, nPlayerAlign, m_playerMarkers,
         kCardKeyPlayerMarkers, m_nPlayerPileX, m_nPlayerPileY, m_anPlayerRestX, m_anPlayerRestY},
    };
    for (SideWidgets& s : sides)
    {
        const CCardSide& side = Side(s.nSide);
        Place(s.pile, s.nPileKey);
        s.pile.SetCard(m_cardPictures.m_pBacks[side.m_nDeck]);
        s.pile.SetEmptyPicture(m_apPictures[kPicEmptyPile]);
        s.pile.SetCount(side.m_drawPile.GetCount());
        for (int i = 0; i < kCardHandSize; ++i)
        {
            CGameCard& card = s.pHand[i];
            Place(card, s.pHandKeys[i]);
            card.SetPictures(&m_cardPictures);
            card.SetCard(nullptr, 0);
            card.SetRaiseOffset(s.nSide == kCardSidePlayer && bSmall ? 5 : 10);
            card.m_bRaised = 0;
            // Stays hidden until its deal move leaves the pile in AdvanceMoves.
            card.Hide();
        }
        Place(s.face, s.nFaceKey);
        if (s.nSide == kCardSidePlayer)
            s.face.SetPortrait(m_pGame ? m_pGame->GetPlayer()->m_face.GetString() : "", 0);
        else if (m_pNpcType && m_pNpcType->m_pFaceId && *m_pNpcType->m_pFaceId)
            s.face.SetPortrait(m_pNpcType->m_pFaceId, 0);
        else
            s.face.SetPicture(m_pGame ? m_pGame->m_ScriptHost.GetSpeakerFace() : nullptr, 0);
        Place(s.hp, s.nHpKey);
        s.hp.Setup("", s.nAlign, 1, kHpTextColour, kPanelColour);
        for (int i = 0; i < kCardMarkerSlots; ++i)
        {
            CGameStateIcon& icon = s.pIcons[i];
            Place(icon, s.pIconKeys[i]);
            icon.SetBase(nullptr);
            icon.SetOffPicture(m_apPictures[kPicEmptyMarker]);
            icon.SetPictureA(m_apPictures[kPicOverlayA]);
            icon.SetPictureB(m_apPictures[kPicOverlayB]);
        }
        // Record the resting positions now: card widgets travel during moves, so their own
        // coordinates cannot serve as targets later.
        s.nPileX = s.pile.m_nX;
        s.nPileY = s.pile.m_nY;
        for (int i = 0; i < kCardHandSize; ++i)
        {
            s.pRestX[i] = s.pHand[i].m_nX;
            s.pRestY[i] = s.pHand[i].m_nY;
        }
    }

    Place(m_frame, kCardKeyFrame);
    m_frame.m_bKeyed = 1;
    m_frame.SetFrame(CFramePieces{m_pGame ? m_pGame->FindInterfaceSlots(kFrameRecord) : nullptr}, 1,
                     kPanelColour, kFrameSidesAll);
    Place(m_info, kCardKeyInfo);
    m_info.SetFont(1, kCaptionColour, kHpTextColour, kPanelColour);
}

// Lays the form out again in the middle of a match. Layout clears the hands and the table, so
// their state is saved first and put back after, and running moves are aimed at the new positions.
void CCardGameScreen::Reposition()
{
    struct HandState
    {
        int32_t bRaised;
        bool bShown;
    };
    HandState hands[2][kCardHandSize];
    for (int i = 0; i < kCardHandSize; ++i)
    {
        // Row 0 is the opponent and row 1 the player. The rows are read back by side number, so
        // the side constants must be 0 and 1 in that order.
        hands[0][i] = {m_opponentHand[i].m_bRaised, (m_opponentHand[i].m_nState & kWidgetShown) != 0};
        hands[1][i] = {m_playerHand[i].m_bRaised, (m_playerHand[i].m_nState & kWidgetShown) != 0};
    }
    CGameString caption;
    caption.Assign(m_info.m_caption.GetString());
    CGameString value;
    value.Assign(m_info.m_value.GetString());
    const bool bTableShown = (m_table.m_nState & kWidgetShown) != 0;
    const CCardInfo* pTableCard = m_table.m_pCard;
    const CPicture* pTableFrame = m_table.m_pFrame;
    const CPicture* pTablePicture = m_table.m_pCardPicture;

    Layout();
    m_info.SetCaption(caption.GetString());
    m_info.SetValue(value.GetString());
    for (int nSide : {kCardSideOpponent, kCardSidePlayer})
    {
        ShowHp(nSide);
        ShowMarkers(nSide);
        CGameCard* pHand = nSide == kCardSidePlayer ? m_playerHand : m_opponentHand;
        for (int i = 0; i < kCardHandSize; ++i)
        {
            pHand[i].SetCard(Side(nSide).m_apHand[i], nSide == kCardSidePlayer);
            pHand[i].SetRaiseOffset(10);
            pHand[i].SetRaised(hands[nSide][i].bRaised);
            pHand[i].Show(hands[nSide][i].bShown);
        }
    }
    m_table.m_pCard = pTableCard;
    m_table.m_pFrame = pTableFrame;
    m_table.m_pCardPicture = pTablePicture;
    m_table.Show(bTableShown);

    for (int i = 0; i < m_moves.GetCount(); ++i)
    {
        CCardMove* pMove = m_moves.GetAt(i);
        const bool bPlayer = pMove->m_nSide == kCardSidePlayer;
        const int nSlot = pMove->m_nSlot;
        int nStartX, nStartY, nTargetX, nTargetY;
        // A played card goes from its hand slot to the table, a dealt one from the pile to its
        // hand slot.
        if (pMove->m_bPlay)
        {
            nStartX = bPlayer ? m_anPlayerRestX[nSlot] : m_anOpponentRestX[nSlot];
            nStartY = bPlayer ? m_anPlayerRestY[nSlot] : m_anOpponentRestY[nSlot];
            nTargetX = m_table.m_nX;
            nTargetY = m_table.m_nY;
        }
        else
        {
            nStartX = bPlayer ? m_nPlayerPileX : m_nOpponentPileX;
            nStartY = bPlayer ? m_nPlayerPileY : m_nOpponentPileY;
            nTargetX = bPlayer ? m_anPlayerRestX[nSlot] : m_anOpponentRestX[nSlot];
            nTargetY = bPlayer ? m_anPlayerRestY[nSlot] : m_anOpponentRestY[nSlot];
        }
        pMove->Aim(nStartX, nStartY, nTargetX, nTargetY);
        // The move is aimed from its start again, so the steps already made are added with the new
        // step size. Coordinates carry 8 fraction bits: 2560 >> 8 is pixel 10.
        const int nDone = CCardMove::kFrames - pMove->m_nFramesLeft;
        pMove->m_nCurrentX += nDone * pMove->m_nStepX;
        pMove->m_nCurrentY += nDone * pMove->m_nStepY;
        if (pMove->m_pWidget)
            pMove->m_pWidget->SetPosition(pMove->m_nCurrentX >> 8, pMove->m_nCurrentY >> 8);
    }
    Invalidate();
}

// ---- Turns and table ----

bool CCardGameScreen::HandsFull() const
{
    for (int i = 0; i < kCardHandSize; ++i)
    {
        if (!m_player.m_apHand[i] || !m_opponent.m_apHand[i])
            return false;
    }
    return true;
}

// Fills the gaps in both hands slot by slot, player first, each card 7 ticks after the one before.
// With the opponent's slot 0 and the player's slot 1 empty, the opponent's card gets delay 0 and
// the player's 7.
void CCardGameScreen::DealCards()
{
    int nDelay = 0;
    for (int i = 0; i < kCardHandSize; ++i)
    {
        if (!m_player.m_apHand[i])
        {
            DealPlayerCard(i, nDelay);
            nDelay += kDealGap;
        }
        if (!m_opponent.m_apHand[i])
        {
            DealOpponentCard(i, nDelay);
            nDelay += kDealGap;
        }
    }
}

// Takes the first index from the side's draw pile, puts the card in the hand at once and queues
// the flight. The slot counts as full before the card lands, so the list of moves must also be
// checked before a card is played.
void CCardGameScreen::DealCard(int nSide, int nSlot, int nDelay)
{
    if (!m_pCardTable || nSlot < 0 || nSlot >= kCardHandSize)
        return;
    const bool bPlayer = nSide == kCardSidePlayer;
    CCardSide& side = Side(nSide);
    CGameCardPile& pile = bPlayer ? m_playerPile : m_opponentPile;
    if (side.m_drawPile.GetCount() == 0)
        m_pCardTable->FillDeck(side.m_nDeck, &side.m_drawPile);
    if (side.m_drawPile.GetCount() == 0)
        return;
    const int nIndex = *side.m_drawPile.GetAt(0);
    side.m_drawPile.RemoveAt(0);
    if (pile.GetCount() > 0)
        pile.RemoveOne();
    // Taking the last card refills the draw pile right away, and the pile widget takes over the
    // new count.
    if (pile.GetCount() == 0 || side.m_drawPile.GetCount() == 0)
    {
        m_pCardTable->FillDeck(side.m_nDeck, &side.m_drawPile);
        pile.SetCount(side.m_drawPile.GetCount());
    }
    CCard* pCard = m_pCardTable->GetCard(side.m_nDeck, nIndex);
    if (!pCard)
        return;
    side.m_apHand[nSlot] = pCard;
    CGameCard& widget = bPlayer ? m_playerHand[nSlot] : m_opponentHand[nSlot];
    const int nPileX = bPlayer ? m_nPlayerPileX : m_nOpponentPileX;
    const int nPileY = bPlayer ? m_nPlayerPileY : m_nOpponentPileY;
    widget.SetCard(pCard, bPlayer);
    widget.SetPosition(nPileX, nPileY);

    auto* pMove = new CCardMove;
    pMove->Aim(nPileX, nPileY, bPlayer ? m_anPlayerRestX[nSlot] : m_anOpponentRestX[nSlot],
               bPlayer ? m_anPlayerRestY[nSlot] : m_anOpponentRestY[nSlot]);
    pMove->m_nDelay = nDelay;
    pMove->m_pWidget = &widget;
    pMove->m_pCard = pCard;
    pMove->m_nSide = nSide;
    pMove->m_nSlot = nSlot;
    pMove->m_bPlay = 0;
    m_moves.Add(pMove);
    if (bPlayer)
        widget.m_bRaised = 0;
}

// Queues the flight to the table and nothing more: the hand slot keeps its card until
// ResolvePlayedCard clears it on landing. Callers check slot and card first.
void CCardGameScreen::PlayCard(int nSide, int nSlot)
{
    const bool bPlayer = nSide == kCardSidePlayer;
    CCard* pCard = Side(nSide).m_apHand[nSlot];
    CGameCard& widget = bPlayer ? m_playerHand[nSlot] : m_opponentHand[nSlot];
    auto* pMove = new CCardMove;
    pMove->Aim(widget.m_nX, widget.m_nY, m_table.m_nX, m_table.m_nY);
    pMove->m_pWidget = &widget;
    pMove->m_pCard = pCard;
    pMove->m_nSide = nSide;
    pMove->m_nSlot = nSlot;
    pMove->m_bPlay = 1;
    m_moves.Add(pMove);
}

void CCardGameScreen::PlayPlayerCard(int nSlot)
{
    if (nSlot < 0 || nSlot >= kCardHandSize || !m_player.m_apHand[nSlot])
        return;
    PlayCard(kCardSidePlayer, nSlot);
}

void CCardGameScreen::ChooseOpponentCard()
{
    if (!m_pCardTable)
        return;
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    int nBest = -1;
    int nBestScore = -1;
    for (int i = 0; i < kCardHandSize; ++i)
    {
        CCard* pCard = m_opponent.m_apHand[i];
        if (!pCard)
            continue;
        const int r =
            m_pCardTable->ResolveCard(this, pCard, kCardSideOpponent, kCardModeRate, nullptr, nullptr, 1);
        // Nine tenths of the rating plus a random part below two tenths, so close ratings can swap
        // places. A rating of 50 scores 45 to 54 and 45 scores 40 to 48, while 40 reaches 43 at
        // most.
        const int nScore = r * 9 / 10 + (pRandom ? pRandom->Random(r * 2 / 10) : 0);
        if (nScore > nBestScore)
        {
            nBest = i;
            nBestScore = nScore;
        }
    }
    if (nBest >= 0)
        PlayOpponentCard(nBest);
}

void CCardGameScreen::PlayOpponentCard(int nSlot)
{
    if (nSlot < 0 || nSlot >= kCardHandSize || !m_opponent.m_apHand[nSlot])
        return;
    CCard* pCard = m_opponent.m_apHand[nSlot];
    ShowCardInfo(pCard, -1);
    m_opponentHand[nSlot].SetCard(pCard, 1);
    PlayCard(kCardSideOpponent, nSlot);
}

void CCardGameScreen::LowerPlayerHand()
{
    for (CGameCard& card : m_playerHand)
        card.SetRaised(0);
}

// The first press on a card raises it and shows its text; a second press on the same card plays
// it.
void CCardGameScreen::OnHandCard(int nSlot)
{
    // A hand with a gap normally means the turn's card has been played. A combo is the exception,
    // since its next card is played before the gaps are filled.
    if (m_nState != kCardStatePlayer || m_moves.GetCount() > 0 || (!HandsFull() && !m_bCombo))
        return;
    if (nSlot < 0 || nSlot >= kCardHandSize || !m_player.m_apHand[nSlot])
        return;
    if (nSlot == m_nSelected)
        PlayPlayerCard(nSlot);
    else
    {
        m_nSelected = nSlot;
        for (int i = 0; i < kCardHandSize; ++i)
            m_playerHand[i].SetRaised(i == nSlot);
        ShowCardInfo(m_player.m_apHand[nSlot], -1);
    }
    Invalidate();
}

void CCardGameScreen::OnPlayerMarker(uint16_t nCommand)
{
    if (m_nState != kCardStatePlayer)
        return;
    m_nSelected = -1;
    LowerPlayerHand();
    // The keys of a side's markers must be consecutive for this index to hold: the second key
    // gives 1.
    const CCardMarker& marker = m_player.m_markers[nCommand - kCardKeyPlayerMarkers[0]];
    if (marker.m_pCard)
        ShowCardInfo(marker.m_pCard, marker.m_nValue);
    Invalidate();
}

void CCardGameScreen::OnOpponentMarker(uint16_t nCommand)
{
    if (m_nState != kCardStatePlayer)
        return;
    m_nSelected = -1;
    LowerPlayerHand();
    const CCardMarker& marker = m_opponent.m_markers[nCommand - kCardKeyOpponentMarkers[0]];
    if (marker.m_pCard)
        ShowCardInfo(marker.m_pCard, marker.m_nValue);
    Invalidate();
}

void CCardGameScreen::ShowCardInfo(const CCard* pCard, int nTurns)
{
    if (!pCard)
        return;
    m_info.SetCaption(pCard->m_pName);
    CGameString text;
    pCard->FormatText(text, nTurns);
    FormatNumberGlyphs(text);
    m_info.SetValue(text.GetString());
}

// Applies a card that has reached the table; dealt cards return at once. The side's markers run
// after the card itself, so a lasting marker the card has just added already acts in this turn.
void CCardGameScreen::ResolvePlayedCard(CCardMove* pMove)
{
    if (!pMove || !pMove->m_bPlay)
        return;
    // The multiplier of the previous card's combo is taken and the flag cleared before
    // ResolveCard, so that a combo started by this card is not wiped.
    const int nMultiplier = m_bCombo ? m_nComboMultiplier : 1;
    m_bCombo = 0;
    int nScratch = 0;
    if (m_pCardTable)
        m_pCardTable->ResolveCard(this, pMove->m_pCard, pMove->m_nSide, kCardModePlay, &nScratch, nullptr,
                                  nMultiplier);
    RunTurn(pMove->m_nSide);
    if (pMove->m_pWidget)
    {
        pMove->m_pWidget->Hide();
        m_table.CopyCard(*pMove->m_pWidget);
    }
    Side(pMove->m_nSide).m_apHand[pMove->m_nSlot] = nullptr;
    m_bWaiting = 1;
    m_nWaitLength = kCardWaitLength;
    m_nWaitStart = Now();
}

// Advances each queued move by one tick. RemoveAt does not free the entry; the move is deleted
// here after ResolvePlayedCard has used it.
void CCardGameScreen::AdvanceMoves()
{
    if (m_moves.GetCount() > 0)
        Invalidate();
    for (int i = 0; i < m_moves.GetCount();)
    {
        CCardMove* pMove = m_moves.GetAt(i);
        if (pMove->m_nDelay > 0)
        {
            // The sound comes on the tick the delay runs out, and the card sets off on the next. A
            // move queued with no delay skips this branch.
            if (--pMove->m_nDelay == 0 && m_pGame)
                m_pGame->m_sounds.PlaySound("bsnd_card", kSoundVolume);
            ++i;
            continue;
        }
        pMove->m_pWidget->Show(1);
        if (pMove->m_nFramesLeft > 0)
        {
            pMove->m_nCurrentX += pMove->m_nStepX;
            pMove->m_nCurrentY += pMove->m_nStepY;
            pMove->m_pWidget->SetPosition(pMove->m_nCurrentX >> 8, pMove->m_nCurrentY >> 8);
            --pMove->m_nFramesLeft;
            ++i;
            continue;
        }
        // Sets the exact target, since the summed steps can miss it slightly through rounding.
        pMove->m_pWidget->SetPosition(pMove->m_nTargetX, pMove->m_nTargetY);
        m_moves.RemoveAt(i);
        ResolvePlayedCard(pMove);
        delete pMove;
    }
}

// Decides who goes next once a played card has had its pause. Without a combo the opponent answers
// the player's card at once; after the opponent's turn both hands are refilled and the player
// chooses again.
void CCardGameScreen::AfterWait()
{
    if (m_nState == kCardStatePlayer)
    {
        if (!m_bCombo)
        {
            m_nState = kCardStateOpponent;
            ChooseOpponentCard();
        }
        return;
    }
    bool bOpponentHasCard = false;
    for (const CCard* pCard : m_opponent.m_apHand)
        bOpponentHasCard = bOpponentHasCard || pCard;
    if (m_bCombo && bOpponentHasCard)
    {
        ChooseOpponentCard();
        m_bCombo = 0;
        return;
    }
    // A combo with nothing left to play ends the opponent's turn.
    m_bCombo = 0;
    m_nState = kCardStatePlayer;
    m_nSelected = -1;
    DealCards();
}

// Once the match is over, the timer serves nothing but the open message. During the pause after a
// played card nothing moves, so the flashes stay visible.
int CCardGameScreen::OnTimer(uint32_t nTick)
{
    if (m_bGameOver)
        return m_pModal ? m_pModal->OnTimer(nTick) : 0;
    if (m_bWaiting)
    {
        if (Now() - m_nWaitStart < m_nWaitLength)
            return 0;
        m_bWaiting = 0;
        ClearFlashes();
        ExpirePlayerMarkers();
        ExpireOpponentMarkers();
        AfterWait();
    }
    if (!m_bWaiting)
        AdvanceMoves();
    return CGameScreen::OnTimer(nTick);
}

int CCardGameScreen::OnCommand(uint16_t nCommand)
{
    // Message buttons arrive here too, so they are also ignored while a card is moving.
    if (m_moves.GetCount() > 0)
        return 0;
    const auto click = [this]()
    {
        if (m_pGame)
            m_pGame->m_sounds.PlaySound("bsnd_cardselect", kSoundVolume);
    };
    const int nHandSlot = HandSlotOf(nCommand, kCardKeyPlayerHand);
    if (nHandSlot >= 0)
    {
        click();
        OnHandCard(nHandSlot);
        return 0;
    }
    switch (nCommand)
    {
    case kCmdOk:
        return static_cast<int>(kScreenBack);
    case kCmdYes:
        Lose();
        return 0;
    case kCmdNo:
        EndModal();
        Invalidate();
        return 0;
    case kCardKeyTable:
        if (m_table.m_pCard)
        {
            click();
            m_nSelected = -1;
            LowerPlayerHand();
            ShowCardInfo(static_cast<const CCard*>(m_table.m_pCard), -1);
            Invalidate();
        }
        return 0;
    case kCardKeyPlayerMarkers[0]:
    case kCardKeyPlayerMarkers[1]:
    case kCardKeyPlayerMarkers[2]:
        click();
        OnPlayerMarker(nCommand);
        return 0;
    case kCardKeyOpponentMarkers[0]:
    case kCardKeyOpponentMarkers[1]:
    case kCardKeyOpponentMarkers[2]:
        click();
        OnOpponentMarker(nCommand);
        return 0;
    case kCardKeyGiveUp:
        ShowMessage("Do you want to give up?", kMessageYes | kMessageNo);
        return 0;
    default:
        return 0;
    }
}

void CCardGameScreen::ShowMessage(const char* pText, uint32_t nMask)
{
    ::ShowMessage(m_pGame, pText, nMask, &m_messageText, &m_messageForm, this);
}

// ---- End of the match ----

void CCardGameScreen::EndMatch(bool bWon)
{
    // A side at 0 hit points can be hit again while the same card and markers resolve, so later
    // calls must not pay or charge a second time.
    if (m_bGameOver)
        return;
    CGameString text;
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (bWon)
    {
        // For a bet of 50 the text names 100, both stakes together, while 50 is added: Open stored
        // the bet without taking gold.
        text.Format("You win! The bet is yours, %u%c.", static_cast<unsigned>(2 * m_nBet), kGoldSign);
        ShowMessage(text.GetString(), kMessageOk);
        if (pPlayer)
            pPlayer->AddGold(m_nBet, 0, 0);
    }
    else
    {
        text.Format("You lost your bet, %u%c.", static_cast<unsigned>(m_nBet), kGoldSign);
        ShowMessage(text.GetString(), kMessageOk);
        if (pPlayer)
            pPlayer->RemoveGold(m_nBet, 0);
    }
    m_bGameOver = 1;
    if (CMainGameScreen* pPlay = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pPlay->PassHours(1);
}

void CCardGameScreen::Win()
{
    EndMatch(true);
}

void CCardGameScreen::Lose()
{
    EndMatch(false);
}

// ---- Rule operations ----

void CCardGameScreen::DealDamage(int nAmount, int nAttacker)
{
    // The attacker's markers adjust the amount first, then the defences absorb and the rest
    // reaches the hit points: 12 against a defence of 5 leaves 7. The last argument 0 keeps
    // DamageHp from running the attacker's markers again.
    RunMarkers(nAttacker, kCardModeOutgoing, &nAmount);
    DamageDefence(&nAmount, nAttacker);
    if (nAmount != 0)
        DamageHp(nAmount, nAttacker, 0);
}

// Lets the defender's defence markers absorb damage in slot order and leaves the rest in *pAmount.
// With 10 against defences of 4 and 8, the first drops to 0, 6 remain, and the second keeps 2.
void CCardGameScreen::DamageDefence(int* pAmount, int nAttacker)
{
    if (!pAmount)
        return;
    for (CCardMarker& marker : Side(Other(nAttacker)).m_markers)
    {
        if (!marker.m_pCard || marker.m_pCard->m_nKind != kCardDefence)
            continue;
        if (marker.m_nValue >= *pAmount)
        {
            marker.m_nValue -= *pAmount;
            *pAmount = 0;
            FlashMarkerHit(&marker);
            return;
        }
        *pAmount -= marker.m_nValue;
        // A used-up marker keeps its card and stays on show until Expire removes it after the
        // pause.
        marker.m_nValue = 0;
        FlashMarkerHit(&marker);
    }
}

// Takes hit points directly, past the defence markers. bBoost is for callers that have not yet run
// the attacker's outgoing markers.
void CCardGameScreen::DamageHp(int nAmount, int nAttacker, int bBoost)
{
    const int nDefender = Other(nAttacker);
    if (bBoost)
        RunMarkers(nAttacker, kCardModeOutgoing, &nAmount);
    // The defender's markers can change the amount in turn; zero or less takes nothing away,
    // though the hit is still shown.
    RunMarkers(nDefender, kCardModeIncoming, &nAmount);
    CCardSide& defender = Side(nDefender);
    // Capped at what is left, so 15 against 9 ends at 0; ShowHp prints the value as unsigned.
    if (nAmount > 0)
        defender.m_nHp -= std::min(nAmount, defender.m_nHp);
    if (nDefender == kCardSidePlayer)
        FlashPlayerHit();
    else
        FlashOpponentHit();
    ShowHp(nDefender);
    if (defender.m_nHp <= 0)
    {
        if (nDefender == kCardSideOpponent)
            Win();
        else
            Lose();
    }
}

void CCardGameScreen::Heal(int nAmount, int nSide)
{
    if (m_bCombo)
        nAmount *= m_nComboMultiplier;
    CCardSide& side = Side(nSide);
    // Healing 10 at 45 of 50 stops at 50. The inner max keeps the upper bound from falling below
    // 0, which std::clamp does not allow.
    side.m_nHp = std::clamp(side.m_nHp + nAmount, 0, std::max(side.m_nMaxHp, 0));
    ShowHp(nSide);
}

void CCardGameScreen::RaiseMaxHp(int nAmount, int nSide)
{
    if (m_bCombo)
        nAmount *= m_nComboMultiplier;
    Side(nSide).m_nMaxHp += nAmount;
    ShowHp(nSide);
}

// Takes the first free slot. When the slots are full, a random marker is overwritten, or the first
// one without a random generator.
void CCardGameScreen::AddMarker(CCard* pCard, int nSide, int nExtra)
{
    if (!pCard)
        return;
    CCardSide& side = Side(nSide);
    CCardMarker* pSlot = nullptr;
    for (CCardMarker& marker : side.m_markers)
    {
        if (!marker.m_pCard)
        {
            pSlot = &marker;
            break;
        }
    }
    if (!pSlot)
    {
        CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
        pSlot = &side.m_markers[pRandom ? pRandom->Random(kCardMarkerSlots) : 0];
    }
    pSlot->m_pCard = pCard;
    // For a lasting card the value counts the turns left: 3 plus an extra 2 gives 5, and RunTurn
    // takes 1 each time. For a defence card it is the damage it can still absorb.
    pSlot->m_nValue = pCard->m_nValue3 + nExtra;
    ShowMarkers(nSide);
}

void CCardGameScreen::RemoveRandomMarker(int nSide)
{
    CCardSide& side = Side(nSide);
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    int nTaken = 0;
    for (const CCardMarker& marker : side.m_markers)
        nTaken += marker.m_pCard ? 1 : 0;
    // The count guarantees an occupied slot, without which the loops below would not end.
    if (nTaken > 0)
    {
        int nSlot = 0;
        if (pRandom)
        {
            do
                nSlot = pRandom->Random(kCardMarkerSlots);
            while (!side.m_markers[nSlot].m_pCard);
        }
        else
        {
            while (!side.m_markers[nSlot].m_pCard)
                ++nSlot;
        }
        // A null card marks the slot as free; the old value stays behind and is overwritten by
        // AddMarker.
        side.m_markers[nSlot].m_pCard = nullptr;
    }
    ShowMarkers(nSide);
}

void CCardGameScreen::RemoveAllMarkers(int nSide)
{
    for (CCardMarker& marker : Side(nSide).m_markers)
        marker.m_pCard = nullptr;
    ShowMarkers(nSide);
}

// While the flag is set, AfterWait lets the same side play on, and ResolvePlayedCard uses the
// multiplier if the flag is still set when the next card lands. The first argument is ignored.
void CCardGameScreen::SetCombo(int, int nMultiplier)
{
    m_bCombo = 1;
    m_nComboMultiplier = nMultiplier;
}

// A fixed limit, regardless of the maximum: 19 is low, 20 is not.
bool CCardGameScreen::IsHpLow(int nSide) const
{
    return (nSide == kCardSidePlayer ? m_player : m_opponent).m_nHp < 20;
}

bool CCardGameScreen::AreMarkersFull(int nSide) const
{
    for (const CCardMarker& marker : (nSide == kCardSidePlayer ? m_player : m_opponent).m_markers)
    {
        if (!marker.m_pCard)
            return false;
    }
    return true;
}

// Passes one amount through the side's markers in slot order, so each works on the result of the
// one before.
void CCardGameScreen::RunMarkers(int nSide, int nMode, int* pAmount)
{
    if (!m_pCardTable)
        return;
    for (CCardMarker& marker : Side(nSide).m_markers)
    {
        if (marker.m_pCard)
            m_pCardTable->ResolveCard(this, marker.m_pCard, nSide, nMode, pAmount, &marker, 1);
    }
}

// Gives lasting and defence markers their action after their side's card. Lasting ones lose 1 per
// turn here; defence markers wear down in DamageDefence instead.
void CCardGameScreen::RunTurn(int nSide)
{
    if (!m_pCardTable)
        return;
    for (CCardMarker& marker : Side(nSide).m_markers)
    {
        // A copy of the pointer, since ResolveCard may empty or replace the marker and the kind is
        // needed afterwards.
        CCard* pCard = marker.m_pCard;
        if (!pCard || !(pCard->m_nKind & (kCardLasting | kCardDefence)))
            continue;
        int nScratch = 0;
        m_pCardTable->ResolveCard(this, pCard, nSide, kCardModeTurn, &nScratch, &marker, 1);
        FlashMarkerTurn(&marker);
        if ((pCard->m_nKind & kCardLasting) && marker.m_nValue > 0)
            --marker.m_nValue;
    }
}

// Frees markers whose value has fallen below 1. It runs after the pause, not on the spot, so a
// spent marker is still seen flashing.
void CCardGameScreen::Expire(int nSide)
{
    CGameStateIcon* pIcons = nSide == kCardSidePlayer ? m_playerMarkers : m_opponentMarkers;
    CCardSide& side = Side(nSide);
    for (int i = 0; i < kCardMarkerSlots; ++i)
    {
        if (side.m_markers[i].m_pCard && side.m_markers[i].m_nValue < 1)
        {
            side.m_markers[i].m_pCard = nullptr;
            pIcons[i].SetBase(nullptr);
        }
    }
}

// ---- Display ----

void CCardGameScreen::ShowHp(int nSide)
{
    const CCardSide& side = Side(nSide);
    CGameString text;
    text.Format("hp: %u/%u", static_cast<unsigned>(side.m_nHp), static_cast<unsigned>(side.m_nMaxHp));
    FormatNumberGlyphs(text);
    (nSide == kCardSidePlayer ? m_playerHp : m_opponentHp).SetText(text.GetString());
}

void CCardGameScreen::ShowMarkers(int nSide)
{
    CGameStateIcon* pIcons = nSide == kCardSidePlayer ? m_playerMarkers : m_opponentMarkers;
    const CCardSide& side = Side(nSide);
    for (int i = 0; i < kCardMarkerSlots; ++i)
    {
        const CCard* pCard = side.m_markers[i].m_pCard;
        pIcons[i].SetBase(pCard ? pCard->GetPicture() : nullptr);
        pIcons[i].Invalidate();
    }
}

// The mark on the face stays until ClearFlashes removes it at the end of the pause.
void CCardGameScreen::FlashHit(CGamePicture& face)
{
    if (m_pGame)
        m_pGame->m_sounds.PlaySound("bsnd_carddamage", kSoundVolume);
    face.SetOverlayMark(kHitMark, 0);
    face.Invalidate();
}

// Matches by address, so pMarker must point into one of the two m_markers arrays; a copy finds no
// icon and the flash is skipped.
CGameStateIcon* CCardGameScreen::MarkerIcon(const CCardMarker* pMarker)
{
    for (int i = 0; i < kCardMarkerSlots; ++i)
    {
        if (pMarker == &m_player.m_markers[i])
            return &m_playerMarkers[i];
        if (pMarker == &m_opponent.m_markers[i])
            return &m_opponentMarkers[i];
    }
    return nullptr;
}

void CCardGameScreen::FlashMarkerHit(const CCardMarker* pMarker)
{
    if (CGameStateIcon* pIcon = MarkerIcon(pMarker))
        pIcon->SelectA();
}

void CCardGameScreen::FlashMarkerTurn(const CCardMarker* pMarker)
{
    if (CGameStateIcon* pIcon = MarkerIcon(pMarker))
        pIcon->SelectB();
}

void CCardGameScreen::ClearFlashes()
{
    m_playerFace.ClearOverlay();
    m_opponentFace.ClearOverlay();
    for (int i = 0; i < kCardMarkerSlots; ++i)
    {
        m_playerMarkers[i].SelectNone();
        m_opponentMarkers[i].SelectNone();
    }
    Invalidate();
}
