/*
 * Keeps the player's standing (fame, crime, outfit, armor class, race and conditions), passes
 * movement requests on to the main game screen, and sets up the player of a new game. Changes to
 * fame and crime are limited to their range, may put a text into the shared m_messageText and show
 * it, and then refresh the matching field of the test player. The movement methods hold no
 * position themselves: they look up the screen on each call and do nothing without one. Reset
 * relies on DropAllItems and the clearing calls, and fits hp and mana to their maximum last.
 */
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/RaceTable.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr int kPlainBlockSkill = 30; // up to this skill one roll decides a block
// Gold that HasCrimeGold asks for per point of crime.
constexpr int kCrimeGoldPerPoint = 100;
// Ship travel to a world whose id does not begin with this leaves the base worlds.
constexpr const char* kBaseWorldId = "base";
// The ship travel target that travels nowhere.
constexpr const char* kShipTravelBack = "expback";

// Values of a new game's player.
constexpr const char* kNewPlayerName = "Player";
constexpr const char* kNewPlayerFace = "bres_head34";
constexpr uint8_t kNewPlayerGender = 1;
constexpr uint16_t kNewPlayerHp = 100;
constexpr uint16_t kNewPlayerMana = 100;
constexpr uint32_t kNewPlayerGold = 100;
constexpr uint16_t kNewPlayerAttribute = 15;
constexpr uint16_t kNewPlayerSkill = 10;
constexpr int8_t kNewPlayerOutfit = 1;
constexpr int8_t kNewPlayerArmorClass = 1;
constexpr int32_t kNewPlayerRace = 2;

struct FameTitle
{
    int nLowest; // the title holds from this fame up to the next higher entry's
    const char* pTitle;
};

// Must stay sorted from highest to lowest, because GetFameTitle takes the first entry the fame
// reaches. Fame 85 fails at 100 and stops at 80, \"Blessed\"; -20 fails at -19 and stops at -49,
// \"Corrupt\".
constexpr FameTitle kFameTitles[] = {
    {100, "Saint"}, {80, "Blessed"},    {50, "Blameless"}, {20, "Virtuous"},
    {1, "Good"},    {0, "Neutral"},     {-19, "Immoral"},  {-49, "Corrupt"},
    {-79, "Evil"},  {-99, "Pure evil"}, {-100, "Demonic"},
};

struct OutfitWord
{
    int nHighest; // the word holds up to this outfit
    const char* pWord;
};

// Must stay sorted upwards, because GetOutfitWord takes the first entry that is not exceeded:
// outfit 35 passes 10 and 20 and stops at 40, \"plain\". Values above the last entry get the word
// at the end of that method.
constexpr OutfitWord kOutfitWords[] = {
    {10, "threadbare"}, {20, "shabby"},       {40, "plain"},       {60, "regular"},
    {80, "dressy"},     {90, "well dressed"}, {95, "fashionable"},
};

} // namespace

// The sum is formed in 64 bits, so a large nDelta cannot overflow before the limits apply. The
// message follows the sign of nDelta, not the distance the fame really moved.
void CPlayer::ChangeFame(int nDelta, int bShow)
{
    m_nFame = static_cast<int16_t>(
        std::clamp<int64_t>(static_cast<int64_t>(m_nFame) + nDelta, kPlayerMinFame, kPlayerMaxFame));
    if (bShow)
    {
        m_messageText.Format("Your fame has been %s.", nDelta < 0 ? "decreased" : "increased");
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Fame);
}

int CPlayer::GetFame() const
{
    return m_nFame;
}

// Fame 0 counts as good, so exactly one of IsGood and IsEvil holds at a time.
bool CPlayer::IsGood() const
{
    return m_nFame >= 0;
}

bool CPlayer::IsEvil() const
{
    return m_nFame < 0;
}

const char* CPlayer::GetFameTitle() const
{
    // Fame a load left outside -100..100 takes the title of the nearest end.
    for (const FameTitle& title : kFameTitles)
    {
        if (m_nFame >= title.nLowest)
            return title.pTitle;
    }
    return kFameTitles[std::size(kFameTitles) - 1].pTitle;
}

void CPlayer::ChangeCrime(int nDelta, int bNotify)
{
    // The unsigned crime is widened to a signed value first, so that a large reduction stops at 0
    // instead of wrapping around: crime 3 with a delta of -5 gives -2 and is stored as 0.
    m_nCrime = static_cast<uint32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(m_nCrime) + nDelta, 0, kPlayerMaxCrime));
    if (bNotify)
    {
        // The order of the tests matters: a positive delta is reported as a new crime, and only
        // otherwise does the new total decide between cleared and lessened.
        if (nDelta > 0)
            m_messageText.Assign("You have committed a crime.");
        else if (m_nCrime == 0)
            m_messageText.Assign("Your crime records have been cleared.");
        else
            m_messageText.Assign("Your criminal status has lessened.");
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Crime);
}

void CPlayer::ClearCrime(int bShow)
{
    // Without any crime there is nothing to report, so neither the message nor the refresh takes
    // place.
    if (m_nCrime == 0)
        return;
    m_nCrime = 0;
    if (bShow)
    {
        m_messageText.Assign("Your crime records have been cleared.");
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Crime);
}

int CPlayer::GetCrime() const
{
    // Crime a load left above its range counts as the highest.
    return static_cast<int>(std::min(m_nCrime, kPlayerMaxCrime));
}

bool CPlayer::HasCrimeGold() const
{
    // Works on the limited value from GetCrime, not the raw field. Crime 3 asks for 300 gold.
    return HasGold(static_cast<int32_t>(GetCrime() * kCrimeGoldPerPoint));
}

int CPlayer::GetOutfit() const
{
    return m_nOutfit;
}

const char* CPlayer::GetOutfitWord() const
{
    for (const OutfitWord& word : kOutfitWords)
    {
        if (m_nOutfit <= word.nHighest)
            return word.pWord;
    }
    return "swell";
}

int CPlayer::GetArmorClass() const
{
    return m_nArmorClass;
}

// Returns the armor class whatever the roll gives; the roll only decides whether a use of the
// block skill is counted.
int CPlayer::RollArmor(int bBlock)
{
    const CItem* pOffHand = m_pEquipment[kSlotOffHand];
    const CItemType* pType = pOffHand ? pOffHand->m_pType : nullptr;
    // There is no shield category: an armor piece of either weight in the off hand counts as a
    // shield, while a weapon or an empty hand does not.
    const bool bShield = pType && (pType->m_nCategory == kItemCategoryHeavyArmor ||
                                   pType->m_nCategory == kItemCategoryLightArmor);
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    if (bBlock && bShield && pRandom)
    {
        const int nSkill = GetSkillValue(kSkillBlock);
        bool bBlocked = false;
        if (nSkill <= kPlainBlockSkill)
            bBlocked = pRandom->Random(100) < nSkill;
        else
            bBlocked = pRandom->Random(100) < nSkill / 2 || pRandom->Random(100) < nSkill * 2 / 3;
        if (bBlocked)
            CountSkillUse(kSkillBlock);
    }
    return m_nArmorClass;
}

// Gives an empty text when the race or its id is absent, so callers can compare it without a null
// test. GetRaceName returns null when there is no race record.
const char* CPlayer::GetRaceId() const
{
    const CRace* pRace = m_pGame ? m_pGame->m_races.GetRace(m_nRace) : nullptr;
    if (!pRace)
    {
        DebugHalt("CPlayer::GetRaceId: no race record");
        return "";
    }
    const char* pId = pRace->GetId().GetName();
    return pId ? pId : "";
}

const char* CPlayer::GetRaceName() const
{
    const CRace* pRace = m_pGame ? m_pGame->m_races.GetRace(m_nRace) : nullptr;
    if (!pRace)
    {
        DebugHalt("CPlayer::GetRaceName: no race record");
        return nullptr;
    }
    return pRace->GetName();
}

bool CPlayer::IsUndead() const
{
    return m_nRace == kRaceUndead;
}

bool CPlayer::IsRace(int nRace) const
{
    return m_nRace == nRace;
}

int CPlayer::GetGender() const
{
    return m_nGender;
}

bool CPlayer::IsPoisoned() const
{
    return m_nPoisoned > 0;
}

int CPlayer::IsParalyzed() const
{
    return m_nParalysed;
}

int CPlayer::GetCursed() const
{
    return m_nCursed;
}

// The position lives in the main game screen. Without a screen the result is 0, which callers
// cannot tell from a real 0.
int CPlayer::GetMapX() const
{
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    return pScreen ? pScreen->GetMapX() : 0;
}

int CPlayer::GetMapY() const
{
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    return pScreen ? pScreen->GetMapY() : 0;
}

void CPlayer::MoveToObject(const char* pMapObjectId)
{
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueMoveToNamed(pMapObjectId, 0);
}

void CPlayer::MoveToObjectWithMode(const char* pMapObjectId, const char* pMode)
{
    // The text pMode is turned into a transition kind by the screen; the variants without a mode
    // pass 0 instead.
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueMoveToNamed(pMapObjectId, pScreen->ParseTransitionKind(pMode));
}

void CPlayer::MoveToObjectAsking(const char* pMapObjectId, const char* pQuestion)
{
    // The variants with a question use QueueMoveTo, which takes the question text along with the
    // target.
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueMoveTo(pMapObjectId, pQuestion, 0, 0);
}

void CPlayer::MoveToObjectAskingWithMode(const char* pMapObjectId, const char* pQuestion, const char* pMode)
{
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueMoveTo(pMapObjectId, pQuestion, pScreen->ParseTransitionKind(pMode), 0);
}

void CPlayer::Turn(const char* pDirection)
{
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueTurn(CMainGameScreen::ParseDirection(pDirection));
}

void CPlayer::MoveToPosition(int x, int y)
{
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueSetPosition(x, y);
}

void CPlayer::MoveToJail(const char* pId)
{
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueJail(pId);
}

void CPlayer::MoveBack()
{
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueStepBack();
}

// The flag is set before the early return, so \"expback\" marks the world travel although no trip
// is queued. Only the beginning of the id is compared: \"base\" and any id starting with it leave
// the flag as it is. A null target is treated as an empty text.
void CPlayer::TravelByShip(const char* pTargetId, const char* pText)
{
    const char* pTarget = pTargetId ? pTargetId : "";
    if (StrNCmp(pTarget, kBaseWorldId, StrLen(kBaseWorldId)) != 0)
        m_bWorldTravel = 1;
    if (StrCmp(pTarget, kShipTravelBack) == 0)
        return;
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->QueueShipTravel(pTarget, pText);
}

void CPlayer::ClearJail()
{
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->ClearJail();
}

bool CPlayer::IsInJail() const
{
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    return pScreen && pScreen->IsInJail();
}

void CPlayer::DropAllItems()
{
    // The slots point at items in the backpack, so they are emptied before those items are
    // deleted.
    for (CItem*& pSlot : m_pEquipment)
        pSlot = nullptr;
    // Holds are kept by item address and must end while the items still exist, before the deletion
    // below.
    for (int i = 0; m_pGame && i < m_backpack.GetItemCount(); ++i)
        m_pGame->m_Holds.EndHolds(static_cast<const CItem*>(m_backpack.GetItem(i)));
    m_backpack.DeleteAllItems();
    // The hands in play are the game's own player's, not the save manager's scratch player's.
    if (CMainGameScreen* pScreen =
            m_pGame && m_pGame->GetPlayer() == this ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->ClearHands();
}

// Does nothing without a game and a current world. The order matters at the end: the maximum hp
// and mana are asked for only after attributes, race, items and effects have their new state.
void CPlayer::Reset()
{
    if (!m_pGame || !m_pGame->m_pCurrentWorld)
        return;

    m_name.Assign(kNewPlayerName);
    m_nGender = kNewPlayerGender;
    m_nHp = kNewPlayerHp;
    m_nMana = kNewPlayerMana;
    m_nLevel = 1;
    m_nXp = 0;
    m_nTotalXp = 0;
    m_nHighestXp = 0;
    m_nRestorableXp = 0;
    // The experience needed for level 2, as the player starts at level 1.
    m_nNextThreshold = GetThreshold(2);
    m_nGold = kNewPlayerGold;
    m_nPermanentPotions = 0;

    // Fills slot 0 too, although the record stores the base values only from slot 1 on.
    std::fill(std::begin(m_attributeBase), std::end(m_attributeBase), kNewPlayerAttribute);
    std::fill(std::begin(m_attributeAllowance), std::end(m_attributeAllowance), 0);
    m_nAttributePoints = 0;

    // Skill numbers start at 1 and the other skills continue where the primary ones end, so each
    // number is given once and 0 stays unused.
    for (int i = 0; i < kPrimarySkillCount; ++i)
        m_primarySkills[i] = static_cast<uint8_t>(i + 1);
    for (int i = 0; i < kOtherSkillCount; ++i)
        m_otherSkills[i] = static_cast<uint8_t>(kPrimarySkillCount + i + 1);
    m_nSkillPoints = 0;
    std::fill(std::begin(m_skillAllowance), std::end(m_skillAllowance), 0);
    std::fill(std::begin(m_skillBase), std::end(m_skillBase), kNewPlayerSkill);
    std::fill(std::begin(m_skillUses), std::end(m_skillUses), 0);

    m_nFame = 0;
    m_nCrime = 0;
    m_nOutfit = kNewPlayerOutfit;
    m_nArmorClass = kNewPlayerArmorClass;
    m_nRace = kNewPlayerRace;
    m_nPoisoned = 0;
    m_nParalysed = 0;
    m_nCursed = 0;

    // Abilities and diseases are records of the game's tables that the player only points to,
    // while quests and marks are objects made for this player; hence the different calls.
    m_abilities.Reset();
    m_diseases.Reset();
    m_quests.RemoveAll();
    DropAllItems();
    m_booksRead.RemoveAll();
    m_markedPositions.RemoveAll();
    ClearEffects();
    ForgetAllSpells();
    m_face.Assign(kNewPlayerFace);
    // The new player starts at full hp and mana, never above what its attributes allow.
    m_nHp = static_cast<uint16_t>(std::clamp(GetMaxHp(), 0, int{m_nHp}));
    m_nMana = static_cast<uint16_t>(std::clamp(GetMaxMana(), 0, int{m_nMana}));
}
