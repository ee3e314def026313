/*
 * Tests interior pictures, which are lists of picture frames with a position, a delay and optional
 * music. One half checks the stored record: its exact bytes, the older layout without music, and
 * loads that fail on damaged data. The other half checks the objects in memory, where clones must
 * share no storage with the original and where removing a frame also takes its picture out of the
 * game's catalogue, unless another frame still shows it. The tests work on the game's own table,
 * so they clear it before each load whose contents they check.
 */
#include "engine/world/InteriorPictureTable.h"

#include "engine/game/Game.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/world/RecordTableFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace
{

using record_table_testing::Bytes;
using testing_support::AddCataloguePicture;
using testing_support::TestWorld;

class InteriorPictureTable : public record_table_testing::RecordTableTest
{
protected:
    // If pNext is given, it receives the record number after the load, which lets a test check
    // that the counter advanced.
    int LoadInteriors(int nVersion, uint16_t* pNext = nullptr)
    {
        return Load([&](CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer)
                    { return m_game.m_interiorPictures.Load(pDb, nRecord, pSerializer, nVersion); },
                    pNext);
    }

    // The frames keep their defaults, position 0, 0 and delay 50; a test that needs other values
    // changes them through the returned interior, which the table already holds.
    CInteriorPicture* AddInterior(const char* pId, std::initializer_list<const char*> pictures)
    {
        CInteriorPicture* pInterior = new CInteriorPicture;
        pInterior->GetId().SetName(pId);
        for (const char* pPicture : pictures)
        {
            CInteriorPicturePart* pPart = new CInteriorPicturePart;
            pPart->SetPicture(pPicture);
            pInterior->AddPart(pPart);
        }
        m_game.m_interiorPictures.Add(pInterior);
        return pInterior;
    }

    bool HasPicture(const char* pId) const { return m_game.m_PictureCatalog.FindPicture(pId) != nullptr; }

    // Table marker 59, count 1, interior "wrld_shop" with music "wrld_song" and two frames: "wrld_base" at
    // 0, 0 for 50 and "wrld_fire" at 120, 300 for 25.
    const Bytes m_record = Bytes({59, 0, 1, 0, 58})
                               .Text("wrld_shop")
                               .Text("wrld_song")
                               .Add({0, 2, 0})
                               .Text("wrld_base")
                               .Add({0, 0, 0, 0, 50, 0})
                               .Text("wrld_fire")
                               .Add({120, 0, 0x2C, 0x01, 25, 0});
    // As a world before version 112 stores it: interior "wrld_bar" without music, one frame "wrld_base" at
    // 3, 4 for 50. The frame count follows the id without padding.
    const Bytes m_oldRecord =
        Bytes({59, 0, 1, 0, 58}).Text("wrld_bar").Add({1, 0}).Text("wrld_base").Add({3, 0, 4, 0, 50, 0});
};

// "base_inn" does not belong to the world "wrld", so the record counts one interior. In the
// expected bytes the music ends at offset 25, and one padding byte aligns the frame count to 26.
// The y of 300 is stored low byte first, as 2C 01.
TEST_F(InteriorPictureTable, SavesOnlyTheWorldsInteriorsAndLoadsThemBack)
{
    AddInterior("base_inn", {"base_inn"});
    CInteriorPicture* pShop = AddInterior("wrld_shop", {"wrld_base", "wrld_fire"});
    pShop->SetMusic("wrld_song");
    CInteriorPicturePart* pFire = pShop->GetPart(1);
    pFire->m_nX = 120;
    pFire->m_nY = 300;
    pFire->m_nDelay = 25;

    const TestWorld world("wrld");
    SaveDatabase([&](CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer)
                 { return m_game.m_interiorPictures.Save(&world, pWriter, nRecord, pSerializer, 124); });
    EXPECT_EQ(Record(kFirst, m_record.Get()), m_record.Get());

    // Without this, the interiors still in the table would mix with those from the record.
    m_game.m_interiorPictures.Clear();
    ASSERT_EQ(LoadInteriors(124), 1);
    ASSERT_EQ(m_game.m_interiorPictures.GetCount(), 1);
    const CInteriorPicture* pRead = m_game.m_interiorPictures.GetAt(0);
    EXPECT_STREQ(pRead->GetId().GetName(), "wrld_shop");
    EXPECT_STREQ(pRead->GetMusic(), "wrld_song");
    ASSERT_EQ(pRead->GetPartCount(), 2);
    EXPECT_STREQ(pRead->GetPart(0)->GetPicture(), "wrld_base");
    EXPECT_EQ(pRead->GetPart(0)->m_nDelay, 50);
    EXPECT_STREQ(pRead->GetPart(1)->GetPicture(), "wrld_fire");
    EXPECT_EQ(pRead->GetPart(1)->m_nX, 120);
    EXPECT_EQ(pRead->GetPart(1)->m_nY, 300);
    EXPECT_EQ(pRead->GetPart(1)->m_nDelay, 25);
}

// Versions 111 and 112 stand on either side of the layout change, and 50 shows that the older
// layout applies further back. The first frame's x, 3 or 0, shows that the reader is still in step
// after the optional music.
TEST_F(InteriorPictureTable, WorldsBeforeVersion112HaveNoMusic)
{
    struct Case
    {
        const Bytes* record;
        int nVersion;
        const char* pId;
        const char* pMusic;
        uint16_t nFirstX;
    };
    for (const Case& c :
         {Case{&m_oldRecord, 111, "wrld_bar", nullptr, 3}, Case{&m_oldRecord, 50, "wrld_bar", nullptr, 3},
          Case{&m_record, 112, "wrld_shop", "wrld_song", 0}})
    {
        OpenRecord(*c.record);
        m_game.m_interiorPictures.Clear();
        ASSERT_EQ(LoadInteriors(c.nVersion), 1) << c.nVersion;
        const CInteriorPicture* pRead = m_game.m_interiorPictures.FindById(c.pId);
        ASSERT_NE(pRead, nullptr) << c.nVersion;
        EXPECT_STREQ(pRead->GetMusic(), c.pMusic) << c.nVersion;
        ASSERT_GE(pRead->GetPartCount(), 1) << c.nVersion;
        EXPECT_STREQ(pRead->GetPart(0)->GetPicture(), "wrld_base") << c.nVersion;
        EXPECT_EQ(pRead->GetPart(0)->m_nX, c.nFirstX) << c.nVersion;
    }
    // The reader takes the count bytes 1, 0 as a one-character music text, and then the letters
    // "wr" as a count of 29303 frames, far more than the record holds.
    OpenRecord(m_oldRecord);
    m_game.m_interiorPictures.Clear();
    EXPECT_EQ(LoadInteriors(112), 0) << "a version 112 reader takes the frame count for the music";
}

// Every shorter length of both layouts must fail, from an empty record to one that lacks only its
// last byte. The record counter must still advance, and no half-read interior may stay in the
// table.
TEST_F(InteriorPictureTable, DamagedRecordFailsCleanly)
{
    struct Case
    {
        const Bytes* record;
        int nVersion;
    };
    for (const Case& c : {Case{&m_record, 124}, Case{&m_oldRecord, 111}})
    {
        const std::vector<uint8_t>& whole = c.record->Get();
        for (size_t n = 0; n < whole.size(); ++n)
        {
            OpenRecord(std::vector<uint8_t>(whole.begin(), whole.begin() + n));
            m_game.m_interiorPictures.Clear();
            uint16_t nNext = 0;
            EXPECT_EQ(LoadInteriors(c.nVersion, &nNext), 0) << c.nVersion << " " << n;
            EXPECT_EQ(nNext, kFirst + 1) << c.nVersion << " " << n;
            EXPECT_EQ(m_game.m_interiorPictures.GetCount(), 0) << c.nVersion << " " << n;
        }
    }
    std::vector<uint8_t> foreign = m_record.Get();
    // Byte 4 is the element tag after the marker and the count; an interior has 58 there. The
    // length is still right, so only the tag check can reject this record.
    foreign[4] = 59;
    OpenRecord(foreign);
    EXPECT_EQ(LoadInteriors(124), 0);
    testing_support::ExpectDebugHalts(1, testing::Message() << "a foreign element tag");
}

TEST_F(InteriorPictureTable, NewFrameDefaultsAndDeepCopies)
{
    CInteriorPicturePart part;
    EXPECT_EQ(part.GetPicture(), nullptr);
    EXPECT_EQ(part.m_nX, 0);
    EXPECT_EQ(part.m_nY, 0);
    EXPECT_EQ(part.m_nDelay, 50);

    CInteriorPicture interior;
    EXPECT_EQ(interior.GetMusic(), nullptr);
    EXPECT_EQ(interior.GetPartCount(), 0);
    interior.GetId().SetName("wrld_shop");
    interior.SetMusic("wrld_song");
    CInteriorPicturePart* pPart = new CInteriorPicturePart;
    pPart->SetPicture("wrld_base");
    pPart->m_nX = 5;
    pPart->m_nY = 6;
    pPart->m_nDelay = 7;
    interior.AddPart(pPart);
    // The clone belongs to the caller, as it is not in a table.
    std::unique_ptr<CInteriorPicture> pCopy(interior.Clone());
    EXPECT_STREQ(pCopy->GetId().GetName(), "wrld_shop");
    // This compares addresses, not texts: the copy needs its own music string, just as its frame
    // and the frame's picture name below must be separate objects.
    EXPECT_NE(pCopy->GetMusic(), interior.GetMusic());
    EXPECT_STREQ(pCopy->GetMusic(), "wrld_song");
    ASSERT_EQ(pCopy->GetPartCount(), 1);
    const CInteriorPicturePart* pCopied = pCopy->GetPart(0);
    EXPECT_NE(pCopied, pPart);
    EXPECT_NE(pCopied->GetPicture(), pPart->GetPicture());
    EXPECT_STREQ(pCopied->GetPicture(), "wrld_base");
    EXPECT_EQ(pCopied->m_nX, 5);
    EXPECT_EQ(pCopied->m_nY, 6);
    EXPECT_EQ(pCopied->m_nDelay, 7);

    // Five calls give five halts: two indexes out of range, a null frame to add, a null frame to
    // remove and a null interior to remove. The two lookups return null, and the one frame stays.
    EXPECT_EQ(interior.GetPart(1), nullptr);
    EXPECT_EQ(interior.GetPart(-1), nullptr);
    interior.AddPart(nullptr);
    interior.RemovePart(&m_game, nullptr);
    m_game.m_interiorPictures.Remove(nullptr);
    testing_support::ExpectDebugHalts(5);
    EXPECT_EQ(interior.GetPartCount(), 1);
}

// Each picture here is shown by one frame only, so removing that frame, or the whole interior,
// must take it out of the catalogue.
TEST_F(InteriorPictureTable, RemovingFramesRemovesTheirPicturesFromTheCatalogue)
{
    for (const char* pId : {"wrld_base", "wrld_fire", "wrld_smoke", "wrld_shared"})
        ASSERT_NE(AddCataloguePicture(m_game, pId), nullptr);
    CInteriorPicture* pShop =
        AddInterior("wrld_shop", {"wrld_base", "wrld_fire", "wrld_smoke", "wrld_shared"});
    // Two acquires stand against one release, so the removals below also have to work while the
    // pictures are still acquired.
    pShop->AcquirePictures(&m_game);
    m_game.m_interiorPictures.AcquirePictures(pShop);
    m_game.m_interiorPictures.ReleasePictures(pShop);

    pShop->RemovePart(&m_game, pShop->GetPart(1));
    EXPECT_EQ(pShop->GetPartCount(), 3);
    EXPECT_FALSE(HasPicture("wrld_fire"));
    EXPECT_TRUE(HasPicture("wrld_base"));

    // The interior must not be used after this, so the checks go through the table and the
    // catalogue.
    m_game.m_interiorPictures.Remove(pShop);
    EXPECT_EQ(m_game.m_interiorPictures.GetCount(), 0);
    EXPECT_FALSE(HasPicture("wrld_base"));
    EXPECT_FALSE(HasPicture("wrld_smoke"));
    EXPECT_FALSE(HasPicture("wrld_shared"));
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(InteriorPictureTable, PicturesThatAnotherFrameShowsStayInTheCatalogue)
{
    // A clone shares the original's picture names; deleting the clone must not take the original's pictures.
    for (const char* pId : {"wrld_base", "wrld_fire", "wrld_own"})
        ASSERT_NE(AddCataloguePicture(m_game, pId), nullptr);
    CInteriorPicture* pShop = AddInterior("wrld_shop", {"wrld_base", "wrld_fire", "wrld_fire"});
    // The clone shows "wrld_base" and "wrld_fire" under the same names as the original; the frame
    // added below gives it the one picture that nothing else shows.
    CInteriorPicture* pCopy = pShop->Clone();
    pCopy->GetId().SetName("wrld_shop2");
    CInteriorPicturePart* pOwn = new CInteriorPicturePart;
    pOwn->SetPicture("wrld_own");
    pCopy->AddPart(pOwn);
    m_game.m_interiorPictures.Add(pCopy);

    // Only "wrld_own" may go, because the frames of the original still show the other two.
    m_game.m_interiorPictures.Remove(pCopy);
    EXPECT_FALSE(HasPicture("wrld_own"));
    EXPECT_TRUE(HasPicture("wrld_base"));
    EXPECT_TRUE(HasPicture("wrld_fire"));

    // The interior shows "wrld_fire" in frames 1 and 2, so the check for other users has to look
    // inside the same interior as well. Once all frames are gone, nothing holds either picture.
    pShop->RemovePart(&m_game, pShop->GetPart(2));
    EXPECT_TRUE(HasPicture("wrld_fire")) << "frame 1 still shows it";
    pShop->RemoveAllParts(&m_game);
    EXPECT_EQ(pShop->GetPartCount(), 0);
    EXPECT_FALSE(HasPicture("wrld_fire"));
    EXPECT_FALSE(HasPicture("wrld_base"));
}

} // namespace
