/*
 * Writes a player to a save and reads it back, as a fixed sequence of tagged sections. The plain
 * values up to the skill uses pass through SerializeValues in both directions, while the lists
 * after them have separate code in CPlayer::Save and CPlayer::Load that must keep the same order
 * and widths. Spells, item types and effect sources are stored as save manager indexes, quests,
 * abilities and diseases as id texts. Load empties the lists, checks the numbers used as indexes,
 * reads the sections, drops references that no longer resolve and finally rebuilds the effects
 * that are not stored. The version passed in decides which fields are in the stream.
 */
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/SaveManager.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "engine/world/WorldList.h"
#include "engine/world/ZaredTable.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Format versions that changed the player record.
constexpr int kVersionPlayerWideHpMana = 87;  // below it hp and mana are each followed by a dropped u16
// Below this version neither the marks nor their tag are in the stream, so the diseases and books
// are followed directly by the effects.
constexpr int kVersionPlayerMarks = 90;       // marked positions
constexpr int kVersionPlayerPotions = 115;    // permanent potions count
constexpr int kVersionPlayerWideValues = 116; // attribute and skill values as u16 instead of bytes
constexpr int kVersionPlayerFlags = 123;      // world-travel and verified flags
constexpr int kVersionPlayerTotalXp = 124;    // total xp and its check word

// Tags of the record's sections.
constexpr uint8_t kTagPlayerFirst = 50;
constexpr uint8_t kTagPlayerSecond = 89;
constexpr uint8_t kTagAttributes = 90;
constexpr uint8_t kTagSkills = 91;
constexpr uint8_t kTagSpells = 92;
constexpr uint8_t kTagQuests = 93;
constexpr uint8_t kTagEquipment = 94;
constexpr uint8_t kTagBackpack = 95;
constexpr uint8_t kTagAbilities = 96;
constexpr uint8_t kTagDiseases = 97;
constexpr uint8_t kTagBooks = 98;
constexpr uint8_t kTagItemEffects = 99;
constexpr uint8_t kTagSpellEffects = 100;
constexpr uint8_t kTagOtherEffects = 101;
constexpr uint8_t kTagMarks = 102;

// The check word stored after the equipment is the total xp mixed with this
// constant.
constexpr uint32_t kTotalXpCheck = 0x5EC7A91Bu;

// Save stores this word and Load computes it again from the total xp it has read, then compares
// the two. A total xp of 0 gives the constant itself, so even an empty counter has a nonzero word.
uint32_t MakeCheckWord(int32_t nTotalXp)
{
    return static_cast<uint32_t>(nTotalXp) ^ kTotalXpCheck;
}

// A value stored as u16 from the given version on and as one byte before it.
bool WideValue(CSerializer* pSerializer, int nVersion, uint16_t& nValue)
{
    if (nVersion >= kVersionPlayerWideValues)
        return pSerializer->Short(nValue);
    // The byte is filled beforehand for writing and copied back afterwards for reading, so one
    // path serves both directions. A value read this way lies in 0..255, with the upper half of
    // nValue cleared.
    uint8_t nByte = static_cast<uint8_t>(nValue);
    if (!pSerializer->Byte(nByte))
        return false;
    nValue = nByte;
    return true;
}

// The values of the record up to and including the skill uses; both directions
// make the same calls.
bool SerializeValues(CPlayer& player, CSerializer* pSerializer, int nVersion)
{
    // Nothing is rolled back on failure: a false result while reading leaves the fields read so
    // far in the player. A new field needs a version test here, or older records are read out of
    // step from that point on.
    CSerializer& ser = *pSerializer;
    if (!ser.Tag(kTagPlayerFirst) || !ser.Tag(kTagPlayerSecond))
        return false;
    if (nVersion >= kVersionPlayerFlags)
    {
        if (!ser.Byte(player.m_bWorldTravel) || !ser.Byte(player.m_bVerified))
            return false;
    }
    else if (!ser.IsWriting())
    {
        // An older record has no flags, so reading sets both to 0; otherwise the object would keep
        // what it held before the load. Writing an old version leaves the live flags alone.
        player.m_bWorldTravel = 0;
        player.m_bVerified = 0;
    }
    if (nVersion >= kVersionPlayerTotalXp && !ser.Long(player.m_nTotalXp))
        return false;

    // Fills the two old u16 places behind hp and mana: writing puts 0 there, reading takes the
    // value and uses it nowhere.
    uint16_t nDropped = 0;
    if (!ser.String(player.m_name) || !ser.String(player.m_face) || !ser.Byte(player.m_nGender) ||
        !ser.Short(player.m_nHp))
        return false;
    if (nVersion < kVersionPlayerWideHpMana && !ser.Short(nDropped))
        return false;
    if (!ser.Short(player.m_nMana))
        return false;
    if (nVersion < kVersionPlayerWideHpMana && !ser.Short(nDropped))
        return false;
    if (!ser.Byte(player.m_nLevel) || !ser.Long(player.m_nXp) || !ser.Long(player.m_nHighestXp) ||
        !ser.Long(player.m_nRestorableXp) || !ser.Long(player.m_nNextThreshold) ||
        !ser.Long(player.m_nGold) || !ser.Short(player.m_nFame) || !ser.Long(player.m_nCrime) ||
        !ser.Long(player.m_nRace))
        return false;
    if (nVersion >= kVersionPlayerPotions && !ser.Byte(player.m_nPermanentPotions))
        return false;

    if (!ser.Tag(kTagAttributes))
        return false;
    // Slot 0 of the base values is not stored. The allowance loop below runs over its whole array
    // instead, so the two loops must not be brought into one form without a new version.
    for (int i = 1; i < kPlayerAttributeSlots; ++i)
    {
        if (!WideValue(pSerializer, nVersion, player.m_attributeBase[i]))
            return false;
    }
    if (!WideValue(pSerializer, nVersion, player.m_nAttributePoints))
        return false;
    for (uint16_t& nAllowance : player.m_attributeAllowance)
    {
        if (!WideValue(pSerializer, nVersion, nAllowance))
            return false;
    }

    if (!ser.Tag(kTagSkills))
        return false;
    // The entries are skill numbers, not skill values, so they stay one byte in each version;
    // HasValidNumbers checks them after reading.
    for (uint8_t& nSkill : player.m_primarySkills)
    {
        if (!ser.Byte(nSkill))
            return false;
    }
    for (uint8_t& nSkill : player.m_otherSkills)
    {
        if (!ser.Byte(nSkill))
            return false;
    }
    if (!WideValue(pSerializer, nVersion, player.m_nSkillPoints))
        return false;
    // Allowances, base values and uses are three separate runs, each from slot 1 on, not one group
    // per skill. The uses are u16 in each version and therefore bypass WideValue.
    for (int i = 1; i < kPlayerSkillSlots; ++i)
    {
        if (!WideValue(pSerializer, nVersion, player.m_skillAllowance[i]))
            return false;
    }
    for (int i = 1; i < kPlayerSkillSlots; ++i)
    {
        if (!WideValue(pSerializer, nVersion, player.m_skillBase[i]))
            return false;
    }
    for (int i = 1; i < kPlayerSkillSlots; ++i)
    {
        if (!ser.Short(player.m_skillUses[i]))
            return false;
    }
    return true;
}

// Level, race and skill numbers that other code uses as table indexes.
bool HasValidNumbers(const CPlayer& player)
{
    // Level counts from 1 and race from 0, so the highest level is allowed while kRaceCount itself
    // is already out of range.
    if (player.m_nLevel < 1 || player.m_nLevel > kPlayerMaxLevel || player.m_nRace < 0 ||
        player.m_nRace >= kRaceCount)
        return false;
    for (uint8_t nSkill : player.m_primarySkills)
    {
        // Skills are numbered from 1, which makes kSkillCount the last valid number, and 0 passes
        // as well. The arrays indexed by skill leave their slot 0 out of the record for the same
        // reason.
        if (nSkill > kSkillCount)
            return false;
    }
    for (uint8_t nSkill : player.m_otherSkills)
    {
        if (nSkill > kSkillCount)
            return false;
    }
    return true;
}

// Counters that a damaged save holds out of range are brought into it: gold within 0..kPlayerMaxGold,
// fame within its bounds and the experience values not below 0.
void LimitCounters(CPlayer& player)
{
    // Total xp is not touched in this function: Load compares it with the stored check word later,
    // and a changed value would no longer match.
    player.m_nGold = std::min(player.m_nGold, kPlayerMaxGold);
    player.m_nFame = static_cast<int16_t>(std::clamp<int>(player.m_nFame, kPlayerMinFame, kPlayerMaxFame));
    // The loop goes through pointers so that the limit lands in the player's own fields. An
    // experience of -5 becomes 0, while positive values stay as read.
    for (int32_t* pXp : {&player.m_nXp, &player.m_nHighestXp, &player.m_nRestorableXp})
        *pXp = std::max(*pXp, 0);
}

bool WriteText(CSerializer* pSerializer, const char* pText)
{
    // CString takes a changeable pointer by reference because it also serves reading, where it
    // sets the pointer. Passing a local copy keeps the caller's pointer out of its reach.
    char* pStored = const_cast<char*>(pText);
    return pSerializer->CString(pStored);
}

// Writes an entry of a timed effect: source kind, list, source reference, text,
// magnitude, duration, key.
bool WriteEffect(CSerializer* pSerializer, CSaveManager* pSaveManager, const CPlayerEffect& effect)
{
    // CSerializer takes its values by reference, so the fields of the const effect are copied into
    // locals first.
    uint8_t nSourceKind = static_cast<uint8_t>(effect.m_nSourceKind);
    uint8_t nList = effect.m_nList;
    // The source pointer has no type of its own; the source kind tells which table it belongs to.
    // Effects without a source, or of the other kind, keep 0, and the field is written regardless
    // so that entries of the three groups share one layout.
    uint16_t nReference = 0;
    if (effect.m_pSource && effect.m_nSourceKind == kEffectSourceItem)
        nReference = pSaveManager->ItemTypeIndex(static_cast<const CItemType*>(effect.m_pSource));
    else if (effect.m_pSource && effect.m_nSourceKind == kEffectSourceSpell)
        nReference = pSaveManager->SpellIndex(static_cast<const CSpell*>(effect.m_pSource));
    int16_t nMagnitude = effect.m_nMagnitude;
    uint8_t nDuration = effect.m_nDuration;
    uint8_t nKey = effect.m_nKey;
    // Load reads the entry in exactly this order, and the chain stops at the first failed write.
    return pSerializer->Byte(nSourceKind) && pSerializer->Byte(nList) && pSerializer->Short(nReference) &&
           WriteText(pSerializer, effect.m_pText) && pSerializer->Short(nMagnitude) &&
           pSerializer->Byte(nDuration) && pSerializer->Byte(nKey);
}

// Appends the ids of a list of records as a u16 count and the texts.
template <class T> bool WriteIds(CSerializer* pSerializer, const CGameArray<T>& list)
{
    // The count goes first because ReadIds has no end mark to look for and reads exactly that many
    // texts.
    uint16_t nCount = static_cast<uint16_t>(list.GetCount());
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        // The id is stored as text, so the entry does not depend on the record's place in its
        // table.
        if (!WriteText(pSerializer, RecordIdOf(*list.GetAt(i)).GetName()))
            return false;
    }
    return true;
}

// Reads a u16 count and the ids; each id that the table knows adds its record
// to the list.
template <class T, class TTable>
bool ReadIds(CSerializer* pSerializer, const TTable& table, CGameArray<T>& list)
{
    uint16_t nCount = 0;
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        char* pId = nullptr;
        if (!pSerializer->CString(pId))
            return false;
        // A text the table does not know is still consumed, which keeps the stream in step, but
        // adds nothing: three stored ids with one unknown give two entries. The list receives the
        // table's own record, not a new one.
        T* pRecord = pId ? table.FindById(pId) : nullptr;
        // The text belongs to this loop and is released in each pass, after the lookup that needs
        // it.
        free(pId);
        if (pRecord)
            list.Add(pRecord);
    }
    return true;
}

} // namespace

// A false result can leave a partly written record behind. Sections are not skippable by length,
// so Load must ask for the same tags in the same order, under the same version tests.
bool CPlayer::Save(CSerializer* pSerializer, int nVersion, CSaveManager* pSaveManager)
{
    if (!pSerializer || !pSaveManager)
    {
        DebugHalt("CPlayer::Save: no serializer or save manager");
        return false;
    }
    CSerializer& ser = *pSerializer;
    if (!SerializeValues(*this, pSerializer, nVersion))
        return false;

    if (!ser.Tag(kTagSpells))
        return false;
    // School 0 is not used. Each other school writes its count even when it is empty, since Load
    // expects one count per school.
    for (int nSchool = 1; nSchool < kPlayerSpellSchoolCount; ++nSchool)
    {
        const CGameArray<CSpell>& spells = *m_pSpellsBySchool[nSchool];
        uint16_t nCount = static_cast<uint16_t>(spells.GetCount());
        if (!ser.Short(nCount))
            return false;
        for (int i = 0; i < spells.GetCount(); ++i)
        {
            uint16_t nReference = pSaveManager->SpellIndex(spells.GetAt(i));
            if (!ser.Short(nReference))
                return false;
        }
    }

    if (!ser.Tag(kTagQuests))
        return false;
    uint16_t nQuestCount = static_cast<uint16_t>(m_quests.GetCount());
    if (!ser.Short(nQuestCount))
        return false;
    for (int i = 0; i < m_quests.GetCount(); ++i)
    {
        // A quest is kept as its id text and one state byte. Load looks the text up among the
        // game's quests and gives up entries it cannot find.
        CPlayerZared* pZared = m_quests.GetAt(i);
        if (!WriteText(pSerializer, pZared->GetName()) || !ser.Byte(pZared->m_nState))
            return false;
    }

    if (!ser.Tag(kTagEquipment))
        return false;
    for (int nSlot = kFirstEquipmentSlot; nSlot <= kLastEquipmentSlot; ++nSlot)
    {
        // An equipped item is also in the backpack, so the slot stores its backpack index: the
        // item at index 4 is written as 4. An empty slot, or an item not found there, is written
        // as -1.
        int16_t nPosition = -1;
        // The slot test sits in the loop condition, so an empty slot ends the search before the
        // first comparison.
        for (int i = 0; m_pEquipment[nSlot] && i < m_backpack.GetItemCount(); ++i)
        {
            // Compares pointers, not types, because two items of one type are different entries
            // and only one of them is worn.
            if (m_backpack.GetItem(i) == m_pEquipment[nSlot])
            {
                nPosition = static_cast<int16_t>(i);
                break;
            }
        }
        if (!ser.Short(nPosition))
            return false;
    }
    if (nVersion >= kVersionPlayerTotalXp)
    {
        // Uses the same m_nTotalXp that SerializeValues wrote earlier; it must not change between
        // the two writes, or Load will find a mismatch.
        uint32_t nCheck = MakeCheckWord(m_nTotalXp);
        if (!ser.Long(nCheck))
            return false;
    }

    if (!ser.Tag(kTagBackpack))
        return false;
    // The backpack follows the equipment, so on reading the slot positions are known before the
    // items they refer to exist.
    m_backpack.SaveState(pSerializer, nVersion, pSaveManager);

    if (!ser.Tag(kTagAbilities) || !WriteIds(pSerializer, m_abilities) || !ser.Tag(kTagDiseases) ||
        !WriteIds(pSerializer, m_diseases) || !ser.Tag(kTagBooks))
        return false;
    // The list holds item type ids as texts, but the record stores u16 references. Load turns each
    // reference back into the id's text.
    uint16_t nBookCount = static_cast<uint16_t>(m_booksRead.GetCount());
    if (!ser.Short(nBookCount))
        return false;
    for (int i = 0; i < m_booksRead.GetCount(); ++i)
    {
        uint16_t nReference = pSaveManager->ItemTypeIndexById(m_booksRead.GetAt(i));
        if (!ser.Short(nReference))
            return false;
    }

    if (nVersion >= kVersionPlayerMarks)
    {
        uint16_t nMarkCount = static_cast<uint16_t>(m_markedPositions.GetCount());
        if (!ser.Tag(kTagMarks) || !ser.Short(nMarkCount))
            return false;
        // Emptied marks are written like the others, so each mark keeps its place in the list
        // across a save.
        for (int i = 0; i < m_markedPositions.GetCount(); ++i)
        {
            CMarkedPosition& mark = *m_markedPositions.GetAt(i);
            if (!ser.String(mark.m_worldId) || !ser.String(mark.m_worldName) || !ser.String(mark.m_mapId) ||
                !ser.String(mark.m_mapName) || !ser.Byte(mark.m_nX) || !ser.Byte(mark.m_nY) ||
                !ser.Byte(mark.m_nFacing))
                return false;
        }
    }

    // The timed effects in three groups by source kind, each in list order.
    const struct
    {
        uint8_t nTag;
        int8_t nSourceKind;
    } groups[] = {{kTagItemEffects, kEffectSourceItem},
                  {kTagSpellEffects, kEffectSourceSpell},
                  {kTagOtherEffects, kEffectSourceOther}};
    // Checks the kinds before the groups are written. Effects of a kind within the bounds but
    // without a group, such as kEffectSourceEquipment, are not stored; Load creates the equipment,
    // ability and disease effects anew.
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
    {
        const CGameArray<CPlayerEffect>& effects = *m_pEffectLists[nList];
        for (int i = 0; i < effects.GetCount(); ++i)
        {
            const int8_t nKind = effects.GetAt(i)->m_nSourceKind;
            if (nKind < kEffectSourceEquipment || nKind > kEffectSourceOther)
                DebugHalt("CPlayer::Save: effect of unknown source kind");
        }
    }
    for (const auto& group : groups)
    {
        // The count stands before the entries, so the lists are walked twice per group. Both walks
        // must use the same test on the source kind, or the count would not fit the entries that
        // follow.
        uint16_t nCount = 0;
        for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        {
            const CGameArray<CPlayerEffect>& effects = *m_pEffectLists[nList];
            for (int i = 0; i < effects.GetCount(); ++i)
                nCount += effects.GetAt(i)->m_nSourceKind == group.nSourceKind ? 1 : 0;
        }
        if (!ser.Tag(group.nTag) || !ser.Short(nCount))
            return false;
        // A group gathers entries from different lists, which is why WriteEffect stores the list
        // number with each entry.
        for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        {
            const CGameArray<CPlayerEffect>& effects = *m_pEffectLists[nList];
            for (int i = 0; i < effects.GetCount(); ++i)
            {
                if (effects.GetAt(i)->m_nSourceKind == group.nSourceKind &&
                    !WriteEffect(pSerializer, pSaveManager, *effects.GetAt(i)))
                    return false;
            }
        }
    }
    // The result of the backpack's SaveState is not looked at above, so the serializer's own
    // failure state has the last word.
    return !ser.HasFailed();
}

// Replaces this player's state with the record. On false the player can be partly filled, since
// the old state is gone once the lists are cleared.
bool CPlayer::Load(CSerializer* pSerializer, int nVersion, CSaveManager* pSaveManager)
{
    if (!pSerializer || !pSaveManager || !m_pGame)
    {
        DebugHalt("CPlayer::Load: no serializer, save manager or game");
        return false;
    }
    CSerializer& ser = *pSerializer;
    // The sections below append to the lists, so entries from before the load would otherwise stay
    // next to those read.
    ClearLists();
    if (!SerializeValues(*this, pSerializer, nVersion))
        return false;
    // Numbers used as table indexes end the load when they are out of range, while the counters
    // below are only brought back into it. The check comes before the rest of the record and the
    // rebuild of effects rely on these numbers.
    if (!HasValidNumbers(*this))
        return ser.Fail();
    LimitCounters(*this);

    if (!ser.Tag(kTagSpells))
        return false;
    for (int nSchool = 1; nSchool < kPlayerSpellSchoolCount; ++nSchool)
    {
        uint16_t nCount = 0;
        if (!ser.Short(nCount))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            uint16_t nReference = 0;
            if (!ser.Short(nReference))
                return false;
            // A reference without a spell is skipped and the remaining ones are still read, so a
            // school can end up with fewer spells than its count.
            if (CSpell* pSpell = pSaveManager->SpellAt(nReference))
                m_pSpellsBySchool[nSchool]->Add(pSpell);
        }
    }

    if (!ser.Tag(kTagQuests))
        return false;
    uint16_t nQuestCount = 0;
    if (!ser.Short(nQuestCount))
        return false;
    for (int i = 0; i < nQuestCount; ++i)
    {
        char* pId = nullptr;
        uint8_t nState = 0;
        // The result is kept instead of returned at once, so that the text can be freed first on
        // both the good and the failed path.
        const bool bRead = ser.CString(pId) && ser.Byte(nState);
        CPlayerZared* pZared = nullptr;
        // Only ids that the game's quests know become entries; the state byte of an unknown one
        // has been read already, so the next entry starts at the right place.
        if (bRead && pId && m_pGame->m_quests.FindById(pId))
        {
            pZared = new CPlayerZared;
            pZared->SetName(pId);
            pZared->m_nState = nState;
        }
        free(pId);
        if (!bRead)
            return false;
        // The list takes over the entry only when Add succeeds; otherwise it is still owned here.
        if (pZared && !m_quests.Add(pZared))
            delete pZared;
    }
    // The first of several entries of one zared stays.
    for (int i = 0; i < m_quests.GetCount(); ++i)
    {
        // Running backwards keeps a removal from shifting entries not yet compared. With A, B, A
        // the pass for index 0 removes index 2 and leaves A, B.
        for (int j = m_quests.GetCount() - 1; j > i; --j)
        {
            if (m_quests.GetAt(j)->Equals(m_quests.GetAt(i)))
                delete m_quests.RemoveAt(j);
        }
    }

    if (!ser.Tag(kTagEquipment))
        return false;
    int slotPositions[kEquipmentSlotCount] = {};
    // Zero would mean the first backpack item, so the slot before the equipment slots gets -1, the
    // value for nothing worn.
    slotPositions[0] = -1;
    for (int nSlot = kFirstEquipmentSlot; nSlot <= kLastEquipmentSlot; ++nSlot)
    {
        int16_t nPosition = -1;
        if (!ser.Short(nPosition))
            return false;
        // The position is only noted here, because the backpack is read later. The slot itself is
        // emptied so that it does not keep pointing at an item from before the load.
        slotPositions[nSlot] = nPosition;
        m_pEquipment[nSlot] = nullptr;
    }
    if (nVersion >= kVersionPlayerTotalXp)
    {
        uint32_t nCheck = 0;
        if (!ser.Long(nCheck))
            return false;
        // A mismatch does not end the load: the record is used as read and only loses its verified
        // flag. Records below this version carry no check word and skip the comparison.
        if (nCheck != MakeCheckWord(m_nTotalXp))
            m_bVerified = 0;
    }

    // Gets both the noted positions and the slot array, since a position can be turned into an
    // item pointer only while the backpack is being filled.
    if (!ser.Tag(kTagBackpack) ||
        !m_backpack.LoadStateWithSlots(pSerializer, nVersion, pSaveManager, slotPositions, m_pEquipment))
        return false;

    if (!ser.Tag(kTagAbilities) || !ReadIds(pSerializer, m_pGame->m_abilities, m_abilities) ||
        !ser.Tag(kTagDiseases) || !ReadIds(pSerializer, m_pGame->m_diseases, m_diseases) ||
        !ser.Tag(kTagBooks))
        return false;
    uint16_t nBookCount = 0;
    if (!ser.Short(nBookCount))
        return false;
    for (int i = 0; i < nBookCount; ++i)
    {
        uint16_t nReference = 0;
        if (!ser.Short(nReference))
            return false;
        // Books are kept by id, so the reference is resolved to its type and the id text is
        // duplicated for the list. A reference without a type or an id adds no book.
        const CItemType* pType = pSaveManager->ItemTypeAt(nReference);
        if (pType && pType->GetId().GetName())
            m_booksRead.Add(StrDup(pType->GetId().GetName()));
    }

    if (nVersion >= kVersionPlayerMarks)
    {
        uint16_t nMarkCount = 0;
        if (!ser.Tag(kTagMarks) || !ser.Short(nMarkCount))
            return false;
        for (int i = 0; i < nMarkCount; ++i)
        {
            CMarkedPosition* pMark = new CMarkedPosition;
            // Add is last in the chain, so whichever part fails, the mark has not been handed over
            // and is deleted here.
            if (!ser.String(pMark->m_worldId) || !ser.String(pMark->m_worldName) ||
                !ser.String(pMark->m_mapId) || !ser.String(pMark->m_mapName) || !ser.Byte(pMark->m_nX) ||
                !ser.Byte(pMark->m_nY) || !ser.Byte(pMark->m_nFacing) || !m_markedPositions.Add(pMark))
            {
                delete pMark;
                return false;
            }
            // A place off its map (a damaged or edited save) is dropped: the slot is free.
            const CWorld* pWorld = m_pGame->m_WorldList.FindWorld(pMark->m_worldId.GetString());
            const CMapArea* pMap = pWorld ? pWorld->FindMap(pMark->m_mapId.GetString()) : nullptr;
            // Only a map that is found can rule a position out; a mark in an unknown world or map
            // stays as read. The mark is blanked in place, not removed, so the later ones keep
            // their index.
            if (pMap && !pMap->HasCell(pMark->m_nX, pMark->m_nY))
                *pMark = CMarkedPosition();
        }
    }

    // Same order of tags as the groups in Save.
    for (uint8_t nTag : {kTagItemEffects, kTagSpellEffects, kTagOtherEffects})
    {
        uint16_t nCount = 0;
        if (!ser.Tag(nTag) || !ser.Short(nCount))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            CPlayerEffect* pEffect = new CPlayerEffect;
            uint8_t nSourceKind = 0;
            uint16_t nReference = 0;
            // The text is read straight into the effect, and the reference goes to a local because
            // its meaning depends on the source kind, which is resolved further down.
            if (!ser.Byte(nSourceKind) || !ser.Byte(pEffect->m_nList) || !ser.Short(nReference) ||
                !ser.CString(pEffect->m_pText) || !ser.Short(pEffect->m_nMagnitude) ||
                !ser.Byte(pEffect->m_nDuration) || !ser.Byte(pEffect->m_nKey))
            {
                delete pEffect;
                return false;
            }
            // The kind travels as an unsigned byte and gets its sign back here: 255 becomes -1.
            pEffect->m_nSourceKind = static_cast<int8_t>(nSourceKind);
            const bool bTimed = pEffect->m_nSourceKind == kEffectSourceItem ||
                                pEffect->m_nSourceKind == kEffectSourceSpell ||
                                pEffect->m_nSourceKind == kEffectSourceOther;
            // The list number is used as an index into m_pEffectLists below, so it must be at
            // least 1 and under kPlayerEffectListCount. A wrong kind or list number fails the
            // whole load, unlike a source that no longer exists.
            if (!bTimed || pEffect->m_nList < 1 || pEffect->m_nList >= kPlayerEffectListCount)
            {
                delete pEffect;
                return ser.Fail();
            }
            // Effects of the other kind have no record to look up and count as resolved.
            bool bResolved = true;
            if (pEffect->m_nSourceKind == kEffectSourceItem)
            {
                pEffect->m_pSource = pSaveManager->ItemTypeAt(nReference);
                bResolved = pEffect->m_pSource != nullptr;
            }
            else if (pEffect->m_nSourceKind == kEffectSourceSpell)
            {
                pEffect->m_pSource = pSaveManager->SpellAt(nReference);
                bResolved = pEffect->m_pSource != nullptr;
            }
            // An effect whose item type or spell is gone is dropped alone and the load goes on.
            // The delete also covers an Add that fails, as the list has not taken the effect then.
            if (!bResolved || !m_pEffectLists[pEffect->m_nList]->Add(pEffect))
                delete pEffect;
        }
    }

    // These effects are not in the record and follow from what has just been read, so the rebuild
    // has to wait until equipment, abilities and diseases are complete.
    RebuildEquipmentEffects();
    RebuildAbilityEffects();
    RebuildDiseaseEffects();
    // A player stored with 0 hp comes back with 1; other values are kept.
    if (m_nHp == 0)
        m_nHp = 1;
    return true;
}
