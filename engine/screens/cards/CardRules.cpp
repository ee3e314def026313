/*
 * Holds the table of three card decks and carries out the rule of each card. CCardTable copies the
 * constant rows into CCard objects, builds shuffled piles of card indexes, and answers through
 * ResolveCard what a card does when it is played or when its marker is run. The rules own no match
 * state: Hp, marker slots and combo state are changed through CCardGameScreen, while damage in
 * progress is passed by pointer so that several markers can alter the same number. BuildDefaults
 * has to come first, since pictures, piles and rules all read what it stores in the cards.
 */
#include "engine/screens/cards/CardRules.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/cards/CardGameScreen.h"

namespace
{

// One row of the card table. The three values have no fixed meaning: the rule decides how
// ResolveCard uses them, and the text shows them, so a change to one of the three has to be
// matched in the others.
struct CardSpec
{
    const char* pName;
    int nCopies;
    int nKind;
    int nValue1;
    int nValue2;
    int nValue3;
    ECardRule nRule;
    ECardRate nRateKind;
    // Rate returns the first number when the condition of nRateKind holds and the second
    // otherwise; rows with a fixed rate carry the same number twice.
    int nRateA;
    int nRateB;
    // The number of "%u" placeholders selects the values FormatText prints, so rewording a text
    // with more or fewer of them changes which values appear.
    const char* pText;
};

constexpr const char* kStrikeText = "Inflicts %u damage to the enemy.";
constexpr const char* kSplitText = "Inflicts %u damage, half to the defense if apply.";
constexpr const char* kAbsorbText = "%u%% damage reduction per turn. Durability:\v%u\vHp.";
constexpr const char* kWeaponText = "%u%% damage bonus per turn. Attacks:\v%u.";
constexpr const char* kTurnStrikeText = "Inflicts %u damage per turn. Turns:\v%u.";
constexpr const char* kDoublingText = "Combo card, you can table another card which effect's doubled.";
constexpr const char* kComboHealText = "Combo card, and heals half of the missing Hp.";
constexpr const char* kHealText = "Heals %u points.";
constexpr const char* kWardText = "Decreases the damage taken, by %u%% per turn. Turns:\v%u.";
constexpr const char* kBloodText = "Inflicts %u damage for suffering %u damage.";
constexpr const char* kDrainText = "Drains %u Hp from the enemy.";
constexpr const char* kWallText = "Defensive bone wall. Hp:\v%u.";
constexpr const char* kMinionText = "Minion, inflicts %u damage to the enemy in each turn. Hp:\v%u.";

// Short names that keep the rows below on one line. With S, a pair of 40, 60 means 40 when the
// side's own marker slots are full and 60 while there is room.
constexpr ECardRate F = kRateFixed;
constexpr ECardRate S = kRateOwnSlotsFull;
constexpr ECardRate H = kRateOwnHpLow;
constexpr ECardRate E = kRateEnemySlotsFull;

// The row position is the card's index within its deck. It goes into the draw piles and is added
// to the picture base, so inserting or reordering rows pairs the cards after that point with other
// pictures.
constexpr CardSpec kCardSet[kCardDeckCount][kCardsPerDeck] = {
    {
        {"Slash", 3, 1, 2, 0, 0, kRuleStrike, F, 80, 80, kStrikeText},
        {"Crush", 3, 1, 3, 0, 0, kRuleStrike, F, 80, 80, kStrikeText},
        {"Rapid stab", 3, 1, 4, 0, 0, kRuleSplitStrike, F, 80, 80, kSplitText},
        {"Bleeding", 3, 8, 1, 3, 3, kRuleBleeding, S, 40, 60,
         "Inflicts %u damage and enemy loses %u Hp per turn. Turns:\v%u."},
        {"Assault", 3, 1, 2, 0, 0, kRuleStrikeAndStrip, F, 70, 70,
         "Inflicts %u damage and removes a marker from the enemy."},
        {"Dual strike", 2, 1, 8, 0, 0, kRuleSplitStrike, F, 80, 80, kSplitText},
        {"Backstab", 3, 1, 5, 0, 0, kRulePiercingStrike, F, 80, 80,
         "Inflicts %u damage, any kind of defense ignored."},
        {"Block", 1, 8, 50, 0, 2, kRuleResist, S, 40, 60, "%u%% damage resistance. Turns:\v%u."},
        {"War cry", 1, 1, 0, 0, 0, kRuleDoublingCombo, F, 80, 80, kDoublingText},
        {"Tower shield", 2, 2, 20, 0, 8, kRuleAbsorb, S, 40, 60, kAbsorbText},
        {"Long sword", 3, 4, 20, 0, 5, kRuleWeapon, S, 40, 60, kWeaponText},
        {"Kite shield", 3, 2, 25, 0, 12, kRuleAbsorb, S, 40, 60, kAbsorbText},
        {"Battle axe", 2, 4, 20, 0, 7, kRuleWeapon, S, 40, 60, kWeaponText},
        {"Plate mail", 1, 2, 33, 0, 15, kRuleAbsorb, S, 40, 60, kAbsorbText},
        {"Mourner", 1, 8, 50, 0, 2, kRuleWard, S, 40, 60, "%u%% damage bonus per turn. Turns:\v%u."},
        {"Remedy", 3, 1, 5, 0, 0, kRuleHeal, H, 90, 30, kHealText},
        {"Healing potion", 3, 8, 7, 1, 3, kRulePotion, H, 90, 30,
         "Heals %u points plus %u point per turn. Turns:\v%u."},
        {"Rejuvenate", 2, 1, 0, 0, 0, kRuleHealHalf, H, 90, 30, "Heals half of the missing Hp."},
        {"Heroic Remedy", 1, 1, 5, 0, 0, kRuleRaiseAndHeal, F, 70, 70, "Increases both Hp and max Hp by %u."},
        {"Arrow storm", 3, 8, 3, 0, 3, kRuleTurnStrike, S, 40, 60, kTurnStrikeText},
        {"Fosse", 3, 1, 0, 0, 0, kRuleStrip, F, 60, 60, "Removes a marker from the opponent."},
        {"Raid", 2, 8, 3, 0, 5, kRuleSiege, S, 40, 60,
         "Inflicts %u damage per turn only to the enemy defense. Turns:\v%u."},
        {"Marksman", 1, 8, 5, 0, 3, kRuleTurnStrike, S, 40, 60, kTurnStrikeText},
        {"Bloodlust", 2, 16, 0, 0, 0, kRuleComboAndHealHalf, H, 95, 45, kComboHealText},
        {"Berzerk", 1, 8, 50, 30, 2, kRuleBerserk, S, 40, 75,
         "%u%% damage bonus but %u%% more damage taken per turn. Turns:\v%u."},
    },
    {
        {"Life node", 3, 8, 2, 0, 10, kRuleRegeneration, S, 40, 70,
         "Regenerates Hp by %u points per turn. Turns:\v%u."},
        {"Aura of air", 3, 8, 25, 0, 4, kRuleWard, S, 40, 70, kWardText},
        {"Death node", 3, 8, 25, 0, 4, kRuleBoost, S, 40, 70,
         "Increases the damage inflicted, by %u%% per turn. Turns:\v%u."},
        {"Aura of water", 2, 8, 33, 0, 4, kRuleWard, S, 40, 70, kWardText},
        {"Moon node", 3, 8, 25, 0, 4, kRuleBoost, S, 40, 70,
         "Increases the damage infilcted, by %u%% per turn. Turns:\v%u."},
        {"Aura of fire", 3, 8, 25, 0, 4, kRuleReflect, S, 40, 70,
         "Reflects %u%% of suffered damage, per turn. Turns:\v%u."},
        {"Sun node", 1, 8, 50, 0, 4, kRuleBoost, S, 40, 70,
         "Increases the infilicted damage, by %u%% per turn. Turns:\v%u."},
        {"Aura of earth", 1, 8, 50, 0, 4, kRuleWard, S, 40, 70, kWardText},
        {"Ice bolt", 3, 1, 4, 0, 0, kRuleStrike, F, 80, 80, kStrikeText},
        {"Chain lightning", 3, 1, 5, 0, 0, kRuleStrike, F, 80, 80, kStrikeText},
        {"Earthquake", 3, 1, 5, 0, 0, kRuleStrike, F, 80, 80, kStrikeText},
        {"Whirlwind", 2, 1, 5, 0, 0, kRuleStrikeAndStrip, F, 80, 80,
         "Inflicts %u damage to the enemy and destroys one of its markers."},
        {"Firewall", 1, 1, 8, 0, 0, kRuleStrike, F, 80, 80, kStrikeText},
        {"Starfall", 1, 1, 0, 0, 0, kRuleStripAll, E, 90, 50, "Destroys all of the enemy's markers."},
        {"Sandstorm", 3, 8, 1, 0, 5, kRuleTurnStrike, S, 40, 70, kTurnStrikeText},
        {"Blizzard", 3, 8, 1, 0, 6, kRuleTurnStrike, S, 40, 70, kTurnStrikeText},
        {"Blade storm", 3, 8, 3, 0, 2, kRuleTurnStrike, S, 40, 70, kTurnStrikeText},
        {"Will-o'-the-wisp", 2, 8, 2, 0, 3, kRuleWard, S, 40, 70,
         "Reduces enemy attack by %u per turn. Turns:\v%u."},
        {"Wildfire", 2, 8, 2, 0, 4, kRuleTurnStrike, S, 40, 70,
         "Inflicts %u damage to the enemy per turn. Turns:\v%u."},
        {"Rage of nature", 1, 8, 4, 0, 3, kRuleTurnStrike, S, 40, 70,
         "Inflicts %u damage to the enemy per turn. Turns:\v%u."},
        {"Healing shower", 3, 1, 4, 0, 0, kRuleHeal, H, 85, 45, kHealText},
        {"Healing scroll", 2, 1, 7, 0, 0, kRuleHeal, H, 85, 45, kHealText},
        {"Bless", 1, 1, 15, 0, 0, kRuleHeal, H, 85, 45, kHealText},
        {"Mana explosion", 1, 16, 0, 0, 0, kRuleComboAndHealHalf, H, 85, 45, kComboHealText},
        {"Mana storm", 1, 16, 0, 0, 0, kRuleDoublingCombo, F, 75, 75, kDoublingText},
    },
    {
        {"Blood chant", 3, 1, 4, 2, 0, kRuleBloodStrike, H, 20, 80, kBloodText},
        {"Fang", 3, 1, 6, 3, 0, kRuleBloodStrike, H, 20, 80, kBloodText},
        {"Atrophy", 3, 1, 2, 0, 0, kRuleStrike, F, 80, 80, "Inflicts %u damage."},
        {"Sacrifice", 3, 1, 5, 3, 0, kRuleBloodStrike, H, 20, 80, kBloodText},
        {"Dark touch", 3, 1, 3, 0, 0, kRuleDrain, F, 85, 85, kDrainText},
        {"Poison cloud", 3, 1, 4, 1, 0, kRuleBloodStrike, F, 80, 80, kBloodText},
        {"Blood filch", 2, 1, 5, 1, 0, kRuleBloodStrike, F, 80, 80, kBloodText},
        {"Vampire bite", 2, 1, 6, 0, 0, kRuleDrain, F, 85, 85, kDrainText},
        {"Soul crush", 1, 1, 15, 5, 0, kRuleBloodStrike, F, 80, 80, kBloodText},
        {"Black out", 1, 1, 12, 0, 0, kRuleDrain, F, 80, 80, kDrainText},
        {"Bone wall", 3, 2, 0, 0, 6, kRuleWall, S, 40, 75, kWallText},
        {"Blood golem", 3, 2, 1, 0, 6, kRuleTurnStrike, S, 40, 75, kMinionText},
        {"Blood moat", 3, 2, 0, 0, 8, kRuleWall, S, 40, 75, kWallText},
        {"Ghoul", 3, 2, 2, 0, 4, kRuleTurnStrike, S, 40, 75, kMinionText},
        {"Graveyard", 2, 8, 1, 0, 5, kRuleRegeneration, S, 40, 75, "Regenerates %u Hp per turn. Turns:\v%u."},
        {"Skeleton", 1, 2, 3, 0, 4, kRuleTurnStrike, S, 40, 75, kMinionText},
        {"Vampire", 1, 8, 3, 0, 3, kRuleLeech, S, 40, 75, "Minion, drains %u Hp in each turn. Turns:\v%u."},
        {"Acid rain", 3, 8, 1, 0, 3, kRuleTurnStrike, S, 40, 75, kTurnStrikeText},
        {"Parasite", 3, 8, 1, 0, 3, kRuleLeech, S, 40, 75, "Drains %u Hp per turn. Turns:\v%u."},
        {"Corpse army", 3, 8, 2, 0, 2, kRuleTurnStrike, S, 40, 75, kTurnStrikeText},
        {"Vampire bats", 2, 8, 1, 0, 4, kRuleLeech, S, 40, 75, "Drains %u Hp per turn. Turns:\v%u."},
        {"Unholy seal", 1, 8, 1, 0, 3, kRuleLeech, S, 40, 75, "Drains %u Hp per turn. Turns:\v%u."},
        {"Blood boil", 1, 8, 10, 0, 2, kRuleTurnStrike, S, 40, 75,
         "Inflicts %u Hp damage per turn. Turns:\v%u."},
        {"Heart pile", 2, 16, 0, 0, 0, kRuleComboAndHealHalf, H, 90, 55, kComboHealText},
        {"Soul pile", 1, 16, 0, 0, 0, kRuleDoublingCombo, F, 75, 75, kDoublingText},
    },
};

// Picture id of the first card of each deck; the others follow in row order.
constexpr uint16_t kPictureBase[kCardDeckCount] = {3570, 3600, 3630};
// Added to the id on small-screen devices. The shift drops by 5 per deck because the normal ids
// lie 30 apart and the small ones 25: the small decks start at 3952, 3977 and 4002.
constexpr uint16_t kSmallPictureShift[kCardDeckCount] = {382, 377, 372};
constexpr int kShuffleSteps = 100;
// The other side is computed as kSideCount - 1 - nSide, which works only while the two side
// constants are 0 and 1.
constexpr int kSideCount = 2;

// "%u" placeholders of a format; "%%" is a literal percent sign.
int CountPlaceholders(const char* pText)
{
    int n = 0;
    for (const char* p = pText; p && *p; ++p)
    {
        if (*p != '%')
            continue;
        if (p[1] == 'u')
            ++n;
        // Steps over the character after the percent sign, so the second half of "%%" is not taken
        // for the start of a placeholder. "%u%% damage" therefore counts as one. A lone percent
        // sign at the end is not stepped over, which keeps the loop from running past the
        // terminator.
        if (p[1])
            ++p;
    }
    return n;
}

// Percentage in whole points, cut toward zero, with a result of 0 raised to 1 so that small hits
// still have an effect: 25 percent of 10 gives 2, and 20 percent of 2 gives 1 instead of 0. The
// product is taken in 64 bits because damage times percent could overflow an int.
int PercentOf(int nDamage, int nPercent)
{
    const int r = static_cast<int>(static_cast<int64_t>(nDamage) * nPercent / 100);
    return r == 0 ? 1 : r;
}

// "%u" expects an unsigned argument, while the card values and turn counts are plain ints.
unsigned U(int n)
{
    return static_cast<unsigned>(n);
}

} // namespace

// ---- CCard ----

CCard::CCard() : m_pPicture(new CPicture) {}

CCard::~CCard()
{
    delete m_pPicture;
}

// Stores the text pointer without copying the characters, so the text has to outlive the card; the
// table passes string literals. Rule and rates are not set here, BuildDefaults assigns them
// separately.
void CCard::Set(int nDeck, int nIndex, const char* pName, uint16_t nPictureId, int nCopies, int nKind,
                const char* pText, int nValue1, int nValue2, int nValue3)
{
    m_nDeck = nDeck;
    m_nIndex = nIndex;
    m_pName = pName;
    m_nPictureId = nPictureId;
    m_nCopies = nCopies;
    m_nKind = nKind;
    m_pText = pText;
    m_nValue1 = nValue1;
    m_nValue2 = nValue2;
    m_nValue3 = nValue3;
}

// Uses the id stored by Set, so Set has to run first. The result of the database load is handed
// back unchanged.
int CCard::LoadPicture(CPdbFile* pDb)
{
    return m_pPicture->LoadFromDatabase(pDb, m_nPictureId);
}

void CCard::UnloadPicture()
{
    m_pPicture->Unlock();
    delete m_pPicture;
    // A new picture object takes the place of the deleted one, so m_pPicture stays valid for
    // GetPicture, a later LoadPicture and the destructor.
    m_pPicture = new CPicture;
}

// Null while the picture has no data, so a caller needs one test to tell a card without an image
// from one that can be drawn.
const CPicture* CCard::GetPicture() const
{
    return m_pPicture->m_pData ? m_pPicture : nullptr;
}

// Appends the card's description with its numbers filled in. nTurns is what a marker has left, or
// -1 to show the card's own third value. A marker card with values 1, 3, 3 and nTurns 2 prints 1,
// 3, 2.
void CCard::FormatText(CGameString& text, int nTurns) const
{
    const int n = CountPlaceholders(m_pText);
    const bool bInstant = (m_nKind & (kCardInstant | kCardCombo)) != 0;
    const int nLeft = nTurns == -1 ? m_nValue3 : nTurns;
    switch (n)
    {
    // The text goes through "%s" instead of serving as the format itself, and a null text, which
    // also counts zero placeholders, appends nothing.
    case 0:
        text.AppendFormat("%s", m_pText ? m_pText : "");
        break;
    case 1:
        // With a single number, an instant or combo card shows its strength, while a marker card
        // shows what is left of it.
        text.AppendFormat(m_pText, U(bInstant ? m_nValue1 : nLeft));
        break;
    case 2:
        text.AppendFormat(m_pText, U(m_nValue1), U(bInstant ? m_nValue2 : nLeft));
        break;
    case 3:
        if (bInstant)
            DebugHalt("CCard::FormatText: an instant card with three values");
        else
            text.AppendFormat(m_pText, U(m_nValue1), U(m_nValue2), U(nLeft));
        break;
    default:
        DebugHalt("CCard::FormatText: too many values");
        break;
    }
}

// ---- CCardSide ----

void CCardSide::Reset()
{
    m_nDeck = 0;
    m_drawPile.Reset();
    m_nHp = 0;
    m_nMaxHp = 0;
    // The hand slots are only cleared, the cards they point to are not deleted here.
    for (CCard*& pCard : m_apHand)
        pCard = nullptr;
    for (CCardMarker& marker : m_markers)
        marker = CCardMarker();
}

// ---- CCardMove ----

void CCardMove::Aim(int nStartX, int nStartY, int nTargetX, int nTargetY)
{
    // Positions and steps are in 1/256 pixel. Multiplying before dividing keeps the fraction a
    // slow move needs. Each step is cut toward zero, so kFrames steps can end a fraction of a
    // pixel short; the target is kept in whole pixels beside them.
    m_nStepX = (nTargetX - nStartX) * 256 / kFrames;
    m_nStepY = (nTargetY - nStartY) * 256 / kFrames;
    m_nTargetX = nTargetX;
    m_nTargetY = nTargetY;
    m_nCurrentX = nStartX * 256;
    m_nCurrentY = nStartY * 256;
}

// ---- CCardTable ----

void CCardTable::BuildDefaults(CGame* pGame)
{
    // Fills all cards from the constant table. Without a game there is no picture database and the
    // normal picture ids are used.
    m_pGame = pGame;
    m_pDataDb = pGame ? &pGame->m_InterfaceDb : nullptr;
    const bool bSmall = pGame && IsSmallScreenDeviceKind(pGame->m_nDeviceKind);
    for (int d = 0; d < kCardDeckCount; ++d)
    {
        for (int i = 0; i < kCardsPerDeck; ++i)
        {
            const CardSpec& spec = kCardSet[d][i];
            // Cards lie in one flat array, deck after deck: deck 1, index 2 is element 1 *
            // kCardsPerDeck + 2. GetCard and FillDeck use the same formula.
            CCard& card = m_cards[d * kCardsPerDeck + i];
            // For deck 1, index 2 this gives 3602, or 3979 on a small screen.
            const int nPicture = kPictureBase[d] + i + (bSmall ? kSmallPictureShift[d] : 0);
            card.Set(d, i, spec.pName, static_cast<uint16_t>(nPicture), spec.nCopies, spec.nKind, spec.pText,
                     spec.nValue1, spec.nValue2, spec.nValue3);
            card.m_nRule = spec.nRule;
            card.m_nRateKind = spec.nRateKind;
            card.m_nRateA = spec.nRateA;
            card.m_nRateB = spec.nRateB;
        }
    }
}

// Needs the ids and the database pointer set by BuildDefaults. Load results are not collected; a
// card left without picture data shows up as a null from GetPicture.
void CCardTable::LoadPictures()
{
    for (CCard& card : m_cards)
        card.LoadPicture(m_pDataDb);
}

void CCardTable::UnloadPictures()
{
    for (CCard& card : m_cards)
        card.UnloadPicture();
}

// The pointer refers to the table's own element, so the caller must not delete it. A deck or index
// out of range gives null.
CCard* CCardTable::GetCard(int nDeck, int nIndex)
{
    if (nDeck < 0 || nDeck >= kCardDeckCount || nIndex < 0 || nIndex >= kCardsPerDeck)
        return nullptr;
    return &m_cards[nDeck * kCardsPerDeck + nIndex];
}

// Fills the pile with indexes within the deck, not card pointers, so the reader needs the deck
// number as well to call GetCard. The pile is emptied before the deck is checked, so an unknown
// deck leaves it empty instead of keeping old cards.
void CCardTable::FillDeck(int nDeck, CGameValueArray<int>* pPile)
{
    if (!pPile)
        return;
    pPile->Reset();
    if (nDeck < 0 || nDeck >= kCardDeckCount)
    {
        DebugHalt("CCardTable::FillDeck: no such deck");
        return;
    }
    for (int i = 0; i < kCardsPerDeck; ++i)
    {
        // An index is added once per copy, so a card with three copies takes three places. Deck 0
        // comes to 55 entries.
        for (int n = 0; n < m_cards[nDeck * kCardsPerDeck + i].m_nCopies; ++n)
            pPile->Add(i);
    }
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    // Without a random generator the pile stays complete but in table order.
    if (!pRandom)
        return;
    const int nCount = pPile->GetCount();
    for (int nStep = 0; nStep < kShuffleSteps; ++nStep)
    {
        // Shuffles by swapping random pairs, which moves entries around but cannot lose or
        // duplicate one.
        const int a = pRandom->Random(nCount);
        const int b = pRandom->Random(nCount);
        if (a != b)
            pPile->Swap(a, b);
    }
}

// Changes nothing, it only asks the screen about the side's state. Healing potion, for example,
// rates 90 while its owner's Hp is low and 30 otherwise. Blood chant, which also costs its owner
// Hp, goes the other way: 20 when low, 80 otherwise.
int CCardTable::Rate(CCardGameScreen* pScreen, const CCard& card, int nSide) const
{
    bool bCondition = false;
    switch (card.m_nRateKind)
    {
    case kRateFixed:
        break;
    case kRateOwnSlotsFull:
        bCondition = pScreen->AreMarkersFull(nSide);
        break;
    case kRateOwnHpLow:
        bCondition = pScreen->IsHpLow(nSide);
        break;
    case kRateEnemySlotsFull:
        bCondition = pScreen->AreMarkersFull(kSideCount - 1 - nSide);
        break;
    }
    return bCondition ? card.m_nRateA : card.m_nRateB;
}

// Single entry point for the card rules; nMode tells the occasion. Rate mode returns a number and
// has no side effects. The other modes act through the screen or on *pDamage and return 0. A rule
// reacts only to the modes it tests, so running a marker in a mode that does not concern it does
// nothing. nMultiplier matters only when the card is played.
int CCardTable::ResolveCard(CCardGameScreen* pScreen, CCard* pCard, int nSide, int nMode, int* pDamage,
                            CCardMarker* pMarker, int nMultiplier)
{
    if (!pScreen || !pCard)
        return 0;
    if (pCard->m_nDeck < 0 || pCard->m_nDeck >= kCardDeckCount || pCard->m_nIndex < 0 ||
        pCard->m_nIndex >= kCardsPerDeck)
    {
        DebugHalt("CCardTable::ResolveCard: no such card");
        return 0;
    }
    if (nMode == kCardModeRate)
        return Rate(pScreen, *pCard, nSide);

    const int m = nMultiplier;
    // For marker cards, doubling is handed to AddMarker as an extra amount equal to the third
    // value, not as greater strength. The later turn, outgoing and incoming effects use the plain
    // values.
    const int e = m == 1 ? 0 : pCard->m_nValue3;
    const int nEnemy = kSideCount - 1 - nSide;
    const int v1 = pCard->m_nValue1;
    const int v2 = pCard->m_nValue2;
    int nScratch = 0;
    // Rules that alter damage can then write without a null test; with no pDamage their result is
    // simply dropped.
    int* pValue = pDamage ? pDamage : &nScratch;
    CCardSide& own = pScreen->Side(nSide);
    const bool bPlay = nMode == kCardModePlay;
    const bool bTurn = nMode == kCardModeTurn;
    // Outgoing and incoming rules need the marker they run for, so without one these modes do
    // nothing. Play and turn modes do not look at it.
    const bool bOut = nMode == kCardModeOutgoing && pMarker;
    const bool bIn = nMode == kCardModeIncoming && pMarker;

    auto marker = [&]() { pScreen->AddMarker(pCard, nSide, e); };
    auto strip = [&]()
    {
        pScreen->RemoveRandomMarker(nEnemy);
        // A doubled card removes a second marker. It tests for more than 1 and does not loop, so
        // two is the limit for any multiplier.
        if (m > 1)
            pScreen->RemoveRandomMarker(nEnemy);
    };
    switch (pCard->m_nRule)
    {
    case kRuleNone:
        break;
    case kRuleStrike:
        if (bPlay)
            pScreen->DealDamage(m * v1, nSide);
        break;
    case kRuleSplitStrike:
        if (bPlay)
        {
            // Rapid stab with value 4 deals 2 through DealDamage and 2 straight to Hp, or 4 and 4
            // when doubled. The division cuts, so an odd total would lose a point.
            const int h = m * v1 / 2;
            pScreen->DealDamage(h, nSide);
            pScreen->DamageHp(h, nSide, 1);
        }
        break;
    case kRulePiercingStrike:
        if (bPlay)
            pScreen->DamageHp(m * v1, nSide, 1);
        break;
    case kRuleStrikeAndStrip:
        if (bPlay)
        {
            // Stripping comes first, so the strike meets only the markers that remain.
            strip();
            pScreen->DealDamage(m * v1, nSide);
        }
        break;
    case kRuleStrip:
        if (bPlay)
            strip();
        break;
    case kRuleStripAll:
        if (bPlay)
            pScreen->RemoveAllMarkers(nEnemy);
        break;
    case kRuleBloodStrike:
        if (bPlay)
        {
            pScreen->DealDamage(m * v1, nSide);
            // Passing the enemy as attacker makes the card's own side the defender, and that is
            // how the price is paid. Doubling raises both parts: 5 for 3 becomes 10 for 6.
            pScreen->DamageHp(m * v2, nEnemy, 1);
        }
        break;
    case kRuleDrain:
        if (bPlay)
        {
            pScreen->DamageHp(m * v1, nSide, 1);
            pScreen->Heal(m * v1, nSide);
        }
        break;
    case kRuleHeal:
        if (bPlay)
            pScreen->Heal(m * v1, nSide);
        break;
    case kRuleHealHalf:
        // The half is cut before it is multiplied: with 7 Hp missing the heal is 3, or 6 when
        // doubled.
        if (bPlay)
            pScreen->Heal(m * ((own.m_nMaxHp - own.m_nHp) / 2), nSide);
        break;
    case kRuleRaiseAndHeal:
        if (bPlay)
        {
            // The maximum is raised first, so Heal already works with the new limit.
            pScreen->RaiseMaxHp(m * v1, nSide);
            pScreen->Heal(m * v1, nSide);
        }
        break;
    case kRuleDoublingCombo:
        if (bPlay)
            pScreen->SetCombo(nSide, 2);
        break;
    case kRuleComboAndHealHalf:
        if (bPlay)
        {
            const int nMissing = own.m_nMaxHp - own.m_nHp;
            // Passes on the current multiplier instead of setting 2. Played after a doubling card
            // it keeps the doubling for the next card; played alone it opens a combo with
            // multiplier 1.
            pScreen->SetCombo(nSide, m);
            pScreen->Heal(m * (nMissing / 2), nSide);
        }
        break;
    case kRuleBleeding:
        if (bPlay)
        {
            pScreen->DealDamage(m * v1, nSide);
            marker();
        }
        else if (bTurn)
            pScreen->DamageHp(v2, nSide, 0);
        break;
    case kRulePotion:
        if (bPlay)
        {
            pScreen->Heal(m * v1, nSide);
            marker();
        }
        else if (bTurn)
            pScreen->Heal(v2, nSide);
        break;
    case kRuleResist:
        if (bPlay)
            marker();
        else if (bIn)
            *pValue -= static_cast<int>(static_cast<int64_t>(*pValue) * v1 / 100);
        // Does not use PercentOf, so there is no minimum of 1: 50 percent of a 1 point hit takes
        // off 0.
        break;
    case kRuleAbsorb:
        if (bPlay)
            marker();
        else if (bIn)
            AbsorbDamage(pScreen, v1, pValue, pMarker);
        break;
    case kRuleWall:
        if (bPlay)
            marker();
        else if (bIn)
            AbsorbDamage(pScreen, 100, pValue, pMarker);
        break;
    case kRuleWeapon:
        if (bPlay)
            marker();
        else if (bOut)
            BoostDamageWithAttack(pScreen, v1, pValue, pMarker);
        break;
    case kRuleBoost:
        if (bPlay)
            marker();
        else if (bOut)
            BoostDamage(pScreen, v1, pValue, pMarker);
        break;
    case kRuleWard:
        if (bPlay)
            marker();
        else if (bIn)
            ReduceDamage(pScreen, v1, pValue, pMarker);
        break;
    case kRuleBerserk:
        if (bPlay)
            marker();
        else if (bOut)
            BoostDamage(pScreen, v1, pValue, pMarker);
        else if (bIn)
            ReduceDamage(pScreen, -v2, pValue, pMarker);
        break;
    case kRuleReflect:
        if (bPlay)
            marker();
        else if (bIn && !pScreen->m_bReflecting)
        {
            // A reflected strike is not reflected again, so two auras facing each other end.
            pScreen->m_bReflecting = 1;
            // The marker's owner acts as attacker here. *pValue is left alone, so reflecting does
            // not lessen the hit itself: at 25 percent, a hit of 10 sends back 2 and stays 10.
            pScreen->DealDamage(PercentOf(*pValue, v1), nSide);
            pScreen->m_bReflecting = 0;
        }
        break;
    case kRuleTurnStrike:
        if (bPlay)
            marker();
        else if (bTurn)
            pScreen->DealDamage(v1, nSide);
        break;
    case kRuleSiege:
        if (bPlay)
            marker();
        else if (bTurn)
        {
            // DamageDefence works through a pointer, so it gets a local copy; whatever is left in
            // it afterwards is dropped and does not go on to Hp.
            int nAmount = v1;
            pScreen->DamageDefence(&nAmount, nSide);
        }
        break;
    case kRuleRegeneration:
        if (bPlay)
            marker();
        else if (bTurn)
            pScreen->Heal(v1, nSide);
        break;
    case kRuleLeech:
        if (bPlay)
            marker();
        else if (bTurn)
        {
            pScreen->DamageHp(v1, nSide, 0);
            pScreen->Heal(v1, nSide);
        }
        break;
    }
    return 0;
}

// Takes a share of the hit and pays for it from the marker's value. At 25 percent, a hit of 10 on
// a marker with 12 left costs it 2 and lets 8 through.
void CCardTable::AbsorbDamage(CCardGameScreen* pScreen, int nPercent, int* pDamage, CCardMarker* pMarker)
{
    if (!pDamage || !pMarker)
        return;
    int r = PercentOf(*pDamage, nPercent);
    if (pMarker->m_nValue > r)
        pMarker->m_nValue -= r;
    else
    {
        // The marker cannot absorb more than it has left: a full wall with 6 against a hit of 10
        // drops to 0 and 4 goes through. The used-up marker is not removed here.
        r = pMarker->m_nValue;
        pMarker->m_nValue = 0;
    }
    *pDamage = *pDamage > r ? *pDamage - r : 0;
    if (pScreen)
        pScreen->FlashMarkerHit(pMarker);
}

// Unlike AbsorbDamage, this costs the marker nothing; the marker is only needed for the flash and
// may be null.
void CCardTable::ReduceDamage(CCardGameScreen* pScreen, int nPercent, int* pDamage, CCardMarker* pMarker)
{
    if (!pDamage)
        return;
    const int r = PercentOf(*pDamage, nPercent);
    *pDamage = *pDamage > r ? *pDamage - r : 0;
    if (pScreen && pMarker)
        pScreen->FlashMarkerHit(pMarker);
}

// The bonus is taken from the running amount, so repeated calls compound: 20 percent twice turns
// 10 into 12 and then 14. Each call also uses up one of the marker's attacks.
void CCardTable::BoostDamageWithAttack(CCardGameScreen*, int nPercent, int* pDamage, CCardMarker* pMarker)
{
    if (!pDamage)
        return;
    *pDamage += PercentOf(*pDamage, nPercent);
    if (pMarker)
        --pMarker->m_nValue;
}

// Same bonus as BoostDamageWithAttack, but the marker is left untouched, so boosting does not wear
// it down.
void CCardTable::BoostDamage(CCardGameScreen*, int nPercent, int* pDamage, CCardMarker*)
{
    if (pDamage)
        *pDamage += PercentOf(*pDamage, nPercent);
}
