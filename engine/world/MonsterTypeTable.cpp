#include "engine/world/MonsterTypeTable.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/world/TextField.h"

#include <cstdlib>
#include <initializer_list>

namespace
{
// The face is the last frame slot.
constexpr int kFaceSlot = 6;
constexpr int kCityNpcFaceSlot = 9;

// Exact comparison of a record id with the text.
template <class T> bool HasId(const T* pRecord, const char* pId)
{
    const char* pName = pRecord ? pRecord->GetId().GetName() : nullptr;
    return pName && StrCmp(pName, pId) == 0;
}
} // namespace

CBaseMonsterType::CBaseMonsterType() = default;

CBaseMonsterType::~CBaseMonsterType()
{
    FreeSlots();
    std::free(m_pName);
    std::free(m_pPlural);
}

void CBaseMonsterType::FreeSlots()
{
    for (int i = 0; i < m_nSlotCount; ++i)
        std::free(m_ppSlots[i]);
    delete[] m_ppSlots;
    m_ppSlots = nullptr;
    m_nSlotCount = 0;
}

void CBaseMonsterType::SetSlotCount(int n)
{
    FreeSlots();
    if (n <= 0)
        return;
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
    return GetPictureSlot(m_nKind == kMonsterKindCityNpc ? kCityNpcFaceSlot : kFaceSlot);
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
    for (char* pText : {m_pBaseTypeId, m_pName, m_pPaletteId, m_pNpcTypeId, m_pMissilePaletteId})
        std::free(pText);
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
    if (pType && !m_baseTypes.Add(pType))
        delete pType;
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
        delete m_monsterTypes.RemoveAt(nIndex);
}

void CMonsterTypeTable::Clear()
{
    m_baseTypes.RemoveAll();
    m_monsterTypes.RemoveAll();
}
