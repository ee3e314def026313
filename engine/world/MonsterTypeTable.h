#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/PictureList.h"

#include <cstdint>

class CGame;
class CItemEntry;

// Monster kinds (the attitude of a monster type): city NPCs are peaceful people who carry an item pile.
constexpr uint8_t kMonsterKindUndead = 3;
constexpr uint8_t kMonsterKindCityNpc = 4;
// Monster type flags.
constexpr uint8_t kMonsterTypeEssential = 0x01;
constexpr uint8_t kMonsterTypeAggressive = 0x04;
// The ten stats of a monster type and the stat hints of a base type, in stored order.
enum EMonsterStat
{
    kStatMinDamage,
    kStatMaxDamage,
    kStatArmorClass,
    kStatHitPoints,
    kStatExperience,
    kStatStrength,
    kStatDexterity,
    kStatEndurance,
    kStatIntelligence,
    kStatPersonality,
    kMonsterStatCount
};
// Frame slots of a base type: 7, or 10 for city NPCs; the face is the last.
constexpr int kMonsterFrameSlots = 7;
constexpr int kCityNpcFrameSlots = 10;

// What all monster types drawn alike share: frame pictures, palettes (the picture list's names), sounds,
// placement in the view and the stat hints (x 100 per level) of new monster types.
class CBaseMonsterType : public CPictureList
{
public:
    CBaseMonsterType();
    ~CBaseMonsterType() override;

    // Makes n empty frame slots (the old ones freed).
    void SetSlotCount(int n);
    int GetSlotCount() const { return m_nSlotCount; }
    // Null (a consistency failure) outside the slots.
    const char* GetPictureSlot(int nIndex) const;
    void SetPictureSlot(int nIndex, const char* pPictureId);
    // The picture used as the face of a person of this base: slot 9 for city NPCs, else slot 6.
    const char* GetFacePicture() const;

    const char* GetName() const { return m_pName; }
    const char* GetPlural() const { return m_pPlural; }
    void SetName(const char* pText);
    void SetPlural(const char* pText);

    bool m_bInUse = false;  // its pictures are taken from the catalogue for the map
    bool m_bNeeded = false; // needed by the current map
    uint16_t m_nStatHints[kMonsterStatCount] = {300, 600, 200, 2000, 10000, 200, 300, 300, 300, 300};
    uint8_t m_nKind = 1;             // 1 humanoid, 2 creature, 3 undead, 4 city NPC
    uint8_t m_nBottomCorrection = 0; // pixels between the real bottom and the picture height
    uint8_t m_nAttackMode = 1;       // 1 melee, 2 throw, 3 spell, 4 melee/spell
    uint8_t m_nAltitude = 1;         // 1 not flying, 2..31 altitude in 31ths
    uint8_t m_nWide = 0;
    uint8_t m_nTall = 0;

private:
    void FreeSlots();

    char* m_pName = nullptr; // malloc texts; null when none
    char* m_pPlural = nullptr;
    char** m_ppSlots = nullptr; // picture id per frame slot, null when empty
    int m_nSlotCount = 0;
};

// The world-wide record that a monster placed on a map refers to.
class CMonsterType
{
public:
    CMonsterType();
    ~CMonsterType();
    CMonsterType(const CMonsterType&) = delete;
    CMonsterType& operator=(const CMonsterType&) = delete;

    void SetOwner(CGame* pGame) { m_pGame = pGame; }
    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    int GetMaxHp() const { return m_nStats[kStatHitPoints]; }
    bool IsAggressive() const { return (m_nFlags & kMonsterTypeAggressive) != 0; }
    bool IsCityNpc() const { return m_nKind == kMonsterKindCityNpc; }

    // The carried item entries (what a slain monster gives).
    int GetItemEntryCount() const { return m_carriedItems.GetEntryCount(); }
    CItemEntry* GetItemEntry(int nIndex) const { return m_carriedItems.GetEntry(nIndex); }
    void AddItemEntry(CItemEntry* pEntry) { m_carriedItems.AddEntry(pEntry); }
    void DeleteItemEntry(CItemEntry* pEntry);

    const char* GetBaseTypeId() const { return m_pBaseTypeId; }
    const char* GetName() const { return m_pName; }
    const char* GetPaletteId() const { return m_pPaletteId; }
    const char* GetNpcTypeId() const { return m_pNpcTypeId; }
    const char* GetMissilePaletteId() const { return m_pMissilePaletteId; }
    void SetBaseTypeId(const char* pText);
    void SetName(const char* pText);
    void SetPaletteId(const char* pText);
    void SetNpcTypeId(const char* pText);
    void SetMissilePaletteId(const char* pText);

    CGame* m_pGame = nullptr;
    CGameArray<CEffect> m_effects{4};
    int16_t m_nPaletteIndex = 0;          // catalogue index of the palette
    int16_t m_nParalysedPaletteIndex = 0; // catalogue index of the base's paralysed palette
    uint16_t m_nUseMark = 0;              // uses counted by the world's save numbering
    uint16_t m_nMapIndex = 0;             // 1-based place in the world's monster type index
    uint16_t m_nStats[kMonsterStatCount] = {};
    uint8_t m_nKind = 0; // the attitude: 0 none, 1 humanoid, 2 creature, 3 undead, 4 city NPC
    uint8_t m_nLevel = 0;
    uint8_t m_nFlags = 12;     // 1 essential, 4 aggressive, 16 stands still, 32 can teleport
    uint8_t m_nAttackKind = 1; // 0 none, 1 melee, 2 throw, 3 spell, 4 melee/spell
    uint8_t m_nWide = 0;
    uint8_t m_nTall = 0;
    uint8_t m_nStealGuard = 0; // city NPCs: perception against stealing, 0..100

private:
    CNamedRef m_Id;
    CItemPile m_carriedItems; // only its automatic item list is used
    // malloc texts; null when none
    char* m_pBaseTypeId = nullptr;
    char* m_pName = nullptr;
    char* m_pPaletteId = nullptr;
    char* m_pNpcTypeId = nullptr;
    char* m_pMissilePaletteId = nullptr;
};

// The game's base monster types and monster types of every loaded world.
class CMonsterTypeTable
{
public:
    CMonsterTypeTable() = default;
    ~CMonsterTypeTable();
    CMonsterTypeTable(const CMonsterTypeTable&) = delete;
    CMonsterTypeTable& operator=(const CMonsterTypeTable&) = delete;

    // Stores the owner and the kind names.
    void Init(CGame* pGame);
    // Null outside 0..4.
    const char* GetKindName(int nKind) const;
    const char* GetKindPlural(int nKind) const;

    // Exact comparison of the ids; null when none matches.
    CBaseMonsterType* FindBaseMonsterType(const char* pId) const;
    CMonsterType* FindMonsterType(const char* pId) const;

    int GetBaseMonsterTypeCount() const { return m_baseTypes.GetCount(); }
    // Null (a consistency failure) outside 0..count - 1.
    CBaseMonsterType* GetBaseMonsterTypeAt(int nIndex) const;
    void AddBaseMonsterType(CBaseMonsterType* pType);
    int GetMonsterTypeCount() const { return m_monsterTypes.GetCount(); }
    CMonsterType* GetMonsterTypeAt(int nIndex) const;
    // The table takes the type over.
    void AddMonsterType(CMonsterType* pType);
    // Removes and deletes the type (null is a consistency failure).
    void RemoveMonsterType(CMonsterType* pType);
    void Clear();

private:
    static constexpr int kKindCount = 5;

    CGame* m_pGame = nullptr;
    const char* m_kindNames[kKindCount] = {};
    const char* m_kindPlurals[kKindCount] = {};
    CGameArray<CBaseMonsterType> m_baseTypes{4};
    CGameArray<CMonsterType> m_monsterTypes{4};
};
