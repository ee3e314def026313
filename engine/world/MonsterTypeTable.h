#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/PictureList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CExportPackage;
class CGame;
class CItemEntry;
class CSerializer;
class CSpell;

constexpr uint8_t kBaseMonsterTypeTableTag = 28;
constexpr uint8_t kBaseMonsterTypeTag = 29;
constexpr uint8_t kMonsterTypeTableTag = 30;
constexpr uint8_t kMonsterTypeTag = 31;

// Format versions of the base monster type record: from these on it stores the field.
constexpr int kVersionBaseParalysedPalette = 16;
constexpr int kVersionBaseSounds = 22;
constexpr int kVersionBaseDieSound = 105;
constexpr int kVersionBaseBottomCorrection = 45;
constexpr int kVersionBaseAltitude = 46;
constexpr int kVersionBaseWide = 95;
constexpr int kVersionBaseTall = 97;
constexpr int kVersionBaseAttackMode = 79;
constexpr int kVersionBaseThrowItem = 80;
// Format versions of the monster type record.
constexpr int kVersionMonsterOldTextBefore = 94; // a text after the palette id, dropped
constexpr int kVersionMonsterNpcType = 21;       // the NPC type id
constexpr int kVersionMonsterOldTextsFrom = 22;  // three texts after the NPC type id, dropped,
constexpr int kVersionMonsterOldTextsTo = 104;   // up to this version
constexpr int kVersionMonsterAttackKind = 79;
constexpr int kVersionMonsterMissilePalette = 80;
constexpr int kVersionMonsterStealGuard = 88;
constexpr int kVersionMonsterWide = 96;
constexpr int kVersionMonsterTall = 97;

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

    // Marker 29 and the fields of the version; the slot count read is the stored one. Afterwards, in
    // both directions, the empty palette names after the first are removed.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);

    // Makes n empty frame slots (the old ones freed).
    void SetSlotCount(int n);
    int GetSlotCount() const { return m_nSlotCount; }
    // Null (a consistency failure) outside the slots.
    const char* GetPictureSlot(int nIndex) const;
    void SetPictureSlot(int nIndex, const char* pPictureId);
    // The picture used as the face of a person of this base: slot 9 for city NPCs, else slot 6.
    const char* GetFacePicture() const;
    // The first non-empty slot's picture; null when all are empty.
    const char* GetFirstPicture() const;
    // The number of non-empty slots.
    int CountFrames() const;

    // GetName(i) is the picture list's palette name i.
    using CPictureList::GetName;
    const char* GetName() const { return m_pName; }
    const char* GetPlural() const { return m_pPlural; }
    void SetName(const char* pText);
    void SetPlural(const char* pText);
    const char* GetParalysedPalette() const { return m_pParalysedPalette; }
    const char* GetAttackSound() const { return m_pAttackSound; }
    const char* GetHurtSound() const { return m_pHurtSound; }
    const char* GetDieSound() const { return m_pDieSound; }
    const char* GetAmbientSound() const { return m_pAmbientSound; }
    const char* GetThrowItem() const { return m_pThrowItem; }
    void SetParalysedPalette(const char* pText);
    void SetAttackSound(const char* pText);
    void SetHurtSound(const char* pText);
    void SetDieSound(const char* pText);
    void SetAmbientSound(const char* pText);
    void SetThrowItem(const char* pText);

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
    // Every empty name from the second on leaves the palette list.
    void RemoveEmptyPaletteNames();

    char* m_pName = nullptr; // malloc texts; null when none
    char* m_pPlural = nullptr;
    char* m_pParalysedPalette = nullptr;
    char* m_pAttackSound = nullptr; // ambient sounds 1..4 for city NPCs
    char* m_pHurtSound = nullptr;
    char* m_pDieSound = nullptr;
    char* m_pAmbientSound = nullptr;
    char* m_pThrowItem = nullptr; // the first-person item picture set thrown by throw attacks
    char** m_ppSlots = nullptr;   // picture id per frame slot, null when empty
    int m_nSlotCount = 0;
};

// The world-wide record that a monster placed on a map refers to. Its effect entries are applied on hit
// (mode 1), cast as spells (mode 2, the argument a spell id) or constant (mode 3).
class CMonsterType : public CEffectOwner
{
public:
    CMonsterType();
    ~CMonsterType();
    CMonsterType(const CMonsterType&) = delete;
    CMonsterType& operator=(const CMonsterType&) = delete;

    void SetOwner(CGame* pGame) { m_pGame = pGame; }
    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // Marker 31 and the fields of the version. Afterwards the owner is the serializer's game and wide
    // and tall are taken from the base type when the game has it.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // Id, texts, numbers, clones of the effects and a copy of the item pile; not the runtime indexes.
    void CopyFrom(const CMonsterType& other);
    // A new type of the same owner.
    CMonsterType* Clone() const;
    // A fresh type of the base: its first palette, level 1, the stat hints / 100, its kind and attack.
    void SetBaseType(const CBaseMonsterType* pBase);
    // Base type, palette (owned by the base type), NPC type, then the effects' and item entries' records.
    void VisitDependencies(CExportPackage* pPackage);

    int GetMaxHp() const { return m_nStats[kStatHitPoints]; }
    int GetArmorClass() const { return m_nStats[kStatArmorClass]; }
    bool IsUndead() const { return m_nKind == kMonsterKindUndead; }
    // Some cast-spell entry names the spell.
    bool KnowsSpell(const CSpell* pSpell) const;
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
    bool SerializeItemEntries(CSerializer* pSerializer, int nVersion, bool bWriting);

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

    // The monster types whose palette is the text.
    int CountPaletteUse(const char* pPaletteId) const;
    // The prefix followed by the first number from 2 to 99 that no monster type carries.
    void MakeUniqueId(const char* pPrefix, CGameString& result) const;
    // Monster types hold no script.
    int CountScriptUse(const char*) const { return 0; }
    void RenameScript(const char*, const char*) {}

    // Two records from the counter, which passes both: marker 28 with the base types and the palette
    // additions, then marker 30 with the monster types; every monster type gets the owner. 1 when both
    // are read whole; 0 for a missing or damaged record, what was read before staying in the lists.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);

    // The world's base types with the palettes it adds to other worlds' base types, then the world's
    // monster types; two records. 1 when both are written.
    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        if (!SavePictureTableRecord(m_baseTypes, kBaseMonsterTypeTableTag, pWorld, pWriter, nRecord,
                                    pSerializer, nVersion))
        {
            ++nRecord; // the monster types' record is passed over too
            return 0;
        }
        return SaveTableRecord(m_monsterTypes, kMonsterTypeTableTag, pWorld, pWriter, nRecord, pSerializer,
                               nVersion);
    }

private:
    static constexpr int kKindCount = 5;

    CGame* m_pGame = nullptr;
    const char* m_kindNames[kKindCount] = {};
    const char* m_kindPlurals[kKindCount] = {};
    CGameArray<CBaseMonsterType> m_baseTypes{4};
    CGameArray<CMonsterType> m_monsterTypes{4};
};
