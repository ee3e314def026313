#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/PictureList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CCreatureState;
class CReferenceVisitor;
class CFpsItem;
class CGame;
class CGameString;
class CItem;
class CItemEntry;
class CMapArea;
class CMapObject;
class CMonsterInstance;
class CMonsterType;
class CPalette;
class CScriptValue;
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
// Attack kinds of a monster type (attack modes of a base type).
constexpr uint8_t kAttackNone = 0;
constexpr uint8_t kAttackMelee = 1;
constexpr uint8_t kAttackThrow = 2;
constexpr uint8_t kAttackSpell = 3;
constexpr uint8_t kAttackMeleeSpell = 4;
// Events that a monster type handles by default.
constexpr int kMonsterEventHit = 8;
constexpr int kMonsterEventSpell = 16;
constexpr int kMonsterEventUse = 32;
constexpr int kMonsterEventDeath = 64;

// What the monster rules need of the player, of the script host's current hit and of the main game
// screen. The game's play objects implement it; the rules skip a step whose host is missing.
class CMonsterRulesHost
{
public:
    virtual ~CMonsterRulesHost() = default;

    // The script host's current hit: the damage, the weapon in each hand (0 right, 1 left; null when
    // empty), and the id and skill of the spell of a spell hit.
    virtual int GetDamage() = 0;
    virtual const CItem* GetWeapon(int nHand) = 0;
    virtual const char* GetSpellId() = 0;
    virtual int GetSpellSkill() = 0;

    // The player. Hit points and mana change without a notice, capped at the maximum; crime and fame
    // with one.
    virtual int GetPlayerRace() = 0;
    virtual void ChangePlayerHp(int nAmount) = 0;
    virtual void ChangePlayerMana(int nAmount) = 0;
    virtual void ChangeCrime(int nAmount) = 0;
    virtual void ChangeFame(int nAmount) = 0;
    // The player receives the carried items of a slain monster's type.
    virtual void GiveCarriedItems(const CMonsterType* pType) = 0;
    // The monster's melee hit on the player, its damage from RollDamage.
    virtual void TakeMonsterHit(CMapArea* pMap, CMonsterInstance* pMonster) = 0;

    // The main game screen.
    virtual void QueueMessage(const char* pText) = 0;
    // Its creatures are rebuilt (and its view refreshed) on the next tick.
    virtual void RebuildCreatures() = 0;
    virtual void RefreshView() = 0;
    // 1 while the spell in flight was cast by the player.
    virtual bool IsPlayerCast() = 0;
    // The party's window cell and its facing in degrees (0 north, 90 west, 180 south, 270 east).
    virtual int GetPartyX() = 0;
    virtual int GetPartyY() = 0;
    virtual int GetFacing() = 0;
    // The volume 1..10 of a sound at the window cell.
    virtual int VolumeForDistance(int x, int y) = 0;
    // The creature state that draws the monster; null when it has none.
    virtual CCreatureState* GetCreatureState(const CMonsterInstance* pMonster) = 0;
    // The picture's byte of the picture use table becomes 15.
    virtual void MarkPictureUsed(int nPicture) = 0;
    // Event 19, a deferred use of a city NPC.
    virtual void QueueDeferredUse(CMapArea* pMap, CMapObject* pObject, CMonsterInstance* pMonster) = 0;
    // Event 20, the spell effect Detect mind.
    virtual void QueueDetectMind(CMapArea* pMap, CMonsterInstance* pMonster, int nLevel) = 0;
    virtual void TurnToFace(CMonsterInstance* pMonster) = 0;
    virtual int TalkToMonster(CMapArea* pMap, CMapObject* pObject, CMonsterInstance* pMonster) = 0;
    // The monster's turn record: its cell and sidestep flag; false when it has none.
    virtual bool FindTurnRecord(const CMonsterInstance* pMonster, int& x, int& y, bool& bSidestep) = 0;
    // Takes the monster's pending attack (its cell, direction and map) and ends its turn; false when
    // it has none.
    virtual bool TakeTurnRecord(const CMonsterInstance* pMonster, int& x, int& y, int& nDirection,
                                CMapArea*& pMap) = 0;
    // The missile is the first-person item picture set; a null palette keeps the pictures' own colours.
    virtual void LaunchThrownItem(int x, int y, int nDirection, CMapArea* pMap, CMonsterInstance* pMonster,
                                  const CFpsItem* pItem, const CPalette* pPalette) = 0;
    virtual void CastMonsterSpell(int x, int y, int nDirection, CMonsterInstance* pMonster,
                                  const CSpell* pSpell, int nSkill) = 0;
};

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

    // Frame pictures, paralysed palette, sounds and the thrown first-person set.
    void VisitDependencies(CReferenceVisitor* pPackage);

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
    // The catalogue index of the slot's picture; 0 for an empty slot and outside the slots.
    uint16_t GetFrameIndex(int nIndex) const
    {
        const bool bInSlots = nIndex >= 0 && nIndex < m_nSlotCount && nIndex < kCityNpcFrameSlots;
        return bInSlots ? m_frameIndexes[nIndex] : 0;
    }
    void SetFrameIndex(int nIndex, uint16_t nPicture)
    {
        if (nIndex >= 0 && nIndex < kCityNpcFrameSlots)
            m_frameIndexes[nIndex] = nPicture;
    }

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
    uint16_t m_frameIndexes[kCityNpcFrameSlots] = {}; // catalogue index per frame slot; runtime
};

// The world-wide record that a monster placed on a map refers to. Its effect entries are applied on hit
// (mode 1), cast as spells (mode 2, the argument a spell id) or constant (mode 3).
class CMonsterType : public CEffectOwner
{
public:
    CMonsterType();
    virtual ~CMonsterType();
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
    // Base type, palette (owned by the base type), missile palette, NPC type, then the effects' and item
    // entries' records.
    void VisitDependencies(CReferenceVisitor* pPackage);

    int GetMaxHp() const { return m_nStats[kStatHitPoints]; }
    int GetArmorClass() const { return m_nStats[kStatArmorClass]; }
    bool IsUndead() const { return m_nKind == kMonsterKindUndead; }
    // Some cast-spell entry names the spell.
    bool KnowsSpell(const CSpell* pSpell) const;
    bool IsAggressive() const { return (m_nFlags & kMonsterTypeAggressive) != 0; }
    bool IsCityNpc() const { return m_nKind == kMonsterKindCityNpc; }

    // One script command whose target is a monster of this type: the object that stands for it (may be
    // null), its map, the monster (null when gone) and its view position. *ppResult (null on entry) may
    // receive a new value the caller owns; *pChanged is set to 1 when the view must be redrawn. Ids the
    // type does not serve do nothing; 0.
    virtual int ScriptProperty(CMapObject* pObject, CMapArea* pMap, CMonsterInstance* pMonster, int x, int y,
                               int nId, CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                               CScriptValue** ppResult, int* pChanged);
    // Combat. The default handling of event 8 (melee hit), 16 (spell hit), 32 (use) and 64 (death); the
    // changed flag set to 1 asks the caller to record the monster's position as changed. Gives 0, or the
    // talk's result for a use.
    int OnEvent(int nEvent, CMapArea* pMap, CMonsterInstance* pMonster, CMapObject* pObject, int x, int y,
                int* pChanged, CMonsterRulesHost* pHost);
    int OnHit(CMapArea* pMap, CMonsterInstance* pMonster, CMapObject* pObject, int x, int y, int* pChanged,
              CMonsterRulesHost* pHost);
    int OnSpell(CMapArea* pMap, CMonsterInstance* pMonster, CMapObject* pObject, int* pChanged,
                CMonsterRulesHost* pHost);
    int OnUse(CMapArea* pMap, CMonsterInstance* pMonster, CMapObject* pObject, CMonsterRulesHost* pHost);
    int OnDeath(CMapObject* pObject, int* pChanged, CMonsterRulesHost* pHost);
    // The hurt flash of a hit of that damage: 50 up to 10, 100 from 60, rising in between (not capped).
    static int GetHitFlash(int nDamage);
    // The damage of one of the monster's attacks.
    int RollDamage(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    // The weapon's on-hit effects (its own list, else its type's) for a hit of that damage.
    void ApplyWeaponEffects(CMapArea* pMap, CMonsterInstance* pMonster, const CItem* pWeapon, int nDamage,
                            CMonsterRulesHost* pHost);
    void ApplySpellEffects(CMapArea* pMap, CMonsterInstance* pMonster, const CSpell* pSpell, int nLevel,
                           bool bUnresisted, CMonsterRulesHost* pHost);
    // A hostile monster without a map object and without an NPC type becomes peaceful.
    void Calm(CMapArea* pMap, CMonsterInstance* pMonster, CMonsterRulesHost* pHost);
    // Ends paralysis and the monster's beneficial timed effects and curse.
    void Dispel(CMapArea* pMap, CMonsterInstance* pMonster, CMonsterRulesHost* pHost);

    // Effective attributes: the stat plus the monster's timed Fortify attribute values, at least 1.
    int GetStrength(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    int GetDexterity(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    int GetEndurance(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    int GetIntelligence(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    int GetPersonality(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    // The folded sum of the magnitude bases of the constant entries of the kind.
    int SumConstantEffects(int nKind) const;
    // Resistances in percent, -100..100.
    int GetMagicResistance(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    int GetPoisonResistance(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    int GetParalysisResistance(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    int GetDiseaseResistance(const CMapArea* pMap, const CMonsterInstance* pMonster,
                             const char* pDiseaseId) const;
    bool IsMagicImmune(const CMapArea* pMap, const CMonsterInstance* pMonster) const;
    // The skill of the monster's spells, 0..100.
    int GetSpellSkill(const CMapArea* pMap, const CMonsterInstance* pMonster) const;

    // The monster's timed effects and diseases on its map (value and duration kept within their fields).
    void AddTimedEffect(CMapArea* pMap, const CMonsterInstance* pMonster, int nValue, int nDuration,
                        int nKind, int nSubIndex, const char* pText);
    void RemoveTimedEffects(CMapArea* pMap, const CMonsterInstance* pMonster, int nKind);
    // The monster has a timed effect of the kind, of any value.
    bool HasTimedEffect(const CMapArea* pMap, const CMonsterInstance* pMonster, int nKind) const;
    // Nothing when no disease has the id.
    void InfectDisease(CMapArea* pMap, const CMonsterInstance* pMonster, const char* pDiseaseId);
    void CureDisease(CMapArea* pMap, const CMonsterInstance* pMonster, const char* pDiseaseId);
    void LevelDrops(CMapArea*, CMonsterInstance*) {}

    // Sounds at a volume of 1..10; nothing plays in this system.
    void PlayAttackSound(int) {}
    void PlayHurtSound(int) {}
    void PlayDeathSound(int) {}
    void PlayAmbientSound(int) {}

    // The editor's description of the type.
    void GetInfoText(CGameString& text) const;

    // Animation. The sprite of a monster of this type when its cell is built.
    void InitSprite(CMapArea* pMap, CMonsterInstance* pMonster, CCreatureState* pSprite,
                    CMonsterRulesHost* pHost);
    // Palette (the paralysed one while paralysed) and frame of the monster's sprite, the one the host
    // gives or the one passed.
    void RefreshSprite(CMapArea* pMap, CMonsterInstance* pMonster, CMonsterRulesHost* pHost);
    void RefreshSprite(CMapArea* pMap, CMonsterInstance* pMonster, CCreatureState* pSprite,
                       CMonsterRulesHost* pHost);
    // Picture and mirror bit from the monster's state.
    void ChooseFrame(CMonsterInstance* pMonster, CCreatureState* pSprite, CMonsterRulesHost* pHost);
    void StepAnimation(CMonsterInstance* pMonster, CCreatureState* pSprite, CMonsterRulesHost* pHost);
    // One tick of a running action: at the end of a wind-up the strike starts and the attack happens.
    void CountDownAction(CMapArea* pMap, CMonsterInstance* pMonster, CCreatureState* pSprite,
                         CMonsterRulesHost* pHost);
    void Attack(CMapArea* pMap, CMonsterInstance* pMonster, CMonsterRulesHost* pHost);
    void ThrowAttack(CMonsterInstance* pMonster, CMonsterRulesHost* pHost);
    void SpellAttack(CMonsterInstance* pMonster, bool bSidestep, CMonsterRulesHost* pHost);
    // The best scoring spell the monster may cast from (x, y); null when none scores.
    const CSpell* ChooseSpell(int x, int y, CMapArea* pMap, CMonsterInstance* pMonster, bool bSidestep,
                              CMonsterRulesHost* pHost);
    // Some spell the type casts exists and has an area effect.
    bool HasChanceSpell() const;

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
    // Takes the base type out of the list; it stays the caller's.
    void TakeBaseMonsterType(CBaseMonsterType* pType) { m_baseTypes.Remove(pType); }
    // Removes and retires the base type (null is a consistency failure); its pictures and palettes stay.
    void RemoveBaseMonsterType(CBaseMonsterType* pType);
    int GetMonsterTypeCount() const { return m_monsterTypes.GetCount(); }
    CMonsterType* GetMonsterTypeAt(int nIndex) const;
    // The table takes the type over.
    void AddMonsterType(CMonsterType* pType);
    // Removes and retires the type (null is a consistency failure).
    void RemoveMonsterType(CMonsterType* pType);
    void Clear();

    // Links the frame slots and the monster types' palettes to the picture catalogue again; each frame
    // picture's byte of the bottom table (nTableSize bytes, may be null) gets its base's bottom correction.
    void RebuildPictureIndexes(uint8_t* pBottomTable, int nTableSize);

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
