#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapObject.h"

#include <cstdint>

class CAbility;
class CDisease;
class CGame;
class CItemType;
class CMapArea;
class CReferenceVisitor;
class CSaveManager;
class CScriptValue;
class CSerializer;
class CSpell;
class CWorld;

// The kind flag of the entity that stands for the player.
constexpr uint8_t kObjectClassPlayer = 0x10;
// The flags byte of the player entity: visible and the player flag.
constexpr uint8_t kPlayerEntityFlags = kObjectVisible | kObjectClassPlayer;

// Sizes of the player's tables; element 0 of the attribute and skill tables is not used.
constexpr int kPlayerAttributeSlots = 6; // attributes 1..5
constexpr int kPlayerSkillSlots = 21;    // skills 1..20
constexpr int kPrimarySkillCount = 6;
constexpr int kOtherSkillCount = 14;
constexpr int kPlayerSpellSchoolCount = 8; // schools 1..7
constexpr int kPlayerMaxLevel = 99;
constexpr int kXpThresholdCount = 100; // levels 0..99
constexpr uint32_t kPlayerMaxGold = 1000000000;
constexpr uint32_t kPlayerMaxCrime = 1000;
constexpr int kPlayerMinFame = -100;
constexpr int kPlayerMaxFame = 100;
constexpr uint16_t kSkillUseLimit = 255;

// Equipment slots (index into CPlayer::m_pEquipment).
constexpr int kSlotHelm = 1;
constexpr int kSlotCloak = 2;
constexpr int kSlotAmulet = 3;
constexpr int kSlotBodyArmor = 4;
constexpr int kSlotMainHand = 5;
constexpr int kSlotOffHand = 6; // a shield or a second weapon
constexpr int kSlotBelt = 7;
constexpr int kSlotRing1 = 8;
constexpr int kSlotRing2 = 9;
constexpr int kSlotPants = 10;
constexpr int kSlotBoots = 11;
constexpr int kSlotAmmunition = 12; // a quiver or bolt quiver
constexpr int kSlotGauntlets = 13;
constexpr int kFirstEquipmentSlot = 1;
constexpr int kLastEquipmentSlot = kEquipmentSlotCount - 1;

// Where an effect on the player comes from. Worn equipment, diseases and abilities are rebuilt from their
// sources; the other kinds are timed and saved.
constexpr int8_t kEffectSourceEquipment = 1;
constexpr int8_t kEffectSourceItem = 2; // a used or drunk item
constexpr int8_t kEffectSourceSpell = 3;
constexpr int8_t kEffectSourceDisease = 4;
constexpr int8_t kEffectSourceAbility = 5;
constexpr int8_t kEffectSourceOther = 6; // monster hits, poison

// The player's effect lists, one per effect group; list 0 is not used.
constexpr int kEffectListNone = 0;
constexpr int kEffectListFortifySkill = 1;
constexpr int kEffectListFortifyAttribute = 2;
constexpr int kEffectListFortifyHp = 3;
constexpr int kEffectListFortifyUnholy = 4;
constexpr int kEffectListFortifyMana = 5;
constexpr int kEffectListFortifyAc = 6;
constexpr int kEffectListResistPoison = 7;
constexpr int kEffectListResistParalysis = 8;
constexpr int kEffectListResistDisease = 9;
constexpr int kEffectListFeather = 10;
constexpr int kEffectListResistMagic = 11;
constexpr int kEffectListResistDiseases = 12;
constexpr int kEffectListResistSpell = 13;
constexpr int kEffectListFortifySpell = 14;
constexpr int kEffectListFortifyMagic = 15;
constexpr int kEffectListFortifyMelee = 16;
constexpr int kEffectListMagicImmunity = 17;
constexpr int kEffectListDetectSecrets = 18;
constexpr int kEffectListAlcoholic = 19;
constexpr int kEffectListFortifyOutfit = 20;
constexpr int kEffectListParalysis = 21;
constexpr int kEffectListCurse = 22;
constexpr int kEffectListPoison = 23;
constexpr int kEffectListDamage = 24;
constexpr int kPlayerEffectListCount = 25;
// Effect kinds 0..58 that the kind-to-list table covers.
constexpr int kPlayerEffectKindCount = 59;

// Zared states of the player.
constexpr uint8_t kZaredOpen = 0;
constexpr uint8_t kZaredSolved = 1;
constexpr uint8_t kZaredFailed = 2;

// One zared the player has received: the zared record's id and its state.
class CPlayerZared : public CNamedRef
{
public:
    CPlayerZared() = default;

    uint8_t m_nState = kZaredOpen; // bit 0 solved, bit 1 failed
};

// One effect acting on the player, held in one of the player's effect lists.
class CPlayerEffect
{
public:
    CPlayerEffect() = default;
    ~CPlayerEffect();
    CPlayerEffect(const CPlayerEffect&) = delete;
    CPlayerEffect& operator=(const CPlayerEffect&) = delete;

    const char* GetText() const { return m_pText; }
    // A copy of the text; null or empty for none.
    void SetText(const char* pText);
    // Both without text, or equal texts.
    bool TextEquals(const char* pText) const;

    char* m_pText = nullptr;         // malloc; the argument (a disease or spell id); null when none
    const void* m_pSource = nullptr; // the causing record: item type (sources 1, 2), spell (3), disease (4),
                                     // ability (5); null for source 6
    int16_t m_nMagnitude = 0;
    uint8_t m_nDuration = 0;  // remaining time units; 0 never runs out
    uint8_t m_nList = 0;      // the effect list 1..24 that holds it
    int8_t m_nSourceKind = 0; // kEffectSource...
    uint8_t m_nKey = 0;       // the skill (list 1) or attribute (list 2) it applies to, else 0
};

// A position kept for the mark and recall spells. An empty world id marks a position not yet set.
class CMarkedPosition
{
public:
    CMarkedPosition() = default;

    CGameString m_worldId;
    CGameString m_worldName{"-"};
    CGameString m_mapId;
    CGameString m_mapName;
    uint8_t m_nX = 0;
    uint8_t m_nY = 0;
    uint8_t m_nFacing = 0; // quarter turns 0..3
};

// The player character. The script host treats it as a target like a placed map object: its flag byte
// holds the player bit. The operations that other engine parts call through a player are virtual so that
// tests can stand in for it.
class CPlayer : public CMapObject
{
public:
    CPlayer();
    ~CPlayer() override;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Binds the player to its game and marks the entity as the player.
    void Init(CGame* pGame);
    // The player of a new game; does nothing while the game has no current world.
    void Reset();
    // Runs Reset; the editor calls it when a world is created, loaded or closed.
    void ResetPlayer();
    // Empties every list: spells of all schools, quests, backpack and equipment, abilities, diseases,
    // books read, marked positions and every effect entry.
    void ClearLists();
    // Empties the backpack and the equipment slots; the play screen's hands let go of what they held.
    void DropAllItems();

    // The effect list 1..24 of an effect kind; 0 for kinds that leave no lasting effect or are out of range.
    int GetEffectListOfKind(int nEffectKind) const;
    // Display name of effect list 0..24; "" out of range.
    const char* GetEffectListName(int nList) const;
    // The effect list 1..24; null out of range.
    CGameArray<CPlayerEffect>* GetEffectList(int nList) const;
    // The known spells of school 1..7; null out of range.
    CGameArray<CSpell>* GetSpellList(int nSchool) const;
    // The xp at which the level begins; 0 outside 0..99.
    int32_t GetThreshold(int nLevel) const;

    // The save record of the player. Loading first empties the player's lists; false when the record is
    // short or damaged.
    bool Save(CSerializer* pSerializer, int nVersion, CSaveManager* pSaveManager);
    bool Load(CSerializer* pSerializer, int nVersion, CSaveManager* pSaveManager);

    virtual const char* GetName() const;
    virtual uint32_t GetGold() const;
    // 0..1000.
    virtual int GetCrime() const;

    // One script command whose target is the player; *ppResult (null on entry) may receive a new value
    // the caller owns. Ids it does not serve give 0.
    virtual int ExecuteCommand(int nId, CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                               CScriptValue** ppResult);

    // Adds n new items of the type to the backpack when the type exists and n > 0.
    virtual void AddItems(const char* pItemTypeId, int n, int bNotify);
    // Removes n items of the type when the player has n.
    virtual void RemoveItems(const char* pItemTypeId, int n, int bNotify);
    // Backpack stacks of the type.
    virtual int CountItems(const char* pItemTypeId) const;
    // 1 when the backpack holds a lockpick.
    virtual int HasLockpick() const;
    // Appends the name of n items of the type ("a potion of %s", "%u potions of %s", ...).
    virtual void FormatItemName(const CItemType* pType, int n, CGameString& text) const;

    // Adds to the crime value, clamped to 0..1000.
    virtual void ChangeCrime(int nDelta, int bNotify);
    virtual int GetArmorClass() const;
    // Empty when the player has no disease.
    virtual void GetFirstDiseaseName(CGameString& text) const;
    virtual const char* GetRaceName() const;
    // Skill 1..20: base plus effect bonus.
    virtual int GetSkillValue(int nSkill) const;
    // Lowers the hit points and shows the hit from the side (-1 none) on the main game screen.
    virtual void TakeDamage(int nAmount, int nSide);

    // Effects acting on the player, held in the effect lists 1..24.
    // Adds an entry to the list of the effect kind, or strengthens the entry of the same source, key and
    // text: a larger magnitude, or an equal one with a longer duration, takes its place. Worn equipment
    // always adds. A non-zero duration is raised by one (the current time unit counts too).
    void AddEffect(int nSourceKind, const void* pSource, int nMagnitude, int nDuration, int nEffectKind,
                   int nKey, const char* pText);
    // The first entry of the list with the source, key and text (both without text, or equal texts).
    CPlayerEffect* FindEffect(int nList, const void* pSource, int nKey, const char* pText) const;
    // The list's total; the key selects in lists 1 and 2, the text in lists 9, 13 and 14. *pAffected (when
    // given) becomes 1 when an entry counted.
    int GetEffectSum(int nList, int nKey, const char* pText, int* pAffected) const;
    // Counts the timed entries down by the time units; those that reach 0 are deleted.
    void ExpireEffects(int nUnits);
    // Deletes the timed entries (used items, spells, other) of the list of the effect kind.
    void RemoveTemporaryEffects(int nEffectKind);
    void RemoveEffectsOfSource(int nSourceKind);
    // Deletes the entries that came from the record (an item type, spell, disease or ability).
    void RemoveEffectsFrom(const void* pSource);
    void ClearEffects();
    // The lasting entries again from the equipment, abilities and diseases.
    void RebuildEquipmentEffects();
    void RebuildAbilityEffects();
    void RebuildDiseaseEffects();
    // Source kind 1, 4 or 5: that rebuild; 2, 3 and 6: nothing.
    void RebuildEffects(int nSourceKind);
    // Deletes the timed entries of the kinds that Dispel takes away.
    void RemoveMagicEffects();
    bool HasMagicImmunity() const;
    int GetFortifyMagic() const;

    // Resistances in percent, at most 100: an attribute share plus the effects. The detail forms also
    // give the share and whether effects or drunkenness changed the value.
    int GetResistMagic() const;
    int GetResistMagicDetail(int* pShare, int* pAffected) const;
    int GetResistPoison() const;
    int GetResistPoisonDetail(int* pShare, int* pAffected) const;
    int GetResistParalysis() const;
    int GetResistParalysisDetail(int* pShare, int* pAffected) const;
    int GetResistDiseases() const;
    int GetResistDiseasesDetail(int* pShare, int* pAffected) const;
    // The larger of the resistance to this disease (not limited) and the one to all diseases.
    int GetResistDisease(const char* pDiseaseId) const;
    int GetResistDiseaseDetail(const char* pDiseaseId, int* pShare, int* pAffected) const;

    // The extra effects of a monster's blow. Each is resisted when a roll 0..99 is not above the
    // resistance; otherwise the amount is lowered by the resistance's share of it.
    void PoisonHit(int nAmount);
    void CurseHit(int nAmount);
    void ParalyzeHit(int nAmount);
    // The lowered amount, also when the hit was resisted.
    int MagicDamageHit(int nAmount);
    int ManaDrainHit(int nAmount);
    void DiseaseHit(const char* pDiseaseId);
    void XpDrainHit();

    // Every id the party names, each handed to the visitor: its quests, known spells, abilities and
    // diseases, face, the item types of the books it read, the maps it marked and the diseases and spells
    // its effects name. A rename or a release writes into the ids it holds as texts.
    void VisitDependencies(CReferenceVisitor* pVisitor);
    // After a visitor emptied ids: such quests, books and effects leave, such a mark is no longer set.
    void DropEmptiedIds();

    // The player lets go of a record that is about to be deleted: every stack of the item type leaves
    // (taken off first), the spell leaves every school, the ability and the disease leave; the effects
    // that came from the record end.
    void ReleaseItemType(const CItemType* pType);
    void ReleaseSpell(const CSpell* pSpell);
    void ReleaseAbility(const CAbility* pAbility);
    void ReleaseDisease(const CDisease* pDisease);

    // Abilities and diseases are records of the world's tables; unknown ids do nothing.
    void AddAbility(const char* pId, int bShow);
    void RemoveAbility(const char* pId, int bShow);
    bool HasAbility(const char* pId) const;
    void AddDisease(const char* pId, int bShow);
    void CureDisease(const char* pId, int bShow);
    // An empty id asks whether the player has any disease.
    bool HasDisease(const char* pId) const;

    // One monster blow: damage, wear, block and the blow's extra effects. Side -1 lets the main game
    // screen find the side of a melee blow.
    void TakeMonsterHit(CMapArea* pMap, CMonsterInstance* pMonster, int nSide, int bRanged);
    // Wears the worn item that the blow meets; *pShieldTookIt becomes 1 when the shield took it.
    void DamageHitItem(int nDamage, int nSide, int* pShieldTookIt);
    // Lower the stack's condition; a stack that breaks is taken off with a message.
    void DamageItem(CItem* pStack, int nAmount);
    void DamageWeapon(CItem* pStack, int nAmount);
    // The main game screen's time step calls, in this order: PoisonTick (while poisoned), DiseaseDamage(1),
    // WearBoots and ExpireEffects(1); passing hours calls DiseaseDamage with the minutes passed.
    void PoisonTick();
    void DiseaseDamage(int nMinutes);
    void WearBoots();
    // Some disease carries a Damage all effect.
    bool IsSeriouslyDiseased() const;
    // The effects of a used item (potion, food, drink); the caller uses the stack up.
    void UseItem(CItem* pStack);
    void DrinkAlcohol(int nMagnitude, CItemType* pDrink);
    // The spell's effects on the player at the skill value. The player's own casts pass bNoResistance;
    // blows that carry a spell pass bOnlyChanceEffects.
    void ApplySpell(const CSpell* pSpell, int nSkill, int bNoResistance, int nSide, int bOnlyChanceEffects);
    // The main game screen casts the spell on the player's behalf; nothing for an unknown id.
    void ExecuteSpellById(const char* pSpellId, int nSkill);
    // The race may use the spells that the stack's effects cast.
    bool CanUseItemSpells(const CItem* pStack) const;
    bool CanUseChargedItem(const CItem* pStack) const;

    // Possessions. Unknown ids do nothing; messages show only with the show flag.
    // The player's entry of the zared; null when the player does not have it.
    CPlayerZared* FindZared(const char* pId) const;
    // Appends the zared of the world's table, open, unless the player has it.
    void AddZared(const char* pId, int bShow);
    // Marks the player's zared solved or failed. Solving "base_main" sets the game's main-zared flag.
    void SetZaredResult(const char* pId, int bSolved, int bShow);
    void RemoveZared(const char* pId, int bShow);
    bool HasZared(const char* pId) const;
    bool IsZaredSolved(const char* pId) const;
    bool IsZaredFailed(const char* pId) const;
    void RemoveAllQuests();

    // n items of the type: money becomes gold, anything else one new stack each; the last stack made.
    CItem* GiveItems(CItemType* pType, int nCount);
    // The backpack takes the stack over; a money stack becomes gold and is deleted.
    void AddItemStack(CItem* pStack);
    // GiveItems with the message "You have found ..." or "You have received ..."; the last stack made.
    CItem* FindItems(const char* pId, int nCount, int bShow);
    CItem* ReceiveItems(const char* pId, int nCount, int bShow);
    // GiveItems by id; with bShow the message "<lead><name of the items>.".
    CItem* GiveItemsAnnounced(const char* pId, int nCount, int bShow, const char* pLead);
    // Deletes the first n backpack stacks of the type, taking worn ones off.
    void RemoveItemsOfType(const CItemType* pType, int nCount);
    // Takes the stack off and out of the backpack without deleting it; the caller owns it then.
    void RemoveItemStack(CItem* pStack);
    // One less in the stack's count (condition or ammunition), not below 0.
    void UseUpStackCount(CItem* pStack);
    // Null after deleting the stack when its count is 0; else the stack.
    CItem* DropEmptyStack(CItem* pStack);
    // Null (a consistency failure) outside the backpack.
    CItem* GetBackpackItem(int nIndex) const;
    // Some stack could be enchanted: no effects of its own or of its type, enchant storage, and a weapon,
    // armour, accessory, blank scroll or empty wand.
    bool HasEnchantableItem() const;
    // Every stack of the pile and what its random-fill entries give; money becomes gold.
    void TakePile(CItemPile* pPile);
    // The "PCWearWield" condition: shows "IsWearwield" and answers false.
    bool IsWearWield(const char* pId);

    // Food and water. Spoiled food and water are edible for the undead race only.
    // One random edible food and water item of the item table, after the message of the spell.
    void CreateFood();
    bool HasFoodAndWater() const;
    // Deletes the first edible food stack and the first edible water stack.
    void ConsumeFoodAndWater();

    // Equipment: slots 1..13 hold stacks of the backpack.
    bool IsEquipped(const CItem* pStack) const;
    // A weapon, armour or accessory whose alignment allows the player's fame.
    bool CanEquip(const CItem* pStack) const;
    // Puts the stack into its slot (the second ring or weapon slot with bSecond), whatever was there.
    void Equip(CItem* pStack, int bSecond);
    // Empties the first slot that holds the stack.
    void Unequip(CItem* pStack);
    CItem* GetMainHandStack() const;
    // The ammunition of a bow or crossbow, else a weapon in the off hand; null when none.
    CItem* GetSecondAttackStack() const;
    // The damage range of the player's blow; bWear wears the weapons by a roll within their ranges.
    void GetDamageRange(int& nMin, int& nMax, int bWear);
    int RollDamage(int bWear);
    int RollAttackDamage();
    // The player's strike on the creature: a roll with wear and the weapon skills' uses counted, less the
    // creature's armour class, at least 0. Without a creature the roll alone, without wear.
    int RollStrike(const CMonsterInstance* pCreature);

    // Weights in hundredths: one item per stack; the capacity from strength, dexterity, endurance and
    // the Feather effects.
    int GetCarriedWeight() const;
    int GetCarryCapacity() const;
    // The pack's weight and capacity as every screen shows them: "8.6" and "165.0" (the hundredths cut to
    // one decimal), the separator between them; into text.
    void FormatPackFigures(CGameString& text, const char* pSeparator) const;

    void MarkBookRead(const char* pId);
    bool HasReadBook(const char* pId) const;

    // Marked positions for the mark and recall spells. The list grows to intelligence / 5 entries (at
    // least 1) and never shrinks; its size.
    int EnsureMarkSlots();
    // Null (a consistency failure) outside the list.
    CMarkedPosition* GetMarkSlot(int nIndex) const;
    // Nothing outside the list.
    void SetMarkSlot(int nIndex, const CWorld* pWorld, const CMapArea* pMap, int x, int y, int nFacing);
    bool HasAnyMark() const;

    // Hit points and mana. The notify flags ask for a message; the maxima count endurance or intelligence
    // with effects and drunkenness. A change is limited to 0..maximum unless bAllowAboveMax is set.
    void SetHp(int nValue, int bNotify);
    void ChangeHp(int nAmount, int bNotify, int bAllowAboveMax);
    void RestoreFullHp(int bNotify);
    int GetMaxHp() const;
    // *pAffected (when given) becomes 1 when an effect counted or the player is drunk.
    int GetMaxHpDetail(int* pAffected) const;
    // 0..100; 0 when the maximum is not above 0.
    int GetHpPercent() const;
    void SetMana(int nValue, int bNotify);
    void ChangeMana(int nAmount, int bNotify, int bAllowAboveMax);
    void RestoreFullMana(int bNotify);
    int GetMaxMana() const;
    int GetMaxManaDetail(int* pAffected) const;
    int GetManaPercent() const;

    // Experience and level. Every xp change ends in UpdateLevel, which moves the level toward the xp and
    // grants the points of a level reached for the first time.
    void AddXp(int nAmount, int bNotify);
    void LoseXp(int nAmount, int bNotify, int bRestorable);
    // Gives back the restorable xp; the level follows at the next xp change.
    void RestoreXp(int bNotify);
    bool HasRestorableXp() const;
    void UpdateLevel();
    int GetLevelValue() const;
    // Raises the (up to three) trainable skills used most since their last raise by 1 and clears their use
    // counters; the skills raised, 0 for none.
    void RaiseUsedSkills(int& nFirst, int& nSecond, int& nThird);

    // Gold and prices. Gold stays within 0..1,000,000,000.
    // The amount compared unsigned.
    bool HasGold(int32_t nAmount) const;
    void AddGold(int32_t nAmount, int bNotify, int bFound);
    void RemoveGold(int32_t nAmount, int bNotify);
    // The price lowered (buying) or raised (selling) by mercantile, persuade and personality; 1..1e9.
    int32_t AdjustPrice(int32_t nPrice, int bBuying) const;

    // Attributes 1..5: base plus effects, with drunkenness when asked; at least 1. Outside 1..5 a
    // consistency failure and 0.
    int GetAttribute(int nAttribute, int* pAffected, int* pBase, int bWithDrunkenness) const;
    int GetAttributeValue(int nAttribute) const;
    // 0 for an id that names no attribute.
    int GetAttributeById(const char* pId) const;
    // At most 10 either way; lowering keeps the base at 1 or more.
    void ChangeAttribute(int nAttribute, int nAmount, int bNotify);
    void ChangeAttributeById(const char* pId, int nAmount, int bNotify);
    // Moves one attribute point to the attribute; 1, or 0 (a consistency failure) without points or
    // allowance.
    int SpendAttributePoint(int nAttribute);
    // The strength of the Alcoholic effects above 100.
    int GetDrunkenness() const;
    bool IsVeryDrunk() const;

    // Skills 1..20. The barred skill (heal magic for the undead race, undead magic for the others) is 0
    // and cannot change, be counted, raised or trained.
    int GetBarredSkill() const;
    int GetSkillDetail(int nSkill, int* pAffected, int* pBase) const;
    // 0 for an id that names no skill.
    int GetSkillValueById(const char* pId) const;
    void ChangeSkillById(const char* pId, int nAmount, int bNotify);
    // The base stays within 0..65535.
    void ChangeSkill(int nSkill, int nAmount, int bNotify);
    // Use counters stop at 255.
    void CountSkillUse(int nSkill);
    void UncountSkillUse(int nSkill);
    // One use of each skill of the wielded weapons, and of dual wield when both hands hold weapons.
    void CountWeaponSkillUse();
    // The base is below twice the governing attribute's base.
    bool CanTrainSkill(int nSkill) const;
    // Moves one skill point (two off the primary skills) to the skill; the cost, or 0 (a consistency
    // failure) without allowance or points.
    int SpendSkillPoint(int nSkill);
    // The id of the listed skill (ids separated by commas) with the highest value, the first on equal
    // values; "" when no listed skill is above 0.
    const char* GetHighestSkill(const char* pList) const;

    // Spells. The undead race cannot learn Heal spells, the other races no Undead spells.
    bool CanLearnSpell(const CSpell* pSpell) const;
    bool CanLearnSpellById(const char* pId) const;
    void LearnSpell(const char* pId, int bNotify);
    void ForgetSpell(const char* pId, int bNotify);
    bool KnowsSpell(const char* pId) const;
    bool KnowsSpellRecord(const CSpell* pSpell) const;
    // Some school 1..6 has a spell.
    bool KnowsAnySpell() const;
    // Empties the schools 1..6.
    void ForgetAllSpells();

    // Shows the message text through the script host as a player message.
    void ShowMessageText();

    // Standing. Fame is -100..100, crime 0..1000; changes are limited to the range.
    void ChangeFame(int nDelta, int bShow);
    int GetFame() const;
    bool IsGood() const;
    bool IsEvil() const;
    // "Saint" ... "Demonic".
    const char* GetFameTitle() const;
    void ClearCrime(int bShow);
    // The player has crime x 100 gold.
    bool HasCrimeGold() const;
    int GetOutfit() const;
    // "threadbare" ... "swell".
    const char* GetOutfitWord() const;
    // The armour class; with bBlock and a shield worn, the block roll first counts a use of block when it
    // succeeds.
    int RollArmor(int bBlock);
    // The race record's id; "" (a consistency failure) when the race has no record.
    const char* GetRaceId() const;
    bool IsUndead() const;
    bool IsRace(int nRace) const;
    int GetGender() const;
    bool IsPoisoned() const;
    int IsParalyzed() const;
    int GetCursed() const;
    // The party's cell on the current map; 0 without a main game screen.
    int GetMapX() const;
    int GetMapY() const;
    // Moves of the party, handed to the main game screen's event queue. Mode texts name a transition
    // ("teleport", "hole", "fall"), direction texts a direction by their first letter.
    void MoveToObject(const char* pMapObjectId);
    void MoveToObjectWithMode(const char* pMapObjectId, const char* pMode);
    void MoveToObjectAsking(const char* pMapObjectId, const char* pQuestion);
    void MoveToObjectAskingWithMode(const char* pMapObjectId, const char* pQuestion, const char* pMode);
    void Turn(const char* pDirection);
    void MoveToPosition(int x, int y);
    void MoveToJail(const char* pId);
    void MoveBack();
    // Sets the world-travel flag for a target outside the base worlds; "expback" travels nowhere.
    void TravelByShip(const char* pTargetId, const char* pText);
    // The main game screen's jail state.
    void ClearJail();
    bool IsInJail() const;

    int32_t m_nTotalXp = 0;     // sum of all xp gains; never lowered
    uint8_t m_bWorldTravel = 0; // travelled to a world other than a base world
    uint8_t m_bVerified = 0;    // set by a new player's race start; cleared by a failed save check
    CGameString m_name;
    CGameString m_face;    // picture id of the face
    uint8_t m_nGender = 1; // 1 male, 0 female
    uint16_t m_nHp = 40;
    uint16_t m_nMana = 40;
    uint8_t m_nLevel = 1;         // 1..99
    int32_t m_nXp = 0;            // never below 0
    int32_t m_nHighestXp = 0;     // xp before the last LoseXp; levels regained below it give no points
    int32_t m_nRestorableXp = 0;  // xp lost in ways that may be restored
    int32_t m_nNextThreshold = 0; // threshold[level + 1]
    int32_t m_thresholds[kXpThresholdCount] = {};
    uint8_t m_nPermanentPotions = 0; // potions with permanent effects drunk since the last level advance
    uint32_t m_nGold = 0;            // 0..1,000,000,000
    uint16_t m_attributeBase[kPlayerAttributeSlots] = {};
    uint16_t m_nAttributePoints = 0;
    uint16_t m_attributeAllowance[kPlayerAttributeSlots] = {}; // points that may still go to the attribute
    uint8_t m_primarySkills[kPrimarySkillCount] = {};          // a point on one costs 1 skill point, else 2
    uint8_t m_otherSkills[kOtherSkillCount] = {};
    uint16_t m_nSkillPoints = 0;
    uint16_t m_skillAllowance[kPlayerSkillSlots] = {}; // raises that may still go to the skill
    uint16_t m_skillBase[kPlayerSkillSlots] = {};
    uint16_t m_skillUses[kPlayerSkillSlots] = {}; // uses since the skill's last level raise; stops at 255
    CGameArray<CSpell>* m_pSpellsBySchool[kPlayerSpellSchoolCount] = {}; // not owning; index 1..7
    CGameArray<CPlayerZared> m_quests{4};                                // in the order received
    CItemPile m_backpack;                                                // every stack, worn ones too
    CItem* m_pEquipment[kEquipmentSlotCount] = {}; // worn stacks in the backpack; index 1..13
    CGameArray<CAbility> m_abilities{4};           // not owning
    CGameArray<CDisease> m_diseases{4};            // not owning
    CStrArray m_booksRead{4};                      // item type ids
    int16_t m_nFame = 0;                           // -100..100
    uint32_t m_nCrime = 0;                         // 0..1000
    int8_t m_nOutfit = 0;
    int8_t m_nArmorClass = 0;
    int32_t m_nRace = 0; // index into the race table; 1 is the undead race
    int32_t m_nParalysed = 0;
    int32_t m_nCursed = 0;
    int32_t m_nPoisoned = 0; // above 0: poisoned
    CGameArray<CMarkedPosition> m_markedPositions{4};
    CGame* m_pGame = nullptr;
    CGameString m_messageText; // work text for the player's messages
    CGameArray<CPlayerEffect>* m_pEffectLists[kPlayerEffectListCount] = {}; // owned; index 1..24
    int32_t m_kindToList[kPlayerEffectKindCount] = {};
    const char* m_listNames[kPlayerEffectListCount] = {};
};
