/*
 * Builds and tears down the player's tables and lists and gives range-checked access to them. The
 * constructor creates the spell and effect lists, computes the experience thresholds and fills the
 * map from effect kind to effect list. Later lookups go from a kind through GetEffectListOfKind to
 * a list number and from there to GetEffectList or GetEffectListName. Spells, abilities and
 * diseases are borrowed records, so clearing or destroying the player leaves them alive.
 */
#include "engine/game/Player.h"

#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/SpellTable.h"

#include <cstdlib>

namespace
{

// Experience at which levels 0..30 begin; the levels above follow a running sum.
constexpr int32_t kFixedThresholds[] = {
    0,       0,       400,     900,     1500,    2500,    4000,    7000,    11000,  17000,  25000,
    40000,   60000,   90000,   130000,  180000,  240000,  320000,  420000,  570000, 730000, 920000,
    1150000, 1410000, 1700000, 2020000, 2370000, 2750000, 3170000, 3630000, 4130000};
// 31 entries, so the running sum starts at level 31.
constexpr int kFixedThresholdCount = sizeof(kFixedThresholds) / sizeof(kFixedThresholds[0]);
constexpr int32_t kRunningThresholdStart = 4570000;
constexpr int32_t kRunningThresholdStep = 580000;
constexpr int32_t kRunningThresholdGrowth = 40000;
constexpr int32_t kRunningThresholdGrowthRaise = 20000; // added to the growth after every tenth level

struct KindToList
{
    int nKind;
    int nList;
    const char* pName;
};

// The effect kinds that leave a lasting effect, with the list that holds them and the list's name.
constexpr KindToList kKindsWithLists[] = {
    {1, kEffectListFortifySkill, "Fortify skill"},
    {2, kEffectListFortifyAttribute, "Fortify attribute"},
    {5, kEffectListFortifyHp, "Fortify hp"},
    {8, kEffectListFortifyUnholy, "Fortify unholy"},
    {10, kEffectListFortifyMana, "Fortify mana"},
    {11, kEffectListFortifyAc, "Fortify ac"},
    {15, kEffectListResistPoison, "Resist poison"},
    {16, kEffectListResistParalysis, "Resist paralysis"},
    {17, kEffectListResistDisease, "Resist disease"},
    {20, kEffectListFeather, "Feather"},
    {22, kEffectListResistMagic, "Resist magic"},
    {33, kEffectListResistDiseases, "Resist diseases"},
    {34, kEffectListResistSpell, "Resist spell"},
    {35, kEffectListFortifySpell, "Fortify spell"},
    {36, kEffectListFortifyMagic, "Fortify magic"},
    {38, kEffectListFortifyMelee, "Fortify melee"},
    {39, kEffectListMagicImmunity, "Magic immunity"},
    {42, kEffectListDetectSecrets, "Detect secrets"},
    {57, kEffectListAlcoholic, "Alcoholic"},
    {58, kEffectListFortifyOutfit, "Fortify outfit"},
    {28, kEffectListParalysis, "Paralysis"},
    {27, kEffectListCurse, "Curse"},
    {26, kEffectListPoison, "Poison"},
    {25, kEffectListDamage, "Damage"},
};

} // namespace

CPlayerEffect::~CPlayerEffect()
{
    free(m_pText);
}

void CPlayerEffect::SetText(const char* pText)
{
    free(m_pText);
    // Empty text is stored as null, so a plain null test tells whether the effect has text.
    m_pText = pText && pText[0] ? StrDup(pText) : nullptr;
}

bool CPlayerEffect::TextEquals(const char* pText) const
{
    const bool bHasText = m_pText && m_pText[0];
    const bool bOtherHasText = pText && pText[0];
    // Without text on one side, the two are equal only if the other has none either; null and ""
    // count as the same. StrCmp is reached with two real texts.
    if (!bHasText || !bOtherHasText)
        return bHasText == bOtherHasText;
    return StrCmp(m_pText, pText) == 0;
}

CPlayer::CPlayer()
{
    for (int i = 0; i < kPlayerSpellSchoolCount; ++i)
    {
        m_pSpellsBySchool[i] = new CGameArray<CSpell>(4);
        m_pSpellsBySchool[i]->SetOwnsItems(0);
    }
    m_abilities.SetOwnsItems(0);
    m_diseases.SetOwnsItems(0);
    for (int i = 0; i < kPlayerEffectListCount; ++i)
    {
        m_pEffectLists[i] = new CGameArray<CPlayerEffect>(4);
        // Gives list 0, which no effect kind maps to, a valid empty name as well.
        m_listNames[i] = "";
    }

    for (int i = 0; i < kFixedThresholdCount; ++i)
        m_thresholds[i] = kFixedThresholds[i];
    int32_t nValue = kRunningThresholdStart;
    int32_t nStep = kRunningThresholdStep;
    int32_t nGrowth = kRunningThresholdGrowth;
    // The step grows after each level. Level 31 begins at 4570000, level 32 at 4570000 + 580000 =
    // 5150000, and level 33 at 5150000 + 620000 = 5770000.
    for (int i = kFixedThresholdCount; i < kXpThresholdCount; ++i)
    {
        m_thresholds[i] = nValue;
        nValue += nStep;
        nStep += nGrowth;
        // The raise comes after the step has grown, so it shows one level later: from level 41 to
        // 42 the step is 980000, still 40000 more than the one before, and from 42 to 43 it is
        // 1040000, 60000 more.
        if (i % 10 == 0)
            nGrowth += kRunningThresholdGrowthRaise;
    }
    // A new player is level 1, so the next threshold is that of level 2, 400.
    m_nNextThreshold = m_thresholds[2];

    for (const KindToList& entry : kKindsWithLists)
    {
        // Kinds not in the table keep the 0 of the member's initializer, which is kEffectListNone.
        // A kind added to the table must stay below kPlayerEffectKindCount.
        m_kindToList[entry.nKind] = entry.nList;
        m_listNames[entry.nList] = entry.pName;
    }
}

CPlayer::~CPlayer()
{
    for (int i = kPlayerEffectListCount - 1; i >= 0; --i)
        delete m_pEffectLists[i];
    for (int i = kPlayerSpellSchoolCount - 1; i >= 0; --i)
        delete m_pSpellsBySchool[i];
}

void CPlayer::Init(CGame* pGame)
{
    m_pGame = pGame;
    // Replaces the whole flag byte, so flags set before Init are lost.
    m_nFlags = kPlayerEntityFlags;
}

void CPlayer::ResetPlayer()
{
    Reset();
}

// The effects go too, because their entries point to the items, spells, abilities and diseases
// they came from.
void CPlayer::ClearLists()
{
    for (CGameArray<CSpell>* pSpells : m_pSpellsBySchool)
        pSpells->Reset();
    m_quests.RemoveAll();
    DropAllItems();
    m_abilities.Reset();
    m_diseases.Reset();
    m_booksRead.RemoveAll();
    m_markedPositions.RemoveAll();
    for (CGameArray<CPlayerEffect>* pList : m_pEffectLists)
        pList->RemoveAll();
}

int CPlayer::GetEffectListOfKind(int nEffectKind) const
{
    if (nEffectKind < 0 || nEffectKind >= kPlayerEffectKindCount)
        return kEffectListNone;
    return m_kindToList[nEffectKind];
}

const char* CPlayer::GetEffectListName(int nList) const
{
    if (nList < 0 || nList >= kPlayerEffectListCount)
        return "";
    return m_listNames[nList];
}

CGameArray<CPlayerEffect>* CPlayer::GetEffectList(int nList) const
{
    // List 0 gives null although an array exists for it, so a kind without a lasting effect needs
    // a null check here. GetEffectListName accepts 0 and answers "".
    if (nList < 1 || nList >= kPlayerEffectListCount)
        return nullptr;
    return m_pEffectLists[nList];
}

CGameArray<CSpell>* CPlayer::GetSpellList(int nSchool) const
{
    if (nSchool < 1 || nSchool >= kPlayerSpellSchoolCount)
        return nullptr;
    return m_pSpellsBySchool[nSchool];
}

int32_t CPlayer::GetThreshold(int nLevel) const
{
    // At level 99 a question for the next level, 100, gives 0, which must not be taken for a
    // threshold already reached.
    if (nLevel < 0 || nLevel >= kXpThresholdCount)
        return 0;
    return m_thresholds[nLevel];
}

const char* CPlayer::GetName() const
{
    return m_name.GetString();
}
