/*
 * Changes and reads a player's hp, mana, xp, level, gold, attributes, skills and known spells.
 * Maxima and effective values are not stored here: they are computed on demand from base values,
 * active effects and drunkenness. Gaining or losing xp leads into UpdateLevel, which moves the
 * level, hands out points and allowances and raises the most used skills, and the spend methods
 * later consume those points. Attributes and skills are numbered from 1, so index 0 means "none"
 * and is what the lookups by id pass on when there is no game. Messages are built in one shared
 * text member and must be shown before the next one is formatted.
 */
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellLearning.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

namespace
{

constexpr uint8_t kSchoolUndead = 5;
// The loops over learnable schools run from 1 up to and including this number.
constexpr int kLastLearnableSchool = 6;

constexpr int kHpPerEndurance = 4;
constexpr int kManaPerIntelligence = 5;
// Largest step, up or down, that one ChangeAttribute call can apply to a base value.
constexpr int kAttributeChangeLimit = 10;
// The test is made before adding, so 252 still grows to 254, and from there the allowance stays
// until points are spent.
constexpr int kAllowanceLimit = 253; // allowances from here on no longer grow
constexpr int kAllowancePerLevel = 2;
constexpr int kAttributePointsPerLevel = 5;
constexpr int kSkillPointsPerLevel = 10;
constexpr int kRaisedSkillsPerLevel = 3;
constexpr int kPrimarySkillCost = 1;
constexpr int kOtherSkillCost = 2;
// A magnitude of 130 therefore adds 30 to the drunkenness.
constexpr int kDrunkennessBase = 100; // an Alcoholic effect counts with its magnitude above this
constexpr int kGoldSign = 9;
// Beyond the last level no threshold is ever reached.
constexpr int32_t kNoNextThreshold = INT32_MAX;

constexpr const char* kSoundNewLevel = "bsnd_newlevel";
constexpr const char* kSoundLoseLevel = "bsnd_loselevel";

const char* ChangeWord(int nAmount)
{
    return nAmount < 0 ? "decreased" : "increased";
}

bool IsSkill(int nSkill)
{
    return nSkill >= 1 && nSkill <= kSkillCount;
}

bool IsAttribute(int nAttribute)
{
    return nAttribute >= 1 && nAttribute <= kAttributeCount;
}

int32_t ClampToInt32(int64_t nValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX));
}

// The threshold of the level after the given one.
int32_t NextThreshold(const CPlayer& player, int nLevel)
{
    // The last level must not ask for a threshold beyond it. Since xp can itself reach INT32_MAX,
    // callers also compare the level with kPlayerMaxLevel instead of relying on this value alone.
    return nLevel >= kPlayerMaxLevel ? kNoNextThreshold : player.GetThreshold(nLevel + 1);
}

// Steps 2 to 4 of a change of hp or mana: the new value and the change to report.
void ApplyPoolChange(uint16_t& nValue, int nMax, int& nAmount, int bAllowAboveMax)
{
    // The arithmetic runs in 64 bits so that a large amount cannot overflow before the clamps.
    // nAmount is a reference because a change that hits a bound is cut to what was really applied,
    // and the caller puts that number in its message.
    const int64_t nOld = nValue;
    int64_t nNew = nOld;
    if (nAmount < 0)
    {
        nNew = nOld + nAmount;
        if (nNew < 0)
        {
            // With 5 left and a change of -8, the pool ends at 0 and the reported amount becomes
            // -5.
            nNew = 0;
            nAmount = static_cast<int>(-nOld);
        }
    }
    else if (nOld < nMax)
    {
        // A pool of 30 with a maximum of 40 and a change of 25 ends at 40 and reports 10. With
        // bAllowAboveMax it ends at 55 and reports the full 25.
        nNew = nOld + nAmount;
        if (nNew > nMax && !bAllowAboveMax)
        {
            nNew = nMax;
            nAmount = static_cast<int>(nMax - nOld);
        }
    }
    else if (bAllowAboveMax)
    {
        nNew = nOld + nAmount;
    }
    // Both pools are stored as 16 bits, so a value allowed above the maximum is still held at
    // 65535 instead of wrapping round.
    nValue = static_cast<uint16_t>(std::clamp<int64_t>(nNew, 0, UINT16_MAX));
}

// Integer percentage, capped at 100 because a pool may stand above its maximum: 30 of 40 gives 75,
// while 50 of 40 gives 100 and not 125. A maximum of zero or less gives 0, which also avoids the
// division by zero.
int Percent(int nValue, int nMax)
{
    if (nMax <= 0)
        return 0;
    return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(nValue) * 100 / nMax, 100));
}

} // namespace

// Shows whatever m_messageText holds at this moment. Without a game there is nowhere to show it
// and the call does nothing.
void CPlayer::ShowMessageText()
{
    if (m_pGame)
        m_pGame->m_ScriptHost.ShowMessage(m_messageText.GetString(), 1);
}

// Stores the value as it is, without comparing it with the maximum. The member has 16 bits, so
// callers must pass 0 to 65535.
void CPlayer::SetHp(int nValue, int bNotify)
{
    m_nHp = static_cast<uint16_t>(nValue);
    if (bNotify)
    {
        m_messageText.Format("Your hp is %ld.", nValue);
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Hp);
}

// The maximum is computed afresh for each change, so effects that run now count at once.
// ApplyPoolChange may shorten nAmount, which is why the message is formatted after it.
void CPlayer::ChangeHp(int nAmount, int bNotify, int bAllowAboveMax)
{
    ApplyPoolChange(m_nHp, GetMaxHp(), nAmount, bAllowAboveMax);
    if (bNotify)
    {
        m_messageText.Format("Your hp has been %s by %ld.", ChangeWord(nAmount), std::abs(nAmount));
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Hp);
}

// Only ever raises the hp: a value already above the maximum is kept, not cut back.
void CPlayer::RestoreFullHp(int bNotify)
{
    const int nMax = GetMaxHp();
    if (m_nHp < nMax)
        m_nHp = static_cast<uint16_t>(nMax);
    if (bNotify)
    {
        m_messageText.Assign("Your full health has been restored.");
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Hp);
}

int CPlayer::GetMaxHp() const
{
    return GetMaxHpDetail(nullptr);
}

// Adds four hp per point of effective endurance to the sum of one fortify list. Undead players
// draw on a different list from the living, so an hp effect in the other list does nothing for
// them. With endurance 12 and effects of 10 the result is 58.
int CPlayer::GetMaxHpDetail(int* pAffected) const
{
    int bAffected = 0;
    const int nList = IsUndead() ? kEffectListFortifyUnholy : kEffectListFortifyHp;
    const int nMax = kHpPerEndurance * GetAttributeValue(kAttributeEndurance) +
                     GetEffectSum(nList, 0, nullptr, &bAffected);
    // Drunkenness alters endurance and so the maximum, even when no effect in the hp list does.
    if (pAffected)
        *pAffected = bAffected || GetDrunkenness() != 0;
    return nMax;
}

int CPlayer::GetHpPercent() const
{
    return Percent(m_nHp, GetMaxHp());
}

// As with SetHp, the value is stored without a check against the maximum and must fit in 16 bits.
void CPlayer::SetMana(int nValue, int bNotify)
{
    m_nMana = static_cast<uint16_t>(nValue);
    if (bNotify)
    {
        m_messageText.Format("Your mana is %ld.", nValue);
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Mana);
}

void CPlayer::ChangeMana(int nAmount, int bNotify, int bAllowAboveMax)
{
    ApplyPoolChange(m_nMana, GetMaxMana(), nAmount, bAllowAboveMax);
    if (bNotify)
    {
        m_messageText.Format("Your mana has been %s by %ld.", ChangeWord(nAmount), std::abs(nAmount));
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Mana);
}

void CPlayer::RestoreFullMana(int bNotify)
{
    const int nMax = GetMaxMana();
    if (m_nMana < nMax)
        m_nMana = static_cast<uint16_t>(nMax);
    if (bNotify)
    {
        m_messageText.Assign("Your full mana has been restored.");
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Mana);
}

int CPlayer::GetMaxMana() const
{
    return GetMaxManaDetail(nullptr);
}

// Follows GetMaxHpDetail with five points per intelligence, but the living and the undead share
// one fortify list here. Drunkenness lowers intelligence, so it also marks the maximum as
// affected.
int CPlayer::GetMaxManaDetail(int* pAffected) const
{
    int bAffected = 0;
    const int nMax = kManaPerIntelligence * GetAttributeValue(kAttributeIntelligence) +
                     GetEffectSum(kEffectListFortifyMana, 0, nullptr, &bAffected);
    if (pAffected)
        *pAffected = bAffected || GetDrunkenness() != 0;
    return nMax;
}

int CPlayer::GetManaPercent() const
{
    return Percent(m_nMana, GetMaxMana());
}

// A positive amount counts towards both the lifetime total and the current xp. A negative one
// lowers only the current xp, which stops at 0, and leaves the total alone.
void CPlayer::AddXp(int nAmount, int bNotify)
{
    if (nAmount > 0)
        m_nTotalXp = ClampToInt32(static_cast<int64_t>(m_nTotalXp) + nAmount);
    m_nXp = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(m_nXp) + nAmount, 0, INT32_MAX));
    if (bNotify)
    {
        // The absolute value is taken in 64 bits because INT32_MIN has no positive counterpart in
        // 32.
        m_messageText.Format("You have %s %ld xp.", nAmount >= 0 ? "received" : "lost",
                             ClampToInt32(std::abs(static_cast<int64_t>(nAmount))));
        ShowMessageText();
    }
    // Must come after the xp has changed, since the level is derived from it.
    UpdateLevel();
    RefreshTestPlayerField(ETestPlayerField::Xp);
}

// Takes away at most the xp the player has, and ignores amounts of zero or less. Losing 150 from
// 100 xp leaves 0, and 100 is what gets reported and, if bRestorable is set, made restorable.
void CPlayer::LoseXp(int nAmount, int bNotify, int bRestorable)
{
    if (nAmount <= 0)
        return;
    // The peak has to be recorded before the subtraction. UpdateLevel compares thresholds with it,
    // so without it a player could lose and regain a level to collect its points again.
    if (m_nXp > m_nHighestXp)
        m_nHighestXp = m_nXp;
    const int32_t nLost = std::min(nAmount, m_nXp);
    m_nXp -= nLost;
    if (bNotify)
    {
        m_messageText.Format("You have lost %ld xp.", nLost);
        ShowMessageText();
    }
    if (bRestorable)
    {
        if (bNotify)
        {
            m_messageText.Assign("It can be restored somehow.");
            ShowMessageText();
        }
        // Several restorable losses add up, and a single RestoreXp gives them all back.
        m_nRestorableXp = ClampToInt32(static_cast<int64_t>(m_nRestorableXp) + nLost);
    }
    UpdateLevel();
    RefreshTestPlayerField(ETestPlayerField::Xp);
}

void CPlayer::RestoreXp(int bNotify)
{
    if (m_nRestorableXp != 0)
    {
        const int32_t nRestored = m_nRestorableXp;
        m_nXp = ClampToInt32(static_cast<int64_t>(m_nXp) + nRestored);
        // Clearing the amount makes the restoration a one-time event: a second call finds nothing
        // to restore.
        m_nRestorableXp = 0;
        if (bNotify)
        {
            m_messageText.Format("%ld xp has been restored.", nRestored);
            ShowMessageText();
        }
    }
    else if (bNotify)
    {
        m_messageText.Assign("You don't have xp to be restored.");
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Xp);
}

bool CPlayer::HasRestorableXp() const
{
    return m_nRestorableXp != 0;
}

// Brings the level in line with the current xp. One call takes away at most one level, but may add
// several. Losing a level takes back no points, skills or allowances, which is why climbing again
// must not grant them twice.
void CPlayer::UpdateLevel()
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (m_nXp < GetThreshold(m_nLevel))
    {
        --m_nLevel;
        m_nNextThreshold = NextThreshold(*this, m_nLevel);
        if (pScreen)
            pScreen->QueueMessage("You have lost a level.", 1, kSoundLoseLevel);
        return;
    }
    m_nNextThreshold = NextThreshold(*this, m_nLevel);
    if (m_nLevel >= kPlayerMaxLevel || m_nXp < m_nNextThreshold)
        return;

    int raised[kSkillCount] = {}; // each skill once
    int nRaised = 0;
    // The level test ends the loop even when xp equals the INT32_MAX that stands for "no next
    // threshold".
    while (m_nLevel < kPlayerMaxLevel && m_nXp >= m_nNextThreshold)
    {
        ++m_nLevel;
        m_nNextThreshold = NextThreshold(*this, m_nLevel);
        // A level's points come once: a level whose threshold the xp had reached before grants nothing.
        if (GetThreshold(m_nLevel) <= m_nHighestXp)
            continue;
        m_nPermanentPotions = 0;
        m_nAttributePoints = static_cast<uint16_t>(m_nAttributePoints + kAttributePointsPerLevel);
        // Points are shared by all attributes, while the allowance limits how many of them each
        // single attribute may take. Unspent allowance carries over to later levels.
        for (int i = 1; i <= kAttributeCount; ++i)
        {
            if (m_attributeAllowance[i] < kAllowanceLimit)
                m_attributeAllowance[i] = static_cast<uint16_t>(m_attributeAllowance[i] + kAllowancePerLevel);
        }
        m_nSkillPoints = static_cast<uint16_t>(m_nSkillPoints + kSkillPointsPerLevel);
        // SpendSkillPoint does not test for the barred skill itself. Setting its allowance to 0
        // here is what makes such a purchase fail.
        const int nBarred = GetBarredSkill();
        for (int i = 1; i <= kSkillCount; ++i)
        {
            if (i == nBarred)
                m_skillAllowance[i] = 0;
            else if (m_skillAllowance[i] < kAllowanceLimit)
                m_skillAllowance[i] = static_cast<uint16_t>(m_skillAllowance[i] + kAllowancePerLevel);
        }
        int picked[kRaisedSkillsPerLevel] = {};
        // Picked skills have their use counts reset, so a second level gained in the same call
        // chooses among the others. With five used, trainable skills, the first level raises three
        // and the second the remaining two.
        RaiseUsedSkills(picked[0], picked[1], picked[2]);
        for (int nSkill : picked)
        {
            // Zero marks an empty pick. The list gathers the names over all levels gained, so that
            // one message can cover them.
            if (nSkill != 0 && std::find(raised, raised + nRaised, nSkill) == raised + nRaised)
                raised[nRaised++] = nSkill;
        }
    }

    CGameString text;
    text.Format("You have reached level %u.", m_nLevel);
    if (nRaised > 0)
    {
        text.Append("\r--------------");
        const CSkillTable* pSkills = m_pGame ? &m_pGame->m_skills : nullptr;
        auto name = [pSkills](int nSkill) { return pSkills ? TextOrEmpty(pSkills->GetName(nSkill)) : ""; };
        if (nRaised == 1)
        {
            text.AppendFormat("\rYour %s skill has been increased.", name(raised[0]));
        }
        else
        {
            text.Append("\rYour ");
            for (int i = 0; i < nRaised; ++i)
            {
                // Joins the names as "A and B" or "A, B and C".
                if (i > 0)
                    text.Append(i == nRaised - 1 ? " and " : ", ");
                text.Append(name(raised[i]));
            }
            text.Append(" skills have been increased.");
        }
    }
    // Points left over from earlier levels count too, so the hint can appear even when this rise
    // granted none.
    if (m_nSkillPoints > 0 || m_nAttributePoints > 0)
        text.Append("\rYou can spend the available points on your attributes and skills, check your status "
                    "screen.");
    if (pScreen)
        pScreen->QueueMessage(text.GetString(), 1, kSoundNewLevel);
}

int CPlayer::GetLevelValue() const
{
    return m_nLevel;
}

// Raises the base of up to three most used trainable skills by one and returns their numbers, most
// used first, with 0 for each place left empty. Skills that are not picked keep their use counts
// for the next level.
void CPlayer::RaiseUsedSkills(int& nFirst, int& nSecond, int& nThird)
{
    struct Pick
    {
        int nSkill;
        int nUses;
    };
    Pick picks[kRaisedSkillsPerLevel] = {};
    const int nBarred = GetBarredSkill();
    for (int nSkill = 1; nSkill <= kSkillCount; ++nSkill)
    {
        const int nUses = m_skillUses[nSkill];
        if (!CanTrainSkill(nSkill) || nSkill == nBarred || nUses == 0)
            continue;
        for (int i = 0; i < kRaisedSkillsPerLevel; ++i)
        {
            // Keeps the picks sorted by falling use count. The strict comparison leaves the lower
            // skill number ahead on a tie. Uses of 5, 9, 5 and 7 for skills 1 to 4 end as picks 2,
            // 4, 1: skill 4 moves skill 1 back and pushes skill 3 out.
            if (picks[i].nUses < nUses)
            {
                // The shift must run backward because source and target overlap. It drops the last
                // pick and frees place i.
                std::copy_backward(picks + i, picks + kRaisedSkillsPerLevel - 1,
                                   picks + kRaisedSkillsPerLevel);
                picks[i] = {nSkill, nUses};
                break;
            }
        }
    }
    for (const Pick& pick : picks)
    {
        if (pick.nSkill == 0)
            continue;
        m_skillBase[pick.nSkill] = static_cast<uint16_t>(std::min(m_skillBase[pick.nSkill] + 1, UINT16_MAX));
        m_skillUses[pick.nSkill] = 0;
    }
    nFirst = picks[0].nSkill;
    nSecond = picks[1].nSkill;
    nThird = picks[2].nSkill;
}

uint32_t CPlayer::GetGold() const
{
    return m_nGold;
}

bool CPlayer::HasGold(int32_t nAmount) const
{
    return m_nGold >= static_cast<uint32_t>(nAmount);
}

void CPlayer::AddGold(int32_t nAmount, int bNotify, int bFound)
{
    // The sum is made in signed 64 bits, so a negative amount or a large one ends at 0 or
    // kPlayerMaxGold instead of wrapping the unsigned member.
    m_nGold = static_cast<uint32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(m_nGold) + nAmount, 0, kPlayerMaxGold));
    if (bNotify)
    {
        m_messageText.Format("You have %s %ld%c.", bFound ? "found" : "received", nAmount, kGoldSign);
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Gold);
}

void CPlayer::RemoveGold(int32_t nAmount, int bNotify)
{
    m_nGold = static_cast<uint32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(m_nGold) - nAmount, 0, kPlayerMaxGold));
    if (bNotify)
    {
        m_messageText.Format("You have lost %ld%c.", nAmount, kGoldSign);
        ShowMessageText();
    }
    RefreshTestPlayerField(ETestPlayerField::Gold);
}

// Moves a price in the player's favour, down when buying and up when selling, by a whole
// percentage. Mercantile weighs four times as much as persuade.
int32_t CPlayer::AdjustPrice(int32_t nPrice, int bBuying) const
{
    const int64_t nMercantile = GetSkillValue(kSkillMercantile);
    const int64_t nPersuade = GetSkillValue(kSkillPersuade);
    const int64_t nPersonality = GetAttributeValue(kAttributePersonality);
    // With mercantile 20, persuade 30 and personality 15 the sum is 15 + 40 + 15 = 70, which gives
    // 5 percent. A price of 200 then becomes 190 when buying or 210 when selling. Each division
    // drops its remainder, so a sum from 0 to 13 changes nothing.
    const int64_t nDelta = nPrice * ((nPersuade / 2 + 2 * nMercantile + nPersonality) / 14) / 100;
    const int64_t nResult = bBuying ? nPrice - nDelta : nPrice + nDelta;
    // A price never falls below 1, however skilled the buyer is.
    return static_cast<int32_t>(std::clamp<int64_t>(nResult, 1, kPlayerMaxGold));
}

// Returns the base plus fortify effects and, on request, the drunkenness modifier, but never less
// than 1. IsVeryDrunk calls this with bWithDrunkenness off, and must do so, because the drunken
// branch calls IsVeryDrunk and the two would otherwise recurse without end.
int CPlayer::GetAttribute(int nAttribute, int* pAffected, int* pBase, int bWithDrunkenness) const
{
    if (!IsAttribute(nAttribute))
    {
        DebugHalt("CPlayer::GetAttribute: bad attribute");
        return 0;
    }
    const int nBase = m_attributeBase[nAttribute];
    int bAffected = 0;
    int nValue = nBase + GetEffectSum(kEffectListFortifyAttribute, nAttribute, nullptr, &bAffected);
    if (bWithDrunkenness)
    {
        const int nDrunkenness = GetDrunkenness();
        if (nDrunkenness != 0)
        {
            const bool bStrengthened = nAttribute == kAttributeStrength || nAttribute == kAttributeEndurance;
            int nModifier = 0;
            // Drink helps strength and endurance and harms the rest. At drunkenness 40, a sober
            // endurance of 15 counts as very drunk, giving +6 or -9. With endurance 20 the limit
            // of 40 is not exceeded, and the modifiers are +5 and -5.
            if (IsVeryDrunk())
                nModifier = bStrengthened ? nDrunkenness / 8 + 1 : -(nDrunkenness / 5 + 1);
            else
                nModifier = bStrengthened ? nDrunkenness / 10 + 1 : -(nDrunkenness / 10 + 1);
            nValue += nModifier;
        }
        bAffected = 1;
    }
    if (pAffected)
        *pAffected = bAffected;
    if (pBase)
        *pBase = nBase;
    return std::max(nValue, 1);
}

int CPlayer::GetAttributeValue(int nAttribute) const
{
    return GetAttribute(nAttribute, nullptr, nullptr, 1);
}

int CPlayer::GetAttributeById(const char* pId) const
{
    const int nAttribute = m_pGame ? m_pGame->m_attributes.FindIndex(pId) : 0;
    return IsAttribute(nAttribute) ? GetAttributeValue(nAttribute) : 0;
}

// Changes the base value only, by at most ten points a call, and keeps the result between 1 and
// 65535. The amount is trimmed first, so the message gives the real change and is left out when
// nothing changed.
void CPlayer::ChangeAttribute(int nAttribute, int nAmount, int bNotify)
{
    if (IsAttribute(nAttribute))
    {
        const int nBase = m_attributeBase[nAttribute];
        nAmount = std::clamp(nAmount, -kAttributeChangeLimit, kAttributeChangeLimit);
        // A base of 4 with a change of -10 is trimmed to -3 and ends at 1. The inner min covers a
        // base of 0, where 1 - nBase would turn the decrease into an increase.
        if (nAmount < 0)
            nAmount = std::max(nAmount, std::min(0, 1 - nBase));
        nAmount = std::min(nAmount, UINT16_MAX - nBase);
        m_attributeBase[nAttribute] = static_cast<uint16_t>(nBase + nAmount);
        if (nAmount != 0 && bNotify)
        {
            const char* pName = m_pGame ? m_pGame->m_attributes.GetName(nAttribute) : nullptr;
            m_messageText.Format("Your %s has been %s by %d.", TextOrEmpty(pName), ChangeWord(nAmount),
                                 std::abs(nAmount));
            ShowMessageText();
        }
    }
    RefreshTestPlayerField(ETestPlayerField::Attributes);
}

void CPlayer::ChangeAttributeById(const char* pId, int nAmount, int bNotify)
{
    ChangeAttribute(m_pGame ? m_pGame->m_attributes.FindIndex(pId) : 0, nAmount, bNotify);
}

// Needs both a free point and allowance left for this attribute. Returns the number of points
// used, so 0 means that nothing was changed.
int CPlayer::SpendAttributePoint(int nAttribute)
{
    if (!IsAttribute(nAttribute) || m_attributeAllowance[nAttribute] == 0 || m_nAttributePoints == 0)
    {
        DebugHalt("CPlayer::SpendAttributePoint: no point for the attribute");
        return 0;
    }
    --m_nAttributePoints;
    --m_attributeAllowance[nAttribute];
    m_attributeBase[nAttribute] =
        static_cast<uint16_t>(std::min(m_attributeBase[nAttribute] + 1, UINT16_MAX));
    return 1;
}

// Sums what each effect in the Alcoholic list has above the base of 100: magnitudes of 130 and 115
// give 45. No list or an empty one gives 0.
int CPlayer::GetDrunkenness() const
{
    const CGameArray<CPlayerEffect>* pList = GetEffectList(kEffectListAlcoholic);
    int nSum = 0;
    for (int i = 0; pList && i < pList->GetCount(); ++i)
    {
        if (const CPlayerEffect* pEffect = pList->GetAt(i))
            nSum += pEffect->m_nMagnitude - kDrunkennessBase;
    }
    return nSum;
}

bool CPlayer::IsVeryDrunk() const
{
    return 2 * GetAttribute(kAttributeEndurance, nullptr, nullptr, 0) < GetDrunkenness();
}

// The living cannot use undead magic and the undead cannot use heal magic. Since this follows the
// player's present state, a barred skill keeps its stored base and merely reads as 0 while barred.
int CPlayer::GetBarredSkill() const
{
    return IsUndead() ? kSkillHealMagic : kSkillUndeadMagic;
}

int CPlayer::GetSkillValue(int nSkill) const
{
    if (!IsSkill(nSkill) || nSkill == GetBarredSkill())
        return 0;
    return m_skillBase[nSkill] + GetEffectSum(kEffectListFortifySkill, nSkill, nullptr, nullptr);
}

// Computes the same value as GetSkillValue but also reports the base and whether effects changed
// it. For a barred or bad skill, the value and both outputs are 0.
int CPlayer::GetSkillDetail(int nSkill, int* pAffected, int* pBase) const
{
    int bAffected = 0;
    int nBase = 0;
    int nValue = 0;
    if (!IsSkill(nSkill))
    {
        DebugHalt("CPlayer::GetSkillDetail: bad skill");
    }
    else if (nSkill != GetBarredSkill())
    {
        nBase = m_skillBase[nSkill];
        nValue = nBase + GetEffectSum(kEffectListFortifySkill, nSkill, nullptr, &bAffected);
    }
    if (pAffected)
        *pAffected = bAffected;
    if (pBase)
        *pBase = nBase;
    return nValue;
}

int CPlayer::GetSkillValueById(const char* pId) const
{
    return m_pGame ? GetSkillValue(m_pGame->m_skills.FindIndex(pId)) : 0;
}

void CPlayer::ChangeSkillById(const char* pId, int nAmount, int bNotify)
{
    ChangeSkill(m_pGame ? m_pGame->m_skills.FindIndex(pId) : 0, nAmount, bNotify);
}

// Unlike attributes, a skill has no limit per call and may drop to 0. The message uses the
// difference after clamping: a base of 3 changed by -5 reports a decrease of 3.
void CPlayer::ChangeSkill(int nSkill, int nAmount, int bNotify)
{
    if (IsSkill(nSkill) && nSkill != GetBarredSkill())
    {
        const int nBase = m_skillBase[nSkill];
        const int nNew =
            static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(nBase) + nAmount, 0, UINT16_MAX));
        m_skillBase[nSkill] = static_cast<uint16_t>(nNew);
        if (bNotify)
        {
            const char* pName = m_pGame ? m_pGame->m_skills.GetName(nSkill) : nullptr;
            m_messageText.Format("Your %s skill has been %s by %d.", TextOrEmpty(pName), ChangeWord(nAmount),
                                 std::abs(nNew - nBase));
            ShowMessageText();
        }
    }
    RefreshTestPlayerField(ETestPlayerField::Skills);
}

// These counts decide which skills RaiseUsedSkills picks at the next level. They stop at
// kSkillUseLimit, and the barred skill gathers none.
void CPlayer::CountSkillUse(int nSkill)
{
    if (IsSkill(nSkill) && nSkill != GetBarredSkill() && m_skillUses[nSkill] < kSkillUseLimit)
        ++m_skillUses[nSkill];
}

void CPlayer::UncountSkillUse(int nSkill)
{
    if (IsSkill(nSkill) && m_skillUses[nSkill] > 0)
        --m_skillUses[nSkill];
}

void CPlayer::CountWeaponSkillUse()
{
    // Gives null for an empty slot and for an item that is not a weapon, so other things held in
    // the off hand count no use.
    auto weaponType = [this](int nSlot) -> const CItemType*
    {
        const CItem* pStack = m_pEquipment[nSlot];
        const CItemType* pType = pStack ? pStack->m_pType : nullptr;
        return pType && pType->m_nCategory == kItemCategoryWeapon ? pType : nullptr;
    };
    auto countSkillsOf = [this](const CItemType* pType)
    {
        int nPrimary = 0;
        int nSecondary = 0;
        pType->GetSkills(nPrimary, nSecondary);
        for (int nSkill : {nPrimary, nSecondary})
        {
            if (nSkill != 0)
                CountSkillUse(nSkill);
        }
    };

    const CItemType* pMainWeapon = weaponType(kSlotMainHand);
    const CItemType* pOffWeapon = weaponType(kSlotOffHand);
    if (pMainWeapon)
        countSkillsOf(pMainWeapon);
    const bool bMainIsBow = pMainWeapon && (pMainWeapon->m_nSubtype == kWeaponShortBow ||
                                            pMainWeapon->m_nSubtype == kWeaponLongBow ||
                                            pMainWeapon->m_nSubtype == kWeaponCrossbow);
    // With a bow or crossbow in the main hand, the off-hand weapon's own skills are not counted.
    if (pOffWeapon && !bMainIsBow)
        countSkillsOf(pOffWeapon);
    if (pMainWeapon && pOffWeapon)
        CountSkillUse(kSkillDualWield);
}

bool CPlayer::CanTrainSkill(int nSkill) const
{
    if (!IsSkill(nSkill) || nSkill == GetBarredSkill() || !m_pGame)
        return false;
    const CSkill* pSkill = m_pGame->m_skills.GetSkill(nSkill);
    const int nAttribute = pSkill ? pSkill->m_nAttribute : 0;
    if (!IsAttribute(nAttribute))
        return false;
    // Training stops at twice the governing attribute: with a base of 15, a skill is trainable up
    // to 29 and its last raise takes it to 30. Both sides are base values, so temporary effects do
    // not move the limit.
    return m_skillBase[nSkill] < 2 * m_attributeBase[nAttribute];
}

// Raises the skill by one for one point if it is a primary skill, otherwise for two. The allowance
// falls by one either way. Returns the cost, so 0 means refusal. With a single point left, only
// primary skills can be bought.
int CPlayer::SpendSkillPoint(int nSkill)
{
    if (!IsSkill(nSkill))
    {
        DebugHalt("CPlayer::SpendSkillPoint: bad skill");
        return 0;
    }
    const bool bPrimary = std::find(std::begin(m_primarySkills), std::end(m_primarySkills), nSkill) !=
                          std::end(m_primarySkills);
    const int nCost = bPrimary ? kPrimarySkillCost : kOtherSkillCost;
    if (m_skillAllowance[nSkill] == 0 || m_nSkillPoints < nCost)
    {
        DebugHalt("CPlayer::SpendSkillPoint: no point for the skill");
        return 0;
    }
    m_skillBase[nSkill] = static_cast<uint16_t>(std::min(m_skillBase[nSkill] + 1, UINT16_MAX));
    --m_skillAllowance[nSkill];
    m_nSkillPoints = static_cast<uint16_t>(m_nSkillPoints - nCost);
    return nCost;
}

// Takes skill ids separated by commas and returns the id with the highest effective value. The
// first listed wins a tie. Unknown ids are passed over, and if no skill is above 0 the result is
// an empty string.
const char* CPlayer::GetHighestSkill(const char* pList) const
{
    if (!m_pGame || !pList)
        return "";
    const char* pBest = "";
    int nBestValue = 0;
    const char* pPos = pList;
    while (*pPos)
    {
        const char* pEnd = pPos;
        while (*pEnd && *pEnd != ',')
            ++pEnd;
        CGameString id;
        // The id is exactly the text between commas; spaces around it are not stripped.
        id.AppendN(pPos, static_cast<int>(pEnd - pPos));
        const int nSkill = m_pGame->m_skills.FindIndex(id.GetString());
        if (IsSkill(nSkill))
        {
            const int nValue = GetSkillDetail(nSkill, nullptr, nullptr);
            if (nValue > nBestValue)
            {
                nBestValue = nValue;
                pBest = TextOrEmpty(m_pGame->m_skills.GetSkill(nSkill)->GetId().GetName());
            }
        }
        // Steps over a comma but stays on the terminator, so the outer loop ends without reading
        // past the string.
        pPos = *pEnd ? pEnd + 1 : pEnd;
    }
    return pBest;
}

// Applies the same split as GetBarredSkill, but to the spell's school: heal is closed to the
// undead and the undead school to the living.
bool CPlayer::CanLearnSpell(const CSpell* pSpell) const
{
    if (!pSpell)
        return false;
    if (IsUndead())
        return pSpell->m_nSchool != kSchoolHeal;
    return pSpell->m_nSchool != kSchoolUndead;
}

bool CPlayer::CanLearnSpellById(const char* pId) const
{
    const CSpell* pSpell = m_pGame ? m_pGame->m_spells.FindById(pId) : nullptr;
    if (!pSpell)
    {
        DebugHalt("CPlayer::CanLearnSpellById: no such spell");
        return false;
    }
    return CanLearnSpell(pSpell);
}

void CPlayer::LearnSpell(const char* pId, int bNotify)
{
    CSpell* pSpell = m_pGame ? m_pGame->m_spells.FindById(pId) : nullptr;
    if (!pSpell)
    {
        DebugHalt("CPlayer::LearnSpell: no such spell");
        return;
    }
    if (!CanLearnSpell(pSpell))
    {
        if (bNotify)
        {
            m_messageText.Format("You can't learn the %s spell.", TextOrEmpty(pSpell->m_pName));
            ShowMessageText();
        }
        return;
    }
    // Has to come before the list lookup, because the list is then used without a null check.
    if (!IsLearnableSpell(pSpell))
    {
        DebugHalt("CPlayer::LearnSpell: school cannot be learned");
        return;
    }
    CGameArray<CSpell>* pSpells = GetSpellList(pSpell->m_nSchool);
    // Learning a known spell again adds no second entry and shows no message.
    if (pSpells->IndexOf(pSpell) < 0)
    {
        pSpells->Add(pSpell);
        if (bNotify)
        {
            m_messageText.Format("You have received the %s knowledge.", TextOrEmpty(pSpell->m_pName));
            ShowMessageText();
        }
    }
    RefreshTestPlayerField(ETestPlayerField::List);
}

void CPlayer::ForgetSpell(const char* pId, int bNotify)
{
    CSpell* pSpell = m_pGame ? m_pGame->m_spells.FindById(pId) : nullptr;
    if (!pSpell)
    {
        DebugHalt("CPlayer::ForgetSpell: no such spell");
        return;
    }
    CGameArray<CSpell>* pSpells = GetSpellList(pSpell->m_nSchool);
    // No test for a learnable school was made here, so the list may be missing and is checked
    // first.
    if (pSpells && pSpells->IndexOf(pSpell) >= 0)
    {
        pSpells->Remove(pSpell);
        if (bNotify)
        {
            m_messageText.Format("You have lost the %s knowledge.", TextOrEmpty(pSpell->m_pName));
            ShowMessageText();
        }
    }
    RefreshTestPlayerField(ETestPlayerField::List);
}

// Removes every reference the player holds to the spell record, known or in effect. It searches
// all school lists instead of trusting the record's own school, and repeats the removal in case a
// list holds it more than once.
void CPlayer::ReleaseSpell(const CSpell* pSpell)
{
    for (CGameArray<CSpell>* pSpells : m_pSpellsBySchool)
    {
        while (pSpells && pSpells->IndexOf(pSpell) >= 0)
            pSpells->Remove(pSpell);
    }
    RemoveEffectsFrom(pSpell);
    RefreshTestPlayerField(ETestPlayerField::List);
}

bool CPlayer::KnowsSpell(const char* pId) const
{
    const CSpell* pSpell = m_pGame ? m_pGame->m_spells.FindById(pId) : nullptr;
    if (!pSpell)
    {
        DebugHalt("CPlayer::KnowsSpell: no such spell");
        return false;
    }
    return KnowsSpellRecord(pSpell);
}

bool CPlayer::KnowsSpellRecord(const CSpell* pSpell) const
{
    const CGameArray<CSpell>* pSpells = pSpell ? GetSpellList(pSpell->m_nSchool) : nullptr;
    return pSpells && pSpells->IndexOf(pSpell) >= 0;
}

// Relies on a list existing for each learnable school, as does ForgetAllSpells.
bool CPlayer::KnowsAnySpell() const
{
    for (int nSchool = 1; nSchool <= kLastLearnableSchool; ++nSchool)
    {
        if (GetSpellList(nSchool)->GetCount() > 0)
            return true;
    }
    return false;
}

void CPlayer::ForgetAllSpells()
{
    for (int nSchool = 1; nSchool <= kLastLearnableSchool; ++nSchool)
        GetSpellList(nSchool)->Reset();
}
