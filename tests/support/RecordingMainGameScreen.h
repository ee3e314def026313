/*
 * Replaces lookups and notifications of CMainGameScreen with map reads and list appends, so code
 * that drives the screen can run against a layout held in plain maps. A test fills the maps, runs
 * the code, then compares the recorded lists and counters. Nothing here clears the records, so
 * those of several actions add up. The maps hold bare pointers that are not deleted here, so what
 * they point to must live as long as it is looked up.
 */
#pragma once
#include "engine/screens/MainGameScreen.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support
{

// A main game screen with a view that a test lays out (objects' view places and types, monsters' view
// positions, view cells, creature records) and that records what it is asked to show.
class RecordingMainGameScreen : public CMainGameScreen
{
public:
    struct ViewPlace
    {
        int x;
        int y;
        int nSide;
        int nLevel;
    };
    struct Message
    {
        std::string text;
        int nFlags;
        std::string sound; // "<null>" for a null sound
    };

    CMapObjectType* GetObjectType(CMapArea*, CMapObject* pObject) override
    {
        const auto it = m_types.find(pObject);
        return it == m_types.end() ? nullptr : it->second;
    }
    // An object without an entry leaves all four outputs as the caller set them, whereas
    // GetMonsterViewPos writes 0, 0 for an unknown monster.
    void GetObjectViewPlace(CMapArea*, CMapObject* pObject, int& x, int& y, int& nSide, int& nLevel) override
    {
        const auto it = m_places.find(pObject);
        if (it == m_places.end())
            return;
        x = it->second.x;
        y = it->second.y;
        nSide = it->second.nSide;
        nLevel = it->second.nLevel;
    }
    void GetMonsterViewPos(CMapArea*, CMapObject* pObject, int& x, int& y) override
    {
        const auto it = m_monsterPlaces.find(pObject);
        x = it == m_monsterPlaces.end() ? 0 : it->second.first;
        y = it == m_monsterPlaces.end() ? 0 : it->second.second;
    }
    // Cells match on the exact pair: with only {2, 3} filled, asking for 3, 2 gives null.
    CMapCell* GetCell(int x, int y) override
    {
        const auto it = m_cells.find({x, y});
        return it == m_cells.end() ? nullptr : it->second;
    }
    CCreatureState* GetCreatureState(const CMonsterInstance* pMonster) override
    {
        const auto it = m_creatures.find(pMonster);
        return it == m_creatures.end() ? nullptr : it->second;
    }

    void QueueMessage(const char* pText, int nFlags, const char* pSound) override
    {
        // The marker keeps a null sound apart from an empty one, which a std::string alone could
        // not do. The text itself must not be null.
        m_queued.push_back({pText, nFlags, pSound ? pSound : "<null>"});
    }
    void AppendMessage(const char* pText, int nFlags) override { m_appended.push_back({pText, nFlags, ""}); }
    void QueueConversation(const char* pNpcTypeId) override { m_conversations.push_back(pNpcTypeId); }
    void QueueScene(const char* pSceneId) override { m_scenes.push_back(pSceneId); }
    void RedrawScriptChanges() override
    {
        ++m_nRedraws;
        // The base version still runs after the count, so its own work is kept; UpdateSky by
        // contrast only counts.
        CMainGameScreen::RedrawScriptChanges();
    }
    void UpdateSky(int) override { ++m_nSkyUpdates; }
    int SetAggressionAround(int nDistance, int bAggressive) override
    {
        m_aggression.push_back({nDistance, bAggressive});
        return m_nAggressionChanges;
    }

    // The view a test lays out.
    std::map<const CMapObject*, CMapObjectType*> m_types;
    std::map<const CMapObject*, ViewPlace> m_places;
    std::map<const CMapObject*, std::pair<int, int>> m_monsterPlaces;
    std::map<std::pair<int, int>, CMapCell*> m_cells;
    std::map<const CMonsterInstance*, CCreatureState*> m_creatures;
    int m_nAggressionChanges = 0;

    // What the screen was asked to do.
    std::vector<Message> m_queued;
    std::vector<Message> m_appended;
    std::vector<std::string> m_conversations;
    std::vector<std::string> m_scenes;
    std::vector<std::pair<int, int>> m_aggression;
    int m_nRedraws = 0;
    int m_nSkyUpdates = 0;
};

} // namespace testing_support
