/*
 * Tests how a card and a pile of cards choose and place their pictures, by drawing them and
 * reading single pixels. A card combines a frame or back from a shared picture set with the face
 * supplied by an info object; a pile repeats one picture, shifted a pixel at a time, or copies the
 * look of a card. Both refer to objects owned by the test, so those must still exist when the
 * widget draws. Several tests also count debug halts, to tell accepted input from misuse.
 */
#include "engine/ui/CardWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "tests/support/DebugHalts.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

constexpr uint16_t kUntouched = 0x1234;
constexpr uint16_t kFrontA = 0x1111;
constexpr uint16_t kFrontB = 0x2222;
// Indexed by card kind, so the back's colour tells which kind was looked up.
constexpr uint16_t kBacks[kCardKindCount] = {0x3000, 0x3100, 0x3200};
constexpr uint16_t kFace = 0x0F0F;
constexpr uint16_t kEmpty = 0x4444;

// Card data fixed by the test. The face picture is kept as a plain pointer and not owned.
class TestCard : public CCardInfo
{
public:
    TestCard(int32_t nKind, uint32_t nFlags, const CPicture* pPicture)
        : m_nKind(nKind), m_nFlags(nFlags), m_pPicture(pPicture)
    {
    }
    int32_t GetKind() const override { return m_nKind; }
    uint32_t GetFlags() const override { return m_nFlags; }
    const CPicture* GetPicture() const override { return m_pPicture; }

    int32_t m_nKind;
    uint32_t m_nFlags;
    const CPicture* m_pPicture;
};

class CardWidgets : public testing_support::UiFormFixture<>
{
protected:
    void SetUp() override
    {
        StartGame(kUntouched);
        m_pictures.m_pFrontFrames[0] = Picture("front", 0, 40, 50, kFrontA);
        m_pictures.m_pFrontFrames[1] = Picture("front", 1, 40, 50, kFrontB);
        for (int i = 0; i < kCardKindCount; ++i)
            m_pictures.m_pBacks[i] = Picture("back", i, 40, 50, kBacks[i]);
        // Smaller than the 40 x 50 frame, so frame and face can be probed separately.
        m_pFace = Picture("face", 0, 20, 20, kFace);
    }

    CCardPictures m_pictures;
    const CPicture* m_pFace = nullptr;
};

} // namespace

TEST_F(CardWidgets, ACardShowsItsFrontFrameByFlagsOrTheBackOfItsKind)
{
    CGameCard card;
    Place(card, 100, 100, 40, 50);
    card.SetPictures(&m_pictures);
    struct Case
    {
        int32_t nKind;
        uint32_t nFlags;
        int bFaceUp;
        uint16_t nFrame; // 0 none
        bool bFace;
    };
    // Face up, 0x02 and 0x04 lead to the first front frame here, 0x01 and 0x10 to the second. Face
    // down, the kind picks the back and the flags play no part. Kinds 7 and -1 lie outside the
    // table of backs and draw nothing.
    const Case cases[] = {{0, 0x02, 1, kFrontA, true},    {0, 0x01, 1, kFrontB, true},
                          {1, 0x10, 1, kFrontB, true},    {2, 0x04, 1, kFrontA, true},
                          {2, 0x01, 0, kBacks[2], false}, {1, 0x00, 0, kBacks[1], false},
                          {7, 0x00, 0, 0, false},         {-1, 0x00, 0, 0, false}};
    for (const Case& c : cases)
    {
        // Lives for one pass only; the card is given the next one before it draws again.
        TestCard info(c.nKind, c.nFlags, m_pFace);
        // Clears the pending redraw, so the request checked below must come from SetCard.
        card.Validate();
        card.SetCard(&info, c.bFaceUp);
        EXPECT_TRUE(card.NeedsRedraw());
        m_game.m_pSurface->Clear(kUntouched);
        card.Draw();
        EXPECT_EQ(Pixel(100, 100), c.nFrame ? c.nFrame : kUntouched) << c.nKind << " " << c.nFlags;
        // The face sits 10 right and 6 down on this device kind.
        EXPECT_EQ(Pixel(110, 106), c.bFace ? kFace : c.nFrame ? c.nFrame : kUntouched) << c.nKind;
        // One column left of the face the frame still shows, which pins the offset to exactly 10.
        EXPECT_EQ(Pixel(109, 106), c.nFrame ? c.nFrame : kUntouched) << c.nKind;
    }
    // On this kind the face sits 8 right and 5 down. (108, 105) lies outside the other position,
    // which starts at (110, 106).
    m_game.SetDeviceKind(8);
    TestCard info(0, 0, m_pFace);
    card.SetCard(&info, 1);
    card.Draw();
    EXPECT_EQ(Pixel(108, 105), kFace);
    // The unknown kinds above must also pass without a debug halt.
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(CardWidgets, ACardWithoutACardRestsWhereItIsAndRaisesFromThere)
{
    CGameCard card;
    Place(card, 100, 120, 40, 50);
    card.SetPictures(&m_pictures);
    card.SetCard(nullptr, 1);
    EXPECT_EQ(card.m_pFrame, nullptr);
    // With no card the rest position is the current y, and raising is measured from it: 120 - 15 =
    // 105.
    EXPECT_EQ(card.m_nRestY, 120);
    card.SetRaiseOffset(15);
    card.Validate();
    card.SetRaised(1);
    EXPECT_EQ(card.m_nY, 105);
    // Moving the card does not itself ask for a redraw.
    EXPECT_FALSE(card.NeedsRedraw());
    // Raising twice must not subtract the offset again.
    card.SetRaised(1);
    EXPECT_EQ(card.m_nY, 105);
    card.SetRaised(0);
    EXPECT_EQ(card.m_nY, 120);
    EXPECT_EQ(card.m_nX, 100);
    card.Draw();
    EXPECT_EQ(Pixel(100, 120), kUntouched);

    // The first touch answers at once, even with no card; holding and lifting answer 0. x = 150 is
    // past the last column, 139.
    EXPECT_EQ(card.OnPen(105, 125, 1, 0), 77);
    EXPECT_EQ(card.OnPen(105, 125, 1, 1), 0);
    EXPECT_EQ(card.OnPen(105, 125, 0, 0), 0);
    EXPECT_EQ(card.OnPen(150, 125, 1, 0), 0);
}

TEST_F(CardWidgets, APileDrawsOneCopyPerStepOfCards)
{
    CGameCardPile pile;
    Place(pile, 100, 100, 40, 50);
    pile.SetCard(m_pictures.m_pBacks[0]);
    EXPECT_EQ(pile.GetCount(), 1);
    struct Case
    {
        int32_t nKind;
        int nCount;
        int nCopies;
    };
    // The counts fit one copy per 5 cards on kind 4 and one per 8 on kind 8, rounded down but
    // never below 1: 12 / 5 gives 2, 12 / 8 gives 1, and 0 cards still give 1.
    const Case cases[] = {{4, 0, 1}, {4, 12, 2}, {8, 12, 1}, {4, 7, 1}, {8, 7, 1}, {4, 25, 5}, {8, 16, 2}};
    for (const Case& c : cases)
    {
        m_game.SetDeviceKind(c.nKind);
        pile.SetCount(c.nCount);
        EXPECT_EQ(pile.CopyCount(), c.nCopies) << c.nKind << " " << c.nCount;
        m_game.m_pSurface->Clear(kUntouched);
        pile.Draw();
        // Copy i lies at (x - i, y - i): its corner shows, the next one out does not.
        EXPECT_EQ(Pixel(100 - (c.nCopies - 1), 100 - (c.nCopies - 1)), kBacks[0])
            << c.nKind << " " << c.nCount;
        EXPECT_EQ(Pixel(100 - c.nCopies, 100 - c.nCopies), kUntouched) << c.nKind << " " << c.nCount;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(CardWidgets, OddCopiesOfAPileAreMirrored)
{
    // A frame whose left half has one colour and the right half another.
    constexpr uint16_t kLeft = 0x5000;
    constexpr uint16_t kRight = 0x0500;
    // 8 header bytes, 2000 pixels of one byte each and two colours of two bytes: 2012 in all.
    const uint32_t nSize = 8 + 40 * 50 + 4;
    // Handed to the catalogue by AddPicture below and not freed by the test.
    uint8_t* pData = static_cast<uint8_t*>(std::calloc(nSize, 1));
    CPictureHeaderRef header(pData);
    header.SetKind(kPictureKindPal);
    header.SetWidth(40);
    header.SetHeight(50);
    header.SetEntryCount(2);
    // i % 40 is the column, so columns 0 to 19 use colour 0 and 20 to 39 use colour 1.
    for (int i = 0; i < 40 * 50; ++i)
        pData[8 + i] = i % 40 < 20 ? 0 : 1;
    // The colour table follows the pixels, low byte first.
    pData[nSize - 4] = kLeft & 0xFF;
    pData[nSize - 3] = kLeft >> 8;
    pData[nSize - 2] = kRight & 0xFF;
    pData[nSize - 1] = kRight >> 8;
    const CPicture* pFrame = m_game.m_PictureCatalog.AddPicture(pData, nSize, "split_frame");

    CGameCardPile pile;
    Place(pile, 100, 100, 40, 50);
    pile.SetCard(pFrame);
    pile.SetCount(10);
    // The probes below make sense only with exactly two copies, so any other count stops the test.
    ASSERT_EQ(pile.CopyCount(), 2);
    pile.Draw();
    // Copy 1 at (99, 99) is mirrored and covers copy 0, which shows only in its last column and row.
    EXPECT_EQ(Pixel(99, 120), kRight);
    // The mirrored copy spans x 99 to 138. Its first 20 columns, up to 118, have the right-hand
    // colour, and the left-hand one begins at 119.
    EXPECT_EQ(Pixel(118, 120), kRight);
    EXPECT_EQ(Pixel(119, 120), kLeft);
    EXPECT_EQ(Pixel(139, 149), kRight) << "copy 0 plain";
    EXPECT_EQ(Pixel(100, 149), kLeft) << "copy 0 plain";
}

TEST_F(CardWidgets, APileOfOneLooksLikeTheCardAndAnEmptyPileShowsItsPlace)
{
    CGameCard card;
    Place(card, 10, 10, 40, 50);
    card.SetPictures(&m_pictures);
    TestCard info(0, 0, m_pFace);
    card.SetCard(&info, 1);

    CGameCardPile pile;
    Place(pile, 100, 100, 40, 50);
    pile.SetEmptyPicture(Picture("empty", 0, 40, 50, kEmpty));
    // No card has been set yet, so the picture for an empty pile is drawn.
    pile.Draw();
    EXPECT_EQ(Pixel(100, 100), kEmpty);

    pile.CopyCard(card);
    // The pile takes over the pointer to the same card data, so info must outlive its use by the
    // pile too.
    EXPECT_EQ(pile.m_pCard, &info);
    pile.Draw();
    // The card at (10, 10) is never drawn; frame and face here come from the pile, with the same
    // face offset of 10 and 6.
    EXPECT_EQ(Pixel(100, 100), kFrontA);
    EXPECT_EQ(Pixel(110, 106), kFace);

    pile.RemoveOne();
    EXPECT_EQ(pile.GetCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
    // Taking the last card was fine, but taking one from an empty pile causes one debug halt and
    // must not push the count below 0.
    pile.RemoveOne();
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(pile.GetCount(), 0) << "an empty pile stays empty";

    // The pile still answers the pen with no cards left.
    EXPECT_EQ(pile.OnPen(101, 101, 1, 0), 77);
    EXPECT_EQ(pile.OnPen(101, 101, 0, 0), 0);
}
