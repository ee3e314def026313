/*
 * Keeps the game's base monster types and monster types: stores and loads their records, edits and
 * copies them, reports the ids they refer to and finds them by id. The table holds both lists, and
 * a monster type names its base by id text, not by pointer. Loading reads the base types first,
 * because a monster type looks up its base to take over its width and height. Each Serialize runs
 * one sequence of fields for both directions, so the order of its statements is the stored format.
 * The records own their texts as malloc blocks and free them in their destructors.
 */
#include "engine/world/MonsterTypeTable.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/RetiredThings.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"

#include <cstdlib>
#include <initializer_list>

namespace
{
// The face is the last frame slot.
constexpr int kFaceSlot = 6;
// Equals kCityNpcFrameSlots - 1, as kFaceSlot equals kMonsterFrameSlots - 1; a changed slot count
// needs a changed face slot.
constexpr int kCityNpcFaceSlot = 9;

// Reads a text of an older format and drops it.
bool SkipText(CSerializer* pSerializer)
{
    // Starts as null so that the free below does nothing when the read fails before a text is
    // stored.
    char* pDropped = nullptr;
    const bool bOk = pSerializer->CString(pDropped);
    std::free(pDropped);
    return bOk;
}

// Exact comparison of a record id with the text.
template <class T> bool HasId(const T* pRecord, const char* pId)
{
    // A null record or a record without a name matches no id, so the table searches can pass their
    // entries unchecked.
    const char* pName = pRecord ? pRecord->GetId().GetName() : nullptr;
    return pName && StrCmp(pName, pId) == 0;
}
} // namespace

CBaseMonsterType::CBaseMonsterType() = default;

CBaseMonsterType::~CBaseMonsterType()
{
    FreeSlots();
    for (char* pText : {m_pName, m_pPlural, m_pParalysedPalette, m_pAttackSound, m_pHurtSound, m_pDieSound,
                        m_pAmbientSound, m_pThrowItem})
        std::free(pText);
}

void CBaseMonsterType::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CBaseMonsterType::Serialize: no serializer");
        return;
    }
    // The chain stops at the first failure, so after a wrong tag no further field is touched.
    if (!pSerializer->Tag(kBaseMonsterTypeTag) || !pSerializer->Object(GetId()) ||
        !pSerializer->CString(m_pName) || !pSerializer->CString(m_pPlural))
        return;
    // When writing, the kind decides the count. When reading, this value is only a placeholder
    // that Short replaces: the record's own kind comes later in the stream, so m_nKind still holds
    // its earlier value here.
    uint16_t nSlots = m_nKind == kMonsterKindCityNpc ? kCityNpcFrameSlots : kMonsterFrameSlots;
    if (!pSerializer->Short(nSlots))
        return;
    if (bWriting)
    {
        // Writes exactly nSlots entries whatever the array holds, so that the count and the
        // entries agree. A city NPC type with 7 slots gives 10 entries, the last three null; slots
        // beyond the count are not written.
        for (int i = 0; i < nSlots; ++i)
        {
            char* pSlot = i < m_nSlotCount ? m_ppSlots[i] : nullptr;
            pSerializer->CString(pSlot);
        }
    }
    else
    {
        // The array follows the stored count, not the kind. The new slots are null, so the ones
        // not reached after a failed read stay empty.
        SetSlotCount(nSlots);
        for (int i = 0; i < nSlots && !pSerializer->HasFailed(); ++i)
            pSerializer->CString(m_ppSlots[i]);
    }
    if (nVersion >= kVersionBaseParalysedPalette)
        pSerializer->CString(m_pParalysedPalette);
    if (nVersion >= kVersionBaseSounds)
    {
        pSerializer->CString(m_pAttackSound);
        pSerializer->CString(m_pHurtSound);
    }
    // The die sound lies between the hurt and the ambient sound although it joined the format
    // later. A version 50 record therefore holds attack, hurt and ambient, a version 105 record
    // attack, hurt, die and ambient; moving this line would misread the newer records.
    if (nVersion >= kVersionBaseDieSound)
        pSerializer->CString(m_pDieSound);
    if (nVersion >= kVersionBaseSounds)
        pSerializer->CString(m_pAmbientSound);
    for (uint16_t& nHint : m_nStatHints)
        pSerializer->Short(nHint);
    pSerializer->Byte(m_nKind);
    if (nVersion >= kVersionBaseBottomCorrection)
        pSerializer->Byte(m_nBottomCorrection);
    if (nVersion >= kVersionBaseAltitude)
        pSerializer->Byte(m_nAltitude);
    if (nVersion >= kVersionBaseWide)
        pSerializer->Byte(m_nWide);
    if (nVersion >= kVersionBaseTall)
        pSerializer->Byte(m_nTall);
    if (pSerializer->HasFailed() || !SerializeNames(pSerializer, nVersion, bWriting))
        return;
    // Runs after SerializeNames, so when writing the names have already gone out as they were, and
    // the removal changes just the list in memory.
    RemoveEmptyPaletteNames();
    if (nVersion >= kVersionBaseAttackMode)
        pSerializer->Byte(m_nAttackMode);
    if (nVersion >= kVersionBaseThrowItem)
        pSerializer->CString(m_pThrowItem);
}

// Looks for an empty name first and leaves the list alone when there is none; otherwise it copies
// the names to keep, clears the list and adds them again. Later names move down: "a", "", "b"
// becomes "a", "b", with "b" going from index 2 to 1. Name 0 stays even when empty, because
// SetBaseType takes it as the first palette.
void CBaseMonsterType::RemoveEmptyPaletteNames()
{
    bool bEmpty = false;
    for (int i = 1; i < GetCount() && !bEmpty; ++i)
    {
        const char* pName = GetName(i);
        bEmpty = !pName || !pName[0];
    }
    if (!bEmpty)
        return;
    CStrArray kept(4);
    for (int i = 0; i < GetCount(); ++i)
    {
        const char* pName = GetName(i);
        if (i == 0 || (pName && pName[0]))
        {
            // A copy is needed because the names belong to the list that is cleared below. A null
            // first name becomes an empty text, so it keeps its place.
            char* pCopy = StrDup(pName ? pName : "");
            // An array that could not grow has not taken the copy, which is then still ours to
            // free.
            if (!kept.Add(pCopy))
                std::free(pCopy);
        }
    }
    RemovePalettes(nullptr);
    for (int i = 0; i < kept.GetCount(); ++i)
        AddName(kept.GetAt(i));
}

void CBaseMonsterType::FreeSlots()
{
    for (int i = 0; i < m_nSlotCount; ++i)
        std::free(m_ppSlots[i]);
    delete[] m_ppSlots;
    // Pointer and count are reset together, so a second call does nothing and the index checks
    // against m_nSlotCount stay true.
    m_ppSlots = nullptr;
    m_nSlotCount = 0;
}

void CBaseMonsterType::SetSlotCount(int n)
{
    FreeSlots();
    if (n <= 0)
        return;
    // The trailing parentheses set each pointer to null, which marks the slot as empty and lets
    // FreeSlots free slots that were never filled.
    m_ppSlots = new char*[n]();
    m_nSlotCount = n;
}

const char* CBaseMonsterType::GetPictureSlot(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nSlotCount)
    {
        DebugHalt("CBaseMonsterType::GetPictureSlot: bad slot");
        return nullptr;
    }
    return m_ppSlots[nIndex];
}

void CBaseMonsterType::SetPictureSlot(int nIndex, const char* pPictureId)
{
    if (nIndex < 0 || nIndex >= m_nSlotCount)
    {
        DebugHalt("CBaseMonsterType::SetPictureSlot: bad slot");
        return;
    }
    AssignTextField(m_ppSlots[nIndex], pPictureId);
}

const char* CBaseMonsterType::GetFacePicture() const
{
    // The slot is chosen by the kind but checked against the real slot count: a type switched to
    // city NPC that still has 7 slots asks for slot 9 and gets null with a consistency failure.
    return GetPictureSlot(m_nKind == kMonsterKindCityNpc ? kCityNpcFaceSlot : kFaceSlot);
}

const char* CBaseMonsterType::GetFirstPicture() const
{
    for (int i = 0; i < m_nSlotCount; ++i)
    {
        // The test is on the pointer, so a slot with an empty text counts as filled, here and in
        // CountFrames; VisitDependencies passes over such a slot.
        if (m_ppSlots[i])
            return m_ppSlots[i];
    }
    return nullptr;
}

int CBaseMonsterType::CountFrames() const
{
    int nFrames = 0;
    for (int i = 0; i < m_nSlotCount; ++i)
    {
        if (m_ppSlots[i])
            ++nFrames;
    }
    return nFrames;
}

void CBaseMonsterType::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    for (int i = 0; i < m_nSlotCount; ++i)
    {
        if (m_ppSlots[i] && m_ppSlots[i][0])
            pPackage->VisitId(kRefPicture, m_ppSlots[i]);
    }
    if (m_pParalysedPalette)
        pPackage->VisitId(kRefPalette, m_pParalysedPalette);
    // Goes over the addresses of the members so that VisitId is handed the member itself and not a
    // loop copy of its pointer.
    for (char** ppSound : {&m_pAttackSound, &m_pHurtSound, &m_pDieSound, &m_pAmbientSound})
    {
        if (*ppSound)
            pPackage->VisitId(kRefWavSound, *ppSound);
    }
    if (m_pThrowItem)
        pPackage->VisitId(kRefFpsItem, m_pThrowItem);
}

void CBaseMonsterType::SetParalysedPalette(const char* pText)
{
    AssignTextField(m_pParalysedPalette, pText);
}

void CBaseMonsterType::SetAttackSound(const char* pText)
{
    AssignTextField(m_pAttackSound, pText);
}

void CBaseMonsterType::SetHurtSound(const char* pText)
{
    AssignTextField(m_pHurtSound, pText);
}

void CBaseMonsterType::SetDieSound(const char* pText)
{
    AssignTextField(m_pDieSound, pText);
}

void CBaseMonsterType::SetAmbientSound(const char* pText)
{
    AssignTextField(m_pAmbientSound, pText);
}

void CBaseMonsterType::SetThrowItem(const char* pText)
{
    AssignTextField(m_pThrowItem, pText);
}

void CBaseMonsterType::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

void CBaseMonsterType::SetPlural(const char* pText)
{
    AssignTextField(m_pPlural, pText);
}

CMonsterType::CMonsterType() = default;

CMonsterType::~CMonsterType()
{
    // The game pointer is not owned and is left alone.
    for (char* pText : {m_pBaseTypeId, m_pName, m_pPaletteId, m_pNpcTypeId, m_pMissilePaletteId})
        std::free(pText);
}

void CMonsterType::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMonsterType::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kMonsterTypeTag) || !pSerializer->Object(m_Id) ||
        !pSerializer->CString(m_pBaseTypeId) || !pSerializer->CString(m_pName) ||
        !pSerializer->CString(m_pPaletteId))
        return;
    // Texts that are no longer kept must still be read, or the fields after them would be taken
    // from the wrong place. After the palette id, a version 50 record has one dropped text, the
    // NPC type id and three dropped texts; version 100 has the NPC type id and three dropped
    // texts; version 105 has the NPC type id alone.
    if (!bWriting && nVersion < kVersionMonsterOldTextBefore && !SkipText(pSerializer))
        return;
    if (nVersion >= kVersionMonsterNpcType && !pSerializer->CString(m_pNpcTypeId))
        return;
    if (!bWriting && nVersion >= kVersionMonsterOldTextsFrom && nVersion <= kVersionMonsterOldTextsTo)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (!SkipText(pSerializer))
                return;
        }
    }
    if (!m_effects.Serialize(pSerializer, nVersion, bWriting) ||
        !SerializeItemEntries(pSerializer, nVersion, bWriting))
        return;
    // The results of these number fields are not tested one by one; the HasFailed check below
    // covers them together.
    for (uint16_t& nStat : m_nStats)
        pSerializer->Short(nStat);
    pSerializer->Byte(m_nKind);
    pSerializer->Byte(m_nLevel);
    pSerializer->Byte(m_nFlags);
    if (nVersion >= kVersionMonsterAttackKind)
        pSerializer->Byte(m_nAttackKind);
    if (nVersion >= kVersionMonsterMissilePalette)
        pSerializer->CString(m_pMissilePaletteId);
    if (nVersion >= kVersionMonsterStealGuard)
        pSerializer->Byte(m_nStealGuard);
    if (nVersion >= kVersionMonsterWide)
        pSerializer->Byte(m_nWide);
    if (nVersion >= kVersionMonsterTall)
        pSerializer->Byte(m_nTall);
    CGame* pGame = pSerializer->GetGame();
    // Set before the failure check, so a type whose record broke off still knows its game.
    m_pGame = pGame;
    if (pSerializer->HasFailed())
        return;
    // The base must already be in the table for this to find it, which is why Load reads the base
    // types first. Without a game or a matching base the width and height from the record stay;
    // with one they are replaced, when writing too, after the stored bytes have gone out.
    const CBaseMonsterType* pBase =
        pGame ? pGame->m_MonsterTypeTable.FindBaseMonsterType(m_pBaseTypeId) : nullptr;
    if (pBase)
    {
        m_nWide = pBase->m_nWide;
        m_nTall = pBase->m_nTall;
    }
}

bool CMonsterType::SerializeItemEntries(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    // The present count matters for writing; when reading, the stored one replaces it and the
    // entries are added to those the pile already has.
    uint16_t nCount = static_cast<uint16_t>(m_carriedItems.GetEntryCount());
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        if (bWriting)
        {
            m_carriedItems.GetEntry(i)->Serialize(pSerializer, nVersion, true);
        }
        else
        {
            CItemEntry* pEntry = new CItemEntry;
            pEntry->Serialize(pSerializer, nVersion, false);
            if (pSerializer->HasFailed())
            {
                // The entry is not in the pile yet, so it is freed here; entries read before it
                // stay in the pile.
                delete pEntry;
                return false;
            }
            m_carriedItems.AddEntry(pEntry);
        }
        // Serves the writing branch, since the reading branch has already returned on a failure.
        if (pSerializer->HasFailed())
            return false;
    }
    return true;
}

void CMonsterType::CopyFrom(const CMonsterType& other)
{
    // Copying onto itself would give the setters and lists their own contents as the source while
    // they replace them.
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    SetBaseTypeId(other.m_pBaseTypeId);
    SetName(other.m_pName);
    SetPaletteId(other.m_pPaletteId);
    SetNpcTypeId(other.m_pNpcTypeId);
    SetMissilePaletteId(other.m_pMissilePaletteId);
    for (int i = 0; i < kMonsterStatCount; ++i)
        m_nStats[i] = other.m_nStats[i];
    m_nKind = other.m_nKind;
    m_nLevel = other.m_nLevel;
    m_nFlags = other.m_nFlags;
    m_nAttackKind = other.m_nAttackKind;
    m_nWide = other.m_nWide;
    m_nTall = other.m_nTall;
    m_nStealGuard = other.m_nStealGuard;
    m_effects.CopyFrom(other.m_effects);
    m_carriedItems.CopyFrom(other.m_carriedItems);
}

CMonsterType* CMonsterType::Clone() const
{
    CMonsterType* pCopy = new CMonsterType;
    // CopyFrom leaves the owner out, so it is set here. The id is copied as well: with both types
    // in the table, FindMonsterType gives the one added earlier until the copy gets its own id.
    pCopy->m_pGame = m_pGame;
    pCopy->CopyFrom(*this);
    return pCopy;
}

// Resets what derives from the base; the id, name, NPC type, effects and carried items stay as
// they are.
void CMonsterType::SetBaseType(const CBaseMonsterType* pBase)
{
    if (!pBase)
    {
        DebugHalt("CMonsterType::SetBaseType: no base");
        return;
    }
    SetBaseTypeId(pBase->GetId().GetName());
    SetPaletteId(pBase->GetCount() > 0 ? pBase->GetName(0) : nullptr);
    m_nLevel = 1;
    // Whole-number division drops the rest: the default hints 300, 600 and 2000 give a damage of 3
    // to 6 and 20 hit points, and a hint of 250 would give 2.
    for (int i = 0; i < kMonsterStatCount; ++i)
        m_nStats[i] = static_cast<uint16_t>(pBase->m_nStatHints[i] / 100);
    m_nKind = pBase->m_nKind;
    // 12 contains kMonsterTypeAggressive (4) and 8 does not, so a new city NPC type starts out
    // peaceful.
    m_nFlags = m_nKind == kMonsterKindCityNpc ? 8 : 12;
    m_nAttackKind = pBase->m_nAttackMode;
    SetMissilePaletteId(nullptr);
    m_nStealGuard = 0;
    m_nWide = pBase->m_nWide;
    m_nTall = pBase->m_nTall;
}

void CMonsterType::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
    {
        DebugHalt("CMonsterType::VisitDependencies: no package");
        return;
    }
    if (m_pBaseTypeId)
        pPackage->VisitId(kExportBaseMonsterType, m_pBaseTypeId);
    // Without a base type the palette has no owner: a palette of the catalogue, which an export passes over.
    if (m_pPaletteId && m_pBaseTypeId)
        pPackage->VisitId(kExportMonsterPalette, m_pPaletteId, m_pBaseTypeId);
    else if (m_pPaletteId)
        pPackage->VisitId(kRefPalette, m_pPaletteId);
    if (m_pMissilePaletteId)
        pPackage->VisitId(kRefPalette, m_pMissilePaletteId);
    if (m_pNpcTypeId)
        pPackage->VisitId(kExportNpcType, m_pNpcTypeId);
    m_effects.VisitRefs(pPackage);
    for (int i = 0; i < m_carriedItems.GetEntryCount(); ++i)
    {
        CItemEntry* pEntry = m_carriedItems.GetEntry(i);
        if (!pEntry->GetItemType())
            continue;
        // The entry gives out its item type read-only, so the visitor gets a writable copy, and
        // whatever text it leaves there is put back into the entry.
        char* pId = StrDup(pEntry->GetItemType());
        pPackage->VisitId(kExportItemType, pId);
        pEntry->SetItemType(pId);
        std::free(pId);
    }
}

bool CMonsterType::KnowsSpell(const CSpell* pSpell) const
{
    const char* pSpellId = pSpell ? pSpell->GetId().GetName() : nullptr;
    if (!pSpellId)
        return false;
    return HasEffect(
        [pSpellId](const CEffect& effect)
        {
            // The mode is tested first because the argument is a spell id just for cast-spell
            // entries; an entry without an argument names no spell.
            return effect.m_nMode == kEffectModeCastSpell && effect.GetArgument() &&
                   StrCmp(effect.GetArgument(), pSpellId) == 0;
        });
}

void CMonsterType::DeleteItemEntry(CItemEntry* pEntry)
{
    if (!pEntry)
    {
        DebugHalt("CMonsterType::DeleteItemEntry: no entry");
        return;
    }
    m_carriedItems.DeleteEntry(pEntry);
}

void CMonsterType::SetBaseTypeId(const char* pText)
{
    AssignTextField(m_pBaseTypeId, pText);
}

void CMonsterType::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

void CMonsterType::SetPaletteId(const char* pText)
{
    AssignTextField(m_pPaletteId, pText);
}

void CMonsterType::SetNpcTypeId(const char* pText)
{
    AssignTextField(m_pNpcTypeId, pText);
}

void CMonsterType::SetMissilePaletteId(const char* pText)
{
    AssignTextField(m_pMissilePaletteId, pText);
}

CMonsterTypeTable::~CMonsterTypeTable()
{
    Clear();
}

// Has to run before Load and the Remove methods, which use m_pGame. The names point to literals
// and are never freed. Kind 4, the city NPC, has a null name, so GetKindName and GetKindPlural can
// give null for a valid kind too.
void CMonsterTypeTable::Init(CGame* pGame)
{
    static const char* const kNames[kKindCount] = {"", "humanoid", "creature", "undead", nullptr};
    static const char* const kPlurals[kKindCount] = {"", "humanoids", "creatures", "undeads", nullptr};
    m_pGame = pGame;
    for (int i = 0; i < kKindCount; ++i)
    {
        m_kindNames[i] = kNames[i];
        m_kindPlurals[i] = kPlurals[i];
    }
}

const char* CMonsterTypeTable::GetKindName(int nKind) const
{
    return nKind >= 0 && nKind < kKindCount ? m_kindNames[nKind] : nullptr;
}

const char* CMonsterTypeTable::GetKindPlural(int nKind) const
{
    return nKind >= 0 && nKind < kKindCount ? m_kindPlurals[nKind] : nullptr;
}

CBaseMonsterType* CMonsterTypeTable::FindBaseMonsterType(const char* pId) const
{
    if (!pId)
        return nullptr;
    // Searches in list order, so of two types with the same id the earlier one is found.
    for (int i = 0; i < m_baseTypes.GetCount(); ++i)
    {
        if (HasId(m_baseTypes.GetAt(i), pId))
            return m_baseTypes.GetAt(i);
    }
    return nullptr;
}

CMonsterType* CMonsterTypeTable::FindMonsterType(const char* pId) const
{
    if (!pId)
        return nullptr;
    for (int i = 0; i < m_monsterTypes.GetCount(); ++i)
    {
        if (HasId(m_monsterTypes.GetAt(i), pId))
            return m_monsterTypes.GetAt(i);
    }
    return nullptr;
}

CBaseMonsterType* CMonsterTypeTable::GetBaseMonsterTypeAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_baseTypes.GetCount())
    {
        DebugHalt("CMonsterTypeTable::GetBaseMonsterTypeAt: bad index");
        return nullptr;
    }
    return m_baseTypes.GetAt(nIndex);
}

void CMonsterTypeTable::AddBaseMonsterType(CBaseMonsterType* pType)
{
    // The table takes over the type even when the array cannot hold it, and deletes it then; the
    // caller must not use the pointer afterwards without checking the table.
    if (pType && !m_baseTypes.Add(pType))
        delete pType;
}

void CMonsterTypeTable::RemoveBaseMonsterType(CBaseMonsterType* pType)
{
    if (!pType)
    {
        DebugHalt("CMonsterTypeTable::RemoveBaseMonsterType: no type");
        return;
    }
    const int nIndex = m_baseTypes.IndexOf(pType);
    // A type that is not in the table is left untouched. A removed one goes to RetireThing instead
    // of being deleted here, and monster types that name it keep its id, which then finds no base.
    if (nIndex >= 0)
        RetireThing(m_pGame, m_baseTypes.RemoveAt(nIndex));
}

CMonsterType* CMonsterTypeTable::GetMonsterTypeAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_monsterTypes.GetCount())
    {
        DebugHalt("CMonsterTypeTable::GetMonsterTypeAt: bad index");
        return nullptr;
    }
    return m_monsterTypes.GetAt(nIndex);
}

void CMonsterTypeTable::AddMonsterType(CMonsterType* pType)
{
    if (pType && !m_monsterTypes.Add(pType))
        delete pType;
}

void CMonsterTypeTable::RemoveMonsterType(CMonsterType* pType)
{
    if (!pType)
    {
        DebugHalt("CMonsterTypeTable::RemoveMonsterType: no type");
        return;
    }
    const int nIndex = m_monsterTypes.IndexOf(pType);
    if (nIndex >= 0)
        RetireThing(m_pGame, m_monsterTypes.RemoveAt(nIndex));
}

// Empties both lists directly, without the RetireThing step of the single removals.
void CMonsterTypeTable::Clear()
{
    m_baseTypes.RemoveAll();
    m_monsterTypes.RemoveAll();
}

int CMonsterTypeTable::CountPaletteUse(const char* pPaletteId) const
{
    int nUses = 0;
    // A null id ends the loop at once and gives 0. Missile palettes are not counted, nor is the
    // base type compared, so equal palette ids under different bases add up.
    for (int i = 0; pPaletteId && i < m_monsterTypes.GetCount(); ++i)
    {
        const char* pPalette = m_monsterTypes.GetAt(i)->GetPaletteId();
        if (pPalette && StrCmp(pPalette, pPaletteId) == 0)
            ++nUses;
    }
    return nUses;
}

void CMonsterTypeTable::MakeUniqueId(const char* pPrefix, CGameString& result) const
{
    // An id counts as taken when a monster type has it; base types are not asked, so the two lists
    // may share an id.
    MakeUniqueRecordId(pPrefix, result, [this](const char* pId) { return FindMonsterType(pId) != nullptr; });
}

int CMonsterTypeTable::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    // The caller's counter passes both records before anything can fail, while the local copy goes
    // to the loaders. From 40 the caller gets 42 even without a database, so the next table's
    // records are found where they belong.
    uint16_t nNext = nRecord;
    nRecord = static_cast<uint16_t>(nRecord + 2);
    if (!pDb || !pSerializer)
    {
        DebugHalt("CMonsterTypeTable::Load: no database");
        return 0;
    }
    int nResult =
        LoadPictureTableRecord(m_baseTypes, kBaseMonsterTypeTableTag, pDb, nNext, pSerializer, nVersion);
    // A failed base record skips the monster types altogether, since their bases could be absent.
    if (nResult)
        nResult = LoadTableRecord(m_monsterTypes, kMonsterTypeTableTag, pDb, nNext, pSerializer, nVersion);
    // Runs after a failure too and covers the whole list, including types that were there before
    // this call.
    for (int i = 0; i < m_monsterTypes.GetCount(); ++i)
        m_monsterTypes.GetAt(i)->SetOwner(m_pGame);
    return nResult;
}
