/*
 * Holds the state of objects and monsters placed on a map, and of the effects active on a monster,
 * and moves it in and out of two kinds of record. Serialize handles the map's own record, whose
 * layout depends on the format version and which carries initial flags and home positions.
 * SaveState and LoadState handle a save-game delta, where a presence byte tells which fields
 * follow. A monster needs its type before LoadState runs, because hit points and flags are checked
 * against it. Reads and writes make matching serializer calls, so the order of those calls is the
 * format itself.
 */
#include "engine/world/MapObject.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SaveReferences.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"

#include <cstdlib>

namespace
{
// Presence bits of a map object delta.
constexpr uint8_t kObjectHasItemPile = 0x01;
// The bit values are part of the save format: SaveState sets them and LoadState tests them, and
// the fields follow in this order.
constexpr uint8_t kObjectHasState = 0x02;
constexpr uint8_t kObjectHasFlags = 0x04;
constexpr uint8_t kObjectHasScriptState = 0x08;
// Presence bits of a monster delta.
constexpr uint8_t kMonsterHasHp = 0x01;
constexpr uint8_t kMonsterHasFlags = 0x02;
constexpr uint8_t kMonsterHasLinkedObject = 0x04;
constexpr uint8_t kMonsterHasItemPile = 0x08;
constexpr uint8_t kMonsterHasPosition = 0x10;
// Old monster records carry two dropped bytes from this version on (one before it).
constexpr int kVersionMonsterTwoOldBytes = 65;
// A hit point value with this bit set counts as negative.
constexpr int kHpSignBit = 0x8000;
} // namespace

CMapObject::CMapObject()
{
    Reset();
}

CMapObject::~CMapObject()
{
    std::free(m_pTarget);
    std::free(m_pScript);
}

// Drops both texts and leaves the object visible, now and initially, with 255 in both coordinates
// for no cell. The inherited name is not touched.
void CMapObject::Reset()
{
    AssignTextField(m_pTarget, nullptr);
    AssignTextField(m_pScript, nullptr);
    m_nState = 0;
    m_nId = 0;
    m_nItemPile = 0;
    m_nFlags = kObjectVisible;
    m_nX = kObjectNoPosition;
    m_nY = kObjectNoPosition;
    m_nScriptState = 0;
    m_nInitialFlags = kObjectVisible;
}

void CMapObject::CopyFrom(const CMapObject& other)
{
    // The setters below would otherwise be given the very text they are replacing.
    if (&other == this)
        return;
    SetNameText(other.GetName());
    SetTarget(other.m_pTarget);
    SetScript(other.m_pScript);
    m_nState = other.m_nState;
    m_nId = other.m_nId;
    m_nItemPile = other.m_nItemPile;
    m_nFlags = other.m_nFlags;
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_nScriptState = other.m_nScriptState;
    m_nInitialFlags = other.m_nInitialFlags;
}

// The caller owns the copy. It carries the same per-map id and name as its source, so neither
// tells the two apart.
CMapObject* CMapObject::Clone() const
{
    CMapObject* pObject = new CMapObject;
    pObject->CopyFrom(*this);
    return pObject;
}

void CMapObject::SetTarget(const char* pText)
{
    AssignTextField(m_pTarget, pText);
}

void CMapObject::SetScript(const char* pText)
{
    AssignTextField(m_pScript, pText);
}

void CMapObject::ResetToDefaults()
{
    m_nFlags = m_nInitialFlags;
    m_nScriptState = 0;
}

// A failed serializer call ends the method at once, so a read that breaks off leaves the remaining
// fields as they were. The script state is not part of this record.
void CMapObject::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapObject::Serialize: no serializer");
        return;
    }
    // The state word has two possible places: version 53 and later has it here, while version 52
    // has it after the two texts. Exactly one of the two tests holds for a given version.
    if (nVersion >= kVersionObjectStateFirst && !pSerializer->Short(m_nState))
        return;
    if (!pSerializer->Object(static_cast<CNamedRef&>(*this)))
        return;
    if (!pSerializer->CString(m_pTarget) || !pSerializer->CString(m_pScript))
        return;
    if (nVersion < kVersionObjectStateFirst && !pSerializer->Short(m_nState))
        return;
    if (!pSerializer->Byte(m_nId) || !pSerializer->Byte(m_nItemPile))
        return;
    if (nVersion >= kVersionObjectPosition && (!pSerializer->Byte(m_nX) || !pSerializer->Byte(m_nY)))
        return;
    // Only the initial flags are stored, so what play did to the current flags does not reach the
    // map record.
    if (!pSerializer->Byte(m_nInitialFlags))
        return;
    if (!bWriting)
        m_nFlags = m_nInitialFlags;
}

// Writes the id, the presence byte and then the marked fields. With pile 2, state 0, flags 0x01
// and script state 0 the presence byte is 0x05, and only the pile and the flags follow it.
void CMapObject::SaveState(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CMapObject::SaveState: no serializer");
        return;
    }
    uint8_t nPresent = 0;
    if (m_nItemPile)
        nPresent |= kObjectHasItemPile;
    if (m_nState)
        nPresent |= kObjectHasState;
    if (m_nFlags)
        nPresent |= kObjectHasFlags;
    if (m_nScriptState)
        nPresent |= kObjectHasScriptState;
    if (!pSerializer->Byte(m_nId) || !pSerializer->Byte(nPresent))
        return;
    if ((nPresent & kObjectHasItemPile) && !pSerializer->Byte(m_nItemPile))
        return;
    if ((nPresent & kObjectHasState) && !pSerializer->Short(m_nState))
        return;
    if ((nPresent & kObjectHasFlags) && !pSerializer->Byte(m_nFlags))
        return;
    if (nPresent & kObjectHasScriptState)
        pSerializer->Byte(m_nScriptState);
}

// SaveState puts the id first, but it is not read here: the caller must have consumed it already,
// as it needs it to pick the object. On a false return the fields not yet read stay 0.
bool CMapObject::LoadState(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CMapObject::LoadState: no serializer");
        return false;
    }
    uint8_t nPresent = 0;
    if (!pSerializer->Byte(nPresent))
        return false;
    // The delta leaves out what was 0 when the game was saved: a lock picked or a script state cleared in
    // play is 0 again, not what the map record gave.
    m_nItemPile = 0;
    m_nState = 0;
    m_nFlags = 0;
    m_nScriptState = 0;
    if ((nPresent & kObjectHasItemPile) && !pSerializer->Byte(m_nItemPile))
        return false;
    if ((nPresent & kObjectHasState) && !pSerializer->Short(m_nState))
        return false;
    if ((nPresent & kObjectHasFlags) && !pSerializer->Byte(m_nFlags))
        return false;
    if ((nPresent & kObjectHasScriptState) && !pSerializer->Byte(m_nScriptState))
        return false;
    return true;
}

// The home map, home id and place order are not copied, so a fresh clone has a null home map and
// zero for the other two.
void CMonsterInstance::CopyFrom(const CMonsterInstance& other)
{
    m_pType = other.m_pType;
    m_nViewSlot = other.m_nViewSlot;
    m_nHp = other.m_nHp;
    m_nId = other.m_nId;
    m_nFlags = other.m_nFlags;
    m_nInitialFlags = other.m_nInitialFlags;
    m_nLinkedObject = other.m_nLinkedObject;
    m_nItemPile = other.m_nItemPile;
    m_nActionCounter = other.m_nActionCounter;
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_nHomeX = other.m_nHomeX;
    m_nHomeY = other.m_nHomeY;
}

CMonsterInstance* CMonsterInstance::Clone() const
{
    CMonsterInstance* pMonster = new CMonsterInstance;
    pMonster->CopyFrom(*this);
    return pMonster;
}

// Caps the type's maximum at 32767, the largest value the signed 16-bit hit point field can hold:
// a type with 40000 gives 32767. The setters below rely on this when they narrow to int16_t.
int CMonsterInstance::GetMaxHp() const
{
    // The type allows more hit points than a placed monster holds.
    const int nMax = m_pType ? m_pType->GetMaxHp() : 0;
    return nMax < kHpSignBit ? nMax : kHpSignBit - 1;
}

void CMonsterInstance::SetHp(int nValue)
{
    // Values from 0x8000 up are negative numbers seen as unsigned 16-bit words, so they give 0 and
    // not the maximum. With a maximum of 30, 50 becomes 30 but 0xFFFF becomes 0.
    if (nValue < 0 || nValue >= kHpSignBit)
        nValue = 0;
    const int nMax = GetMaxHp();
    m_nHp = static_cast<int16_t>(nValue < nMax ? nValue : nMax);
}

void CMonsterInstance::ChangeHp(int nDelta)
{
    // The sum is formed in 64 bits so that an extreme delta cannot overflow before it is clamped.
    // With 10 hit points, a delta of -25 gives -15 and is stored as 0.
    int64_t nHp = static_cast<int64_t>(m_nHp) + nDelta;
    const int nMax = GetMaxHp();
    if (nHp > nMax)
        nHp = nMax;
    if (nHp < 0)
        nHp = 0;
    m_nHp = static_cast<int16_t>(nHp);
}

void CMonsterInstance::RestoreHp()
{
    m_nHp = static_cast<int16_t>(GetMaxHp());
}

int CMonsterInstance::GetHpPercent() const
{
    const int nMax = GetMaxHp();
    if (nMax <= 0)
        return 0;
    // Integer division rounds down: 7 of 30 gives 23, and 1 of 200 gives 0 although the monster
    // still has a hit point.
    const int nPercent = m_nHp * 100 / nMax;
    return nPercent < 0 ? 0 : (nPercent > 100 ? 100 : nPercent);
}

// A city NPC is not hostile whatever its flags say. For others the aggressive flag is enough by
// itself, while the type aggression flag leaves the decision to the type.
bool CMonsterInstance::IsHostile() const
{
    if (m_pType && m_pType->IsCityNpc())
        return false;
    if (m_nFlags & kMonsterAggressive)
        return true;
    return (m_nFlags & kMonsterTypeAggression) && m_pType && m_pType->IsAggressive();
}

// Replaces the type-dependent flag with the unconditional one and keeps the other bits: 0x03
// becomes 0x05.
void CMonsterInstance::MakeAggressive()
{
    m_nFlags = static_cast<uint8_t>((m_nFlags & ~kMonsterTypeAggression) | kMonsterAggressive);
}

// Both flags have to go, since either of them can make IsHostile true; the spawned and facing bits
// stay.
void CMonsterInstance::MakePeaceful()
{
    m_nFlags &= static_cast<uint8_t>(~(kMonsterTypeAggression | kMonsterAggressive));
}

// Leaves the linked object, item pile and action counter as they are.
void CMonsterInstance::ResetToDefaults()
{
    m_nX = m_nHomeX;
    m_nY = m_nHomeY;
    m_nFlags = m_nInitialFlags;
    RestoreHp();
}

// The type travels as the index it has in the current world, so that world must already hold its
// monster types when a map is read. The type is resolved first because the hit points are filled
// from it at the end.
void CMonsterInstance::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMonsterInstance::Serialize: no serializer");
        return;
    }
    uint16_t nTypeIndex = 0;
    if (bWriting)
    {
        if (m_pType)
            nTypeIndex = m_pType->m_nMapIndex;
        else
            DebugHalt("CMonsterInstance::Serialize: monster without type");
    }
    if (!pSerializer->Short(nTypeIndex))
        return;
    if (!bWriting)
    {
        const CGame* pGame = pSerializer->GetGame();
        const CWorld* pWorld = pGame ? pGame->m_pCurrentWorld : nullptr;
        m_pType = pWorld ? pWorld->GetIndexedMonsterType(nTypeIndex) : nullptr;
        // Reading goes on without a type, so the rest of the record is still consumed and the
        // serializer stands at the next one.
        if (!m_pType)
            DebugHalt("CMonsterInstance::Serialize: no monster type at the index");
    }
    if (nVersion < kVersionMonsterNoHp && !pSerializer->Short(m_nHp))
        return;
    if (!pSerializer->Byte(m_nId) || !pSerializer->Byte(m_nInitialFlags) ||
        !pSerializer->Byte(m_nLinkedObject))
        return;
    if (!bWriting)
        m_nFlags = m_nInitialFlags;
    // Version 60 has one dropped byte here, version 66 has two, and version 70 has none. Writing
    // an old version puts out zeros to keep the layout.
    if (nVersion < kVersionMonsterOldBytes)
    {
        uint8_t nDropped = 0;
        if (!pSerializer->Byte(nDropped))
            return;
        if (nVersion >= kVersionMonsterTwoOldBytes && !pSerializer->Byte(nDropped))
            return;
        if (!bWriting)
        {
            // Facing bits read from these old versions are discarded from both flag bytes: 0x1A
            // becomes 0x02.
            m_nFlags &= static_cast<uint8_t>(~kMonsterFacingMask);
            m_nInitialFlags &= static_cast<uint8_t>(~kMonsterFacingMask);
        }
    }
    // The record holds the home position. Writing takes it from the home fields, so a monster that
    // has wandered is still stored where it was placed; reading sets both the current and the home
    // position from it.
    if (bWriting)
    {
        if (!pSerializer->Byte(m_nHomeX) || !pSerializer->Byte(m_nHomeY))
            return;
    }
    else
    {
        if (!pSerializer->Byte(m_nX) || !pSerializer->Byte(m_nY))
            return;
        m_nHomeX = m_nX;
        m_nHomeY = m_nY;
    }
    if (nVersion >= kVersionMonsterItemPile && !pSerializer->Byte(m_nItemPile))
        return;
    // From version 71 the record has no hit points, so a monster that was read starts with its
    // full maximum. Older records keep the value read above.
    if (!bWriting && nVersion >= kVersionMonsterNoHp && m_pType)
        RestoreHp();
}

// The type is stored as a reference looked up by the type's ID in the save's tables, not as the
// map index that Serialize uses. A monster without a type is still written, with reference 0.
void CMonsterInstance::SaveState(CSerializer* pSerializer, CSaveReferences* pReferences)
{
    if (!pSerializer || !pReferences)
    {
        DebugHalt("CMonsterInstance::SaveState: no serializer or reference tables");
        return;
    }
    uint16_t nReference = 0;
    if (m_pType)
        nReference = pReferences->MonsterTypeIndexById(m_pType->GetId().GetName());
    else
        DebugHalt("CMonsterInstance::SaveState: monster without type");
    uint8_t nPresent = 0;
    if (m_nHp)
        nPresent |= kMonsterHasHp;
    if (m_nFlags)
        nPresent |= kMonsterHasFlags;
    if (m_nLinkedObject)
        nPresent |= kMonsterHasLinkedObject;
    if (m_nItemPile)
        nPresent |= kMonsterHasItemPile;
    // One bit covers both coordinates: a monster at (0, 5) has both bytes written, and one at (0,
    // 0) has neither.
    if (m_nX || m_nY)
        nPresent |= kMonsterHasPosition;
    if (!pSerializer->Byte(m_nId) || !pSerializer->Short(nReference) || !pSerializer->Byte(nPresent))
        return;
    if ((nPresent & kMonsterHasHp) && !pSerializer->Short(m_nHp))
        return;
    if ((nPresent & kMonsterHasFlags) && !pSerializer->Byte(m_nFlags))
        return;
    if ((nPresent & kMonsterHasLinkedObject) && !pSerializer->Byte(m_nLinkedObject))
        return;
    if ((nPresent & kMonsterHasItemPile) && !pSerializer->Byte(m_nItemPile))
        return;
    if (nPresent & kMonsterHasPosition)
    {
        if (pSerializer->Byte(m_nX))
            pSerializer->Byte(m_nY);
    }
}

// The caller must have read the id and the type reference and set the type before this call;
// without a type the maximum is 0 and the hit points end at 0.
bool CMonsterInstance::LoadState(CSerializer* pSerializer, CSaveReferences*)
{
    if (!pSerializer)
    {
        DebugHalt("CMonsterInstance::LoadState: no serializer");
        return false;
    }
    uint8_t nPresent = 0;
    if (!pSerializer->Byte(nPresent))
        return false;
    if ((nPresent & kMonsterHasHp) && !pSerializer->Short(m_nHp))
        return false;
    if ((nPresent & kMonsterHasFlags) && !pSerializer->Byte(m_nFlags))
        return false;
    if ((nPresent & kMonsterHasLinkedObject) && !pSerializer->Byte(m_nLinkedObject))
        return false;
    if ((nPresent & kMonsterHasItemPile) && !pSerializer->Byte(m_nItemPile))
        return false;
    if ((nPresent & kMonsterHasPosition) && (!pSerializer->Byte(m_nX) || !pSerializer->Byte(m_nY)))
        return false;
    // The stored value may exceed the maximum the type has now, so it is brought back into
    // 0..maximum.
    const int nMax = GetMaxHp();
    if (m_nHp > nMax)
        m_nHp = static_cast<int16_t>(nMax);
    if (m_nHp < 0)
        m_nHp = 0;
    // For a city NPC the facing bits are kept. For any other monster only the low three bits
    // survive: 0x1B becomes 0x03.
    if (!m_pType || !m_pType->IsCityNpc())
        m_nFlags &= kMonsterStoredFlags;
    return true;
}

CActiveEffect::~CActiveEffect()
{
    std::free(m_pKey);
}

void CActiveEffect::SetKey(const char* pText)
{
    AssignTextField(m_pKey, pText);
}

bool CActiveEffect::Write(CSerializer* pSerializer)
{
    return SerializeFields(pSerializer);
}

bool CActiveEffect::Read(CSerializer* pSerializer)
{
    return SerializeFields(pSerializer);
}

// The serializer knows the direction, so one chain of calls serves Read and Write. The first
// failure stops the chain and leaves the later fields unprocessed.
bool CActiveEffect::SerializeFields(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CActiveEffect: no serializer");
        return false;
    }
    return pSerializer->Byte(m_nSource) && pSerializer->Byte(m_nEffectType) &&
           pSerializer->StringField(m_pKey) && pSerializer->Short(m_nValue) &&
           pSerializer->Byte(m_nDuration) && pSerializer->Byte(m_nKeyByte);
}

// An effect the array does not accept is deleted here, so the caller must not use the pointer
// after the call. Null is ignored.
void CActiveEffectList::Add(CActiveEffect* pEffect)
{
    if (pEffect && !m_effects.Add(pEffect))
        delete pEffect;
}

CActiveEffect* CActiveEffectList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_effects.GetCount())
        return nullptr;
    return m_effects.GetAt(nIndex);
}

// A pointer that is not in the list is neither removed nor deleted, so it stays with its owner.
void CActiveEffectList::Delete(CActiveEffect* pEffect)
{
    const int nIndex = pEffect ? m_effects.IndexOf(pEffect) : -1;
    if (nIndex >= 0)
        delete m_effects.RemoveAt(nIndex);
}

bool CActiveEffectList::Write(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CActiveEffectList::Write: no serializer");
        return false;
    }
    uint16_t nCount = static_cast<uint16_t>(m_effects.GetCount());
    if (!pSerializer->Byte(m_nMonsterId) || !pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < m_effects.GetCount(); ++i)
    {
        if (!m_effects.GetAt(i)->Write(pSerializer))
            return false;
    }
    return true;
}

// A failure part way returns false but keeps the effects already added; only the one being read is
// deleted.
bool CActiveEffectList::Read(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CActiveEffectList::Read: no serializer");
        return false;
    }
    uint16_t nCount = 0;
    if (!pSerializer->Byte(m_nMonsterId) || !pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        CActiveEffect* pEffect = new CActiveEffect;
        if (!pEffect->Read(pSerializer))
        {
            delete pEffect;
            return false;
        }
        Add(pEffect);
    }
    return true;
}
