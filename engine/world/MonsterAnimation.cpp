#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SpellTable.h"

#include <cstdint>
#include <cstdlib>

namespace
{
// Monster flag bits of the action state.
constexpr uint8_t kMonsterWindUp = 0x20;
constexpr uint8_t kMonsterStrike = 0x40;
constexpr uint8_t kMonsterWalking = kMonsterWindUp | kMonsterStrike;
constexpr uint8_t kMonsterHurt = 0x80;
constexpr uint8_t kMonsterActionBits = kMonsterWindUp | kMonsterStrike | kMonsterHurt;
constexpr uint8_t kStrikeTicks = 5;

// Frames of an ordinary base type.
constexpr int kFrameStep1 = 0;
constexpr int kFrameStep2 = 2;
constexpr int kFrameAttack = 3;
constexpr int kFrameAttack2 = 4;
constexpr int kFrameDamage = 5;
// A city NPC is first drawn facing the viewer.
constexpr int kCityNpcFirstFrame = 6;
constexpr int kCityNpcFramesPerView = 3;

// The altitude of a base type is counted in 31ths of a cell.
constexpr int kAltitudeSteps = 31;
constexpr uint16_t kCellCentre = 0x8000;

// Damage type sub-indexes: the undead race or the living ones.
constexpr int kDamageUndead = 3;
constexpr int kDamageLiving = 1;

int GetWalkStep(const CCreatureState* pSprite)
{
    return (pSprite->m_nFlags & kCreatureStepMask) >> kCreatureStepShift;
}

void SetWalkStep(CCreatureState* pSprite, int nStep)
{
    pSprite->m_nFlags = static_cast<uint16_t>((pSprite->m_nFlags & ~kCreatureStepMask) |
                                              ((nStep << kCreatureStepShift) & kCreatureStepMask));
}

bool HasSlotPicture(const CBaseMonsterType* pBase, int nSlot)
{
    return nSlot < pBase->GetSlotCount() && pBase->GetPictureSlot(nSlot) != nullptr;
}

// Orthogonally next to the party.
bool IsAdjacent(int x, int y, int nPartyX, int nPartyY)
{
    return (x == nPartyX && std::abs(y - nPartyY) == 1) || (y == nPartyY && std::abs(x - nPartyX) == 1);
}

bool IsParalysed(const CMapArea* pMap, const CMonsterInstance* pMonster)
{
    return pMap && pMonster && pMap->IsMonsterParalyzed(pMonster->m_nId);
}

bool IsCursed(const CMapArea* pMap, const CMonsterInstance* pMonster)
{
    return pMap && pMonster && pMap->IsMonsterCursed(pMonster->m_nId);
}

int Roll(const CGame* pGame, int n)
{
    return pGame && pGame->m_pRandom ? pGame->m_pRandom->Random(n) : 0;
}

// The desirability of healing at the monster's hit points: for the one-step heal (bFull false) or the
// full heal.
int HealDesire(const CMonsterInstance* pMonster, int nMaxHp, bool bFull)
{
    const int nHp = pMonster->m_nHp;
    if (nHp < nMaxHp / 4)
        return bFull ? 40 : 50;
    if (nHp < nMaxHp / 3)
        return bFull ? 30 : 40;
    if (!bFull && nHp < nMaxHp / 2)
        return 30;
    return 10;
}
} // namespace

void CMonsterType::InitSprite(CMapArea* pMap, CMonsterInstance* pMonster, CCreatureState* pSprite,
                              CMonsterRulesHost* pHost)
{
    const CBaseMonsterType* pBase =
        m_pGame ? m_pGame->m_MonsterTypeTable.FindBaseMonsterType(m_pBaseTypeId) : nullptr;
    if (!pBase || !pMonster || !pSprite)
        return;
    pSprite->m_nPicture = pBase->GetFrameIndex(IsCityNpc() ? kCityNpcFirstFrame : kFrameStep1);
    if (pHost)
        pHost->MarkPictureUsed(pSprite->m_nPicture);
    pSprite->m_nPalette = m_nPaletteIndex;
    pSprite->m_nX = kCellCentre;
    pSprite->m_nY = kCellCentre;
    // Altitude 31 reaches a full cell, which 16 bits cannot hold.
    const int nHeight = pBase->m_nAltitude * 65536 / kAltitudeSteps;
    pSprite->m_nHeight = static_cast<uint16_t>(nHeight > UINT16_MAX ? UINT16_MAX : nHeight);
    RefreshSprite(pMap, pMonster, pSprite, pHost);
}

void CMonsterType::RefreshSprite(CMapArea* pMap, CMonsterInstance* pMonster, CMonsterRulesHost* pHost)
{
    CCreatureState* pSprite = pHost && pMonster ? pHost->GetCreatureState(pMonster) : nullptr;
    if (pSprite)
        RefreshSprite(pMap, pMonster, pSprite, pHost);
}

void CMonsterType::RefreshSprite(CMapArea* pMap, CMonsterInstance* pMonster, CCreatureState* pSprite,
                                 CMonsterRulesHost* pHost)
{
    if (!pMonster || !pSprite)
        return;
    pSprite->m_nPalette = IsParalysed(pMap, pMonster) ? m_nParalysedPaletteIndex : m_nPaletteIndex;
    ChooseFrame(pMonster, pSprite, pHost);
}

void CMonsterType::ChooseFrame(CMonsterInstance* pMonster, CCreatureState* pSprite, CMonsterRulesHost* pHost)
{
    const CBaseMonsterType* pBase =
        m_pGame ? m_pGame->m_MonsterTypeTable.FindBaseMonsterType(m_pBaseTypeId) : nullptr;
    if (!pBase || !pMonster || !pSprite)
        return;
    const uint8_t nFlags = pMonster->m_nFlags;
    const int nCounter = pMonster->m_nActionCounter;
    const bool bWalking = (nFlags & kMonsterWalking) == kMonsterWalking;
    int nStep = GetWalkStep(pSprite);
    bool bMirror = false;
    int nFrame;
    if (IsCityNpc())
    {
        if (bWalking)
        {
            if (nCounter % 4 == 0)
                nStep = (nStep + 1) % 4;
            else if (nCounter == 1)
                nStep = 1;
            SetWalkStep(pSprite, nStep);
        }
        nFrame = nStep == 3 ? 1 : nStep;
        const int nFacing = pHost ? pHost->GetFacing() : 0;
        const int nDirection = (nFlags & kMonsterFacingMask) >> 3;
        int nRelative = nDirection - ((nFacing + 45) % 360 + 360) % 360 / 90;
        if (nRelative < 0)
            nRelative += 4;
        if (nRelative == 3)
        {
            nRelative = 1;
            bMirror = true;
        }
        nFrame += kCityNpcFramesPerView * nRelative;
    }
    else
    {
        bool bRest = true;
        if (bWalking)
        {
            nStep = (nStep + 1) % 4;
            SetWalkStep(pSprite, nStep);
            nFrame = nStep < 2 ? kFrameStep1 : kFrameStep2;
            bRest = false;
        }
        else if (nFlags & kMonsterHurt)
        {
            nFrame = kFrameDamage;
            bRest = false;
        }
        else if ((nFlags & kMonsterWalking) == kMonsterWindUp && nCounter < kStrikeTicks)
        {
            nFrame = kFrameAttack;
        }
        else if ((nFlags & kMonsterWalking) == kMonsterStrike)
        {
            nFrame = kFrameAttack2;
        }
        else
        {
            nFrame = nStep == 3 ? 1 : nStep;
        }
        if (nFrame == kFrameStep2 && !HasSlotPicture(pBase, kFrameStep2))
        {
            nFrame = kFrameStep1;
            bMirror = true;
        }
        if (bRest)
            pSprite->m_nWound = 0;
    }
    pSprite->m_nFlags = static_cast<uint16_t>(bMirror ? pSprite->m_nFlags | kCreatureMirrored
                                                      : pSprite->m_nFlags & ~kCreatureMirrored);
    pSprite->m_nPicture = pBase->GetFrameIndex(nFrame);
    if (pHost)
        pHost->MarkPictureUsed(pSprite->m_nPicture);
}

void CMonsterType::StepAnimation(CMonsterInstance* pMonster, CCreatureState* pSprite,
                                 CMonsterRulesHost* pHost)
{
    if (!pMonster || !pSprite)
        return;
    if (!IsCityNpc())
        SetWalkStep(pSprite, (GetWalkStep(pSprite) + 1) % 4);
    ChooseFrame(pMonster, pSprite, pHost);
}

void CMonsterType::CountDownAction(CMapArea* pMap, CMonsterInstance* pMonster, CCreatureState* pSprite,
                                   CMonsterRulesHost* pHost)
{
    if (!pMonster || !pSprite || pMonster->m_nActionCounter == 0)
        return;
    if (--pMonster->m_nActionCounter == 0)
    {
        const bool bWindUp = (pMonster->m_nFlags & kMonsterWalking) == kMonsterWindUp;
        pMonster->m_nFlags = static_cast<uint8_t>(pMonster->m_nFlags & ~kMonsterActionBits);
        if (bWindUp)
        {
            pMonster->m_nFlags |= kMonsterStrike;
            pMonster->m_nActionCounter = kStrikeTicks;
            Attack(pMap, pMonster, pHost);
        }
        pSprite->m_nWound = 0;
    }
    ChooseFrame(pMonster, pSprite, pHost);
}

void CMonsterType::Attack(CMapArea* pMap, CMonsterInstance* pMonster, CMonsterRulesHost* pHost)
{
    if (!pMonster || !pHost)
        return;
    int x = 0;
    int y = 0;
    bool bSidestep = false;
    switch (m_nAttackKind)
    {
    case kAttackMelee:
        pHost->TakeMonsterHit(pMap, pMonster);
        break;
    case kAttackThrow:
        ThrowAttack(pMonster, pHost);
        break;
    case kAttackSpell:
        pHost->FindTurnRecord(pMonster, x, y, bSidestep);
        SpellAttack(pMonster, bSidestep, pHost);
        break;
    case kAttackMeleeSpell:
        // Without a turn record there is no attack.
        if (!pHost->FindTurnRecord(pMonster, x, y, bSidestep))
            break;
        if (IsAdjacent(x, y, pHost->GetPartyX(), pHost->GetPartyY()))
            pHost->TakeMonsterHit(pMap, pMonster);
        else
            SpellAttack(pMonster, bSidestep, pHost);
        break;
    default:
        // Kind 0 is a stored "none"; any other value comes from a damaged record. Neither attacks.
        break;
    }
}

void CMonsterType::ThrowAttack(CMonsterInstance* pMonster, CMonsterRulesHost* pHost)
{
    int x = 0;
    int y = 0;
    int nDirection = 0;
    CMapArea* pMap = nullptr;
    if (!pMonster || !pHost || !pHost->TakeTurnRecord(pMonster, x, y, nDirection, pMap))
        return;
    nDirection = (nDirection + 2) % 4;
    const CBaseMonsterType* pBase =
        m_pGame ? m_pGame->m_MonsterTypeTable.FindBaseMonsterType(m_pBaseTypeId) : nullptr;
    const CFpsItem* pItem = pBase && pBase->GetThrowItem()
                                ? m_pGame->m_ItemTypeTable.FindFpsItem(pBase->GetThrowItem())
                                : nullptr;
    if (!pItem)
        return;
    const CPalette* pPalette =
        m_pMissilePaletteId ? m_pGame->m_PictureCatalog.FindPalette(m_pMissilePaletteId) : nullptr;
    pHost->LaunchThrownItem(x, y, nDirection, pMap, pMonster, pItem, pPalette);
}

void CMonsterType::SpellAttack(CMonsterInstance* pMonster, bool bSidestep, CMonsterRulesHost* pHost)
{
    int x = 0;
    int y = 0;
    int nDirection = 0;
    CMapArea* pMap = nullptr;
    if (!pMonster || !pHost || !pHost->TakeTurnRecord(pMonster, x, y, nDirection, pMap))
        return;
    nDirection = (nDirection + 2) % 4;
    const CSpell* pSpell = ChooseSpell(x, y, pMap, pMonster, bSidestep, pHost);
    if (pSpell)
        pHost->CastMonsterSpell(x, y, nDirection, pMonster, pSpell, GetSpellSkill(pMap, pMonster));
}

const CSpell* CMonsterType::ChooseSpell(int x, int y, CMapArea* pMap, CMonsterInstance* pMonster,
                                        bool bSidestep, CMonsterRulesHost* pHost)
{
    if (!m_pGame || !pMonster)
        return nullptr;
    const int nPartyX = pHost ? pHost->GetPartyX() : 0;
    const int nPartyY = pHost ? pHost->GetPartyY() : 0;
    const bool bAdjacent = IsAdjacent(x, y, nPartyX, nPartyY);
    const bool bInLine = x == nPartyX || y == nPartyY;
    const int nMaxHp = m_nStats[kStatHitPoints];
    const CSpell* pBest = nullptr;
    int nBestScore = 0;
    for (int i = 0; i < GetEffectCount(); ++i)
    {
        const CEffect* pEntry = GetEffect(i);
        if (pEntry->m_nMode != kEffectModeCastSpell)
            continue;
        const CSpell* pSpell = m_pGame->m_spells.FindById(pEntry->GetArgument());
        if (!pSpell || pSpell->GetEffectCount() == 0)
            continue;
        if (bSidestep && !pSpell->IsAreaSpell())
            continue;
        if (pSpell->m_nTargetMode == kSpellTargetTouch && !bAdjacent)
            continue;
        if (pSpell->m_nTargetMode == kSpellTargetTarget && !bInLine && !bSidestep)
            continue;
        int nScore = 0;
        for (int j = 0; j < pSpell->GetEffectCount(); ++j)
        {
            const CEffect* pEffect = pSpell->GetEffect(j);
            int nDesire = -1; // no score
            switch (pEffect->m_nKind)
            {
            case kEffectFortifySkill:
            case kEffectFortifyAttribute:
                if (pSpell->m_nTargetMode != kSpellTargetSelf)
                    nDesire = 70;
                else if (!HasTimedEffect(pMap, pMonster, pEffect->m_nKind))
                    nDesire = 80;
                break;
            case kEffectRestoreHp:
            case kEffectRestoreUnholy:
                if ((pEffect->m_nKind == kEffectRestoreUnholy) == IsUndead())
                    nDesire = HealDesire(pMonster, nMaxHp, false);
                break;
            case kEffectRestoreFullHp:
            case kEffectRestoreFullUnholy:
                if ((pEffect->m_nKind == kEffectRestoreFullUnholy) == IsUndead())
                    nDesire = HealDesire(pMonster, nMaxHp, true);
                break;
            case kEffectFortifyAc:
                nDesire = HasTimedEffect(pMap, pMonster, kEffectFortifyAc) ? 80 : 40;
                break;
            case kEffectCurePoison:
                nDesire = pMap && pMap->GetMonsterPoison(pMonster->m_nId) ? 90 : 0;
                break;
            case kEffectCureParalysis:
                nDesire = IsParalysed(pMap, pMonster) ? 90 : 0;
                break;
            case kEffectCureDisease:
            {
                const CDisease* pDisease = m_pGame->m_diseases.FindById(pEffect->GetArgument());
                nDesire = pDisease && pMap && pMap->HasMonsterDisease(pMonster->m_nId, pDisease) ? 90 : 0;
            }
            break;
            case kEffectResistPoison:
            case kEffectResistParalysis:
            case kEffectResistMagic:
            case kEffectResistDiseases:
                if (!HasTimedEffect(pMap, pMonster, pEffect->m_nKind))
                    nDesire = 70;
                break;
            case kEffectDispel:
                nDesire = IsParalysed(pMap, pMonster) || IsCursed(pMap, pMonster) ? 90 : 0;
                break;
            case kEffectRemoveCurse:
                nDesire = IsCursed(pMap, pMonster) ? 90 : 0;
                break;
            case kEffectDamageType:
            {
                const int nRace = pHost ? pHost->GetPlayerRace() : 0;
                if ((pEffect->m_nSubIndex == kDamageUndead && nRace == kRaceUndead) ||
                    (pEffect->m_nSubIndex == kDamageLiving && nRace != kRaceUndead))
                    nDesire = 80;
                break;
            }
            case kEffectDamageAll:
            case kEffectPoison:
            case kEffectCurse:
            case kEffectDrainHp:
            case kEffectDrainSp:
            case kEffectInfectDisease:
            case kEffectCrush:
            case kEffectLevelDrops:
                nDesire = 80;
                break;
            case kEffectParalyze:
                nDesire = 60;
                break;
            default:
                break;
            }
            if (nDesire < 0)
                continue;
            const int nEffectScore = nDesire / 3 + Roll(m_pGame, 2 * nDesire / 3);
            if (nEffectScore > nScore)
                nScore = nEffectScore;
        }
        if (nScore > nBestScore)
        {
            pBest = pSpell;
            nBestScore = nScore;
        }
    }
    return pBest;
}

bool CMonsterType::HasChanceSpell() const
{
    const CGame* pGame = m_pGame;
    return pGame && HasEffect(
                        [pGame](const CEffect& entry)
                        {
                            if (entry.m_nMode != kEffectModeCastSpell)
                                return false;
                            const CSpell* pSpell = pGame->m_spells.FindById(entry.GetArgument());
                            return pSpell && pSpell->IsAreaSpell();
                        });
}

void CMonsterTypeTable::RebuildPictureIndexes(uint8_t* pBottomTable, int nTableSize)
{
    if (!m_pGame)
        return;
    const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    for (int i = 0; i < m_baseTypes.GetCount(); ++i)
    {
        CBaseMonsterType* pBase = m_baseTypes.GetAt(i);
        for (int nSlot = 0; nSlot < pBase->GetSlotCount() && nSlot < kCityNpcFrameSlots; ++nSlot)
        {
            const char* pPicture = pBase->GetPictureSlot(nSlot);
            const uint16_t nIndex = pPicture ? catalog.FindPictureIndex(pPicture) : 0;
            if (pPicture && nIndex == 0)
                DebugHalt("CMonsterTypeTable::RebuildPictureIndexes: a frame picture is missing");
            pBase->SetFrameIndex(nSlot, nIndex);
            if (pPicture && pBottomTable && nIndex < nTableSize)
                pBottomTable[nIndex] = pBase->m_nBottomCorrection;
        }
    }
    for (int i = 0; i < m_monsterTypes.GetCount(); ++i)
    {
        CMonsterType* pType = m_monsterTypes.GetAt(i);
        const CBaseMonsterType* pBase = FindBaseMonsterType(pType->GetBaseTypeId());
        const char* pParalysed = pBase ? pBase->GetParalysedPalette() : nullptr;
        pType->m_nPaletteIndex =
            static_cast<int16_t>(pType->GetPaletteId() ? catalog.FindPaletteIndex(pType->GetPaletteId()) : 0);
        pType->m_nParalysedPaletteIndex =
            static_cast<int16_t>(pParalysed ? catalog.FindPaletteIndex(pParalysed) : 0);
    }
}
