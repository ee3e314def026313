#pragma once
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SaveReferences.h"

#include <string>
#include <vector>

namespace testing_support
{

// Reference tables of a save game in memory: ids get indexes from 1 in the order they are asked for;
// an index resolves to the type of that id among the known types (null once a type is forgotten).
class SaveReferencesDouble : public CSaveReferences
{
public:
    void KnowItemType(CItemType* pType) { m_itemTypes.push_back(pType); }
    void KnowMonsterType(CMonsterType* pType) { m_monsterTypes.push_back(pType); }
    void ForgetTypes()
    {
        m_itemTypes.clear();
        m_monsterTypes.clear();
    }

    uint16_t ItemTypeIndexById(const char* pId) override { return IndexOf(m_itemIds, pId); }
    uint16_t MonsterTypeIndexById(const char* pId) override { return IndexOf(m_monsterIds, pId); }
    CItemType* ItemTypeAt(uint16_t nIndex) override { return Resolve(m_itemIds, m_itemTypes, nIndex); }
    CMonsterType* MonsterTypeAt(uint16_t nIndex) override
    {
        return Resolve(m_monsterIds, m_monsterTypes, nIndex);
    }

    std::vector<std::string> m_itemIds{""}; // index 0 is none
    std::vector<std::string> m_monsterIds{""};

private:
    static uint16_t IndexOf(std::vector<std::string>& ids, const char* pId)
    {
        const std::string id = pId ? pId : "";
        for (size_t i = 1; i < ids.size(); ++i)
        {
            if (ids[i] == id)
                return static_cast<uint16_t>(i);
        }
        ids.push_back(id);
        return static_cast<uint16_t>(ids.size() - 1);
    }

    template <class T>
    static T* Resolve(const std::vector<std::string>& ids, const std::vector<T*>& types, uint16_t nIndex)
    {
        if (nIndex == 0 || nIndex >= ids.size())
            return nullptr;
        for (T* pType : types)
        {
            if (pType->GetId().GetName() && ids[nIndex] == pType->GetId().GetName())
                return pType;
        }
        return nullptr;
    }

    std::vector<CItemType*> m_itemTypes;
    std::vector<CMonsterType*> m_monsterTypes;
};

} // namespace testing_support
