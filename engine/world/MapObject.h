#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"

#include <cstdint>

class CMapArea;
class CMonsterType;
class CSaveReferences;
class CSerializer;

// Map object flags (current and initial).
constexpr uint8_t kObjectVisible = 0x01;
constexpr uint8_t kObjectOff = 0x02;          // closed, switched off, inactive, down or missing
constexpr uint8_t kObjectClassObject = 0x04;  // a map object
constexpr uint8_t kObjectClassMonster = 0x08; // the object stands for a monster
constexpr uint8_t kObjectMoving = 0x20;
constexpr uint8_t kObjectMovingBack = 0x40;
constexpr uint8_t kObjectFlash = 0x80; // a spell opened the door's lock or trap
// Position of an object that has no cell.
constexpr uint8_t kObjectNoPosition = 255;

// Monster flags (current and initial).
constexpr uint8_t kMonsterSpawned = 0x01;        // created during play
constexpr uint8_t kMonsterTypeAggression = 0x02; // hostile when the type is aggressive
constexpr uint8_t kMonsterAggressive = 0x04;
constexpr uint8_t kMonsterFacingMask = 0x18; // city NPCs: 0 north, 1 west, 2 south, 3 east
// The flag bits a monster other than a city NPC keeps across a save game.
constexpr uint8_t kMonsterStoredFlags = 0x07;

// Format versions of the map records of placed things.
constexpr int kVersionObjectStateFirst = 53; // from it the state word comes first
constexpr int kVersionObjectPosition = 54;   // from it objects store their position
constexpr int kVersionMonsterOldBytes = 70;  // below it a monster has one or two dropped bytes
constexpr int kVersionMonsterNoHp = 71;      // from it hit points are not stored
constexpr int kVersionMonsterItemPile = 89;  // from it a monster stores its item pile

// The state of one object on a map: a door, lever, container, teleport, NPC at a wall and so on. Its
// name is the object's ID, unique in the world.
class CMapObject : public CNamedRef
{
public:
    CMapObject();
    ~CMapObject() override;
    CMapObject(const CMapObject&) = delete;
    CMapObject& operator=(const CMapObject&) = delete;

    using CNamedRef::CopyFrom;
    using CNamedRef::Serialize;

    void Reset();
    // ID, target, script, state word and every byte.
    void CopyFrom(const CMapObject& other);
    CMapObject* Clone() const;

    const char* GetTarget() const { return m_pTarget; }
    const char* GetScript() const { return m_pScript; }
    // Copies of the texts; null or empty for none.
    void SetTarget(const char* pText);
    void SetScript(const char* pText);

    // Flags back to the initial flags, script state 0.
    void ResetToDefaults();

    // The object in the map objects record.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The save-game delta: id, presence byte and the fields that are not zero.
    void SaveState(CSerializer* pSerializer);
    // Reads from the presence byte on; absent fields keep their values.
    bool LoadState(CSerializer* pSerializer);

    uint16_t m_nState = 0;   // state bits: move animation 0-2, lock level 6-9, trap level 10-13
    uint8_t m_nId = 0;       // per-map id 1..255; 0 none
    uint8_t m_nItemPile = 0; // id of the object's item pile; 0 none
    uint8_t m_nFlags = kObjectVisible;
    uint8_t m_nX = kObjectNoPosition;
    uint8_t m_nY = kObjectNoPosition;
    uint8_t m_nScriptState = 0; // a free number for scripts
    uint8_t m_nInitialFlags = kObjectVisible;

private:
    char* m_pTarget = nullptr; // malloc; destination or the NPC or item type the kind uses; null when none
    char* m_pScript = nullptr; // malloc; ID of the script run on the object's events; null when none
};

// One monster standing on a map.
class CMonsterInstance
{
public:
    CMonsterInstance() = default;
    CMonsterInstance(const CMonsterInstance&) = delete;
    CMonsterInstance& operator=(const CMonsterInstance&) = delete;

    void CopyFrom(const CMonsterInstance& other);
    CMonsterInstance* Clone() const;

    // The type's maximum hit points; 0 without a type.
    int GetMaxHp() const;
    // A negative value (or 0x8000 and more) gives 0; otherwise at most the maximum.
    void SetHp(int nValue);
    // Hit points plus the delta, kept within 0..maximum.
    void ChangeHp(int nDelta);
    void RestoreHp();
    // 0..100; 0 when the type has no hit points.
    int GetHpPercent() const;
    bool IsHostile() const;
    void MakeAggressive();
    void MakePeaceful();
    // Home position, initial flags and full hit points.
    void ResetToDefaults();

    // The monster in the monsters record. Reading takes the type from the current world's monster type
    // index; an index that names no type leaves the type null, and the map drops such a monster.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The save-game delta: id, type reference, presence byte and the fields that are not zero.
    void SaveState(CSerializer* pSerializer, CSaveReferences* pReferences);
    // Reads from the presence byte on (the map has read id and type); absent fields keep their values.
    bool LoadState(CSerializer* pSerializer, CSaveReferences* pReferences);

    CMonsterType* m_pType = nullptr;
    // The map the monster was placed in while play has taken it into another one's list; null while it
    // is in its own. Not stored.
    CMapArea* m_pHomeMap = nullptr;
    // Its place among the monsters of the map it was placed in, counted as they were placed or loaded: it
    // comes back to that place in the list when play brings it home. Not stored.
    uint32_t m_nPlaceOrder = 0;
    // Its id in the map it was placed in while it is away (m_pHomeMap); not stored.
    uint8_t m_nHomeId = 0;
    uint16_t m_nViewSlot = 0; // the monster's view state in the main game screen; not stored
    int16_t m_nHp = 0;
    uint8_t m_nId = 0; // per-map id 1..255
    uint8_t m_nFlags = 0;
    uint8_t m_nInitialFlags = 0;
    uint8_t m_nLinkedObject = 0;  // id of the map object that stands for the monster; 0 none
    uint8_t m_nItemPile = 0;      // id of the monster's item pile; 0 none
    uint8_t m_nActionCounter = 0; // creature behaviour counter; not stored
    uint8_t m_nX = 0;
    uint8_t m_nY = 0;
    uint8_t m_nHomeX = 0;
    uint8_t m_nHomeY = 0;
};

// Where an active effect comes from.
constexpr uint8_t kActiveEffectDisease = 1;
constexpr uint8_t kActiveEffectTimed = 2;

// One timed effect or disease active on a monster.
class CActiveEffect
{
public:
    CActiveEffect() = default;
    ~CActiveEffect();
    CActiveEffect(const CActiveEffect&) = delete;
    CActiveEffect& operator=(const CActiveEffect&) = delete;

    const char* GetKey() const { return m_pKey; }
    void SetKey(const char* pText);

    // Source, effect type, key, value, duration and key byte.
    bool Write(CSerializer* pSerializer);
    bool Read(CSerializer* pSerializer);

    int16_t m_nValue = 0;
    uint8_t m_nDuration = 0;   // remaining
    uint8_t m_nEffectType = 0; // the effect kind
    uint8_t m_nSource = 0;     // 1 disease, 2 timed effect
    uint8_t m_nKeyByte = 0;    // the effect entry's sub-index

private:
    // Both directions make the same calls.
    bool SerializeFields(CSerializer* pSerializer);

    char* m_pKey = nullptr; // malloc; the disease's ID or the timed effect's key; null when none
};

// The active effects of one monster of a map.
class CActiveEffectList
{
public:
    CActiveEffectList() = default;
    CActiveEffectList(const CActiveEffectList&) = delete;
    CActiveEffectList& operator=(const CActiveEffectList&) = delete;

    // The list takes the effect over.
    void Add(CActiveEffect* pEffect);
    int GetCount() const { return m_effects.GetCount(); }
    // Null outside 0..count - 1.
    CActiveEffect* GetAt(int nIndex) const;
    // Takes the effect out and deletes it.
    void Delete(CActiveEffect* pEffect);

    // Monster id, count and each effect. Reading appends.
    bool Write(CSerializer* pSerializer);
    bool Read(CSerializer* pSerializer);

    uint8_t m_nMonsterId = 0;

private:
    CGameArray<CActiveEffect> m_effects{4};
};
