/*
 * Turns effect entries into the wording shown to the player, chosen by the entry's kind and by the
 * usage code of its owner. CEffect::GetText empties the text and hands it to a short-lived
 * builder, whose Build switches on the kind and then on the usage. A false result means that the
 * pair has no wording and ends in a consistency failure; a true result may still leave the text
 * empty when the record or sub-index behind the entry does not resolve. The list methods run their
 * entries through one reused buffer and append each result to the caller's text with a separator.
 * They never empty the caller's text.
 */
#include "engine/world/EffectList.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/EffectPercent.h"

#include <initializer_list>

namespace
{

// A wand's level when the caller knows no charge count.
constexpr int kUnknownCharges = 65535;

// The Alchemy skill from which an ingredient's second and third effects are known.
constexpr int kAlchemySecondEffect = 30;
constexpr int kAlchemyThirdEffect = 60;
// Entries past the third are left out without a trace. GetIngredientText tests the skill for
// positions 0 to 2 only, so with a larger count here a fourth entry would always read "Unknown
// effect".
constexpr int kIngredientShownEffects = 3;

bool IsIn(int nUsage, std::initializer_list<int> usages)
{
    for (int n : usages)
    {
        if (n == nUsage)
            return true;
    }
    return false;
}

// Device kinds whose effect lists run on one line.
bool JoinsOnOneLine(int nDeviceKind)
{
    return IsIn(nDeviceKind, {2, 5, 6, 7, 8, 12, 13, 16});
}

// The percentage that a shifted magnitude stands for.
int Decode(int m)
{
    return DecodePercent(m);
}

// The numbers passed here come from 16-bit fields widened to int, so even -32768 negates without
// overflow.
int Abs(int n)
{
    return n < 0 ? -n : n;
}

// The spell texts of the kinds that have no numbers.
const char* FixedSpellText(int nKind)
{
    // Build sends kinds 43 and 46 to 52 here. Kinds 50 and 51 share the default text, and so would
    // a kind newly added to that group in Build without a label of its own here.
    switch (nKind)
    {
    case 43:
        return "Detect mind";
    case 46:
        return "Mark location";
    case 47:
        return "Recall location";
    case 48:
        return "Town portal";
    case 49:
        return "Recharge wand";
    case 52:
        return "Create food";
    default:
        return "Enchant an item";
    }
}

const char* TurnWord(int t)
{
    // Exactly 1 takes the singular; 0 reads "0 turns".
    return t == 1 ? "turn" : "turns";
}

// The wording of one entry; Build fills the text and reports whether the kind and usage have a row.
class CEffectTextBuilder
{
public:
    // The entry's 16-bit and 8-bit numbers are copied into int members once, so they can go
    // straight into Format's variable arguments. The entry, game and text are only borrowed and
    // must outlive the builder.
    CEffectTextBuilder(const CEffect& effect, CGame* pGame, int nUsage, int nLevel, CGameString* pText,
                       bool bCompact, bool bTiny)
        : m_effect(effect), m_pGame(pGame), m_nUsage(nUsage), m_nLevel(nLevel), m_pText(pText),
          m_bCompact(bCompact), m_bTiny(bTiny), m(effect.m_nMagnitudeBase), P(effect.m_nMagnitudePerLevel),
          t(effect.m_nDurationBase), T(effect.m_nDurationPerLevel), R(effect.m_nRadius)
    {
    }

    // False means only that the kind and usage have no wording. True with an empty text means that
    // the wording exists but its skill, attribute, disease, spell or target was not found.
    bool Build();

private:
    bool Is(std::initializer_list<int> usages) const { return IsIn(m_nUsage, usages); }
    const char* ResWord() const { return m_bCompact ? "res." : "resistance"; }
    // Whole part and hundredths of the magnitude per level: after %+d or %d the hundredths are shown
    // without sign, after %u as they are.
    int PWhole() const { return P / 100; }
    // A remainder takes the sign of the dividend: P = -150 splits into -1 and -50. The sign is
    // already shown by the whole part, so it is dropped here to give "-1.50" and keep a negative
    // number away from %02u.
    int PAbsHundredths() const { return Abs(P % 100); }
    int PHundredths() const { return P % 100; }
    int TWhole() const { return T / 100; }
    int THundredths() const { return T % 100; }
    void RadiusSuffix()
    {
        // Appends, so it has to run after the main text is in place. Radius 0, a single target,
        // adds nothing.
        if (R != 0)
            m_pText->AppendFormat(", in %u R", R);
    }
    // "<what> %+d/%+d.%02u<unit>, %u/%u.%02u turn(s)" of a spell entry.
    void SpellValueAndDuration(const char* pFormat)
    {
        // The format must take six integers in exactly this order. With m = 10, P = 150, t = 5 and
        // T = 25, "%+d/%+d.%02u, %u/%u.%02u" gives "+10/+1.50, 5/0.25".
        m_pText->Format(pFormat, m, PWhole(), PAbsHundredths(), t, TWhole(), THundredths());
    }
    // "Weakens/Fortifies <what> by n% for t turns" of a potion entry with a shifted percentage.
    void PotionPercent(const char* pWhat)
    {
        // The sign chooses the verb and Abs then removes it for %u. A stored -120 decodes to -20
        // and reads "Weakens magic by 20% for 3 turns" when t is 3.
        const int d = Decode(m);
        m_pText->Format("%s %s by %u%% for %u %s", d < 0 ? "Weakens" : "Fortifies", pWhat, Abs(d), t,
                        TurnWord(t));
    }
    // "Weakens/Fortifies <what> by n for t turns"; values below the threshold weaken.
    void PotionAmount(const char* pFormat, int nThreshold)
    {
        // The format must take the verb, the amount, the duration and the turn word, in that
        // order. The magnitude is used as stored here, without decoding a percentage.
        m_pText->Format(pFormat, m < nThreshold ? "Weakens" : "Fortifies", Abs(m), t, TurnWord(t));
    }
    // Weapon damage: the number and "%" when the magnitude is a shifted percentage.
    int WeaponValue() const { return m < -100 ? m + 100 : (m > 100 ? m - 100 : m); }
    // Has to use the same limits as WeaponValue, so that number and sign agree: 150 reads "+50%",
    // while 50 reads "+50" with no percent sign. Decode would not do here, because it turns an
    // exact 50 into -50.
    const char* WeaponPercent() const { return m < -100 || m > 100 ? "%" : ""; }

    bool Resistance(const char* pWord, const char* pSpellFormat, const char* pPotionWhat,
                    const char* pIngredient);
    bool FortifySkill();
    bool FortifyAttribute();
    bool ResistDisease();
    bool CastSpell();
    void WandText(const CSpell& spell);
    void ScrollText(const CSpell& spell);

    const char* AttributeName() const;
    const CDisease* Disease() const;
    const CSpell* Spell() const;

    // A reference, not a copy: the builder is meant to live only for the one GetText call that
    // creates it.
    const CEffect& m_effect;
    CGame* m_pGame;
    int m_nUsage;
    int m_nLevel;
    CGameString* m_pText;
    bool m_bCompact;
    bool m_bTiny;
    // The entry's numbers under the names that the wordings use: magnitude and its hundredths per
    // level, duration and its hundredths per level, radius.
    const int m;
    const int P;
    const int t;
    const int T;
    const int R;
};

const char* CEffectTextBuilder::AttributeName() const
{
    const int nIndex = m_effect.m_nSubIndex;
    // Null tells the caller that the sub-index names no attribute, and the caller then leaves the
    // text empty. An attribute without a name gives "" instead, so a wording is still built and %s
    // never gets a null.
    if (nIndex < 1 || nIndex > kAttributeCount)
        return nullptr;
    const char* pName = m_pGame->m_attributes.GetName(nIndex);
    return pName ? pName : "";
}

const CDisease* CEffectTextBuilder::Disease() const
{
    // Looks the argument up in the game's disease table. Callers must test for null, and they
    // treat it as a handled entry with no text.
    return m_pGame->m_diseases.FindById(m_effect.GetArgument());
}

const CSpell* CEffectTextBuilder::Spell() const
{
    // The spell belongs to the game's table. A null result is handled by the callers in the same
    // way as a missing disease.
    return m_pGame->m_spells.FindById(m_effect.GetArgument());
}

bool CEffectTextBuilder::FortifySkill()
{
    // Potions and ingredients are not in this list, unlike in FortifyAttribute, so a skill entry
    // held by one of them ends in the consistency failure of CEffect::GetText.
    if (!Is({2, 3, 4, 5, 8, 9, 13, 14, 16}))
        return false;
    // A skill outside 1..20 is a consistency failure, reported by the skill table.
    const CSkill* pSkill = m_pGame->m_skills.GetSkill(m_effect.m_nSubIndex);
    // The skill table has already reported the bad index. Returning true leaves the text empty and
    // keeps CEffect::GetText from halting a second time for the same entry.
    if (!pSkill)
        return true;
    // Abilities name the skill shorter on small screens.
    const char* pName = pSkill->GetName();
    // Tiny is tested before compact, so the shortest name wins when both are asked for.
    if (m_nUsage == kUsageAbility && m_bTiny)
        pName = pSkill->GetVeryShortName();
    else if (m_nUsage == kUsageAbility && m_bCompact)
        pName = pSkill->GetShortName();
    // Only a spell shows growth per level and a duration. The other owners show the base magnitude
    // alone, so +5 with any per-level value still reads "+5" and the name.
    if (m_nUsage == kUsageSpell)
        m_pText->Format("Fortify %s %+d/%+d.%02u, %u/%u.%02u turn(s)", pName, m, PWhole(), PAbsHundredths(),
                        t, TWhole(), THundredths());
    else if (m_nUsage == kUsageBook)
        m_pText->Format("Teaches %s (%+d)", pName, m);
    else
        m_pText->Format("%+d %s", m, pName);
    return true;
}

bool CEffectTextBuilder::FortifyAttribute()
{
    if (!Is({2, 3, 4, 5, 6, 7, 8, 9, 14, 16}))
        return false;
    const char* pName = AttributeName();
    if (!pName)
        return true;
    // Spells and items keep the sign in the number through %+d, while a potion puts it into the
    // verb: -3 for 10 turns reads "Weakens", the attribute's name, then "by 3 for 10 turns".
    if (m_nUsage == kUsageSpell)
        m_pText->Format("Fortify %s %+d/%+d.%02u, %u/%u.%02u turn(s)", pName, m, PWhole(), PAbsHundredths(),
                        t, TWhole(), THundredths());
    else if (m_nUsage == kUsagePotion)
        m_pText->Format("%s %s by %u for %u %s", m < 0 ? "Weakens" : "Fortifies", pName, Abs(m), t,
                        TurnWord(t));
    else if (m_nUsage == kUsageIngredient)
        m_pText->Format("Fortify %s", pName);
    else
        m_pText->Format("%+d %s", m, pName);
    return true;
}

// The four percentage resistances that read alike: poison, paralysis, magic and diseases.
bool CEffectTextBuilder::Resistance(const char* pWord, const char* pSpellFormat, const char* pPotionWhat,
                                    const char* pIngredient)
{
    // A spell prints the magnitude as stored, while items and potions decode it first: a stored
    // 125 reads "+125" under a spell and "+25%" on an item. The usage is not checked here, so
    // callers must rule out unwanted codes before the call, since the last branch accepts
    // everything.
    if (m_nUsage == kUsageSpell)
        SpellValueAndDuration(pSpellFormat);
    else if (m_nUsage == kUsagePotion)
        PotionPercent(pPotionWhat);
    else if (m_nUsage == kUsageIngredient)
        m_pText->Assign(pIngredient);
    else
        m_pText->Format("%+d%% %s %s", Decode(m), pWord, ResWord());
    return true;
}

bool CEffectTextBuilder::ResistDisease()
{
    if (!Is({2, 3, 4, 5, 6, 7, 8, 9}))
        return false;
    const CDisease* pDisease = Disease();
    // An argument that names no known disease counts as handled. The text stays empty as
    // CEffect::GetText left it.
    if (!pDisease)
        return true;
    const char* pName = pDisease->GetName();
    const int d = Decode(m);
    if (m_nUsage == kUsageSpell)
        m_pText->Format("Resist %s %+d/%+d.%02u%%, %u/%u.%02u turn(s)", pName, m, PWhole(), PAbsHundredths(),
                        t, TWhole(), THundredths());
    else if (m_nUsage == kUsagePotion)
        m_pText->Format("%s %s resistance by %u%% for %u %s", d < 0 ? "Weakens" : "Fortifies", pName, Abs(d),
                        t, TurnWord(t));
    else if (m_nUsage == kUsageIngredient)
        m_pText->Format("Resist %s", pName);
    else
        m_pText->Format("%+d%% %s %s", d, pName, ResWord());
    return true;
}

// For a wand entry the base magnitude is the full number of charges and the magnitude per level
// holds the skill level of the cast, not hundredths.
void CEffectTextBuilder::WandText(const CSpell& spell)
{
    const char* pName = spell.m_pName;
    const int L = m_nLevel;
    // An unknown charge count is shown as full. 65535 is above any 16-bit magnitude, so such a
    // wand also skips the "out of" form below.
    const int n = L == kUnknownCharges ? m : L;
    const bool bSkill = spell.DependsOnSkill();
    // A partly used wand names both counts: level 3 with m = 10 reads "(3 out of 10 charges)", or
    // "(3/10 charges)" when compact. The word follows the charges left, so one remaining charge
    // reads "1 out of 10 charge".
    if (L < m)
    {
        const char* pWord = L == 1 ? "charge" : "charges";
        // The long and compact formats take the same arguments in the same order. A change to one
        // has to be made to the other.
        if (bSkill)
            m_pText->Format(m_bCompact ? "%s (skill: %u) (%u/%u %s)"
                                       : "Casts %s at skill level %u (%u out of %u %s)",
                            pName, P, n, m, pWord);
        else
            m_pText->Format(m_bCompact ? "%s (%u/%u %s)" : "Casts %s (%u out of %u %s)", pName, n, m, pWord);
        return;
    }
    // Reached when the level is not below the magnitude, or is unknown. Only one count is shown,
    // and the word follows the full number.
    const char* pWord = m == 1 ? "charge" : "charges";
    if (bSkill)
        m_pText->Format(m_bCompact ? "%s (skill: %u) (%u %s)" : "Casts %s at skill level %u (%u %s)", pName,
                        P, n, pWord);
    else
        m_pText->Format(m_bCompact ? "%s (%u %s)" : "Casts %s (%u %s)", pName, n, pWord);
}

void CEffectTextBuilder::ScrollText(const CSpell& spell)
{
    const char* pName = spell.m_pName;
    if (spell.DependsOnSkill())
    {
        // As for wands, the magnitude per level is the skill level here. Tiny is tested first and
        // overrides compact.
        const char* pFormat = "Casts %s at skill level %u";
        if (m_bTiny)
            pFormat = "%s (sk: %u)";
        else if (m_bCompact)
            pFormat = "Casts %s (skill: %u)";
        m_pText->Format(pFormat, pName, P);
    }
    else
    {
        // Without a skill, compact has no form of its own; only tiny drops the verb.
        m_pText->Format(m_bTiny ? "%s" : "Casts %s", pName);
    }
}

bool CEffectTextBuilder::CastSpell()
{
    // Being listed here is what makes the default branch below mean a spellbook: codes 1, 8, 10
    // and 11 have their own cases, which leaves 12.
    if (!Is({1, 8, 10, 11, 12}))
        return false;
    const CSpell* pSpell = Spell();
    if (!pSpell)
        return true;
    const char* pName = pSpell->m_pName;
    switch (m_nUsage)
    {
    case kUsageMonster:
        // A monster's magnitude is a shifted percentage, so a stored 130 means that the spell is
        // cast at 30%.
        m_pText->Format("cast %s %u%%", pName, Decode(m));
        break;
    case kUsageAbility:
        m_pText->Format(m_bCompact ? "%s" : "%s spell", pName);
        break;
    case kUsageWand:
        WandText(*pSpell);
        break;
    case kUsageScroll:
        ScrollText(*pSpell);
        break;
    default:
        m_pText->Format("Teaches %s", pName);
        break;
    }
    return true;
}

// Each row picks its wording by usage. Unsupported usages return false before anything is written,
// so a refused entry never leaves a partial text. A new usage code has to be added to each row,
// and to the two lists below, wherever it should be accepted.
bool CEffectTextBuilder::Build()
{
    // Usage codes of constant item and owner properties that read "+n <what>".
    const std::initializer_list<int> kHeld = {2, 3, 4, 8, 9, 14, 16};
    // Owners whose percentage resistances read "+n% <what> resistance".
    const std::initializer_list<int> kResisting = {1, 2, 3, 4, 8, 9, 14};

    // The labels are the values of the kEffect constants where such a constant exists; some kinds,
    // such as 9 and 44, have a row but no constant.
    switch (m_effect.m_nKind)
    {
    case 1:
        return FortifySkill();
    case 2:
        return FortifyAttribute();
    case 3:
        if (m_nUsage == kUsageSpell)
            m_pText->Format("Heals %+d/%+d.%02u hp", m, PWhole(), PAbsHundredths());
        else if (m_nUsage == kUsagePotion)
            m_pText->Format("Heals %u hp", m);
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Restore health");
        else
            return false;
        return true;
    case 4:
        if (m_nUsage == kUsageSpell)
            m_pText->Assign("Restoress full health");
        else if (m_nUsage == kUsagePotion)
            m_pText->Assign("Restores full health");
        else
            return false;
        return true;
    case 5:
        // The magnitude is exact in this row. Held owners show the signed number alone, and
        // potions and spells add a duration.
        if (IsIn(m_nUsage, kHeld))
            m_pText->Format("%+d HP", m);
        else if (m_nUsage == kUsageSpell)
            SpellValueAndDuration("Fortify HP +%+d/%+d.%02u, %+u/%+u.%02u turn(s)");
        else if (m_nUsage == kUsagePotion)
            PotionAmount("%s hp by %u for %u %s", 1);
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Fortify health");
        else
            return false;
        return true;
    case 6:
        if (m_nUsage == kUsageSpell)
            m_pText->Format("Restore unholy %u/%u.%02u HP", m, PWhole(), PHundredths());
        else if (m_nUsage == kUsagePotion)
            m_pText->Format("Restores %u unholy hp", m);
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Restore unholy HP");
        else
            return false;
        return true;
    case 7:
        if (!Is({kUsageSpell, kUsagePotion}))
            return false;
        m_pText->Assign("Restores full unholy hp");
        return true;
    case 8:
        if (IsIn(m_nUsage, kHeld))
            m_pText->Format("%+d unholy HP", m);
        else if (m_nUsage == kUsageSpell)
            SpellValueAndDuration("Fortify Unholy HP %+d/%+d.%02u, %u/%u.%02u turn(s)");
        else if (m_nUsage == kUsagePotion)
            PotionAmount("%s unholy hp by %u for %u %s", 1);
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Fortify unholy HP");
        else
            return false;
        return true;
    case 9:
        if (m_nUsage == kUsagePotion)
            m_pText->Format("Restores %u mana", m);
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Restore mana");
        else
            return false;
        return true;
    case 10:
        if (IsIn(m_nUsage, kHeld))
            m_pText->Format("%+d SP", m);
        else if (m_nUsage == kUsagePotion)
            PotionAmount("%s mana by %u, for %u %s", 1);
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Fortify mana");
        else
            return false;
        return true;
    case 11:
        if (IsIn(m_nUsage, kHeld))
            m_pText->Format("%+d AC", m);
        else if (m_nUsage == kUsageSpell)
            SpellValueAndDuration("%+d/%+d.%02u%% AC, %u/%u.%02u turn(s)");
        else
            return false;
        return true;
    case 12:
    case 13:
        if (!Is({kUsageSpell, kUsagePotion}))
            return false;
        m_pText->Assign(m_effect.m_nKind == 12 ? "Cures poison" : "Cures paralysis");
        return true;
    case 14:
    {
        if (!Is({kUsageSpell, kUsagePotion}))
            return false;
        // When the disease is not found nothing is written, yet the row still returns true.
        if (const CDisease* pDisease = Disease())
            m_pText->Format("Cures %s disease", pDisease->GetName());
        return true;
    }
    case 15:
        // Together the two tests accept usages 1 to 9 and 14. Resistance relies on this, because
        // it refuses nothing itself.
        if (!IsIn(m_nUsage, kResisting) && !Is({5, 6, 7}))
            return false;
        return Resistance("Poison", "Resist poison %+d/%+d.%02u%%, %u/%u.%02u turn(s)", "poison resistance",
                          "Resist poison");
    case 16:
        if (!IsIn(m_nUsage, kResisting) && !Is({5, 6, 7}))
            return false;
        return Resistance("Paralysis", "Resist paralysis %+d/%+d.%02u%%, %u/%u.%02u turn(s)",
                          "paralysis resistance", "Resist paralysis");
    case 17:
        return ResistDisease();
    case 18:
        if (m_nUsage != kUsageMonster)
            return false;
        m_pText->Format("%+d%% normal weapon resistance", Decode(m));
        return true;
    case 19:
        if (Is({5, 7}))
            m_pText->Assign("Dispel");
        else if (m_nUsage == kUsagePotion)
            m_pText->Assign("Dispels magic effects");
        else
            return false;
        return true;
    case 20:
        if (Is({2, 4}))
            m_pText->Format("Feather %+d", m);
        else if (m_nUsage == kUsageSpell)
            SpellValueAndDuration("Feather %+d/%+d.%02u pt, %u/%u.%02u turn(s)");
        else if (m_nUsage == kUsagePotion)
            m_pText->Format("%s encumbrances by %u %s for %u %s", m < 0 ? "Burdens" : "Lightens", Abs(m),
                            m == 1 ? "pt" : "pts", t, TurnWord(t));
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Feather");
        else
            return false;
        return true;
    case 21:
        if (m_nUsage != kUsageSpell)
            return false;
        m_pText->Assign("Removes curse");
        return true;
    case 22:
        if (!IsIn(m_nUsage, kResisting) && !Is({5, 6, 7}))
            return false;
        return Resistance("Magic", "Resist magic %+d/%+d.%02u%%, %u/%u.%02u turn(s)", "magic resistance",
                          "Resist magic");
    case 23:
    case 24:
    {
        // Weapon-like owners and spells read the magnitude differently below: a spell shows a
        // plain amount with its growth per level, the others an amount or a shifted percentage.
        if (!Is({3, 5, 15}))
            return false;
        const char* pTarget = nullptr;
        if (m_effect.m_nKind == 23)
        {
            // Kind 23 finds its target through the argument, kind 24 through the sub-index. A base
            // type that exists but has no name gives "", so that null keeps meaning "not found".
            const CBaseMonsterType* pBase =
                m_pGame->m_MonsterTypeTable.FindBaseMonsterType(m_effect.GetArgument());
            if (pBase)
                pTarget = pBase->GetName() ? pBase->GetName() : "";
        }
        else if (m_effect.m_nSubIndex >= 1 && m_effect.m_nSubIndex <= 3)
        {
            // Only sub-indexes 1 to 3 are looked up. Any other value leaves the target null and
            // the text empty.
            pTarget = m_pGame->m_MonsterTypeTable.GetKindPlural(m_effect.m_nSubIndex);
        }
        if (!pTarget)
            return true;
        if (m_nUsage == kUsageSpell)
        {
            m_pText->Format("Damage to %s, %u/%u.%02u", pTarget, m, PWhole(), PHundredths());
            RadiusSuffix();
        }
        else
        {
            m_pText->Format("%+d%s damage to %s", WeaponValue(), WeaponPercent(), pTarget);
        }
        return true;
    }
    case 25:
        // The same kind is a damage bonus on usages 3 and 15, an amount with growth per level in a
        // spell, and a change of hp each turn in a disease.
        if (Is({3, 15}))
            m_pText->Format("%+d%s damage", WeaponValue(), WeaponPercent());
        else if (m_nUsage == kUsageSpell)
        {
            m_pText->Format("Damage %u/%u.%02u", m, PWhole(), PHundredths());
            RadiusSuffix();
        }
        else if (m_nUsage == kUsageDisease)
            m_pText->Format("%+d hp (each turn)", m);
        else
            return false;
        return true;
    case 26:
        // Only monsters show a chance: a stored 140 reads "at 40% chance". Usages 3, 14 and 15
        // state the effect without a number.
        if (m_nUsage == kUsageMonster)
            m_pText->Format("Poisons opponents at %u%% chance", Decode(m));
        else if (Is({3, 14, 15}))
            m_pText->Assign("Poisons opponents");
        else if (m_nUsage == kUsageSpell)
        {
            m_pText->Format("Poison %u/%u.%02u HP", m, PWhole(), PHundredths());
            RadiusSuffix();
        }
        else if (m_nUsage == kUsagePotion)
            m_pText->Format("Poisons %u hp", m);
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Poison");
        else
            return false;
        return true;
    case 27:
        if (m_nUsage == kUsageMonster)
            m_pText->Format("Curses opponents at %u%% chance", Decode(m));
        else if (Is({3, 14, 15}))
            m_pText->Assign("Curses opponents");
        else if (m_nUsage == kUsageSpell)
        {
            // A curse has no strength to show, so the spell wording uses the duration pair in
            // place of the magnitude pair.
            m_pText->Format("Curse %u/%u.%02u turn(s)", t, TWhole(), THundredths());
            RadiusSuffix();
        }
        else
            return false;
        return true;
    case 28:
        if (m_nUsage == kUsageMonster)
            m_pText->Format("Paralyzes opponents at %u%% chance", Decode(m));
        else if (Is({3, 14, 15}))
            m_pText->Assign("Paralyzes opponents");
        else if (m_nUsage == kUsageSpell)
            m_pText->Format("Paralyze for %u/%u.%02u turn(s)", t, TWhole(), THundredths());
        else
            return false;
        return true;
    case 29:
    case 30:
    {
        // Both kinds share their usages and arguments and differ only in the words, so each pair
        // of formats must take the same values.
        const bool bHp = m_effect.m_nKind == 29;
        if (m_nUsage == kUsageMonster)
            m_pText->Format(bHp ? "Drains hp at %u%% chance" : "Drains sp at %u%% chance", Decode(m));
        else if (Is({3, 14}))
            m_pText->Assign(bHp ? "Drains hp" : "Drains sp");
        else if (m_nUsage == kUsageSpell)
        {
            m_pText->Format(bHp ? "Drain %u/%u.%02u HP" : "Drain %u/%u.%02u SP", m, PWhole(), PHundredths());
            RadiusSuffix();
        }
        else
            return false;
        return true;
    }
    case 31:
        return CastSpell();
    case 32:
    {
        if (!Is({1, 3, 5, 14, 15}))
            return false;
        const CDisease* pDisease = Disease();
        if (!pDisease)
            return true;
        if (m_nUsage == kUsageMonster)
            m_pText->Format("Infects %s disease at %u%% chance", pDisease->GetName(), Decode(m));
        else
            m_pText->Format("Infects %s disease", pDisease->GetName());
        // Has to follow the Format calls above, since it appends. The other owners skip it even if
        // their entry has a radius.
        if (m_nUsage == kUsageSpell)
            RadiusSuffix();
        return true;
    }
    case 33:
        // Monsters have a wording of their own and are taken out first. The usages tested below
        // therefore do not include code 1.
        if (m_nUsage == kUsageMonster)
        {
            m_pText->Format("%+d%% diseases resistance", Decode(m));
            return true;
        }
        if (!Is({2, 4, 5, 6, 7, 8, 9}))
            return false;
        return Resistance("Disease", "Resist diseases %+d/%+d.%02u%%, %u/%u.%02u turn(s)",
                          "diseases resistance", "Resist diseases");
    case 34:
    case 35:
    {
        const bool bResist = m_effect.m_nKind == 34;
        if (!Is({1, 4, 8, 9, 14}))
            return false;
        const CSpell* pSpell = Spell();
        // An unknown spell leaves the text empty and still counts as handled.
        if (!pSpell)
            return true;
        if (!bResist)
            m_pText->Format("Fortify %s %+d%%", pSpell->m_pName, Decode(m));
        else if (m_nUsage == kUsageMonster)
            m_pText->Format("resist %s %+d%%", pSpell->m_pName, Decode(m));
        else
            m_pText->Format("%+d%% %s resistance", Decode(m), pSpell->m_pName);
        return true;
    }
    case 36:
    case 38:
    {
        // The two kinds differ under a spell: kind 38 has a wording there, while kind 36 falls
        // through to the final return false.
        const bool bMagic = m_effect.m_nKind == 36;
        if (Is({1, 4, 8, 9, 14}))
            m_pText->Format(bMagic ? "Fortify Magic %+d%%" : "Fortify Melee %+d%%", Decode(m));
        else if (m_nUsage == kUsageSpell && !bMagic)
            SpellValueAndDuration("Fortify melee %+d/%+d.%02u%%, %u/%u.%02u turn(s)");
        else if (m_nUsage == kUsagePotion)
            PotionPercent(bMagic ? "magic" : "melee");
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign(bMagic ? "Fortify Magic" : "Fortify Melee");
        else
            return false;
        return true;
    }
    case 39:
        if (m_nUsage != kUsageSpell)
            return false;
        m_pText->Format("Magic immunity %u/%u.%02u turn(s)", t, TWhole(), THundredths());
        return true;
    case 40:
        if (m_nUsage != kUsageSpell)
            return false;
        m_pText->Format("Crush damage %u/%u.%02u", m, PWhole(), PHundredths());
        RadiusSuffix();
        return true;
    case 41:
        if (m_nUsage != kUsageSpell)
            return false;
        // Signed formats are used here, so the hundredths come without their sign: -5 with P =
        // -150 reads "Calm -5/-1.50%".
        m_pText->Format("Calm %d/%d.%02u%%", m, PWhole(), PAbsHundredths());
        RadiusSuffix();
        return true;
    case 44:
    case 45:
        if (m_nUsage != kUsageSpell)
            return false;
        m_pText->Format(m_effect.m_nKind == 44 ? "Disarm traps %u/%u.%02u pt" : "Unlock %u/%u.%02u pt", m,
                        PWhole(), PAbsHundredths());
        return true;
    case 43:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
        if (m_nUsage != kUsageSpell)
            return false;
        m_pText->Assign(FixedSpellText(m_effect.m_nKind));
        return true;
    case 53:
        // The chance is clamped to 0..100 after decoding: 180 gives 80, 250 gives 100, and an
        // exact 50, which decodes to -50, gives 0.
        if (m_nUsage == kUsageMonster)
            m_pText->Format("Level drop at %u%% chance", DecodeHitChance(m));
        else if (m_nUsage == kUsageSpell)
        {
            m_pText->Assign("Level drop");
            RadiusSuffix();
        }
        else
            return false;
        return true;
    case 55:
        if (m_nUsage != kUsagePotion)
            return false;
        m_pText->Assign("Restores full mana");
        return true;
    case 56:
    {
        if (m_nUsage != kUsagePotion)
            return false;
        // With a sub-index outside the attributes the text stays empty and the row still returns
        // true.
        if (const char* pName = AttributeName())
            m_pText->Format("Permanently fortifies %s by %+d", pName, m);
        return true;
    }
    case 57:
        if (m_nUsage == kUsagePotion)
            m_pText->Format("Alcoholic %u%%", Decode(m));
        else if (m_nUsage == kUsageIngredient)
            m_pText->Assign("Alcoholic");
        else
            return false;
        return true;
    case 58:
        if (!Is({2, 3, 4, 14, 16}))
            return false;
        m_pText->Format("%+d outfit pts", m);
        return true;
    default:
        // Reached by kinds 0, 37, 42 and 54 and by values above 58. The caller reports them as a
        // consistency failure.
        return false;
    }
}

} // namespace

void CEffect::GetText(CGame* pGame, int nUsage, int nLevel, CGameString* pText, bool bCompact,
                      bool bTiny) const
{
    if (!pText)
    {
        DebugHalt("CEffect::GetText: no text");
        return;
    }
    // Needed because the builder can succeed without writing anything. The list methods reuse one
    // buffer, which would otherwise repeat the previous entry's words.
    pText->Empty();
    if (!pGame)
    {
        DebugHalt("CEffect::GetText: no game");
        return;
    }
    CEffectTextBuilder builder(*this, pGame, nUsage, nLevel, pText, bCompact, bTiny);
    // Only a missing wording halts here. An entry whose record is not found passes silently with
    // an empty text.
    if (!builder.Build())
    {
        pText->Empty();
        DebugHalt("CEffect::GetText: no text for this kind and usage");
    }
}

// Appends to what the text already holds, so a caller that wants only the effects has to empty it
// first.
void CEffectList::GetText(CGame* pGame, int nUsage, int nLevel, CGameString* pText, bool bCompact) const
{
    if (!pText || !pGame)
    {
        DebugHalt("CEffectList::GetText: no text or game");
        return;
    }
    // Accepts 1 to 16. Code 0, no owner, is refused here, before any entry is looked at.
    if (nUsage < 1 || nUsage >= kUsageCount)
    {
        DebugHalt("CEffectList::GetText: bad usage code");
        return;
    }
    // Ingredients must branch off before the general loop, which would show every entry whatever
    // the player's skill. This path needs a game with a player, whose Alchemy skill decides what
    // is revealed.
    if (nUsage == kUsageIngredient)
    {
        GetIngredientText(pGame, pText, bCompact, pGame->GetPlayer()->GetSkillValue(kSkillAlchemy));
        return;
    }
    const char* pSeparator = JoinsOnOneLine(pGame->m_nDeviceKind) ? ", " : "\r";
    CGameString entryText(10);
    for (int i = 0; i < m_entries.GetCount(); ++i)
    {
        // The same level goes to each entry, so all cast-spell entries of a wand show the same
        // current charges. The tiny form is never asked for from a list.
        m_entries.GetAt(i)->GetText(pGame, nUsage, nLevel, &entryText, bCompact, false);
        pText->Append(entryText.GetString());
        // Separators go by position, not by content: an entry with an empty text still gets one
        // after it unless it is the last.
        if (i + 1 < m_entries.GetCount())
            pText->Append(pSeparator);
    }
}

// The skill is a parameter and not read from the player, so the text can be built for any skill
// value.
void CEffectList::GetIngredientText(CGame* pGame, CGameString* pText, bool bCompact, int nAlchemySkill) const
{
    if (!pText || !pGame)
    {
        DebugHalt("CEffectList::GetIngredientText: no text or game");
        return;
    }
    const char* pSeparator = JoinsOnOneLine(pGame->m_nDeviceKind) ? ", " : "\r";
    const int nShown =
        m_entries.GetCount() < kIngredientShownEffects ? m_entries.GetCount() : kIngredientShownEffects;
    CGameString entryText(10);
    for (int i = 0; i < nShown; ++i)
    {
        // At skill 45 the first two effects are known and the third reads "Unknown effect". The
        // limits themselves count as known, so 30 already reveals the second.
        const bool bKnown = i == 0 || (i == 1 && nAlchemySkill >= kAlchemySecondEffect) ||
                            (i == 2 && nAlchemySkill >= kAlchemyThirdEffect);
        if (bKnown)
        {
            // The level is 0 because the ingredient wordings use neither charges nor a level.
            m_entries.GetAt(i)->GetText(pGame, kUsageIngredient, 0, &entryText, bCompact, false);
            pText->Append(entryText.GetString());
        }
        else
        {
            pText->Append("Unknown effect");
        }
        // The separator depends on the entry just written. After a known one it follows the device
        // kind; after an unknown one it follows only the compact flag.
        if (i + 1 < nShown)
            pText->Append(bKnown ? pSeparator : (bCompact ? ", " : "\r"));
    }
}
