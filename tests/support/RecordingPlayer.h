#pragma once
#include "engine/base/GameString.h"
#include "engine/game/Player.h"
#include "engine/script/ScriptValue.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace testing_support
{

// A player whose values a test sets and whose changes and script commands are recorded. Name, gold, crime
// and armour class are the player's own fields.
class RecordingPlayer : public CPlayer
{
public:
    struct Command
    {
        int nId;
        std::vector<std::string> args; // the texts of the arguments given (null ones left out)
    };

    RecordingPlayer()
    {
        m_name.Assign("Ayla");
        m_nFlags = kPlayerEntityFlags;
    }

    const char* GetName() const override { return m_name.GetString(); }
    uint32_t GetGold() const override { return m_nGold; }
    int GetCrime() const override { return static_cast<int>(m_nCrime); }

    // Records the call; gives a new number m_nCommandResult when m_bCommandGivesResult is set.
    int ExecuteCommand(int nId, CScriptValue* pArg1, CScriptValue* pArg2, CScriptValue* pArg3,
                       CScriptValue** ppResult) override
    {
        Command command{nId, {}};
        for (const CScriptValue* pArg : {pArg1, pArg2, pArg3})
        {
            if (pArg)
                command.args.push_back(pArg->GetString());
        }
        m_commands.push_back(command);
        if (m_bCommandGivesResult && ppResult)
            *ppResult = new CScriptValue(m_nCommandResult);
        return m_nCommandCode;
    }

    void AddItems(const char* pItemTypeId, int n, int bNotify) override
    {
        m_calls.push_back("add " + std::string(pItemTypeId) + " " + std::to_string(n) + " " +
                          std::to_string(bNotify));
        if (n > 0)
            m_items[pItemTypeId] += n;
    }
    void RemoveItems(const char* pItemTypeId, int n, int bNotify) override
    {
        m_calls.push_back("remove " + std::string(pItemTypeId) + " " + std::to_string(n) + " " +
                          std::to_string(bNotify));
        int& nHeld = m_items[pItemTypeId];
        if (n > 0 && nHeld >= n)
            nHeld -= n;
    }
    int CountItems(const char* pItemTypeId) const override
    {
        const auto it = m_items.find(pItemTypeId);
        return it == m_items.end() ? 0 : it->second;
    }
    int HasLockpick() const override { return m_bLockpick; }
    void FormatItemName(const CItemType*, int n, CGameString& text) const override
    {
        text.AppendFormat("%u items", n);
    }
    void ChangeCrime(int nDelta, int bNotify) override
    {
        m_calls.push_back("crime " + std::to_string(nDelta) + " " + std::to_string(bNotify));
        m_nCrime = static_cast<uint32_t>(std::min(1000, std::max(0, static_cast<int>(m_nCrime) + nDelta)));
    }
    int GetArmorClass() const override { return m_nArmorClass; }
    void GetFirstDiseaseName(CGameString& text) const override { text.Assign(m_disease.c_str()); }
    const char* GetRaceName() const override { return m_race.c_str(); }
    int GetSkillValue(int nSkill) const override
    {
        const auto it = m_skills.find(nSkill);
        return it == m_skills.end() ? 0 : it->second;
    }
    void TakeDamage(int nAmount, int nSide) override
    {
        m_calls.push_back("damage " + std::to_string(nAmount) + " " + std::to_string(nSide));
    }

    std::string m_race = "Human";
    std::string m_disease; // empty: none
    int m_bLockpick = 0;
    std::map<int, int> m_skills;
    std::map<std::string, int> m_items; // item type id to count

    int m_nCommandCode = 0;
    bool m_bCommandGivesResult = false;
    int m_nCommandResult = 0;
    std::vector<Command> m_commands;
    std::vector<std::string>
        m_calls; // "add id n notify", "remove ...", "crime delta notify", "damage n side"
};

} // namespace testing_support
