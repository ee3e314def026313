/*
 * Keeps the NPC type record: its stream format, its copies, the references it reports to a
 * visitor, and the travel list and dialogue it owns. Serialize makes the same sequence of calls
 * for reading and writing, so that sequence is the file format, and fields newer than the data are
 * skipped on reading. The travel list and the dialogue each follow a flag byte and are rebuilt on
 * reading. Texts are malloc memory set through AssignTextField, while the list and the dialogue
 * are created with new; null stands for none in both cases.
 */
#include "engine/world/NpcTypeTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/TextField.h"

#include <cstdlib>

namespace
{

constexpr int kTravelDestGrowStep = 2;

} // namespace

// CNpcTravelDest

CNpcTravelDest::~CNpcTravelDest()
{
    std::free(m_pName);
    std::free(m_pDestId);
}

void CNpcTravelDest::Serialize(CSerializer* pSerializer, int, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CNpcTravelDest::Serialize: no serializer");
        return;
    }
    // The id comes before the name in the stream, and the name is left alone when the tag or the
    // id fails.
    if (pSerializer->Tag(kNpcTravelDestTag) && pSerializer->CString(m_pDestId))
        pSerializer->CString(m_pName);
}

void CNpcTravelDest::CopyFrom(const CNpcTravelDest& other)
{
    if (&other == this)
        return;
    AssignTextField(m_pName, other.m_pName);
    AssignTextField(m_pDestId, other.m_pDestId);
}

CNpcTravelDest* CNpcTravelDest::Clone() const
{
    CNpcTravelDest* pCopy = new CNpcTravelDest;
    pCopy->CopyFrom(*this);
    return pCopy;
}

// CNpcType

CNpcType::~CNpcType()
{
    for (char* pText : {m_pName, m_pScriptId, m_pFaceId, m_pInteriorId, m_pInteriorWelcome, m_pPriceGlobalId})
        std::free(pText);
    DeleteTravelDests();
    delete m_pDialogue;
}

void CNpcType::DeleteTravelDests()
{
    delete m_pTravelDests;
    m_pTravelDests = nullptr;
}

void CNpcType::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CNpcType::Serialize: no serializer");
        return;
    }
    // Writing writes every field.
    auto stores = [&](int nFrom) { return bWriting || nVersion >= nFrom; };
    if (!pSerializer->Tag(kNpcTypeTag) || !pSerializer->Object(m_Id))
        return;
    pSerializer->CString(m_pName);
    pSerializer->CString(m_pScriptId);
    pSerializer->CString(m_pFaceId);
    // Data of version 60 holds the interior, the welcome text and the opening hours, but not the
    // gender, shop quality, price global or maximum bet. Those fields keep the values they had
    // before the read.
    if (stores(kVersionNpcInterior))
        pSerializer->CString(m_pInteriorId);
    if (stores(kVersionNpcWelcome))
        pSerializer->CString(m_pInteriorWelcome);
    if (stores(kVersionNpcPriceGlobal))
        pSerializer->CString(m_pPriceGlobalId);
    pSerializer->Long(m_nShopGold);
    if (stores(kVersionNpcShopQuality))
        pSerializer->Byte(m_nShopQuality);
    pSerializer->Short(m_nCategories);
    for (uint8_t* pByte :
         {&m_nRace, &m_nPriceLevel, &m_nTrainingSkill, &m_nTrainingMax, &m_nEnchantLevel, &m_nServices})
        pSerializer->Byte(*pByte);
    if (stores(kVersionNpcMaxBet))
        pSerializer->Short(m_nMaxBet);
    // The opening hours and the gender come after both blocks, so a failure in either block ends
    // the work before them.
    if (pSerializer->HasFailed() || !SerializeTravelDests(pSerializer, nVersion, bWriting) ||
        !SerializeDialogue(pSerializer, nVersion, bWriting))
        return;
    if (stores(kVersionNpcOpenHours))
        pSerializer->Byte(m_nOpenHours);
    if (stores(kVersionNpcGender))
        pSerializer->Byte(m_nGender);
}

bool CNpcType::SerializeTravelDests(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    // Writing sends this flag; reading overwrites it, and a value other than 1 means that no list
    // follows.
    uint8_t nFollow = m_pTravelDests ? 1 : 0;
    if (!pSerializer->Byte(nFollow))
        return false;
    // The old list goes even when the flag says none, so a reused type keeps no stale
    // destinations.
    if (!bWriting)
        DeleteTravelDests();
    if (nFollow != 1)
        return true;
    if (!bWriting)
        m_pTravelDests = new CGameArray<CNpcTravelDest>(kTravelDestGrowStep);
    // The count is 16 bits wide in the stream. On reading, the new list is empty and the stream's
    // value replaces this 0.
    uint16_t nCount = static_cast<uint16_t>(m_pTravelDests->GetCount());
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        if (bWriting)
            m_pTravelDests->GetAt(i)->Serialize(pSerializer, nVersion, true);
        else if (!ReadRecordElement(*m_pTravelDests, pSerializer, nVersion))
            return pSerializer->Fail();
    }
    return !pSerializer->HasFailed();
}

bool CNpcType::SerializeDialogue(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    uint8_t nFollow = m_pDialogue ? 1 : 0;
    if (!pSerializer->Byte(nFollow))
        return false;
    // Writing leaves the block untouched; reading replaces it, and the new one gets this type as
    // its owner.
    if (!bWriting)
    {
        delete m_pDialogue;
        m_pDialogue = nFollow == 1 ? new CDialogue(this) : nullptr;
    }
    if (m_pDialogue)
        m_pDialogue->Serialize(pSerializer, nVersion, bWriting);
    return !pSerializer->HasFailed();
}

void CNpcType::CopyFrom(const CNpcType& other)
{
    // Without this test a self-copy would delete the dialogue below and then clone the freed
    // block.
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    AssignTextField(m_pName, other.m_pName);
    AssignTextField(m_pScriptId, other.m_pScriptId);
    AssignTextField(m_pFaceId, other.m_pFaceId);
    AssignTextField(m_pInteriorId, other.m_pInteriorId);
    AssignTextField(m_pInteriorWelcome, other.m_pInteriorWelcome);
    AssignTextField(m_pPriceGlobalId, other.m_pPriceGlobalId);
    m_nOpenHours = other.m_nOpenHours;
    m_nShopGold = other.m_nShopGold;
    m_nShopQuality = other.m_nShopQuality;
    m_nCategories = other.m_nCategories;
    m_nRace = other.m_nRace;
    m_nPriceLevel = other.m_nPriceLevel;
    m_nTrainingSkill = other.m_nTrainingSkill;
    m_nTrainingMax = other.m_nTrainingMax;
    m_nEnchantLevel = other.m_nEnchantLevel;
    m_nServices = other.m_nServices;
    m_nMaxBet = other.m_nMaxBet;
    m_nGender = other.m_nGender;
    if (other.m_pTravelDests)
    {
        if (!m_pTravelDests)
            m_pTravelDests = new CGameArray<CNpcTravelDest>(kTravelDestGrowStep);
        m_pTravelDests->CopyFrom(*other.m_pTravelDests);
    }
    else
    {
        DeleteTravelDests();
    }
    delete m_pDialogue;
    m_pDialogue = other.m_pDialogue ? other.m_pDialogue->Clone() : nullptr;
    // The copied block belongs to this type, not to the one it was copied from.
    if (m_pDialogue)
        m_pDialogue->SetOwner(this);
}

CNpcType* CNpcType::Clone() const
{
    CNpcType* pCopy = new CNpcType;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CNpcType::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
    {
        DebugHalt("CNpcType::VisitDependencies: no package");
        return;
    }
    if (m_pScriptId)
        pPackage->VisitId(kExportScript, m_pScriptId);
    // A face that no NPC face has is a base monster type's, or nothing; an export passes it over.
    const CGame* pGame = pPackage->GetGame();
    if (m_pFaceId && pGame && pGame->m_npcFaces.FindById(m_pFaceId))
        pPackage->VisitId(kExportNpcFace, m_pFaceId);
    else if (m_pFaceId)
        pPackage->VisitId(kRefFaceOrBaseMonster, m_pFaceId);
    // An export leaves the interior and the price global out.
    if (m_pInteriorId)
        pPackage->VisitId(kExportInteriorPicture | kRefNotExported, m_pInteriorId);
    if (m_pPriceGlobalId)
        pPackage->VisitId(kExportGlobal | kRefNotExported, m_pPriceGlobalId);
    if (m_pDialogue)
        m_pDialogue->VisitDependencies(pPackage);
}

void CNpcType::AddTravelDest(CNpcTravelDest* pDest)
{
    if (!pDest)
    {
        DebugHalt("CNpcType::AddTravelDest: null destination");
        return;
    }
    if (!m_pTravelDests)
        m_pTravelDests = new CGameArray<CNpcTravelDest>(kTravelDestGrowStep);
    // A refused destination is deleted because the type already owns it, so the caller must not
    // count on the pointer after this call.
    if (m_pTravelDests->Add(pDest) == 0)
        delete pDest;
}

void CNpcType::RemoveTravelDest(CNpcTravelDest* pDest)
{
    if (!pDest)
    {
        DebugHalt("CNpcType::RemoveTravelDest: null destination");
        return;
    }
    // With no list the destination is not deleted and stays with the caller.
    if (!m_pTravelDests)
        return;
    // The delete does not depend on what Remove finds, so pass only a destination of this type.
    m_pTravelDests->Remove(pDest);
    delete pDest;
}

CNpcTravelDest* CNpcType::GetTravelDest(int nIndex) const
{
    // The count is 0 without a list, so this test also keeps a null list from being used.
    if (nIndex < 0 || nIndex >= GetTravelDestCount())
        return nullptr;
    return m_pTravelDests->GetAt(nIndex);
}

void CNpcType::SetDialogue(CDialogue* pDialogue)
{
    // Setting the current block again must not delete it. Null removes the block.
    if (pDialogue == m_pDialogue)
        return;
    delete m_pDialogue;
    m_pDialogue = pDialogue;
}

int CNpcType::GetPriceFactor(const CGame* pGame) const
{
    if (m_pPriceGlobalId && pGame)
    {
        const CGlobal* pGlobal = pGame->m_globals.FindById(m_pPriceGlobalId);
        // A global of 15 makes prices one and a half times normal. A missing global, or a value of
        // 0 or less, falls back to the price level, whose default of 10 is the normal price.
        if (pGlobal && pGlobal->m_Value.GetInt() > 0)
            return pGlobal->m_Value.GetInt();
    }
    return m_nPriceLevel;
}

// CNpcTypeTable

void CNpcTypeTable::RenameScript(const char* pOldId, const char* pNewId)
{
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        CNpcType* pType = m_list.GetAt(i);
        // The loop goes on after a match, since several types can share one script. Types without
        // a script are skipped before the comparison.
        if (pType && pType->m_pScriptId && StrCmp(pType->m_pScriptId, pOldId) == 0)
            AssignTextField(pType->m_pScriptId, pNewId);
    }
}
