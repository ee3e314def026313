/*
 * Matches up to three ingredients against the recipe list and turns a chosen recipe into a potion
 * item. A recipe owns its malloc texts, so they are set, copied and freed by hand. FindRecipe
 * reduces the ingredients to their first effects, tries the recipes in table order and appends
 * matches that only point at the recipe and the ingredient types. BrewPotion takes a recipe,
 * creates the result item, gives it its own clone of the type's effects and overwrites the first
 * effect's numbers by skill. Both look up the result type through m_pGame, so without a game there
 * is neither match nor potion.
 */
#include "engine/world/AlchemyRecipeTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/TextField.h"

#include <cstdlib>

namespace
{

// Effects of an ingredient that take part in mixing.
constexpr int kIngredientEffectCount = 3;
// Below these alchemy skills the player does not know an ingredient's second and third effect.
constexpr int kSkillForSecondEffect = 30;
constexpr int kSkillForThirdEffect = 60;
// The text of a match whose deciding effect the player does not know.
constexpr const char* kUnknownRecipeName = "? Unknown";
// Resist kinds store their magnitude in the shifted percentage form.
constexpr int kShiftedPercentOffset = 100;

// Requirement kinds whose argument names a disease.
constexpr uint8_t kDiseaseRequirementKinds[] = {kEffectCureDisease, kEffectResistDisease,
                                                kEffectInfectDisease};

// How a potion's first effect takes the recipe's values, by the effect's kind.
enum class EPotionValues
{
    kValueAndDuration,
    kValueOnly,
    // Both numbers become 0, whatever the recipe's formulas give.
    kNeither,
    // As kValueAndDuration, but with 100 added to the value: a computed 25 is stored as 125.
    kShiftedValueAndDuration,
    // No rule for the kind: BrewPotion reports it and leaves the cloned effect as the type defines
    // it.
    kUnknown
};

// Tells which of the two computed numbers an effect of this kind keeps. A kind that recipes are to
// brew needs a case here, or it falls to the default and takes nothing from the recipe.
EPotionValues PotionValuesOf(uint8_t nKind)
{
    switch (nKind)
    {
    case 2:  // fortify attribute
    case 5:  // fortify hp
    case 8:  // fortify unholy
    case 10: // fortify mana
    case 20: // feather
        return EPotionValues::kValueAndDuration;
    case 3:  // restore hp
    case 6:  // restore unholy
    case 9:  // restore mana
    case 26: // poison
    case 56: // permanent attribute
    case 57: // alcoholic
        return EPotionValues::kValueOnly;
    case 4:  // restore full hp
    case 7:  // restore full unholy
    case 12: // cure poison
    case 13: // cure paralysis
    case 14: // cure disease
    case 19: // dispel
    case 55: // restore full mana
        return EPotionValues::kNeither;
    case 15: // resist poison
    case 16: // resist paralysis
    case 17: // resist disease
    case 22: // resist magic
    case 33: // resist diseases
    case 36: // fortify magic
    case 38: // fortify melee
        return EPotionValues::kShiftedValueAndDuration;
    default:
        return EPotionValues::kUnknown;
    }
}

// Keeps the low 32 bits, so a result out of range wraps: 2147483648 becomes -2147483648.
int32_t WrapToInt32(int64_t nValue)
{
    return static_cast<int32_t>(static_cast<uint32_t>(nValue));
}

// The same cut to 16 bits, for the effect's fields: 40000 is stored as -25536.
int16_t WrapToInt16(int64_t nValue)
{
    return static_cast<int16_t>(static_cast<uint16_t>(nValue));
}

// base + skill x per skill / 100, in the 32 bits that the value is worked out in, truncating toward zero.
int32_t SkillValue(int16_t nBase, int16_t nPerSkill, int nSkill)
{
    // The product is made in 64 bits and then cut, which keeps signed overflow out of the
    // arithmetic. Base 10, 25 per skill and skill 50 give 1250, then 12, then 22.
    const int32_t nProduct = WrapToInt32(int64_t{nSkill} * nPerSkill);
    return WrapToInt32(int64_t{nBase} + nProduct / 100);
}

// An ingredient that takes part: its type and its effects.
struct CIngredient
{
    // Both pointers are borrowed; the item type keeps its effect list.
    CItemType* pType = nullptr;
    const CEffectList* pEffects = nullptr;
    // At most kIngredientEffectCount, even when the type has more effects.
    int nEffects = 0;
};

} // namespace

CAlchemyRecipe::~CAlchemyRecipe()
{
    // The texts come from malloc, so they go back through free, which accepts the null of an
    // unused slot.
    for (char*& pArgument : m_pRequirementArguments)
        std::free(pArgument);
    std::free(m_pResult);
}

const char* CAlchemyRecipe::GetRequirementArgument(int nIndex) const
{
    if (nIndex < 0 || nIndex >= kRecipeRequirementCount)
    {
        DebugHalt("CAlchemyRecipe::GetRequirementArgument: bad index");
        return nullptr;
    }
    return m_pRequirementArguments[nIndex];
}

void CAlchemyRecipe::SetRequirementArgument(int nIndex, const char* pText)
{
    if (nIndex < 0 || nIndex >= kRecipeRequirementCount)
    {
        DebugHalt("CAlchemyRecipe::SetRequirementArgument: bad index");
        return;
    }
    AssignTextField(m_pRequirementArguments[nIndex], pText);
}

void CAlchemyRecipe::SetResult(const char* pText)
{
    AssignTextField(m_pResult, pText);
}

// Looks at the kinds alone: a sub-index or argument left in a slot of kind 0 does not count.
bool CAlchemyRecipe::HasRequirements() const
{
    for (uint8_t nKind : m_nRequirementKinds)
    {
        if (nKind != 0)
            return true;
    }
    return false;
}

// The same calls serve reading and writing, so their order is the record's layout. The version is
// ignored. The first call that fails ends the work and leaves the later fields untouched.
void CAlchemyRecipe::Serialize(CSerializer* pSerializer, int, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CAlchemyRecipe::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kAlchemyRecipeTag) || !pSerializer->Object(m_Id))
        return;
    for (int i = 0; i < kRecipeRequirementCount; ++i)
    {
        // The three parts of a slot lie together in the record, slot by slot, not as three
        // separate arrays.
        if (!pSerializer->Byte(m_nRequirementKinds[i]) || !pSerializer->Byte(m_nRequirementSubIndexes[i]) ||
            !pSerializer->CString(m_pRequirementArguments[i]))
            return;
    }
    if (!pSerializer->CString(m_pResult) || !pSerializer->Short(m_nValueBase) ||
        !pSerializer->Short(m_nValuePerSkill) || !pSerializer->Short(m_nDurationBase) ||
        !pSerializer->Short(m_nDurationPerSkill))
        return;
    pSerializer->Byte(m_nMinSkill);
}

void CAlchemyRecipe::CopyFrom(const CAlchemyRecipe& other)
{
    // Copying onto itself would give AssignTextField a source that is also the text it replaces.
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    for (int i = 0; i < kRecipeRequirementCount; ++i)
    {
        m_nRequirementKinds[i] = other.m_nRequirementKinds[i];
        m_nRequirementSubIndexes[i] = other.m_nRequirementSubIndexes[i];
        AssignTextField(m_pRequirementArguments[i], other.m_pRequirementArguments[i]);
    }
    SetResult(other.m_pResult);
    m_nValueBase = other.m_nValueBase;
    m_nValuePerSkill = other.m_nValuePerSkill;
    m_nDurationBase = other.m_nDurationBase;
    m_nDurationPerSkill = other.m_nDurationPerSkill;
    m_nMinSkill = other.m_nMinSkill;
}

// The copy constructor is deleted, so the copy is made empty and filled by CopyFrom. The caller
// owns it.
CAlchemyRecipe* CAlchemyRecipe::Clone() const
{
    CAlchemyRecipe* pCopy = new CAlchemyRecipe;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CAlchemyRecipe::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
    {
        DebugHalt("CAlchemyRecipe::VisitDependencies: no package");
        return;
    }
    for (int i = 0; i < kRecipeRequirementCount; ++i)
    {
        for (uint8_t nKind : kDiseaseRequirementKinds)
        {
            // Only disease kinds have an argument that is an id to follow; the arguments of other
            // kinds are passed over.
            if (m_nRequirementKinds[i] == nKind)
                pPackage->VisitId(kExportDisease, m_pRequirementArguments[i]);
        }
    }
    if (!m_pResult)
        DebugHalt("CAlchemyRecipe::VisitDependencies: no result");
    pPackage->VisitId(kExportItemType, m_pResult);
}

// Each requirement takes the first free effect that matches, in ingredient and then effect order,
// and an earlier choice is not revised. An effect serves one requirement per recipe, but one
// ingredient can serve several through different effects. Ingredients left over do not prevent a
// match.
void CAlchemyRecipeTable::FindRecipe(CGameArray<CRecipeMatch>& answers, int nSkill, CItemType* pFirst,
                                     CItemType* pSecond, CItemType* pThird) const
{
    CIngredient ingredients[kRecipeIngredientCount];
    int nIngredients = 0;
    for (CItemType* pType : {pFirst, pSecond, pThird})
    {
        // Null slots and types without effects are dropped here, so the array has no gaps and the
        // loops below need no such test.
        if (!pType || !pType->m_pEffects || pType->m_pEffects->GetCount() == 0)
            continue;
        CIngredient& ingredient = ingredients[nIngredients++];
        ingredient.pType = pType;
        ingredient.pEffects = pType->m_pEffects;
        ingredient.nEffects = pType->m_pEffects->GetCount();
        // Effects past the third take no part, and the limit keeps the effect index inside the
        // taken array.
        if (ingredient.nEffects > kIngredientEffectCount)
            ingredient.nEffects = kIngredientEffectCount;
    }

    for (int r = 0; r < m_list.GetCount(); ++r)
    {
        CAlchemyRecipe* pRecipe = m_list.GetAt(r);
        // A recipe that asks for nothing is not brewed from whatever lies in the mortar.
        if (!pRecipe || !pRecipe->HasRequirements())
            continue;
        // Starts afresh for each recipe, so the same ingredients can satisfy several recipes in
        // one call.
        bool taken[kRecipeIngredientCount][kIngredientEffectCount] = {};
        CItemType* pAnswers[kRecipeIngredientCount] = {};
        int nAnswers = 0;
        bool bFound = false;
        bool bHidden = false;
        for (int nSlot = 0; nSlot < kRecipeRequirementCount; ++nSlot)
        {
            const uint8_t nKind = pRecipe->m_nRequirementKinds[nSlot];
            if (nKind == 0)
                continue;
            // Both flags describe the current slot alone. After the loop they hold the outcome of
            // the last slot tried, so the last requirement decides whether the name is hidden.
            bFound = false;
            bHidden = false;
            for (int i = 0; i < nIngredients && !bFound; ++i)
            {
                for (int e = 0; e < ingredients[i].nEffects && !bFound; ++e)
                {
                    const CEffect* pEffect = ingredients[i].pEffects->GetAt(e);
                    if (taken[i][e] || !pEffect ||
                        !pEffect->Matches(nKind, pRecipe->m_nRequirementSubIndexes[nSlot],
                                          pRecipe->GetRequirementArgument(nSlot)))
                        continue;
                    taken[i][e] = true;
                    // A type is entered again when it meets a second requirement. Each slot adds
                    // at most one entry, so the count stays within the array.
                    pAnswers[nAnswers++] = ingredients[i].pType;
                    bFound = true;
                    // The first effect is known at every skill. At skill 45 a match on the second
                    // effect is known and one on the third is hidden.
                    bHidden = (e == 1 && nSkill < kSkillForSecondEffect) ||
                              (e == 2 && nSkill < kSkillForThirdEffect);
                }
            }
            if (!bFound)
                break;
        }
        // HasRequirements made sure that at least one slot was tried, and the loop stops at the
        // first failure, so true here means that every requirement was met.
        if (!bFound)
            continue;
        // A potion type that cannot be found drops the recipe without a report, whereas BrewPotion
        // reports it.
        CItemType* pResult = m_pGame ? m_pGame->m_ItemTypeTable.FindItemType(pRecipe->GetResult()) : nullptr;
        if (!pResult)
            continue;
        CRecipeMatch* pMatch = new CRecipeMatch;
        pMatch->m_Name.Assign(bHidden ? kUnknownRecipeName : pResult->GetName());
        pMatch->m_pRecipe = pRecipe;
        pMatch->m_bHidden = bHidden ? 1 : 0;
        // Entries past nAnswers keep their null default.
        for (int i = 0; i < nAnswers; ++i)
            pMatch->m_pIngredients[i] = pAnswers[i];
        // A match that the array did not take still belongs to this method.
        if (!answers.Add(pMatch))
            delete pMatch;
    }
}

// Neither m_nMinSkill nor the ingredients are looked at here, and the skill is used as given,
// without a range check.
CItem* CAlchemyRecipeTable::BrewPotion(const CAlchemyRecipe* pRecipe, int nSkill) const
{
    if (!pRecipe)
    {
        DebugHalt("CAlchemyRecipeTable::BrewPotion: no recipe");
        return nullptr;
    }
    CItemType* pType = m_pGame ? m_pGame->m_ItemTypeTable.FindItemType(pRecipe->GetResult()) : nullptr;
    if (!pType)
    {
        DebugHalt("CAlchemyRecipeTable::BrewPotion: no result type");
        return nullptr;
    }
    CItem* pItem = pType->CreateItem(0);
    // A type without effects gives a plain item, and the recipe's numbers go unused.
    if (!pType->m_pEffects || pType->m_pEffects->GetCount() == 0)
        return pItem;
    // The item needs its own list: the writes below would otherwise change the type, and with it
    // later potions.
    pItem->m_pEffects = pType->m_pEffects->Clone();
    // Only the first effect follows the recipe; further ones keep the type's numbers.
    CEffect* pEffect = pItem->m_pEffects->GetAt(0);
    if (!pEffect)
        return pItem;
    const int32_t nValue = SkillValue(pRecipe->m_nValueBase, pRecipe->m_nValuePerSkill, nSkill);
    const int32_t nDuration = SkillValue(pRecipe->m_nDurationBase, pRecipe->m_nDurationPerSkill, nSkill);
    switch (PotionValuesOf(pEffect->m_nKind))
    {
    case EPotionValues::kValueAndDuration:
        pEffect->m_nMagnitudeBase = WrapToInt16(nValue);
        pEffect->m_nDurationBase = WrapToInt16(nDuration);
        break;
    case EPotionValues::kValueOnly:
        pEffect->m_nMagnitudeBase = WrapToInt16(nValue);
        // Replaces the duration that the clone brought from the type.
        pEffect->m_nDurationBase = 0;
        break;
    case EPotionValues::kNeither:
        pEffect->m_nMagnitudeBase = 0;
        pEffect->m_nDurationBase = 0;
        break;
    case EPotionValues::kShiftedValueAndDuration:
        // The sum is made in 64 bits, so a value near the 32-bit limit does not overflow before
        // the cut.
        pEffect->m_nMagnitudeBase = WrapToInt16(int64_t{nValue} + kShiftedPercentOffset);
        pEffect->m_nDurationBase = WrapToInt16(nDuration);
        break;
    case EPotionValues::kUnknown:
        DebugHalt("CAlchemyRecipeTable::BrewPotion: a potion effect that no recipe sets");
        break;
    }
    return pItem;
}
