#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CConditionContext;
class CDialogue;
class CReferenceVisitor;
class CGame;
class CMapArea;
class CMapObject;
class CSerializer;
class CTopic;
class CTopicList;
struct CTopicMatch;

constexpr uint8_t kNpcTypeTableTag = 43;
constexpr uint8_t kNpcTypeTag = 42;
constexpr uint8_t kNpcTravelDestTag = 41;
// Format versions from which an NPC type stores these fields.
constexpr int kVersionNpcInterior = 49;
constexpr int kVersionNpcWelcome = 56;
constexpr int kVersionNpcOpenHours = 57;
constexpr int kVersionNpcGender = 67;
constexpr int kVersionNpcShopQuality = 69;
constexpr int kVersionNpcPriceGlobal = 81;
constexpr int kVersionNpcMaxBet = 104;

// Service flags.
constexpr uint8_t kNpcServiceShop = 1;
constexpr uint8_t kNpcServiceTraining = 2;
constexpr uint8_t kNpcServiceEnchanting = 4;
constexpr uint8_t kNpcServiceRepairing = 8;
constexpr uint8_t kNpcServiceTravel = 16;
constexpr uint8_t kNpcServiceSleep = 32;
constexpr uint8_t kNpcServiceCards = 64;
constexpr uint8_t kNpcServiceSellsAll = 128;

// Open hours bits.
constexpr uint8_t kNpcOpenByDay = 1;
constexpr uint8_t kNpcOpenByNight = 2;

// One destination of an NPC type's travel service.
class CNpcTravelDest
{
public:
    CNpcTravelDest() = default;
    ~CNpcTravelDest();
    CNpcTravelDest(const CNpcTravelDest&) = delete;
    CNpcTravelDest& operator=(const CNpcTravelDest&) = delete;

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CNpcTravelDest& other);
    CNpcTravelDest* Clone() const;

    char* m_pName = nullptr;   // malloc; null when none
    char* m_pDestId = nullptr; // malloc; null when none
};

// A character the player talks to and trades with: name, race, face, script, conversation block,
// interior and the services it sells with their prices.
class CNpcType
{
public:
    CNpcType() = default;
    ~CNpcType();
    CNpcType(const CNpcType&) = delete;
    CNpcType& operator=(const CNpcType&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // Reading resolves the conversation block's shared references against the serializer's game.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The run-time likes-player flag is not copied.
    void CopyFrom(const CNpcType& other);
    CNpcType* Clone() const;
    void VisitDependencies(CReferenceVisitor* pPackage);

    // The type owns the destination from now on; a null destination is ignored.
    void AddTravelDest(CNpcTravelDest* pDest);
    // Takes the destination out and deletes it, when the type has a list.
    void RemoveTravelDest(CNpcTravelDest* pDest);
    int GetTravelDestCount() const { return m_pTravelDests ? m_pTravelDests->GetCount() : 0; }
    // Null outside the list.
    CNpcTravelDest* GetTravelDest(int nIndex) const;

    CDialogue* GetDialogue() const { return m_pDialogue; }
    // The type takes the block over; the old one is deleted.
    void SetDialogue(CDialogue* pDialogue);

    uint8_t GetServices() const { return m_nServices; }
    int LikesPlayer() const { return m_nLikesPlayer; }
    // Price of every service in tenths of the normal price: the price global's value when positive, else
    // the price level.
    int GetPriceFactor(const CGame* pGame) const;
    // Whether the NPC likes the player now, from the player's fame, personality, crime and race, the
    // NPC's race and the time of day.
    void UpdateLikesPlayer(const CGame* pGame, CConditionContext* pPlayer);
    // Empties the shop's item pile (a shop without one gets a new pile of the map) and fills it with new
    // stock of the shop's quality and categories.
    void RestockShop(CMapArea* pMap, CMapObject* pShop);
    // Appends a match (owned by the caller) for each topic list of the block with a response that
    // applies now; nothing without a block.
    void CollectTopics(CGameArray<CTopicMatch>& matches, CConditionContext* pContext) const;
    // The first greeting list with a response that applies now, and that response; without one the
    // outputs stay as they are.
    void FindGreeting(CTopicList*& pList, CTopic*& pTopic, CConditionContext* pContext) const;

    // malloc texts; null when none
    char* m_pName = nullptr;
    char* m_pScriptId = nullptr;
    char* m_pFaceId = nullptr;
    char* m_pInteriorId = nullptr; // the interior picture of its building
    char* m_pInteriorWelcome = nullptr;
    uint8_t m_nOpenHours = kNpcOpenByDay;
    uint32_t m_nShopGold = 0;   // gold the shop has for buying, 0..1000000
    uint8_t m_nShopQuality = 0; // auto style 0..5 of the stock; 0: no stock
    char* m_pPriceGlobalId = nullptr;
    uint16_t m_nCategories = 0; // category bits of the items the shop deals in
    uint8_t m_nRace = 1;
    uint8_t m_nPriceLevel = 10;
    uint8_t m_nTrainingSkill = 16;
    uint8_t m_nTrainingMax = 10;
    uint8_t m_nEnchantLevel = 10;
    uint16_t m_nMaxBet = 10;
    uint8_t m_nServices = 0;
    uint8_t m_nGender = 1; // 1 male, 0 female
    int32_t m_nLikesPlayer = 0;

private:
    void DeleteTravelDests();
    // The flag byte and, when it is 1, what follows it; false once the serializer has failed.
    bool SerializeTravelDests(CSerializer* pSerializer, int nVersion, bool bWriting);
    bool SerializeDialogue(CSerializer* pSerializer, int nVersion, bool bWriting);

    CNamedRef m_Id;
    CGameArray<CNpcTravelDest>* m_pTravelDests = nullptr; // owned; null when none
    CDialogue* m_pDialogue = nullptr;                     // owned; null when none
};

// The NPC types of every loaded world, each stored in a record of its own after the table record.
class CNpcTypeTable : public CRecordTable<CNpcType, kNpcTypeTableTag>
{
public:
    // Every NPC type whose script is the old id gets a copy of the new id, or none for null.
    void RenameScript(const char* pOldId, const char* pNewId);

    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
    {
        return LoadElementRecords(m_list, kNpcTypeTableTag, pDb, nRecord, pSerializer, nVersion);
    }

    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        return SaveElementRecords(m_list, kNpcTypeTableTag, pWorld, pWriter, nRecord, pSerializer, nVersion);
    }
};
