#pragma once
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CGame;
class CSerializer;

constexpr uint8_t kAttributeTableTag = 82;
constexpr uint8_t kAttributeTag = 83;
constexpr uint8_t kSkillTableTag = 80;
constexpr uint8_t kSkillTag = 81;

// Attributes are numbered 1 to 5 and skills 1 to 20 everywhere in the game.
constexpr int kAttributeCount = 5;
constexpr int kSkillCount = 20;

constexpr int kAttributeStrength = 1;
constexpr int kAttributeDexterity = 2;
constexpr int kAttributeEndurance = 3;
constexpr int kAttributeIntelligence = 4;
constexpr int kAttributePersonality = 5;

constexpr int kSkillBlock = 1;
constexpr int kSkillLightWeapon = 2;
constexpr int kSkillHeavyWeapon = 3;
constexpr int kSkillDualWield = 4;
constexpr int kSkillLightArmor = 5;
constexpr int kSkillHeavyArmor = 6;
constexpr int kSkillAccuracy = 7;
constexpr int kSkillHealMagic = 8;
constexpr int kSkillUndeadMagic = 12;
constexpr int kSkillMercantile = 15;
constexpr int kSkillAlchemy = 16;
constexpr int kSkillPersuade = 17;

// Format versions from which a skill record holds the field.
constexpr int kVersionSkillShortName = 74;
constexpr int kVersionSkillPrice = 83;
constexpr int kVersionSkillDescription = 86;
constexpr int kVersionSkillVeryShortName = 110;

// One of the five built-in attributes; a world may change its texts.
class CAttribute
{
public:
    CAttribute() = default;
    ~CAttribute();
    CAttribute(const CAttribute&) = delete;
    CAttribute& operator=(const CAttribute&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    const char* GetName() const { return m_pName; }
    const char* GetAbbreviation() const { return m_pAbbreviation; }
    void SetName(const char* pText);
    void SetAbbreviation(const char* pText);

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CAttribute& other);
    CAttribute* Clone() const;

private:
    CNamedRef m_Id;
    char* m_pName = nullptr;         // malloc texts; null when none
    char* m_pAbbreviation = nullptr; // the short name
};

// The five attributes at indexes 1 to 5 (attribute n at n - 1).
class CAttributeTable : public CFixedRecordTable<CAttribute, kAttributeCount, kAttributeTableTag>
{
public:
    // Stores the owner and builds the built-in attributes.
    void Init(CGame* pGame);
    // The built-in attributes again.
    void Reset() { Init(m_pGame); }

    // Null outside 1..5.
    CAttribute* GetAttribute(int nIndex);
    const char* GetName(int nIndex) const;
    // The first attribute whose id is the text exactly, or whose name or abbreviation is the text in any
    // letter case; null (index 0) when none.
    CAttribute* FindAttribute(const char* pText);
    int FindIndex(const char* pText) const;
};

// One of the twenty built-in skills; a world may change its texts, governing attribute and price.
class CSkill
{
public:
    CSkill() = default;
    ~CSkill();
    CSkill(const CSkill&) = delete;
    CSkill& operator=(const CSkill&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    const char* GetName() const { return m_pName; }
    const char* GetShortName() const { return m_pShortName; }
    const char* GetVeryShortName() const { return m_pVeryShortName; }
    const char* GetDescription() const { return m_pDescription; }
    void SetName(const char* pText);
    void SetShortName(const char* pText);
    void SetVeryShortName(const char* pText);
    void SetDescription(const char* pText);

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CSkill& other);
    CSkill* Clone() const;

    uint8_t m_nAttribute = 1; // the governing attribute, 1..5
    uint8_t m_nPrice = 10;    // learning relative price, 5..15 in the editor

private:
    CNamedRef m_Id;
    char* m_pName = nullptr; // malloc texts; null when none
    char* m_pShortName = nullptr;
    char* m_pVeryShortName = nullptr;
    char* m_pDescription = nullptr;
};

// The twenty skills at indexes 1 to 20 (skill n at n - 1) and the training price points.
class CSkillTable : public CFixedRecordTable<CSkill, kSkillCount, kSkillTableTag>
{
public:
    // Price points for the skill levels 0, 10, ..., 100.
    static constexpr int kPricePoints = 11;
    static constexpr int kMaxTrainingLevel = 100;

    // Stores the owner, then SetDefaults.
    void Init(CGame* pGame);
    // The built-in skills and price points; descriptions stay as they are.
    void SetDefaults();

    // An index outside 1..20 is a consistency failure and gives null.
    CSkill* GetSkill(int nIndex);
    const char* GetName(int nIndex) const;
    const char* GetShortName(int nIndex) const;
    // The first skill whose id is the text exactly or whose name is the text in any letter case; null
    // (index 0) when none.
    CSkill* FindSkill(const char* pText);
    int FindIndex(const char* pText) const;
    // The base price of training one level from the level; levels are taken as 0..100.
    int GetTrainingCost(int nSkill, int nLevel) const;

private:
    const CSkill* SkillAt(int nIndex) const;

    int m_prices[kPricePoints] = {};
};
