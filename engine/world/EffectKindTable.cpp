/*
 * Fills and searches the table of effect names and of the kinds offered per usage code. Init
 * empties the lists, then three builders append runs of kinds that share a mode. Kinds and modes
 * sit in parallel arrays, so one index serves both, and the first 0 in the kinds marks the end of
 * a list. Lookups depend on that end mark and scan from the front.
 */
#include "engine/world/EffectKindTable.h"

#include "engine/base/Utilities.h"

namespace
{

// The position is the kind number, so a new name must go exactly where its kind belongs. Kinds 50
// and 51 share one text, so a name does not identify a kind.
constexpr const char* kKindNames[kEffectKindCount] = {
    "",
    "Fortify skill",
    "Fortify attribute",
    "Restore hp",
    "Restore full hp",
    "Fortify hp",
    "Restore unholy",
    "Restore full unholy",
    "Fortify unholy",
    "Restore mana",
    "Fortify mana",
    "Fortify ac",
    "Cure poison",
    "Cure paralysis",
    "Cure disease",
    "Resist poison",
    "Resist paralysis",
    "Resist disease",
    "Resist normal weapons",
    "Dispel",
    "Feather",
    "Remove curse",
    "Resist magic",
    "Damage base",
    "Damage type",
    "Damage all",
    "Poison",
    "Curse",
    "Paralyze",
    "Drain hp",
    "Drain sp",
    "Cast spell",
    "Infect disease",
    "Resist diseases",
    "Resist spell",
    "Fortify spell",
    "Fortify magic",
    "Create wall",
    "Fortify melee",
    "Magic immunity",
    "Crush",
    "Calm",
    "Detect secrets",
    "Detect mind",
    "Disarm",
    "Unlock",
    "Mark",
    "Recall",
    "Town portal",
    "Recharge wand",
    "Enchant",
    "Enchant",
    "Create food",
    "Level drops",
    "Reveal map",
    "Restore full mana",
    "Permanent attribute",
    "Alcoholic",
    "Fortify outfit",
};

} // namespace

void CEffectKindTable::Init(CGame* pGame)
{
    m_pGame = pGame;
    // Clearing the first slot is enough to empty a list, since its length is counted up to the
    // first 0. This must precede the builders, which append; without it a second Init would add
    // every run again.
    for (int u = 0; u < kUsageCount; ++u)
    {
        m_kinds[u][0] = 0;
        m_modes[u][0] = 0;
    }
    BuildKindLists1();
    BuildKindLists2();
    BuildKindLists3();
    for (int k = 0; k < kEffectKindCount; ++k)
        m_names[k] = kKindNames[k];
}

const char* CEffectKindTable::GetName(int nKind) const
{
    // The null check covers a table on which Init has not run yet.
    if (nKind < 0 || nKind >= kEffectKindCount || !m_names[nKind])
        return "";
    return m_names[nKind];
}

int CEffectKindTable::GetListLength(int nUsage) const
{
    if (nUsage < 0 || nUsage >= kUsageCount)
        return 0;
    int n = 0;
    while (n < kListSize && m_kinds[nUsage][n] != 0)
        ++n;
    return n;
}

uint8_t CEffectKindTable::FindMode(int nUsage, int nKind) const
{
    // The search stops before the end mark, so kind 0 is not found and yields mode 0 like any
    // absent kind.
    const int nLength = GetListLength(nUsage);
    for (int i = 0; i < nLength; ++i)
    {
        if (m_kinds[nUsage][i] == nKind)
            return m_modes[nUsage][i];
    }
    return 0;
}

// Appends at the current end, so the order of the calls is the order of the list. nUsage must be a
// valid usage code, as it indexes both arrays directly.
void CEffectKindTable::AddRun(int nUsage, uint8_t nMode, std::initializer_list<uint8_t> kinds)
{
    int n = GetListLength(nUsage);
    for (uint8_t nKind : kinds)
    {
        // Keeps the last slot for the closing 0, which limits a list to 49 kinds. The longest one,
        // for code 5, holds 43.
        if (n >= kListSize - 1)
        {
            DebugHalt("CEffectKindTable: list full");
            break;
        }
        m_kinds[nUsage][n] = nKind;
        m_modes[nUsage][n] = nMode;
        ++n;
    }
    // Also reached after a full list, so the kinds that did fit stay properly ended.
    m_kinds[nUsage][n] = 0;
    m_modes[nUsage][n] = 0;
}

// Monster types, armour, weapons and accessories.
void CEffectKindTable::BuildKindLists1()
{
    // Several runs for one code keep the chosen order while the mode changes: here kind 22 takes
    // mode 3, kind 26 mode 1 and kind 31 mode 2.
    AddRun(1, 3, {15, 16, 33, 18, 22});
    AddRun(1, 1, {26, 27, 28, 29, 30});
    AddRun(1, 2, {31});
    AddRun(1, 1, {32});
    AddRun(1, 3, {36, 38});
    AddRun(1, 1, {53});

    AddRun(2, 3, {1, 2, 5, 8, 10, 11, 15, 16, 17, 20, 22, 33, 58});

    AddRun(3, 3, {1, 2, 5, 8, 10, 11});
    AddRun(3, 1, {23, 24, 25, 26, 27, 29, 30, 32});
    AddRun(3, 3, {58});

    AddRun(4, 3, {1, 2, 5, 8, 10, 11, 15, 16, 17, 20, 22, 33, 36, 58});
}

// Spells, potions, ingredients, abilities and diseases.
void CEffectKindTable::BuildKindLists2()
{
    AddRun(5, 4, {1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25,
                  26, 27, 28, 29, 30, 32, 33, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53});

    AddRun(6, 4,
           {2, 3, 4, 5, 6, 7, 8, 9, 55, 10, 12, 13, 14, 15, 16, 17, 19, 20, 22, 26, 33, 36, 38, 56, 57});

    AddRun(7, 4, {2, 3, 6, 9, 10, 15, 16, 17, 19, 20, 22, 26, 33, 36, 38, 57});

    AddRun(8, 3, {1, 2, 5, 8, 10, 11, 15, 16, 17, 22});
    AddRun(8, 2, {31});
    AddRun(8, 3, {33, 34, 35, 36, 38});

    AddRun(9, 3, {1, 2, 5, 8, 10, 11, 15, 16, 17, 22, 33, 34, 35, 36, 38});
    // A separate run, because kind 25 takes mode 4 here while the rest of this list takes 3.
    AddRun(9, 4, {25});
}

// Magic items, books and the remaining weapons.
void CEffectKindTable::BuildKindLists3()
{
    AddRun(10, 2, {31});
    AddRun(11, 2, {31});
    AddRun(12, 2, {31});
    AddRun(13, 3, {1});

    AddRun(14, 3, {1, 2, 5, 8, 10, 11, 15, 16, 22});
    AddRun(14, 1, {26, 27, 29, 30, 32});
    AddRun(14, 3, {36, 38, 58});

    AddRun(15, 1, {23, 24, 25, 26, 27, 28, 32});

    AddRun(16, 3, {1, 2, 5, 8, 10, 11, 58});
}
