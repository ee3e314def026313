#pragma once
#include "engine/base/ValueArray.h"
#include "engine/ui/CardWidgets.h"

#include <cstdint>

class CCardGameScreen;
class CGame;
class CGameString;
class CPdbFile;
class CPicture;

constexpr int kCardDeckCount = 3; // warrior, sorcerer, necromancer
constexpr int kCardsPerDeck = 25;
constexpr int kCardHandSize = 5;
constexpr int kCardMarkerSlots = 3;
constexpr int kCardSideOpponent = 0;
constexpr int kCardSidePlayer = 1;

// Kind flags of a card.
constexpr int kCardInstant = 1;
constexpr int kCardDefence = 2; // a marker whose value is its durability or hit points
constexpr int kCardWeapon = 4;  // a marker whose value counts attacks left
constexpr int kCardLasting = 8; // a marker whose value counts turns left
constexpr int kCardCombo = 16;

// Modes of CCardTable::ResolveCard.
constexpr int kCardModePlay = 1;
constexpr int kCardModeTurn = 2;
constexpr int kCardModeOutgoing = 3;
constexpr int kCardModeIncoming = 4;
constexpr int kCardModeRate = 5;

// What a card does, shared by the cards that act alike.
enum ECardRule : int32_t
{
    kRuleNone,
    kRuleStrike,
    kRuleSplitStrike,
    kRulePiercingStrike,
    kRuleStrikeAndStrip,
    kRuleStrip,
    kRuleStripAll,
    kRuleBloodStrike,
    kRuleDrain,
    kRuleHeal,
    kRuleHealHalf,
    kRuleRaiseAndHeal,
    kRuleDoublingCombo,
    kRuleComboAndHealHalf,
    kRuleBleeding,
    kRulePotion,
    kRuleResist,
    kRuleAbsorb,
    kRuleWall,
    kRuleWeapon,
    kRuleBoost,
    kRuleWard,
    kRuleBerserk,
    kRuleReflect,
    kRuleTurnStrike,
    kRuleSiege,
    kRuleRegeneration,
    kRuleLeech,
};

// How the opponent values a card: a fixed number, or a when the condition holds, else b.
enum ECardRate : int32_t
{
    kRateFixed,
    kRateOwnSlotsFull,
    kRateOwnHpLow,
    kRateEnemySlotsFull,
};

// One card kind of the built-in set.
class CCard : public CCardInfo
{
public:
    CCard();
    ~CCard() override;
    CCard(const CCard&) = delete;
    CCard& operator=(const CCard&) = delete;

    void Set(int nDeck, int nIndex, const char* pName, uint16_t nPictureId, int nCopies, int nKind,
             const char* pText, int nValue1, int nValue2, int nValue3);
    int LoadPicture(CPdbFile* pDb);
    // Frees the picture's data; the card keeps an empty picture.
    void UnloadPicture();
    // Appends the description; nTurns is -1 for a card in a hand or on the table, else the marker's value.
    void FormatText(CGameString& text, int nTurns) const;

    // The deck chooses the back picture; the kind the front frame.
    int32_t GetKind() const override { return m_nDeck; }
    uint32_t GetFlags() const override { return static_cast<uint32_t>(m_nKind); }
    // Null while the picture holds no data.
    const CPicture* GetPicture() const override;

    int32_t m_nDeck = 0;
    int32_t m_nIndex = 0;
    int32_t m_nCopies = 0; // in a freshly built deck
    const char* m_pName = nullptr;
    const char* m_pText = nullptr; // a format with zero to three "%u"
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0; // a marker's starting value
    int32_t m_nKind = 0;
    uint16_t m_nPictureId = 0;
    CPicture* m_pPicture = nullptr; // owned
    ECardRule m_nRule = kRuleNone;
    ECardRate m_nRateKind = kRateFixed;
    int32_t m_nRateA = 0;
    int32_t m_nRateB = 0;
};

// A marker slot of a side.
struct CCardMarker
{
    CCard* m_pCard = nullptr; // null when the slot is empty
    int32_t m_nValue = 0;
};

// One side of a match.
class CCardSide
{
public:
    void Reset();

    int32_t m_nDeck = 0;
    CGameValueArray<int> m_drawPile{4}; // card indexes within the deck; element 0 is the top card
    int32_t m_nHp = 0;
    int32_t m_nMaxHp = 0;
    CCard* m_apHand[kCardHandSize] = {};
    CCardMarker m_markers[kCardMarkerSlots];
};

// A card widget moving across the table; positions in 8.8 fixed point.
struct CCardMove
{
    static constexpr int kFrames = 7;

    int32_t m_nStepX = 0;
    int32_t m_nStepY = 0;
    int32_t m_nTargetX = 0;
    int32_t m_nTargetY = 0;
    int32_t m_nCurrentX = 0;
    int32_t m_nCurrentY = 0;
    int32_t m_nFramesLeft = kFrames;
    int32_t m_nDelay = 0; // ticks before the move starts
    CGameCard* m_pWidget = nullptr;
    CCard* m_pCard = nullptr;
    int32_t m_nSide = 0;
    int32_t m_nSlot = 0;
    int32_t m_bPlay = 0; // 1 a card played to the table, 0 a card dealt to a hand

    // Start and target in pixels; the steps and the current position follow.
    void Aim(int nStartX, int nStartY, int nTargetX, int nTargetY);
};

// The built-in card set of the three decks and the rules of its cards.
class CCardTable
{
public:
    static constexpr int kCardCount = kCardDeckCount * kCardsPerDeck;

    CCardTable() = default;
    CCardTable(const CCardTable&) = delete;
    CCardTable& operator=(const CCardTable&) = delete;

    void BuildDefaults(CGame* pGame);
    void LoadPictures();
    void UnloadPictures();
    // Null for a deck or index out of range.
    CCard* GetCard(int nDeck, int nIndex);
    // A shuffled draw pile of the deck's copies.
    void FillDeck(int nDeck, CGameValueArray<int>* pPile);
    // Applies the card in one of the modes; the card's rate in kCardModeRate, else 0.
    int ResolveCard(CCardGameScreen* pScreen, CCard* pCard, int nSide, int nMode, int* pDamage,
                    CCardMarker* pMarker, int nMultiplier);

    // Damage adjustments of markers, r = damage × percent / 100, at least 1.
    static void AbsorbDamage(CCardGameScreen* pScreen, int nPercent, int* pDamage, CCardMarker* pMarker);
    static void ReduceDamage(CCardGameScreen* pScreen, int nPercent, int* pDamage, CCardMarker* pMarker);
    static void BoostDamageWithAttack(CCardGameScreen* pScreen, int nPercent, int* pDamage,
                                      CCardMarker* pMarker);
    static void BoostDamage(CCardGameScreen* pScreen, int nPercent, int* pDamage, CCardMarker* pMarker);

private:
    int Rate(CCardGameScreen* pScreen, const CCard& card, int nSide) const;

    CCard m_cards[kCardCount];
    CGame* m_pGame = nullptr;
    CPdbFile* m_pDataDb = nullptr;
};
