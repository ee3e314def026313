/*
 * Checks how the ability table is written to and read from a database record, and how single
 * abilities are copied, edited and imported. One record written out by hand serves both
 * directions: saving must give exactly its bytes, and the damage test cuts or alters the same
 * bytes before loading them. Save chooses abilities by the world's id prefix, so those of another
 * world stay out. Several tests also count debug halts, which tells a quiet failure from a
 * reported one.
 */
#include "engine/world/AbilityTable.h"

#include "engine/world/ExportPackage.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using record_table_testing::Bytes;
using testing_support::TestWorld;

class AbilityTable : public record_table_testing::RecordTableTest
{
protected:
    CAbility* AddAbility(const char* pId, const char* pName, uint8_t nKind, const char* pArgument = nullptr)
    {
        // Mode 3 of the record below is set nowhere in this helper. The effect already carries it
        // after InitForUsage, and the save test depends on that.
        CAbility* pAbility = new CAbility;
        pAbility->GetId().SetName(pId);
        pAbility->SetName(pName);
        CEffect* pEffect = (new CEffect)->InitForUsage(kUsageAbility);
        pEffect->m_nKind = nKind;
        pEffect->m_nMagnitudeBase = 5;
        pEffect->SetArgument(pArgument);
        pAbility->AddEffect(pEffect);
        m_game.m_abilities.Add(pAbility);
        return pAbility;
    }

    // Table marker 10, count 1, ability "wrld_a" named "Fly" with one entry: kind 20, mode 3, magnitude 5.
    const Bytes m_record = Bytes({10, 0, 1, 0, 11})
                               .Text("wrld_a")
                               .Text("Fly")
                               .Add({1, 0, 5, 0x00, 5, 0, 0, 0, 0, 0, 0, 0, 0, 3, 20, 0});
};

TEST_F(AbilityTable, SavesOnlyTheWorldsAbilitiesAndLoadsThemBack)
{
    AddAbility("base_b", "Swim", 1);
    AddAbility("wrld_a", "Fly", 20);
    const TestWorld world("wrld");
    // One record holds the table, so the number that comes back is one past the first.
    const uint16_t nNext =
        SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer)
                     { return m_game.m_abilities.Save(&world, pWriter, nRecord, pSerializer, 124); });
    EXPECT_EQ(nNext, kFirst + 1);
    EXPECT_EQ(Record(kFirst, m_record.Get()), m_record.Get());

    // Without this Clear the lookup below could find the ability added above instead of the one
    // read back.
    m_game.m_abilities.Clear();
    ASSERT_EQ(Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer)
                   { return m_game.m_abilities.Load(pDb, nRecord, pSerializer, 124); }),
              1);
    ASSERT_EQ(m_game.m_abilities.GetCount(), 1);
    CAbility* pRead = m_game.m_abilities.FindById("wrld_a");
    ASSERT_NE(pRead, nullptr);
    EXPECT_STREQ(pRead->GetName(), "Fly");
    ASSERT_EQ(pRead->GetEffectCount(), 1);
    EXPECT_EQ(pRead->GetEffect(0)->m_nKind, 20);
    EXPECT_EQ(pRead->GetEffect(0)->m_nMode, 3);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(AbilityTable, AWorldWithoutAbilitiesWritesCountZero)
{
    // The only ability belongs to "base", so nothing is left for the world "none". The table is
    // still written, as marker 10 and count 0 in four bytes.
    AddAbility("base_b", "Swim", 1);
    const TestWorld world("none");
    SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer)
                 { return m_game.m_abilities.Save(&world, pWriter, nRecord, pSerializer, 124); });
    EXPECT_EQ(Record(kFirst, 4), (std::vector<uint8_t>{10, 0, 0, 0}));
}

TEST_F(AbilityTable, DamagedRecordFailsCleanly)
{
    const std::vector<uint8_t>& whole = m_record.Get();
    // Tries each length from 0 to one byte short of the whole. Load must answer 0 and still step
    // to the next record number, so a damaged table does not shift the reading of what follows.
    for (size_t n = 0; n < whole.size(); ++n)
    {
        OpenRecord(std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        m_game.m_abilities.Clear();
        uint16_t nNext = 0;
        EXPECT_EQ(Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer)
                       { return m_game.m_abilities.Load(pDb, nRecord, pSerializer, 124); },
                       &nNext),
                  0)
            << n;
        EXPECT_EQ(nNext, kFirst + 1) << n;
    }
    std::vector<uint8_t> foreign = whole;
    // Byte 4 is the element tag 11, just after the four header bytes. This load brings the single
    // halt expected below; the cuts above add none.
    foreign[4] = 13;
    OpenRecord(foreign);
    EXPECT_EQ(Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer)
                   { return m_game.m_abilities.Load(pDb, nRecord, pSerializer, 124); }),
              0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a foreign element tag");
}

TEST_F(AbilityTable, CopiesAreDeepAndEffectEditingChecksItsArguments)
{
    CAbility* pAbility = AddAbility("wrld_a", "Fly", 31, "wrld_spell");
    std::unique_ptr<CAbility> pCopy(pAbility->Clone());
    EXPECT_STREQ(pCopy->GetId().GetName(), "wrld_a");
    EXPECT_STREQ(pCopy->GetName(), "Fly");
    ASSERT_EQ(pCopy->GetEffectCount(), 1);
    EXPECT_NE(pCopy->GetEffect(0), pAbility->GetEffect(0));
    EXPECT_TRUE(pCopy->GetEffect(0)->IsEqual(*pAbility->GetEffect(0)));

    pCopy->RemoveEffect(pCopy->GetEffect(0));
    EXPECT_EQ(pCopy->GetEffectCount(), 0);
    EXPECT_EQ(pAbility->GetEffectCount(), 1);
    EXPECT_EQ(DebugHaltCount(), 0);

    // The copy is empty by now, so asking for effect 0, adding null and removing null are all
    // misuse. Together they bring three halts.
    EXPECT_EQ(pCopy->GetEffect(0), nullptr);
    pCopy->AddEffect(nullptr);
    pCopy->RemoveEffect(nullptr);
    testing_support::ExpectDebugHalts(3);
}

TEST_F(AbilityTable, ImportMovesTheEffectArguments)
{
    CAbility* pAbility = AddAbility("wrld_a", "Fly", 31, "wrld_spell");
    CWorld* pWorld = m_game.CreateWorld();
    // The new prefix comes from the current world's id. Only the part before the underscore
    // changes: "wrld_spell" becomes "abcd_spell".
    pWorld->SetId("abcd");
    m_game.m_pCurrentWorld = pWorld;
    CExportPackage importing(&m_game, CExportPackage::kModeImport);
    pAbility->VisitDependencies(&importing);
    EXPECT_STREQ(pAbility->GetEffect(0)->GetArgument(), "abcd_spell");
}

} // namespace
