#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CItem;
class CItemType;
class CSerializer;

constexpr uint8_t kAlchemyRecipeTableTag = 14;
constexpr uint8_t kAlchemyRecipeTag = 15;
// Requirements of a recipe, and ingredients that one mixing takes.
constexpr int kRecipeRequirementCount = 3;
constexpr int kRecipeIngredientCount = 3;

// Which ingredient effects, mixed together, make which potion, and how strong it comes out by skill.
class CAlchemyRecipe
{
public:
    CAlchemyRecipe() = default;
    ~CAlchemyRecipe();
    CAlchemyRecipe(const CAlchemyRecipe&) = delete;
    CAlchemyRecipe& operator=(const CAlchemyRecipe&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    // Null (a consistency failure) outside requirements 0..2.
    const char* GetRequirementArgument(int nIndex) const;
    void SetRequirementArgument(int nIndex, const char* pText);
    const char* GetResult() const { return m_pResult; }
    void SetResult(const char* pText);
    // Some requirement slot has a kind other than 0.
    bool HasRequirements() const;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CAlchemyRecipe& other);
    CAlchemyRecipe* Clone() const;
    // The diseases of the disease requirements (kinds 14, 17, 32), then the result item type.
    void VisitDependencies(CReferenceVisitor* pPackage);

    uint8_t m_nRequirementKinds[kRecipeRequirementCount] = {};      // effect kind; 0 no requirement
    uint8_t m_nRequirementSubIndexes[kRecipeRequirementCount] = {}; // compared for kinds 1 and 2
    int16_t m_nValueBase = 0;                                       // magnitude at skill 0
    int16_t m_nValuePerSkill = 0;                                   // hundredths per skill point
    int16_t m_nDurationBase = 0;                                    // duration at skill 0
    int16_t m_nDurationPerSkill = 0;                                // hundredths per skill point
    uint8_t m_nMinSkill = 0; // the alchemy screen warns below it and takes it into the chance

private:
    CNamedRef m_Id;
    // malloc texts; null when none
    char* m_pRequirementArguments[kRecipeRequirementCount] = {}; // compared for kind 17
    char* m_pResult = nullptr;                                   // the potion's item type
};

// One answer of the matching: a recipe that the ingredients satisfy.
class CRecipeMatch
{
public:
    CGameString m_Name{10};              // the potion's name, or "? Unknown"
    CAlchemyRecipe* m_pRecipe = nullptr; // not owned
    int m_bHidden = 0;                   // the deciding effect is beyond the player's skill
    CItemType* m_pIngredients[kRecipeIngredientCount] = {}; // not owned; in requirement order
};

// The game's alchemy recipes of every loaded world.
class CAlchemyRecipeTable : public CRecordTable<CAlchemyRecipe, kAlchemyRecipeTableTag>
{
public:
    // Appends one answer per recipe, in table order, that the ingredients (each may be null) satisfy at
    // the skill and whose potion type exists.
    void FindRecipe(CGameArray<CRecipeMatch>& answers, int nSkill, CItemType* pFirst, CItemType* pSecond,
                    CItemType* pThird) const;
    // A new potion of the recipe's result type, its first effect set by the skill; null (a consistency
    // failure) when the type does not exist. The caller owns the item.
    CItem* BrewPotion(const CAlchemyRecipe* pRecipe, int nSkill) const;
};
