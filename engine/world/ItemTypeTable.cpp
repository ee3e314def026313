/*
 * Stores the item records of a game and moves them between memory and the database: container
 * entries, item pictures, first-person items, base types and item types. Each Serialize method
 * uses one sequence of calls for both reading and writing, so the order of those calls is the
 * record format, and version checks decide which fields are present. CItemTypeTable owns the
 * lists, loads them in a fixed order with a shared record counter, and hands removed records on
 * for retirement. After loading, AssignPictureIndexes turns picture names into the numbers of the
 * picture catalogue. CreateItem makes the actual items from a type.
 */
#include "engine/world/ItemTypeTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/RetiredThings.h"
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

// The text fields of these records are released with std::free, so whatever is stored in them must
// come from malloc or a relative, not from new.
CItemEntry::~CItemEntry()
{
    std::free(m_pItemType);
}

void CItemEntry::SetItemType(const char* pId)
{
    AssignTextField(m_pItemType, pId);
}

// An entry names its type by id in memory but by a 16-bit index in the record, where 0 means none.
// Writing looks the index up in the item type table; reading turns it back into an id, either
// through the import's id list or through the current world. When 0 is read, the type id the entry
// already had is left untouched.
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
    const CWorld* pCurrentWorld = pGame ? pGame->m_pCurrentWorld : nullptr;
    if (!bWriting && nIndex && pCurrentWorld && pCurrentWorld->GetImportItemTypeIds())
    {
        // An export's numbering: an index past its table is a damaged record.
        const std::vector<std::string>& ids = *pCurrentWorld->GetImportItemTypeIds();
        // Indexes start at 1, so with three ids index 3 reads ids[2] and index 4 fails the whole
        // read.
        if (nIndex > ids.size())
        {
            pSerializer->Fail();
            return;
        }
        SetItemType(ids[nIndex - 1].empty() ? nullptr : ids[nIndex - 1].c_str());
    }
    else if (!bWriting && nIndex)
    {
        // An index the world does not know is reported, but the read goes on with a null id,
        // because the bytes that follow still have to be consumed.
        const CItemType* pType = pCurrentWorld ? pCurrentWorld->GetIndexedItemType(nIndex) : nullptr;
        if (!pType)
            DebugHalt("CItemEntry::Serialize: no item type at the index");
        SetItemType(pType ? pType->GetId().GetName() : nullptr);
    }
    if (!pSerializer->Byte(m_nCount) || !pSerializer->Byte(m_nAutoStyle) || !pSerializer->Byte(m_nChance))
        return;
    // Records from earlier versions have no condition byte, and the entry then keeps the value it
    // held before the call.
    if (nVersion >= kVersionItemEntryCondition)
        pSerializer->Byte(m_nCondition);
}

// Every entry frees its own id in the destructor, so the id goes through SetItemType; assigning
// the pointer itself would have two entries free one string.
void CItemEntry::CopyFrom(const CItemEntry& other)
{
    SetItemType(other.m_pItemType);
    m_nCount = other.m_nCount;
    m_nAutoStyle = other.m_nAutoStyle;
    m_nChance = other.m_nChance;
    m_nCondition = other.m_nCondition;
}

// The caller owns the returned entry.
CItemEntry* CItemEntry::Clone() const
{
    CItemEntry* pEntry = new CItemEntry;
    pEntry->CopyFrom(*this);
    return pEntry;
}

void CItemEntry::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (pPackage && m_pItemType)
        pPackage->VisitId(kExportItemType, m_pItemType);
}

void CBaseItemPicture::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CBaseItemPicture::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kBaseItemPictureTag) || !pSerializer->Object(GetId()) ||
        !pSerializer->Byte(m_nInventory))
        return;
    // Within this range of versions, dropped pictures carry one more byte that nothing uses. It is
    // skipped so that the names after it are read from the right place. The test depends on
    // m_nInventory, which therefore has to be read first.
    if (!bWriting && m_nInventory == 0 && nVersion >= kVersionDroppedPictureExtraFrom &&
        nVersion <= kVersionDroppedPictureExtraTo && !pSerializer->Skip(1))
        return;
    SerializeNames(pSerializer, nVersion, bWriting);
}

CFpsItem::~CFpsItem()
{
    for (char* pText : {m_pParalyzedPalette, m_pActionSound, m_pBaseAnimation})
        std::free(pText);
}

// The version checks apply to writing as well as reading, so a record written for an earlier
// version leaves the later fields out. On reading, a field that is absent keeps its present value.
// The first failing call ends the method, and the fields after it stay unread.
void CFpsItem::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CFpsItem::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kFpsItemTag) || !pSerializer->Object(GetId()) || !pSerializer->Byte(m_nKind) ||
        !pSerializer->CString(m_pBaseAnimation) || !pSerializer->Short(m_nBaseX) ||
        !pSerializer->Short(m_nBaseY))
        return;
    if (nVersion >= kVersionFpsDefaultFrame && !pSerializer->Byte(m_nDefaultFrame))
        return;
    if (nVersion >= kVersionFpsPierce && (!pSerializer->Byte(m_nPierceFrame) || !pSerializer->Byte(m_nSlash)))
        return;
    if (nVersion >= kVersionFpsSlideX && !pSerializer->Byte(m_nSlideX))
        return;
    if (nVersion >= kVersionFpsSlideY && !pSerializer->Byte(m_nSlideY))
        return;
    if (nVersion >= kVersionFpsParalyzedPalette && !pSerializer->CString(m_pParalyzedPalette))
        return;
    if (nVersion >= kVersionFpsActionSound && !pSerializer->CString(m_pActionSound))
        return;
    if (!m_frames.Serialize(pSerializer, bWriting))
        return;
    if (nVersion >= kVersionFpsPalettes)
        SerializeNames(pSerializer, nVersion, bWriting);
}

// A bad index is reported and gives null, so callers have to be ready for a null name.
const char* CFpsItem::GetFrameName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_frames.GetCount())
    {
        DebugHalt("CFpsItem::GetFrameName: bad index");
        return nullptr;
    }
    return m_frames.GetAt(nIndex);
}

void CBaseItemPicture::VisitDependencies(CReferenceVisitor* pPackage)
{
    // The id is the picture's name; a rename of the picture leaves the record to its own dialog.
    if (pPackage && !GetId().IsEmpty())
        VisitIdCopy(pPackage, kRefPicture, GetId().GetName());
}

// Reports everything this item refers to by name. The base animation is itself another
// first-person item, so such records can depend on each other.
void CFpsItem::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    VisitIdList(pPackage, kRefPicture, m_frames);
    if (m_pParalyzedPalette)
        pPackage->VisitId(kRefPalette, m_pParalyzedPalette);
    if (m_pActionSound)
        pPackage->VisitId(kRefWavSound, m_pActionSound);
    if (m_pBaseAnimation)
        pPackage->VisitId(kRefFpsItem, m_pBaseAnimation);
}

// Takes over pText, which must be memory that std::free can release. If the list refuses it, it is
// freed here, so the caller must not free it in either case.
void CFpsItem::AddFrame(char* pText)
{
    if (!m_frames.Add(pText))
        std::free(pText);
}

// The list hands back the string it held, and this frees it. When nothing comes back, std::free
// accepts the null. If pText is the list's own string, as GetFrameName returns it, it must not be
// used afterwards.
void CFpsItem::RemoveFrame(const char* pText)
{
    std::free(m_frames.RemoveText(pText));
}

void CFpsItem::SetParalyzedPalette(const char* pText)
{
    AssignTextField(m_pParalyzedPalette, pText);
}

void CFpsItem::SetActionSound(const char* pText)
{
    AssignTextField(m_pActionSound, pText);
}

void CFpsItem::SetBaseAnimation(const char* pText)
{
    AssignTextField(m_pBaseAnimation, pText);
}

CBaseItemType::~CBaseItemType()
{
    for (char* pText : {m_pInventoryPicture, m_pDroppedPicture, m_pFpsItem})
        std::free(pText);
}

// The direction flag has no name because nothing here differs between reading and writing.
void CBaseItemType::Serialize(CSerializer* pSerializer, int nVersion, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CBaseItemType::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Object(m_Id) || !pSerializer->CString(m_pInventoryPicture) ||
        !pSerializer->CString(m_pDroppedPicture) || !pSerializer->CString(m_pFpsItem) ||
        !pSerializer->Long(m_nValue))
        return;
    // The order of this list is the order in the record. It is not the order CItemType uses, where
    // the enchant storage comes after the armour class, so the two lists cannot be shared.
    for (uint16_t* pValue : {&m_nWeight, &m_nEnchantStorage, &m_nMinDamage, &m_nMaxDamage, &m_nArmorClass})
    {
        if (!pSerializer->Short(*pValue))
            return;
    }
    if (nVersion >= kVersionBaseItemMaxCondition && !pSerializer->Short(m_nMaxCondition))
        return;
    // The subtype is attempted only if the category went through.
    if (pSerializer->Byte(m_nCategory))
        pSerializer->Byte(m_nSubtype);
}

void CBaseItemType::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    if (m_pInventoryPicture)
        pPackage->VisitId(kRefBaseItemPicture, m_pInventoryPicture);
    if (m_pDroppedPicture)
        pPackage->VisitId(kRefBaseItemPicture, m_pDroppedPicture);
    if (m_pFpsItem)
        pPackage->VisitId(kRefFpsItem, m_pFpsItem);
}

void CBaseItemType::SetInventoryPicture(const char* pText)
{
    AssignTextField(m_pInventoryPicture, pText);
}

void CBaseItemType::SetDroppedPicture(const char* pText)
{
    AssignTextField(m_pDroppedPicture, pText);
}

void CBaseItemType::SetFpsItem(const char* pText)
{
    AssignTextField(m_pFpsItem, pText);
}

CItemType::CItemType() = default;

// The effect list belongs to the type and is a C++ object, so it is deleted, while the texts are
// freed.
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

void CItemType::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CItemType::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kItemTypeTag) || !pSerializer->Object(m_Id) || !pSerializer->CString(m_pScript) ||
        !pSerializer->CString(m_pBaseType) || !pSerializer->CString(m_pName))
        return;
    // Records in this range of versions hold one more text that is no longer kept. It has to be
    // read to reach the description behind it, and it is freed before the result is checked so
    // that a failed read does not leak it.
    if (!bWriting && nVersion >= kVersionItemTypeOldTextFrom && nVersion <= kVersionItemTypeOldTextTo)
    {
        char* pDropped = nullptr;
        const bool bRead = pSerializer->CString(pDropped);
        std::free(pDropped);
        if (!bRead)
            return;
    }
    if (!pSerializer->CString(m_pDescription) || !pSerializer->CString(m_pInventoryPalette) ||
        !pSerializer->CString(m_pFpsPalette))
        return;
    if (nVersion >= kVersionItemTypePotionSpell && !pSerializer->CString(m_pPotionSpell))
        return;
    // A single byte says whether an effect list follows. It is taken from m_pEffects when writing
    // and decides whether a list is created when reading.
    uint8_t nEnchanted = m_pEffects ? 1 : 0;
    if (!pSerializer->Byte(nEnchanted))
        return;
    if (!bWriting)
    {
        // Reading into a type that already has effects must drop the old list first, or it would
        // leak. After this, m_pEffects is non-null exactly when the record says a list follows.
        delete m_pEffects;
        m_pEffects = nEnchanted ? new CEffectList : nullptr;
    }
    if (m_pEffects && !m_pEffects->Serialize(pSerializer, nVersion, bWriting))
        return;
    if (!pSerializer->Long(m_nValue))
        return;
    // These two loops fix the order of the 16-bit and 8-bit fields in the record; inserting or
    // moving an entry would make existing records unreadable.
    for (uint16_t* pValue :
         {&m_nWeight, &m_nMinDamage, &m_nMaxDamage, &m_nArmorClass, &m_nEnchantStorage, &m_nMaxCondition})
    {
        if (!pSerializer->Short(*pValue))
            return;
    }
    for (uint8_t* pValue : {&m_nAutoStyle, &m_nCategory, &m_nSubtype, &m_nAlignment, &m_nFlags})
    {
        if (!pSerializer->Byte(*pValue))
            return;
    }
    if (nVersion >= kVersionItemTypeOutfit && !pSerializer->Byte(m_nOutfit))
        return;
    if (nVersion >= kVersionItemTypeRandomChance)
        pSerializer->Byte(m_nRandomChance);
}

void CItemType::CopyFrom(const CItemType& other)
{
    // Copying a type onto itself must stop here, because the code below deletes m_pEffects before
    // cloning the other type's list, which would then be the same one.
    if (&other == this)
        return;
    m_pGame = other.m_pGame;
    m_Id.CopyFrom(other.m_Id);
    SetScript(other.m_pScript);
    SetBaseType(other.m_pBaseType);
    SetName(other.m_pName);
    SetDescription(other.m_pDescription);
    SetInventoryPalette(other.m_pInventoryPalette);
    SetFpsPalette(other.m_pFpsPalette);
    SetPotionSpell(other.m_pPotionSpell);
    m_nValue = other.m_nValue;
    m_nWeight = other.m_nWeight;
    m_nReferenceIndex = other.m_nReferenceIndex;
    m_nMinDamage = other.m_nMinDamage;
    m_nMaxDamage = other.m_nMaxDamage;
    m_nArmorClass = other.m_nArmorClass;
    m_nEnchantStorage = other.m_nEnchantStorage;
    m_nMaxCondition = other.m_nMaxCondition;
    m_nOutfit = other.m_nOutfit;
    m_nAutoStyle = other.m_nAutoStyle;
    m_nRandomChance = other.m_nRandomChance;
    m_nCategory = other.m_nCategory;
    m_nSubtype = other.m_nSubtype;
    m_nAlignment = other.m_nAlignment;
    m_nFlags = other.m_nFlags;
    delete m_pEffects;
    // The list is cloned because each type deletes its own; a shared pointer would be deleted
    // twice.
    m_pEffects = other.m_pEffects ? other.m_pEffects->Clone() : nullptr;
}

// The copy carries the same id and reference index as the original, so a caller who wants a
// separate type must give it a new id. The caller owns the copy.
CItemType* CItemType::Clone() const
{
    CItemType* pCopy = new CItemType;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CItemType::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    // The owner of the first-person palette is found before the base type id is rewritten.
    CBaseItemType* pBase =
        m_pGame && m_pBaseType ? m_pGame->m_ItemTypeTable.FindBaseItemType(m_pBaseType) : nullptr;
    if (m_pScript)
        pPackage->VisitId(kExportScript, m_pScript);
    // This may rewrite m_pBaseType. The inventory palette below is then named with the id as it
    // stands after this call.
    if (m_pBaseType)
        pPackage->VisitId(kExportBaseItemType, m_pBaseType);
    // A palette whose owner is unknown is named as a palette of the catalogue, which an export passes over.
    if (m_pInventoryPalette && m_pBaseType)
        pPackage->VisitId(kExportItemPalette, m_pInventoryPalette, m_pBaseType);
    else if (m_pInventoryPalette)
        pPackage->VisitId(kRefPalette, m_pInventoryPalette);
    // A first-person palette belongs to the first-person item of the base type, not to the base
    // type itself. If the base type is not found or names no such item, the palette counts as one
    // without a known owner.
    if (m_pFpsPalette && pBase && pBase->m_pFpsItem)
        pPackage->VisitId(kExportFpsPalette, m_pFpsPalette, pBase->m_pFpsItem);
    else if (m_pFpsPalette)
        pPackage->VisitId(kRefPalette, m_pFpsPalette);
    if (m_pPotionSpell)
        pPackage->VisitId(kExportSpell, m_pPotionSpell);
    // The effects' records, which an export leaves out.
    CNotExportedVisitor notExported(*pPackage);
    if (m_pEffects)
        m_pEffects->VisitDependencies(&notExported);
}

// Makes a new item that the caller owns. A negative nPercent asks for full condition. The
// percentage matters only for gear that has a condition; ammunition and wands ignore it.
CItem* CItemType::CreateItem(int nPercent)
{
    CItem* pItem = new CItem;
    pItem->m_pType = this;
    // Subtype numbers mean different things in other categories, so this is used only inside the
    // weapon case below.
    const bool bAmmunition =
        m_nSubtype == kWeaponThrowing || m_nSubtype == kWeaponQuiver || m_nSubtype == kWeaponBoltQuiver;
    switch (m_nCategory)
    {
    case kItemCategoryWeapon:
        if (bAmmunition)
        {
            // Without a game or a random generator the item gets the base count of 10.
            const int nExtra =
                m_pGame && m_pGame->m_pRandom ? m_pGame->m_pRandom->Random(kAmmunitionRandomCount) : 0;
            pItem->m_nCondition = static_cast<uint16_t>(kAmmunitionBaseCount + nExtra);
            break;
        }
        // Weapons that are not ammunition get their condition in the same way as armour and tools.
        [[fallthrough]];
    case kItemCategoryHeavyArmor:
    case kItemCategoryLightArmor:
    case kItemCategoryAlchemy:
    case kItemCategoryKey:
    case kItemCategoryRepair:
        // A maximum of 60 at 50 percent gives 30. The product is made in 64 bits, and the division
        // rounds down.
        if (nPercent < 0)
            pItem->m_nCondition = m_nMaxCondition;
        else
            pItem->m_nCondition =
                static_cast<uint16_t>(static_cast<int64_t>(m_nMaxCondition) * nPercent / 100);
        break;
    case kItemCategoryMagic:
        // A new wand starts with the base magnitude of its first effect as its charges, or 0 if
        // there is none. Other magic items keep the condition a new CItem starts with.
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

// The table takes over the type. One that the list refuses is deleted at once, so the caller's
// pointer is then dead; the sign of this is a returned count that has not grown.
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

// A type that is null or not in the table is ignored. Items made by CreateItem point at their
// type, so a removed type goes to RetireThing instead of being deleted here.
void CItemTypeTable::RemoveItemType(CItemType* pType)
{
    const int nIndex = pType ? m_itemTypes.IndexOf(pType) : -1;
    if (nIndex >= 0)
        RetireThing(m_pGame, m_itemTypes.RemoveAt(nIndex));
}

// Empties all four lists directly, without the RetireThing step that single removals go through.
void CItemTypeTable::Clear()
{
    m_baseItemPictures.RemoveAll();
    m_fpsItems.RemoveAll();
    m_baseTypes.RemoveAll();
    m_itemTypes.RemoveAll();
}

namespace
{
// Takes over the record. Unlike AddItemType, it reports a refusal before deleting the record, and
// the caller gets no result to check.
template <class T> void AddRecord(CGameArray<T>& list, T* pRecord, const char* pWhat)
{
    if (!pRecord)
    {
        DebugHalt(pWhat);
        return;
    }
    if (!list.Add(pRecord))
    {
        DebugHalt(pWhat);
        delete pRecord;
    }
}

// The bounds check shared by the getters below; a bad index is reported under the caller's own
// message and gives null.
template <class T> T* RecordAt(const CGameArray<T>& list, int nIndex, const char* pWhat)
{
    if (nIndex < 0 || nIndex >= list.GetCount())
    {
        DebugHalt(pWhat);
        return nullptr;
    }
    return list.GetAt(nIndex);
}

} // namespace

void CItemTypeTable::AddBaseItemType(CBaseItemType* pType)
{
    AddRecord(m_baseTypes, pType, "CItemTypeTable::AddBaseItemType: not added");
}

void CItemTypeTable::AddBaseItemPicture(CBaseItemPicture* pPicture)
{
    AddRecord(m_baseItemPictures, pPicture, "CItemTypeTable::AddBaseItemPicture: not added");
}

void CItemTypeTable::AddFpsItem(CFpsItem* pItem)
{
    AddRecord(m_fpsItems, pItem, "CItemTypeTable::AddFpsItem: not added");
}

CBaseItemType* CItemTypeTable::GetBaseItemTypeAt(int nIndex) const
{
    return RecordAt(m_baseTypes, nIndex, "CItemTypeTable::GetBaseItemTypeAt: bad index");
}

CBaseItemPicture* CItemTypeTable::GetBaseItemPictureAt(int nIndex) const
{
    return RecordAt(m_baseItemPictures, nIndex, "CItemTypeTable::GetBaseItemPictureAt: bad index");
}

CFpsItem* CItemTypeTable::GetFpsItemAt(int nIndex) const
{
    return RecordAt(m_fpsItems, nIndex, "CItemTypeTable::GetFpsItemAt: bad index");
}

void CItemTypeTable::RemoveBaseItemType(CBaseItemType* pType)
{
    RetireElement(m_pGame, m_baseTypes, pType, "CItemTypeTable::RemoveBaseItemType: null");
}

void CItemTypeTable::RemoveFpsItem(CFpsItem* pItem)
{
    RetireElement(m_pGame, m_fpsItems, pItem, "CItemTypeTable::RemoveFpsItem: null");
}

// An unknown or null id is ignored. The picture leaves the table first, then its palettes and its
// catalogue entry are removed, and it is retired last because its id is still needed to find the
// catalogue entry.
void CItemTypeTable::RemoveBaseItemPicture(const char* pId)
{
    CBaseItemPicture* pPicture = pId ? m_baseItemPictures.FindByName(pId) : nullptr;
    if (!pPicture)
        return;
    m_baseItemPictures.Remove(pPicture);
    CPictureCatalog* pCatalog = m_pGame ? &m_pGame->m_PictureCatalog : nullptr;
    pPicture->RemovePalettes(pCatalog);
    if (pCatalog)
        pCatalog->RemovePicture(pPicture->GetId().GetName());
    RetireThing(m_pGame, pPicture);
}

// Reads one type and adds it to the table. The owner is set before reading, so the type already
// knows its game. Serialize returns nothing, so a failed read shows only in HasFailed; a type that
// failed or was refused is deleted, and false tells LoadItemTypes to stop.
bool CItemTypeTable::ReadItemType(CSerializer* pSerializer, int nVersion)
{
    CItemType* pType = new CItemType;
    pType->SetOwner(m_pGame);
    pType->Serialize(pSerializer, nVersion, false);
    if (pSerializer->HasFailed() || !m_itemTypes.Add(pType))
    {
        delete pType;
        return false;
    }
    return true;
}

// Returns 1 on success and 0 on failure. Types added before a failure stay in the table.
int CItemTypeTable::LoadItemTypes(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    // The counter moves past this record before anything is checked, so it advances even when
    // there is no database.
    const uint16_t nThis = nRecord++;
    if (!pDb || !pSerializer)
    {
        DebugHalt("CItemTypeTable::Load: no database");
        return 0;
    }
    uint16_t nCount = 0;
    {
        // The inner block ends this reader's life before the loop below builds new ones on the
        // same serializer.
        CTableRecordReader record(pDb, nThis, pSerializer);
        if (!record.IsPresent() || !pSerializer->Tag(kItemTypeTableTag) || !pSerializer->Short(nCount))
            return 0;
        // In earlier versions the types follow the count inside this same record; later ones give
        // each type a record of its own.
        if (nVersion < kVersionItemTypeRecords)
        {
            for (int i = 0; i < nCount; ++i)
            {
                if (!ReadItemType(pSerializer, nVersion))
                    return 0;
            }
            return 1;
        }
    }
    const uint16_t nFirst = nRecord;
    // The counter jumps over all the type records before they are read, so it ends in the same
    // place even if one of them fails. Entering with 7 and a count of 3, the table is record 7,
    // the types are 8 to 10, and the counter becomes 11.
    nRecord = static_cast<uint16_t>(nRecord + nCount);
    for (int i = 0; i < nCount; ++i)
    {
        CTableRecordReader record(pDb, static_cast<uint16_t>(nFirst + i), pSerializer);
        if (!record.IsPresent() || !ReadItemType(pSerializer, nVersion))
            return 0;
    }
    return 1;
}

// The four tables lie one after another in the database and each call moves nRecord on, so their
// order here must match the stored order.
int CItemTypeTable::Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    int nResult = LoadPictureTableRecord(m_baseItemPictures, kBaseItemPictureTableTag, pDb, nRecord,
                                         pSerializer, nVersion);
    // The &= makes every load run even after an earlier one has failed, which keeps the counter
    // moving; a single 0 still makes the final result 0.
    nResult &= LoadPictureTableRecord(m_fpsItems, kFpsItemTableTag, pDb, nRecord, pSerializer, nVersion);
    nResult &= LoadTableRecord(m_baseTypes, kBaseItemTypeTableTag, pDb, nRecord, pSerializer, nVersion);
    nResult &= LoadItemTypes(pDb, nRecord, pSerializer, nVersion);
    return nResult;
}

// Gives null for an unknown id; otherwise the caller owns the item.
CItem* CItemTypeTable::CreateItemById(const char* pId, int nPercent) const
{
    CItemType* pType = FindItemType(pId);
    return pType ? pType->CreateItem(nPercent) : nullptr;
}

void CItemTypeTable::FillContainer(CItemPile* pPile)
{
    if (pPile)
        DrawEntryItems(pPile, pPile, false);
}

// The result is rebuilt from empty, so calling this again does not double the entries. A catalogue
// index of 0 means not found. Such a frame is reported and left out, so with the second of three
// frames missing the list holds two numbers, and positions no longer match m_frames.
void CFpsItem::ResolveFrames(const CPictureCatalog* pCatalog)
{
    m_frameIndexes.Reset();
    for (int i = 0; i < m_frames.GetCount(); ++i)
    {
        const char* pFrame = m_frames.GetAt(i);
        const uint16_t nIndex = pFrame && pCatalog ? pCatalog->FindPictureIndex(pFrame) : 0;
        if (nIndex == 0)
            DebugHalt("CFpsItem::ResolveFrames: a frame picture is missing");
        else
            m_frameIndexes.Add(nIndex);
    }
}

// The order of the loops matters: the second one puts catalogue numbers into the dropped pictures,
// and the third copies them into the item types. Run the other way round, the types would get old
// numbers.
void CItemTypeTable::AssignPictureIndexes(const CPictureCatalog* pCatalog, int8_t* pKinds, int nKindCount)
{
    for (int i = 0; i < m_fpsItems.GetCount(); ++i)
        m_fpsItems.GetAt(i)->ResolveFrames(pCatalog);
    for (int i = 0; i < m_baseItemPictures.GetCount(); ++i)
    {
        CBaseItemPicture* pPicture = m_baseItemPictures.GetAt(i);
        // Only dropped pictures, marked by 0 here, get a number; inventory pictures are passed
        // over.
        if (pPicture->m_nInventory != 0)
            continue;
        const uint16_t nIndex = pCatalog ? pCatalog->FindPictureIndex(pPicture->GetId().GetName()) : 0;
        if (nIndex == 0)
            DebugHalt("CItemTypeTable::AssignPictureIndexes: a dropped picture is missing");
        else
            pPicture->m_nPictureIndex = nIndex;
    }
    for (int i = 0; i < m_itemTypes.GetCount(); ++i)
    {
        CItemType* pType = m_itemTypes.GetAt(i);
        // The way from a type to its picture goes through names: type to base type, then base type
        // to dropped picture. A break at either step leaves pDrop null.
        const CBaseItemType* pBase = FindBaseItemType(pType->GetBaseType());
        const CBaseItemPicture* pDrop = pBase ? FindBaseItemPicture(pBase->GetDroppedPicture()) : nullptr;
        // A base world saved since may have deleted the base type or its picture set: nothing to draw.
        if (!pDrop)
        {
            pType->m_nDropPictureIndex = 0;
            continue;
        }
        pType->m_nDropPictureIndex = pDrop->m_nPictureIndex;
        // pKinds is optional and has nKindCount entries, so the index is checked against that size
        // before the entry is set to 0.
        if (pKinds && pDrop->m_nPictureIndex < nKindCount)
            pKinds[pDrop->m_nPictureIndex] = 0;
    }
}
