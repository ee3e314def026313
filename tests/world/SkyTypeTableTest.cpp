/*
 * Checks how a table of sky types is saved to and loaded from database records, and how a sky is
 * chosen by hour and cloud or by id. The fixture puts skies into a game's table, and one
 * hand-written byte record serves both as the expected result of a save and as the source of the
 * cut loads. Loads go into a separate table, so that leftovers of the saved one cannot hide a
 * missing field. The selection tests start from output values that no sky gives, which makes an
 * unwanted write visible.
 */
#include "engine/world/SkyTypeTable.h"

#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using record_table_testing::Bytes;
using testing_support::AddCataloguePicture;
using testing_support::CatalogueIndex;

namespace
{

// The four outputs of a selection, set to values no sky type gives.
struct Outputs
{
    int nScroll = 7;
    uint16_t nFog = 0xBEEF;
    int nDistance = 7;
    int nPicture = 7;
};

class SkyTypeTable : public record_table_testing::RecordTableTest
{
protected:
    CSkyTypeTable& Table() { return m_game.m_skyTypes; }

    // Hands the new sky to the table and still returns the pointer, so that a test can change the
    // sky after adding it.
    static CSkyType* Add(CSkyTypeTable& table, const char* pId, uint8_t nDayKind, uint8_t nCloud,
                         uint16_t nFog = 0, uint8_t nDistance = 100, int8_t nScroll = 0)
    {
        CSkyType* pSky = new CSkyType;
        pSky->GetId().SetName(pId);
        pSky->m_nDayKind = nDayKind;
        pSky->m_nCloud = nCloud;
        pSky->m_nFogColor = nFog;
        pSky->m_nViewDistance = nDistance;
        pSky->m_nScroll = nScroll;
        table.Add(pSky);
        return pSky;
    }

    // Sky "abcd_s" without a second picture, morning/evening, cloud 40, fog 0x1234, 70 %, scrolling (-1);
    // then sky "abcd_sky" with second picture "abcd_s2", night and the defaults.
    static std::vector<uint8_t> WorldRecord()
    {
        // Texts end with a NUL, so the first sky's day kind is byte 13 and its cloud byte 14. The
        // 0 at byte 15 is padding that puts the fog on an even offset, low byte first. That sky
        // ends with the scroll 0xFF (-1) at 19, and the 65 behind it already starts the second
        // sky, whose fog lands on 40 without padding.
        return Bytes{66, 0, 2, 0, 65}
            .Text("abcd_s")
            .Text("")
            .Add({4, 40, 0, 0x34, 0x12, 70, 0xFF, 65})
            .Text("abcd_sky")
            .Text("abcd_s2")
            .Add({2, 0, 0, 0, 100, 0})
            .Get();
    }
};

TEST_F(SkyTypeTable, SaveWritesTheWorldsSkyTypesAndTheyLoadBack)
{
    // The id's prefix decides which world a sky belongs to, so this one must be missing from the
    // record saved for "abcd".
    Add(Table(), "base_day", kSkyDaylight, 0);
    Add(Table(), "abcd_s", kSkyMorningEvening, 40, 0x1234, 70, -1);
    Add(Table(), "abcd_sky", kSkyNight, 0)->SetSecondPictureId("abcd_s2");
    SaveOneRecordTable(Table(), "abcd");
    EXPECT_EQ(Record(kFirst, WorldRecord()), WorldRecord());

    CSkyTypeTable loaded;
    ASSERT_EQ(LoadOneRecordTable(loaded), 1);
    ASSERT_EQ(loaded.GetCount(), 2);
    const CSkyType* pSky = loaded.GetAt(0);
    EXPECT_STREQ(pSky->GetId().GetName(), "abcd_s");
    // The empty text in the record comes back as a null pointer, not as an empty string.
    EXPECT_EQ(pSky->GetSecondPictureId(), nullptr);
    EXPECT_EQ(pSky->m_nDayKind, kSkyMorningEvening);
    EXPECT_EQ(pSky->m_nCloud, 40);
    EXPECT_EQ(pSky->m_nFogColor, 0x1234);
    EXPECT_EQ(pSky->m_nViewDistance, 70);
    EXPECT_EQ(pSky->m_nScroll, -1);
    EXPECT_STREQ(loaded.GetAt(1)->GetSecondPictureId(), "abcd_s2");

    SaveOneRecordTable(loaded, "abcd");
    EXPECT_EQ(Record(kFirst, WorldRecord()), WorldRecord());
    SaveOneRecordTable(loaded, "none");
    EXPECT_EQ(Record(kFirst, 4), (std::vector<uint8_t>{66, 0, 0, 0}));
}

TEST_F(SkyTypeTable, OlderVersionsReadTheirOwnFields)
{
    // Sky "abcd_sk" of day kind 2, cloud 30; second picture "abcd_2", fog 0x0102 with 50 % and scroll 1
    // where the version has them.
    auto record = [](bool bSecond, bool bFog, bool bScroll)
    {
        Bytes bytes{66, 0, 1, 0, 65};
        bytes.Text("abcd_sk");
        if (bSecond)
            bytes.Text("abcd_2");
        bytes.Add({2, 30});
        if (bFog)
        {
            // Without a second picture the cloud ends at offset 15, so a padding byte precedes the
            // fog. With "abcd_2" it ends at 22 and there is none.
            if (bytes.Get().size() % 2)
                bytes.Add({0});
            bytes.Add({0x02, 0x01, 50});
        }
        if (bScroll)
            bytes.Add({1});
        return bytes.Get();
    };
    struct Case
    {
        int version;
        bool second;
        bool fog;
        bool scroll;
    };
    // The versions stand on both sides of the changes: fog and distance come with 32, the second
    // picture with 39 and the scroll with 76. A field the version lacks must keep its default,
    // such as 100 for the distance.
    for (const Case& c :
         {Case{31, false, false, false}, Case{32, false, true, false}, Case{38, false, true, false},
          Case{39, true, true, false}, Case{75, true, true, false}, Case{76, true, true, true}})
    {
        OpenRecord(record(c.second, c.fog, c.scroll));
        CSkyTypeTable loaded;
        ASSERT_EQ(LoadOneRecordTable(loaded, c.version), 1) << c.version;
        ASSERT_EQ(loaded.GetCount(), 1);
        const CSkyType* pSky = loaded.GetAt(0);
        EXPECT_EQ(pSky->m_nDayKind, kSkyNight);
        EXPECT_EQ(pSky->m_nCloud, 30);
        EXPECT_STREQ(pSky->GetSecondPictureId(), c.second ? "abcd_2" : nullptr) << c.version;
        EXPECT_EQ(pSky->m_nFogColor, c.fog ? 0x0102 : 0) << c.version;
        EXPECT_EQ(pSky->m_nViewDistance, c.fog ? 50 : 100) << c.version;
        EXPECT_EQ(pSky->m_nScroll, c.scroll ? 1 : 0) << c.version;
    }
}

TEST_F(SkyTypeTable, ACutRecordFails)
{
    const std::vector<uint8_t> record = WorldRecord();
    for (size_t nCut = 0; nCut < record.size(); ++nCut)
    {
        OpenRecord(std::vector<uint8_t>(record.begin(), record.begin() + nCut));
        CSkyTypeTable damaged;
        EXPECT_EQ(LoadOneRecordTable(damaged), 0) << nCut;
        // Skies read before the failure stay in the table. Byte 19 is the first sky's last one, so
        // from a cut at 20 on it is whole, although the load still returns 0.
        EXPECT_EQ(damaged.GetCount(), nCut < 20 ? 0 : 1) << "only whole sky types are kept; cut " << nCut;
    }
}

TEST_F(SkyTypeTable, SelectForTimeTakesTheHoursDayKindAndTheNearestCloud)
{
    const int nDawn40 = CatalogueIndex(AddCataloguePicture(m_game, "abcd_dawn40"));
    // Added first and an exact match for cloud 50, so it would win if the day kind were ignored.
    Add(Table(), "abcd_special", kSkySpecial, 50, 1);
    Add(Table(), "abcd_dawn40", kSkyMorningEvening, 40, 2, 40, -1);
    Add(Table(), "abcd_dawn60", kSkyMorningEvening, 60, 3);
    Add(Table(), "abcd_day0", kSkyDaylight, 0, 4);
    Add(Table(), "abcd_day100", kSkyDaylight, 100, 5);
    Add(Table(), "abcd_night", kSkyNight, 90, 6);

    // The fog tells which sky was taken. On equal distance the first one added wins: cloud 50 lies
    // 10 away from both 40 and 60 and gives fog 2, while 51 gives 3. Hours outside the day, -1 and
    // 24, count as night.
    struct Case
    {
        int hour;
        int cloud;
        uint16_t wantFog;
    };
    // A cloud 1000 or more away from every candidate selects nothing.
    for (const Case& c :
         {Case{7, 50, 2}, Case{6, 51, 3}, Case{20, 0, 2}, Case{21, 100, 3}, Case{8, 49, 4}, Case{19, 51, 5},
          Case{12, 50, 4}, Case{22, 50, 6}, Case{5, 0, 6}, Case{0, 100, 6}, Case{-1, 0, 6}, Case{24, 0, 6},
          Case{12, INT_MIN, 0xBEEF}, Case{12, INT_MAX, 0xBEEF}})
    {
        // Fresh outputs for each case, so that one which selects nothing keeps 0xBEEF instead of
        // the previous sky's fog.
        Outputs out;
        EXPECT_EQ(Table().SelectForTime(c.hour, c.cloud, out.nScroll, out.nFog, out.nDistance, out.nPicture),
                  2);
        EXPECT_EQ(out.nFog, c.wantFog) << c.hour << " " << c.cloud;
    }

    Outputs out;
    Table().SelectForTime(7, 50, out.nScroll, out.nFog, out.nDistance, out.nPicture);
    EXPECT_EQ(out.nScroll, -1) << "sign-extended";
    EXPECT_EQ(out.nDistance, 40);
    EXPECT_EQ(out.nPicture, nDawn40);
    Table().SelectForTime(6, 60, out.nScroll, out.nFog, out.nDistance, out.nPicture);
    EXPECT_EQ(out.nPicture, 0) << "a sky picture the catalogue lacks";
}

TEST_F(SkyTypeTable, SelectionsWithoutACandidateChangeNothing)
{
    Add(Table(), "abcd_special", kSkySpecial, 50, 1);
    Outputs out;
    // The result is 2 with or without a candidate, so only the outputs tell whether a sky was
    // taken.
    EXPECT_EQ(Table().SelectForTime(12, 50, out.nScroll, out.nFog, out.nDistance, out.nPicture), 2);
    EXPECT_EQ(Table().SelectById("abcd_none", out.nScroll, out.nFog, out.nDistance, out.nPicture), 0);
    EXPECT_EQ(Table().SelectById(nullptr, out.nScroll, out.nFog, out.nDistance, out.nPicture), 0);
    EXPECT_EQ(out.nScroll, 7);
    EXPECT_EQ(out.nFog, 0xBEEF);
    EXPECT_EQ(out.nDistance, 7);
    EXPECT_EQ(out.nPicture, 7);

    const int nPicture = CatalogueIndex(AddCataloguePicture(m_game, "abcd_special"));
    EXPECT_EQ(Table().SelectById("abcd_special", out.nScroll, out.nFog, out.nDistance, out.nPicture), 1);
    EXPECT_EQ(out.nScroll, 0);
    EXPECT_EQ(out.nFog, 1);
    EXPECT_EQ(out.nDistance, 100);
    EXPECT_EQ(out.nPicture, nPicture);
}

TEST_F(SkyTypeTable, CloneCopiesEveryFieldAndRemoveDeletes)
{
    CSkyType* pSky = Add(Table(), "abcd_s", kSkyNight, 20, 0x1234, 60, 1);
    pSky->SetSecondPictureId("abcd_2");
    CSkyType* pCopy = pSky->Clone();
    pSky->SetSecondPictureId("other");
    EXPECT_STREQ(pCopy->GetId().GetName(), "abcd_s");
    EXPECT_STREQ(pCopy->GetSecondPictureId(), "abcd_2");
    EXPECT_EQ(pCopy->m_nDayKind, kSkyNight);
    EXPECT_EQ(pCopy->m_nCloud, 20);
    EXPECT_EQ(pCopy->m_nFogColor, 0x1234);
    EXPECT_EQ(pCopy->m_nViewDistance, 60);
    EXPECT_EQ(pCopy->m_nScroll, 1);
    // Both skies now share one id, so the removal must go by pointer for the copy to remain.
    Table().Add(pCopy);

    Table().Remove(pSky);
    Table().Remove(nullptr);
    // One sky is left, so index 1 is out of range. This call and the removal of null account for
    // the two halts.
    EXPECT_EQ(Table().GetAt(1), nullptr);
    testing_support::ExpectDebugHalts(2);
    ASSERT_EQ(Table().GetCount(), 1);
    EXPECT_EQ(Table().FindById("abcd_s"), pCopy);
}

} // namespace
