#pragma once
#include "engine/base/NamedRef.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CSerializer;

constexpr uint8_t kZaredTableTag = 8;
constexpr uint8_t kZaredTag = 9;

// A quest: the texts the game shows for a task given to the player.
class CZared
{
public:
    CZared() = default;
    ~CZared();
    CZared(const CZared&) = delete;
    CZared& operator=(const CZared&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CZared& other);
    CZared* Clone() const;
    void VisitDependencies(CReferenceVisitor*) {}

    const char* GetTitle() const { return m_pTitle; }
    const char* GetDescription() const { return m_pDescription; }
    // An empty text is stored as none.
    void SetTitle(const char* pText);
    void SetDescription(const char* pText);

private:
    CNamedRef m_Id;
    char* m_pTitle = nullptr;       // malloc text; null when none
    char* m_pDescription = nullptr; // malloc text; null when none
};

// The game's quests of every loaded world.
class CZaredTable : public CRecordTable<CZared, kZaredTableTag>
{
};
