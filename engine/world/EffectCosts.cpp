/*
 * Prices magic effects: each entry yields a storage amount and a price computed from its kind,
 * magnitude and radius. CEffect::GetCosts zeroes the outputs, lets a short-lived calculator pick
 * the formula for the kind, and then scales the price for the usage. The list version adds up the
 * finished entry results, while the charged price looks at the first entry alone. All sums run on
 * a wrapping 32-bit number, and its divisions truncate, so the order of factors in a formula is
 * part of the result.
 */
#include "engine/world/EffectList.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"

#include <cstdint>

namespace
{

// A signed 32-bit number whose arithmetic wraps around as the stored prices have always done; every
// operation is done in 64 bits and wrapped explicitly.
class CWrapInt
{
public:
    // The cast to unsigned keeps the low 32 bits and the second cast reads them as signed, so
    // 2147483648 becomes -2147483648. The constructor is implicit on purpose of use: the operators
    // return a 64-bit result that is wrapped here.
    constexpr CWrapInt(int64_t n = 0) : m_n(static_cast<int32_t>(static_cast<uint32_t>(n))) {}
    constexpr int32_t Get() const { return m_n; }

    friend constexpr CWrapInt operator+(CWrapInt a, CWrapInt b) { return int64_t{a.m_n} + b.m_n; }
    friend constexpr CWrapInt operator-(CWrapInt a, CWrapInt b) { return int64_t{a.m_n} - b.m_n; }
    // The product of two 32-bit values fits in 64 bits, so nothing overflows before the wrap.
    friend constexpr CWrapInt operator*(CWrapInt a, CWrapInt b) { return int64_t{a.m_n} * b.m_n; }
    // Truncates toward zero; callers never divide by 0.
    friend constexpr CWrapInt operator/(CWrapInt a, CWrapInt b) { return int64_t{a.m_n} / b.m_n; }

private:
    int32_t m_n;
};

// The lowest 32-bit value has no positive counterpart and wraps back to itself, so the result can
// still be negative in that one case.
CWrapInt Abs(CWrapInt n)
{
    return n.Get() < 0 ? CWrapInt(0) - n : n;
}

// The percentage that a shifted magnitude stands for.
int Decode(int m)
{
    // 150 gives 50 and -150 gives -50. Magnitudes from -100 to 99 also take the second branch and
    // come out negative: 30 gives -70.
    return m < -100 ? m + 100 : m - 100;
}

// Storage and price of one entry before the usage steps; false when the entry costs nothing because its
// kind has no costs or the record it names is missing.
class CEffectCostCalculator
{
public:
    // Keeps a reference to the effect, so the calculator must not outlive it; GetCosts uses it as
    // a temporary. The radius factor is 1 for radius 0, which leaves products unchanged, and 15
    // for radius 3.
    CEffectCostCalculator(const CEffect& effect, const CGame* pGame, int nUsage)
        : m_effect(effect), m_pGame(pGame), m_nUsage(nUsage), m(effect.m_nMagnitudeBase),
          a(Decode(effect.m_nMagnitudeBase) < 0 ? -Decode(effect.m_nMagnitudeBase)
                                                : Decode(effect.m_nMagnitudeBase)),
          Rf(effect.m_nRadius == 0 ? 1 : 5 * effect.m_nRadius)
    {
    }

    bool Compute(CWrapInt& S, CWrapInt& G) const;

private:
    bool Damage(CWrapInt& S, CWrapInt& G) const;
    bool Disease(CWrapInt& S, CWrapInt& G) const;
    bool CastSpell(CWrapInt& S, CWrapInt& G) const;

    const CEffect& m_effect;
    const CGame* m_pGame;
    int m_nUsage;
    // The raw magnitude, the absolute value of its decoded percentage, and the radius factor. For
    // magnitude 150 and radius 2 they are 150, 50 and 10.
    CWrapInt m;
    CWrapInt a;
    CWrapInt Rf;
};

// Kinds 23 to 25: the exact-value rows for a magnitude from -100 to 100, the percentage rows otherwise.
bool CEffectCostCalculator::Damage(CWrapInt& S, CWrapInt& G) const
{
    // Divisors, multipliers and addends for the two formulas below; a row is picked by the
    // distance of the kind from kEffectDamageBase, so the rows must stay in kind order.
    struct Row
    {
        int nExactStorageDiv, nExactStorageMul, nExactPriceMul, nExactPriceAdd;
        int nPctStorageDiv, nPctStorageAdd, nPctPriceDiv, nPctPriceAdd;
    };
    static const Row kRows[3] = {
        {4, 6, 4, 12, 17, 3, 2, 4},
        {3, 8, 5, 15, 18, 3, 3, 4},
        {2, 10, 5, 20, 15, 4, 2, 5},
    };
    const int nKind = m_effect.m_nKind;
    // Of the three kinds, this one names a record. A failed lookup returns before S and G are
    // written, and the caller then reports zero costs.
    if (nKind == kEffectDamageBase &&
        !m_pGame->m_MonsterTypeTable.FindBaseMonsterType(m_effect.GetArgument()))
        return false;
    const Row& row = kRows[nKind - kEffectDamageBase];
    const int nMagnitude = m.Get();
    if (nMagnitude >= -100 && nMagnitude <= 100)
    {
        // First row, magnitude 10, radius 0: storage is 100 / 4 + 50 + 60 = 135 and price is 400 +
        // 200 + 120 = 720. A magnitude of -10 costs the same.
        const CWrapInt e = Abs(m);
        S = ((e * e) / row.nExactStorageDiv) * Rf + 50 + e * row.nExactStorageMul;
        G = e * e * row.nExactPriceMul * Rf + 200 + e * row.nExactPriceAdd;
    }
    else
    {
        // Dividing before multiplying makes the first term grow in steps. First row, magnitude
        // 150, radius 0: a is 50, 50 / 17 is 2, so storage is 100 + 50 + 150 = 300, and price is
        // 1250 + 200 + 200 = 1650.
        S = (a / row.nPctStorageDiv) * a * Rf + 50 + a * row.nPctStorageAdd;
        G = (a / row.nPctPriceDiv) * a * Rf + 200 + a * row.nPctPriceAdd;
    }
    return true;
}

// Kinds 17 and 32: priced by the seriousness of the disease named.
bool CEffectCostCalculator::Disease(CWrapInt& S, CWrapInt& G) const
{
    const CDisease* pDisease = m_pGame->m_diseases.FindById(m_effect.GetArgument());
    if (!pDisease)
        return false;
    const CWrapInt s = pDisease->m_nSeriousness;
    const CWrapInt d = Decode(m.Get());
    if (m_effect.m_nKind == kEffectResistDisease)
    {
        // Seriousness 50 with magnitude 150 gives v = 50 * 50 / 10 = 250, hence storage 12600 and
        // price 125500 at radius 0. The sign of v cancels in both products.
        const CWrapInt v = (s * d) / 10;
        S = (v / 5) * v * Rf + 100;
        G = v * v * 2 * Rf + 500;
    }
    else
    {
        // The magnitude counts in spells alone; other usages take a fixed 2. Seriousness 50 then
        // gives w = 5 * 2 / 2 = 5, storage 205 and price 625 at radius 0.
        const CWrapInt b = m_nUsage == kUsageSpell ? d : CWrapInt(2);
        const CWrapInt w = ((s / 10) * b) / 2;
        S = (w / 5) * w * Rf + 200;
        G = w * w * 5 * Rf + 500;
    }
    return true;
}

// Kind 31: priced by the spell; wands and scrolls by the skill level they cast at, spellbooks four times.
bool CEffectCostCalculator::CastSpell(CWrapInt& S, CWrapInt& G) const
{
    const CSpell* pSpell = m_pGame->m_spells.FindById(m_effect.GetArgument());
    if (!pSpell)
        return false;
    const CWrapInt p = pSpell->m_nPrice;
    // A spell priced 100 with magnitude 10 gives storage 200 and price 500.
    S = (p / 5) * m;
    G = (p / 2) * m;
    const CWrapInt P = m_effect.m_nMagnitudePerLevel;
    // A per-level magnitude of 20 leaves both amounts as they are and 40 doubles them. Zero skips
    // the scaling, which would otherwise wipe out the costs.
    if (P.Get() != 0 && pSpell->DependsOnSkill() && (m_nUsage == kUsageWand || m_nUsage == kUsageScroll))
    {
        S = (P * S) / 20;
        G = (P * G) / 20;
    }
    if (m_nUsage == kUsageSpellbook)
        G = G * 4;
    return true;
}

// Chooses the formula by kind. Bracketed divisions come first and drop their remainder, so
// rearranging a formula changes prices: for kind 5 and magnitude 20, 20 * (20 / 7) is 40, not 57.
bool CEffectCostCalculator::Compute(CWrapInt& S, CWrapInt& G) const
{
    switch (m_effect.m_nKind)
    {
    case 1:
        S = m * m + 150;
        G = m * m * 8 + 200;
        return true;
    case 2:
        S = m * (m + 3) * 2 + 150;
        G = m * (m + 2) * 15 + 300;
        return true;
    case 3:
    case 6:
    case 9:
        S = (m * m) / 8;
        G = (m * m) / 4;
        return true;
    case 4:
    case 7:
    case 55:
        S = (m * m) / 3;
        G = m * m * 2;
        return true;
    case 5:
        S = m * (m / 7) + 10 + m * 11;
        G = m * ((m * 3) / 2) + 140;
        return true;
    case 8:
        S = m * (m / 6) + 30 + m * 8;
        G = m * (m / 2) + 180;
        return true;
    case 10:
        S = m * (m / 5) + 10 + m * 10;
        G = m * (m - 1) + 150;
        return true;
    case 11:
        // The absolute value makes a negative magnitude cost as much as a positive one: -3 gives
        // storage 7 * 3 * 3 + 40 = 103 and price 190.
        S = (Abs(m) + 4) * Abs(m) * 3 + 40;
        G = m * m * 10 + 100;
        return true;
    case 12:
    case 13:
    case 14:
    case 19:
    case 21:
        S = 50;
        G = 50;
        return true;
    case 15:
        S = (a / 4) * a + 60;
        G = a * a * 4 + 300;
        return true;
    case 16:
        S = (a / 3) * a + 50;
        G = a * a * 6 + 400;
        return true;
    case 17:
    case 32:
        return Disease(S, G);
    case 18:
        // Leaves the zeros that GetCosts started with, so this kind is free without counting as a
        // failure.
        return true;
    case 20:
        S = (m / 4) * m + 50 + m * 2;
        G = m * 6 + 200 + m * m * 4;
        return true;
    case 22:
        S = (a / 3) * a + 100;
        G = a * a * 5 + 500;
        return true;
    case 23:
    case 24:
    case 25:
        return Damage(S, G);
    case 26:
    case 27:
        S = Rf * 100;
        G = Rf * 1000;
        return true;
    case 28:
        S = Rf * 400;
        G = Rf * 4000;
        return true;
    case 29:
    case 30:
        // Magnitude 0 needs amounts of its own, because the squares below would price it at
        // nothing.
        if (m.Get() == 0)
        {
            S = Rf * 200;
            G = Rf * 2000;
        }
        else
        {
            S = m * m * 2 * Rf;
            G = m * m * 10 * Rf;
        }
        return true;
    case 31:
        return CastSpell(S, G);
    case 33:
        S = (a / 5) * a * Rf + 200;
        G = a * a * 3 * Rf + 500;
        return true;
    case 34:
        S = (a / 8) * a + 50;
        // Truncates twice: a = 50 gives 12 * 50 = 600, then 300 + 200 = 500.
        G = ((a / 4) * a) / 2 + 200;
        return true;
    case 35:
        S = (a / 6) * a + 100;
        G = ((a / 3) * a) / 2 + 200;
        return true;
    case 36:
        S = (a / 4) * a + 100;
        G = a * a * 5 + 500;
        return true;
    case 38:
        S = (a / 5) * a + 100;
        G = a * a * 4 + 500;
        return true;
    case 39:
        S = 400;
        G = 1000;
        return true;
    case 40:
        S = 300;
        G = 800;
        return true;
    case 41:
        S = 200;
        G = 600;
        return true;
    case 43:
    case 46:
    case 47:
    case 48:
        S = 100;
        G = 500;
        return true;
    case 44:
    case 45:
        S = 100;
        G = 400;
        return true;
    case 49:
        S = 300;
        G = 2000;
        return true;
    case 50:
    case 51:
        S = 400;
        G = 3000;
        return true;
    case 52:
        S = 100;
        G = 200;
        return true;
    case 53:
        S = 1000;
        G = 1000;
        return true;
    case 56:
        S = m * m * 2;
        G = m * m * 5;
        return true;
    case 57:
        S = a;
        G = a;
        return true;
    case 58:
        S = ((Abs(m) + 4) * Abs(m)) / 2 + 40;
        G = m * m * 2 + 100;
        return true;
    // Kinds 37, 42 and 54 end up here although they have names; the lists built by
    // CEffectKindTable do not offer them.
    default:
        DebugHalt("CEffect::GetCosts: kind without costs");
        return false;
    }
}

} // namespace

void CEffect::GetCosts(const CGame* pGame, int nUsage, int* pStorage, int* pPrice) const
{
    if (!pStorage || !pPrice)
    {
        DebugHalt("CEffect::GetCosts: no outputs");
        return;
    }
    *pStorage = 0;
    *pPrice = 0;
    // Ingredients cost nothing, and this return comes before the game check, so they can be priced
    // without a game.
    if (nUsage == kUsageIngredient)
        return;
    if (!pGame)
    {
        DebugHalt("CEffect::GetCosts: no game");
        return;
    }
    CWrapInt S;
    CWrapInt G;
    if (!CEffectCostCalculator(*this, pGame, nUsage).Compute(S, G))
        return;
    // The usage steps change the price and leave storage alone. A price of 720 becomes 360 for
    // ammunition and 480 for a potion, wand or scroll.
    if (nUsage == kUsageAmmunition)
        G = G / 2;
    if (nUsage == kUsagePotion || nUsage == kUsageWand || nUsage == kUsageScroll)
        G = (G * 2) / 3;
    *pStorage = S.Get();
    *pPrice = G.Get();
}

void CEffectList::GetCosts(const CGame* pGame, int nUsage, int* pStorage, int* pPrice) const
{
    if (!pStorage || !pPrice)
    {
        DebugHalt("CEffectList::GetCosts: no outputs");
        return;
    }
    CWrapInt nStorage;
    CWrapInt nPrice;
    // Each entry is scaled for its usage and rounded before it is added, so the total can differ
    // from scaling the sum. An empty list gives 0 for both.
    for (int i = 0; i < m_entries.GetCount(); ++i)
    {
        int nEntryStorage = 0;
        int nEntryPrice = 0;
        m_entries.GetAt(i)->GetCosts(pGame, nUsage, &nEntryStorage, &nEntryPrice);
        nStorage = nStorage + nEntryStorage;
        nPrice = nPrice + nEntryPrice;
    }
    *pStorage = nStorage.Get();
    *pPrice = nPrice.Get();
}

// Takes the first entry's wand price in proportion to the charges, with its base magnitude as the
// full load. A price of 333 with 4 of 10 charges gives 1332 / 10 = 133.
int CEffectList::GetChargedPrice(const CGame* pGame, int nCharges) const
{
    if (m_entries.GetCount() == 0)
        return 0;
    const CEffect* pFirst = m_entries.GetAt(0);
    int nStorage = 0;
    int nPrice = 0;
    pFirst->GetCosts(pGame, kUsageWand, &nStorage, &nPrice);
    // A base magnitude of 0 is replaced by 1 to keep the division below valid.
    const CWrapInt nFull = pFirst->m_nMagnitudeBase != 0 ? pFirst->m_nMagnitudeBase : 1;
    return ((CWrapInt(nPrice) * nCharges) / nFull).Get();
}
