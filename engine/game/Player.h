#pragma once
#include "engine/world/MapObject.h"

#include <cstdint>

class CGameString;
class CItemType;
class CScriptValue;

// The kind flag of the entity that stands for the player.
constexpr uint8_t kObjectClassPlayer = 0x10;

// The player character. The script host treats it as a target like a placed map object: its flag byte
// holds the player bit. The game core provides the implementation.
class CPlayer : public CMapObject
{
public:
    ~CPlayer() override = default;

    virtual const char* GetName() const = 0;
    virtual uint32_t GetGold() const = 0;
    // 0..1000.
    virtual int GetCrime() const = 0;

    // One script command whose target is the player; *ppResult (null on entry) may receive a new value
    // the caller owns. Ids it does not serve give 0.
    virtual int ExecuteCommand(int nId, CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                               CScriptValue** ppResult) = 0;

    // Adds n new items of the type to the backpack when the type exists and n > 0.
    virtual void AddItems(const char* pItemTypeId, int n, int bNotify) = 0;
    // Removes n items of the type when the player has n.
    virtual void RemoveItems(const char* pItemTypeId, int n, int bNotify) = 0;
    // Backpack stacks of the type.
    virtual int CountItems(const char* pItemTypeId) const = 0;
    // 1 when the backpack holds a lockpick.
    virtual int HasLockpick() const = 0;
    // Appends the name of n items of the type ("a potion of %s", "%u potions of %s", ...).
    virtual void FormatItemName(const CItemType* pType, int n, CGameString& text) const = 0;

    // Adds to the crime value, clamped to 0..1000.
    virtual void ChangeCrime(int nDelta, int bNotify) = 0;
    virtual int GetArmorClass() const = 0;
    // Empty when the player has no disease.
    virtual void GetFirstDiseaseName(CGameString& text) const = 0;
    virtual const char* GetRaceName() const = 0;
    // Skill 1..20: base plus effect bonus.
    virtual int GetSkillValue(int nSkill) const = 0;
    // Lowers the hit points and shows the hit from the side (-1 none) on the main game screen.
    virtual void TakeDamage(int nAmount, int nSide) = 0;

protected:
    CPlayer()
    {
        m_nFlags = kObjectVisible | kObjectClassPlayer;
        m_nInitialFlags = m_nFlags;
    }
};
