#include "engine/world/ItemTypeTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"

#include <cstdlib>
#include <initializer_list>

namespace
{
constexpr uint8_t kItemEntryMarker = 24;
// Ammunition comes in 10 to 19 units.
constexpr int kAmmunitionBaseCount = 10;
constexpr int kAmmunitionRandomCount = 10;
} // namespace

CItemEntry::~CItemEntry()
{
    std::free(m_pItemType);
}

void CItemEntry::SetItemType(const char* pId)
{
    AssignTextField(m_pItemType, pId);
}

void CItemEntry::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CItemEntry::Serialize: no serializer");
        return;
    }
    CGame* pGame = pSerializer->GetGame();
    if (!pSerializer->Tag(kItemEntryMarker))
        return;
    uint16_t nIndex = 0;
    if (bWriting && pGame && m_pItemType)
    {
        // An item type that does not exist is written as none.
        const CItemType* pType = pGame->m_ItemTypeTable.FindItemType(m_pItemType);
        nIndex = pType ? pType->m_nReferenceIndex : 0;
    }
    if (!pSerializer->Short(nIndex))
        return;
    if (!bWriting && nIndex)
    {
        const CWorld* pWorld = pGame ? pGame->m_pCurrentWorld : nullptr;
        const CItemType* pType = pWorld ? pWorld->GetIndexedItemType(nIndex) : nullptr;
        if (!pType)
            DebugHalt("CItemEntry::Serialize: no item type at the index");
        SetItemType(pType ? pType->GetId().GetName() : nullptr);
    }
    if (!pSerializer->Byte(m_nCount) || !pSerializer->Byte(m_nAutoStyle) || !pSerializer->Byte(m_nChance))
        return;
    if (nVersion >= kVersionItemEntryCondition)
        pSerializer->Byte(m_nCondition);
}

void CItemEntry::CopyFrom(const CItemEntry& other)
{
    SetItemType(other.m_pItemType);
    m_nCount = other.m_nCount;
    m_nAutoStyle = other.m_nAutoStyle;
    m_nChance = other.m_nChance;
    m_nCondition = other.m_nCondition;
}

CItemEntry* CItemEntry::Clone() const
{
    CItemEntry* pEntry = new CItemEntry;
    pEntry->CopyFrom(*this);
    return pEntry;
}

CItemType::CItemType() = default;

CItemType::~CItemType()
{
    delete m_pEffects;
    for (char* pText : {m_pScript, m_pBaseType, m_pName, m_pDescription, m_pInventoryPalette, m_pFpsPalette,
                        m_pPotionSpell})
        std::free(pText);
}

void CItemType::SetScript(const char* pText)
{
    AssignTextField(m_pScript, pText);
}

void CItemType::SetBaseType(const char* pText)
{
    AssignTextField(m_pBaseType, pText);
}

void CItemType::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

void CItemType::SetDescription(const char* pText)
{
    AssignTextField(m_pDescription, pText);
}

void CItemType::SetInventoryPalette(const char* pText)
{
    AssignTextField(m_pInventoryPalette, pText);
}

void CItemType::SetFpsPalette(const char* pText)
{
    AssignTextField(m_pFpsPalette, pText);
}

void CItemType::SetPotionSpell(const char* pText)
{
    AssignTextField(m_pPotionSpell, pText);
}

CItem* CItemType::CreateItem(int nPercent)
{
    CItem* pItem = new CItem;
    pItem->m_pType = this;
    const bool bAmmunition =
        m_nSubtype == kWeaponThrowing || m_nSubtype == kWeaponQuiver || m_nSubtype == kWeaponBoltQuiver;
    switch (m_nCategory)
    {
    case kItemCategoryWeapon:
        if (bAmmunition)
        {
            const int nExtra =
                m_pGame && m_pGame->m_pRandom ? m_pGame->m_pRandom->Random(kAmmunitionRandomCount) : 0;
            pItem->m_nCondition = static_cast<uint16_t>(kAmmunitionBaseCount + nExtra);
            break;
        }
        [[fallthrough]];
    case kItemCategoryHeavyArmor:
    case kItemCategoryLightArmor:
    case kItemCategoryAlchemy:
    case kItemCategoryKey:
    case kItemCategoryRepair:
        if (nPercent < 0)
            pItem->m_nCondition = m_nMaxCondition;
        else
            pItem->m_nCondition =
                static_cast<uint16_t>(static_cast<int64_t>(m_nMaxCondition) * nPercent / 100);
        break;
    case kItemCategoryMagic:
        if (m_nSubtype == kMagicWand)
        {
            const CEffect* pFirst = m_pEffects ? m_pEffects->GetAt(0) : nullptr;
            pItem->m_nCondition = pFirst ? static_cast<uint16_t>(pFirst->m_nMagnitudeBase) : 0;
        }
        break;
    default:
        break;
    }
    return pItem;
}

CItemTypeTable::~CItemTypeTable()
{
    Clear();
}

CItemType* CItemTypeTable::FindItemType(const char* pId) const
{
    return m_itemTypes.FindByName(pId);
}

int CItemTypeTable::AddItemType(CItemType* pType)
{
    if (!pType)
    {
        DebugHalt("CItemTypeTable::AddItemType: no type");
        return m_itemTypes.GetCount();
    }
    if (!m_itemTypes.Add(pType))
        delete pType;
    return m_itemTypes.GetCount();
}

CItemType* CItemTypeTable::GetItemTypeAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_itemTypes.GetCount())
    {
        DebugHalt("CItemTypeTable::GetItemTypeAt: bad index");
        return nullptr;
    }
    return m_itemTypes.GetAt(nIndex);
}

void CItemTypeTable::RemoveItemType(CItemType* pType)
{
    const int nIndex = pType ? m_itemTypes.IndexOf(pType) : -1;
    if (nIndex >= 0)
        delete m_itemTypes.RemoveAt(nIndex);
}

void CItemTypeTable::Clear()
{
    m_itemTypes.RemoveAll();
}

CItem* CItemTypeTable::CreateItemById(const char* pId, int nPercent) const
{
    CItemType* pType = FindItemType(pId);
    return pType ? pType->CreateItem(nPercent) : nullptr;
}

void CItemTypeTable::FillContainer(CItemPile*) {}
