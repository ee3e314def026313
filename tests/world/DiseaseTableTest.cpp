/*
 * Checks how diseases are written to and read from a database record, how a broken record is
 * refused, and how a disease starts out and is copied. The save and load tests share one expected
 * byte image, m_record: saving must produce it and loading must turn it back into the same fields.
 * The same bytes are read under different version numbers to show the change at 121, and cut short
 * at each length to show failure.
 */
#include "engine/world/DiseaseTable.h"

#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using record_table_testing::Bytes;
using testing_support::TestWorld;

class DiseaseTable : public record_table_testing::RecordTableTest
{
protected:
    // nVersion goes straight to the table and decides whether the enchantable flag is read. pNext,
    // when given, receives the record number the load leaves behind.
    int LoadDiseases(int nVersion, uint16_t* pNext = nullptr)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer)
                    { return m_game.m_diseases.Load(pDb, nRecord, pSerializer, nVersion); },
                    pNext);
    }

    // Table marker 12, count 1, disease "wrld_p" named "Pox", seriousness 40, not enchantable, one entry:
    // kind 2 on attribute 1, mode 3, magnitude -2.
    const Bytes m_record = Bytes({12, 0, 1, 0, 13})
                               .Text("wrld_p")
                               .Text("Pox")
                               .Add({40, 0, 1, 0, 5, 0x00, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 1, 3, 2, 0});
};

TEST_F(DiseaseTable, SavesOnlyTheWorldsDiseasesAndLoadsThemBack)
{
    // This disease's id lacks the "wrld" prefix of the world being saved, so it must not reach the
    // record.
    CDisease* pBase = new CDisease;
    pBase->GetId().SetName("base_cold");
    m_game.m_diseases.Add(pBase);
    CDisease* pDisease = new CDisease;
    pDisease->GetId().SetName("wrld_p");
    pDisease->SetName("Pox");
    pDisease->m_nSeriousness = 40;
    pDisease->m_bEnchantable = 0;
    CEffect* pEffect = (new CEffect)->InitForUsage(kUsageDisease);
    pEffect->m_nKind = 2;
    pEffect->m_nSubIndex = 1;
    pEffect->m_nMagnitudeBase = -2;
    pDisease->AddEffect(pEffect);
    m_game.m_diseases.Add(pDisease);
    // The clone gives the final comparison an effect that does not depend on the table, which is
    // cleared before the reload.
    const std::unique_ptr<CEffect> pWritten(pEffect->Clone());

    const TestWorld world("wrld");
    SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer)
                 { return m_game.m_diseases.Save(&world, pWriter, nRecord, pSerializer, 124); });
    EXPECT_EQ(Record(kFirst, m_record.Get()), m_record.Get());

    // Emptied first, so the count of 1 below can come from the record alone.
    m_game.m_diseases.Clear();
    ASSERT_EQ(LoadDiseases(124), 1);
    ASSERT_EQ(m_game.m_diseases.GetCount(), 1);
    const CDisease* pRead = m_game.m_diseases.GetAt(0);
    EXPECT_STREQ(pRead->GetName(), "Pox");
    EXPECT_EQ(pRead->m_nSeriousness, 40);
    EXPECT_EQ(pRead->m_bEnchantable, 0);
    ASSERT_EQ(pRead->GetEffectCount(), 1);
    EXPECT_TRUE(pRead->GetEffect(0)->IsEqual(*pWritten));
}

TEST_F(DiseaseTable, WorldsBeforeVersion121HaveNoEnchantableFlag)
{
    // Without the flag its byte is the padding before the aligned effect count, so the same bytes (flag 0)
    // read as an old disease keep the default 1.
    const std::vector<uint8_t>& whole = m_record.Get();
    // Guards the offset the test relies on: 5 leading bytes, 7 for "wrld_p", 4 for "Pox" and 1 for
    // the seriousness put the flag at index 17.
    ASSERT_EQ(whole[17], 0);
    const std::vector<uint8_t> old = whole;
    OpenRecord(old);
    ASSERT_EQ(LoadDiseases(120), 1);
    const CDisease* pRead = m_game.m_diseases.FindById("wrld_p");
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_bEnchantable, 1);
    EXPECT_EQ(pRead->m_nSeriousness, 40);
    ASSERT_EQ(pRead->GetEffectCount(), 1);
    EXPECT_EQ(pRead->GetEffect(0)->m_nMagnitudeBase, -2);

    OpenRecord(whole);
    m_game.m_diseases.Clear();
    ASSERT_EQ(LoadDiseases(121), 1);
    EXPECT_EQ(m_game.m_diseases.GetAt(0)->m_bEnchantable, 0);
}

TEST_F(DiseaseTable, DamagedRecordFailsCleanly)
{
    const std::vector<uint8_t>& whole = m_record.Get();
    // Each proper prefix is tried, from no bytes up to one byte short. The load must return 0
    // loaded diseases yet still step past the record, so nNext starts at 0 and must become kFirst
    // + 1.
    for (size_t n = 0; n < whole.size(); ++n)
    {
        OpenRecord(std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        m_game.m_diseases.Clear();
        uint16_t nNext = 0;
        EXPECT_EQ(LoadDiseases(124, &nNext), 0) << n;
        EXPECT_EQ(nNext, kFirst + 1) << n;
    }
}

TEST_F(DiseaseTable, NewDiseaseDefaultsAndDeepCopies)
{
    CDisease disease;
    EXPECT_EQ(disease.m_nSeriousness, 1);
    EXPECT_EQ(disease.m_bEnchantable, 1);
    EXPECT_EQ(disease.GetName(), nullptr);
    EXPECT_EQ(disease.GetEffectCount(), 0);

    disease.GetId().SetName("wrld_p");
    disease.SetName("Pox");
    disease.m_nSeriousness = 70;
    disease.m_bEnchantable = 0;
    CEffect* pEffect = new CEffect;
    pEffect->m_nKind = 31;
    pEffect->SetArgument("wrld_s");
    disease.AddEffect(pEffect);
    std::unique_ptr<CDisease> pCopy(disease.Clone());
    EXPECT_STREQ(pCopy->GetId().GetName(), "wrld_p");
    // Different pointers with equal text prove that the copy has its own name; the effect is
    // checked the same way below.
    EXPECT_NE(pCopy->GetName(), disease.GetName());
    EXPECT_STREQ(pCopy->GetName(), "Pox");
    EXPECT_EQ(pCopy->m_nSeriousness, 70);
    EXPECT_EQ(pCopy->m_bEnchantable, 0);
    ASSERT_EQ(pCopy->GetEffectCount(), 1);
    EXPECT_NE(pCopy->GetEffect(0), pEffect);
    EXPECT_STREQ(pCopy->GetEffect(0)->GetArgument(), "wrld_s");

    // Index 1 is one past the single effect, and null names no effect. The two calls together are
    // expected to raise two debug halts and leave the effect count at 1.
    EXPECT_EQ(pCopy->GetEffect(1), nullptr);
    pCopy->RemoveEffect(nullptr);
    testing_support::ExpectDebugHalts(2);
    EXPECT_EQ(pCopy->GetEffectCount(), 1);
}

} // namespace
