// The design play target's reference check on the kit's worlds: a reference that a step leaves naming
// nothing is a fault, unless it named nothing before the step or it names a script that a step deleted.
#include "fuzz/DesignPlayReferences.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/References.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ZaredTable.h"
#include "fuzz/FuzzSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class DesignPlayReferences : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pGame = &fuzz::KitGameWithWorlds(true);
        fuzz::KitWorldsChange();
        m_check.Start(*m_pGame);
    }

    // A record of the demo of the table that the design names, and the first holder that names it.
    template <class TTable> auto* NamedRecord(TTable& table, int nType, std::string& holder)
    {
        for (int i = 0; i < table.GetCount(); ++i)
        {
            auto* pRecord = table.GetAt(i);
            const char* pId = pRecord ? pRecord->GetId().GetName() : nullptr;
            if (!pId || std::string(pId).rfind("demo_", 0) != 0)
                continue;
            const std::vector<CReference> references = FindReferences(*m_pGame, nType, pId);
            if (!references.empty())
            {
                holder = references.front().m_holder;
                return pRecord;
            }
        }
        return static_cast<decltype(table.GetAt(0))>(nullptr);
    }

    CGame* m_pGame = nullptr;
    fuzz::ReferenceCheck m_check;
};

TEST_F(DesignPlayReferences, TheKitNamesNothingMissingAndAStepWithoutChangesFindsNothing)
{
    EXPECT_EQ(m_check.Check(*m_pGame), "");
    EXPECT_EQ(m_check.Check(*m_pGame), "");
}

TEST_F(DesignPlayReferences, ADeletedScriptsHoldersKeepItsIdWithoutAFault)
{
    std::string holder;
    CScript* pScript = NamedRecord(m_pGame->m_scripts, kExportScript, holder);
    ASSERT_NE(pScript, nullptr) << "the demo names no script of its own";
    fuzz::RunNotingScriptDeletes([this]() -> const CGame* { return m_pGame; },
                                 [&] { m_pGame->m_scripts.Remove(pScript); });
    ASSERT_FALSE(FindDanglingReferences(*m_pGame).empty());
    EXPECT_EQ(m_check.Check(*m_pGame), "");
    // The holders keep the id on.
    EXPECT_EQ(m_check.Check(*m_pGame), "");
}

// A rename that leaves a holder with the old id: of a script too, whose rename carries its id. An action
// that takes one script id away and adds another is a rename, not a delete.
TEST_F(DesignPlayReferences, ARecordRenamedWithoutItsHoldersIsAFaultNamingTheHolder)
{
    std::string holder;
    CScript* pScript = NamedRecord(m_pGame->m_scripts, kExportScript, holder);
    ASSERT_NE(pScript, nullptr);
    fuzz::RunNotingScriptDeletes([this]() -> const CGame* { return m_pGame; },
                                 [&] { pScript->GetId().SetName("demo_fzrenamed"); });
    const std::string fault = m_check.Check(*m_pGame);
    EXPECT_NE(fault.find(holder), std::string::npos) << fault;
}

TEST_F(DesignPlayReferences, AFaultIsReportedOnceAndAStepThatMendsItIsNone)
{
    std::string holder;
    CNpcType* pNpc = NamedRecord(m_pGame->m_npcTypes, kExportNpcType, holder);
    ASSERT_NE(pNpc, nullptr) << "the demo names no npc type of its own";
    const std::string id = pNpc->GetId().GetName();
    pNpc->GetId().SetName("demo_fzrenamed");
    EXPECT_NE(m_check.Check(*m_pGame).find(holder), std::string::npos);
    EXPECT_EQ(m_check.Check(*m_pGame), "");
    pNpc->GetId().SetName(id.c_str());
    EXPECT_EQ(m_check.Check(*m_pGame), "");
}

// The test party is walked too: a quest it has that goes from the table without the party letting go is a
// fault naming the party.
TEST_F(DesignPlayReferences, AQuestOfThePartyThatGoesWithoutItsReleaseIsAFaultNamingTheParty)
{
    auto* pErrand = new CZared;
    pErrand->GetId().SetName("demo_fzerrand");
    m_pGame->m_quests.Add(pErrand);
    m_pGame->GetPlayer()->AddZared("demo_fzerrand", 0);
    EXPECT_EQ(m_check.Check(*m_pGame), "");
    m_pGame->m_quests.Remove(pErrand);
    const std::string fault = m_check.Check(*m_pGame);
    EXPECT_NE(fault.find("quest demo_fzerrand by the test party"), std::string::npos) << fault;
    m_pGame->GetPlayer()->RemoveZared("demo_fzerrand", 0);
}

} // namespace
