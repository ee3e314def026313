/*
 * Draws the item slot and the equipment doll on a real surface and judges the result by single
 * pixels. The fixture fills the surface with one known colour and gives the game flat,
 * one-coloured pictures, so the colour of a pixel tells which picture reached it. A test attaches
 * a widget to the shared form, sets its rectangle and contents, then draws it or sends it pen
 * events. The doll is laid out first, because its places depend on the device kind.
 */
#include "engine/ui/ItemSlot.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/GameForm.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/support/CataloguePictures.h"
#include "tests/ui/UiSlotsFixture.h"

#include <gtest/gtest.h>

using testing_support::AddCataloguePicture;

namespace
{

constexpr int kX = 100;
constexpr int kY = 10;
constexpr uint16_t kItemColour = 0x07E0;
constexpr uint16_t kBodyColour = 0x0010;
constexpr uint16_t kMarkColour = 0x001F;
constexpr uint16_t kEmptyColour = 0x0300;
constexpr uint16_t kClear = 0x1234;

// A started game with solid font strips, a form, an item picture and the interface pictures of the
// single-item widgets.
class ItemWidgets : public testing_support::UiFormFixture<>
{
protected:
    void SetUp() override
    {
        // A fatal failure inside StartGame ends just that call; the macro ends SetUp as well, so
        // no picture is added to a game that did not start.
        ASSERT_NO_FATAL_FAILURE(StartGame(kClear, true));
        m_pItem = AddCataloguePicture(m_game, "slot_item", 50, 50, kItemColour);
        m_game.m_apUiPictures[kEmptySlotPictureSlot] =
            AddCataloguePicture(m_game, "empty", 50, 50, kEmptyColour);
        m_game.m_apUiPictures[kSlotMarkPictureSlot] = AddCataloguePicture(m_game, "mark", 3, 3, kMarkColour);
        m_game.m_apUiPictures[kDollBodyPictureSlot] =
            AddCataloguePicture(m_game, "body", 180, 200, kBodyColour);
        for (int i = 0; i < 3; ++i)
            m_game.m_apUiPictures[kDollBeltMarkSlot + i] =
                AddCataloguePicture(m_game, ("dollmark" + std::to_string(i)).c_str(), 3, 3, kMarkColour);
    }
    // Runs after the test body has returned, when its stack items are gone but the player's
    // equipment may still point at them. The pointers are cleared before the base teardown can
    // meet them.
    void TearDown() override
    {
        for (CItem*& pSlot : m_game.GetPlayer()->m_pEquipment)
            pSlot = nullptr;
        UiFormFixture::TearDown();
    }

    // The first and last x of the rows y0..y1 (inclusive) whose pixel is not the colour; -1 when none.
    void LitSpan(int y0, int y1, uint16_t nColour, int& nFirst, int& nLast) const
    {
        nFirst = -1;
        nLast = -1;
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = 0; x < kSurfaceWidth; ++x)
            {
                // Untouched surface is skipped along with the given colour, so passing the item
                // colour leaves what was drawn over the picture, such as the count.
                if (Pixel(x, y) == nColour || Pixel(x, y) == kClear)
                    continue;
                nFirst = nFirst < 0 ? x : std::min(nFirst, x);
                nLast = std::max(nLast, x);
            }
        }
    }

    CPicture* m_pItem = nullptr;
};

} // namespace

TEST_F(ItemWidgets, AnItemSlotShowsACountAboveOneRightAlignedInTheCell)
{
    CGameItemSlot slot;
    slot.Attach(&m_form);
    slot.SetRect(kX, kY, 50, 50);
    slot.SetItem(m_pItem, nullptr, 0, 1, 0);
    EXPECT_EQ(slot.m_nCellWidth, 50);
    EXPECT_EQ(slot.m_nPictureWidth, 50);
    slot.Draw();
    int nFirst = 0;
    int nLast = 0;
    LitSpan(kY, kY + 49, kItemColour, nFirst, nLast);
    EXPECT_EQ(nFirst, -1) << "the picture alone";

    slot.SetItem(m_pItem, nullptr, 0, 12, 0);
    slot.Draw();
    CGameString digits("12");
    FormatNumberGlyphsAlt(digits);
    const int nWidth = m_game.m_pGameFont->GetTextWidth(digits.GetString());
    LitSpan(kY + 35, kY + 49, kItemColour, nFirst, nLast);
    // The number ends three pixels short of the cell's right edge: the limit is 100 + 47 = 147,
    // and a text of width w starts at 147 - w.
    EXPECT_EQ(nFirst, kX + 47 - nWidth);
    EXPECT_LT(nLast, kX + 47);
    LitSpan(kY, kY + 34, kItemColour, nFirst, nLast);
    EXPECT_EQ(nFirst, -1) << "nothing above the box";
}

TEST_F(ItemWidgets, AnItemSlotWithoutAPictureShowsTheEmptySlotOnItsBackground)
{
    CGameItemSlot slot;
    slot.Attach(&m_form);
    slot.SetRect(kX, kY, 60, 60);
    // The low byte of the colour is red, so 0x0000FF reaches the 565 surface as 0xF800.
    slot.SetItem(nullptr, nullptr, 0x0000FF, 5, 1);
    slot.Draw();
    EXPECT_EQ(Pixel(kX, kY), 0xF800) << "background";
    // (60 - 50) / 2 = 5, so the picture covers offsets 5 to 54 and the background returns at 55.
    EXPECT_EQ(Pixel(kX + 5, kY + 5), kEmptyColour) << "centred by the cell size";
    EXPECT_EQ(Pixel(kX + 54, kY + 54), kEmptyColour);
    EXPECT_EQ(Pixel(kX + 55, kY + 55), 0xF800);

    slot.SetItem(m_pItem, nullptr, 0x0000FF, 1, 0);
    slot.SetMarked(1);
    EXPECT_TRUE(slot.NeedsRedraw());
    slot.Draw();
    EXPECT_EQ(Pixel(kX + 1, kY + 1), kMarkColour) << "the mark at the corner";
    EXPECT_EQ(Pixel(kX + 4, kY + 4), 0xF800);
    EXPECT_EQ(Pixel(kX + 5, kY + 5), kItemColour);
}

TEST_F(ItemWidgets, OnSmallKindsTheSlotReducesThePictureToFortyPixels)
{
    m_game.SetDeviceKind(2);
    CGameItemSlot slot;
    slot.Attach(&m_form);
    slot.SetRect(kX, kY, 40, 40);
    slot.SetItem(m_pItem, nullptr, 0, 1, 0);
    EXPECT_EQ(slot.m_nCellWidth, 40);
    slot.Draw();
    EXPECT_EQ(Pixel(kX + 39, kY + 39), kItemColour);
    EXPECT_EQ(Pixel(kX + 40, kY + 40), kClear);
}

TEST_F(ItemWidgets, TheDollAnswersAPressOnTheSquareOfASlot)
{
    CGameEquipmentDoll doll;
    doll.Attach(&m_form);
    doll.SetRect(kX, kY, 180, 200);
    doll.m_nId = 9;
    struct Case
    {
        int nKind;
        int dx, dy;
        int nWantSlot; // 0: no answer
    };
    // The squares are probed at their edges. On kind 4 slot 1 starts at (66, 4) and is 40 pixels
    // wide, so x 105 hits and 106 misses; on kind 5 it is 20 wide, so 33 + 19 hits and 33 + 20
    // misses.
    for (const Case& c : {Case{4, 66, 4, 1}, Case{4, 105, 43, 1}, Case{4, 106, 4, 0}, Case{4, 66, 56, 7},
                          Case{4, 128, 5, 13}, Case{4, 1, 1, 0}, Case{9, 85 + 49, 6 + 49, 1},
                          Case{5, 33 + 19, 2, 1}, Case{5, 33 + 20, 2, 0}, Case{2, 96, 118, 8}})
    {
        m_game.SetDeviceKind(c.nKind);
        // The places must be worked out again after the kind changes. Layout also clears the
        // selection that the case before may have left.
        doll.Layout();
        EXPECT_EQ(doll.m_nSelectedSlot, 0);
        // The last two arguments are down and move. A press returns the widget's id, 9, and leaves
        // the slot in m_nSelectedSlot.
        EXPECT_EQ(doll.OnPen(kX + c.dx, kY + c.dy, 0, 0), 0) << "a release";
        EXPECT_EQ(doll.OnPen(kX + c.dx, kY + c.dy, 1, 1), 0) << "a drag";
        EXPECT_EQ(doll.OnPen(kX + c.dx, kY + c.dy, 1, 0), c.nWantSlot ? 9 : 0)
            << c.nKind << " " << c.dx << "," << c.dy;
        EXPECT_EQ(doll.m_nSelectedSlot, c.nWantSlot) << c.nKind << " " << c.dx << "," << c.dy;
    }
}

TEST_F(ItemWidgets, TheDollShowsTheWornItemsAtTheirPlacesWithTheRingAndBeltMarks)
{
    auto* pBase = new CBaseItemType;
    pBase->GetId().SetName("doll_base");
    pBase->SetInventoryPicture("slot_item");
    m_game.m_ItemTypeTable.AddBaseItemType(pBase);
    CItemType type;
    type.SetBaseType("doll_base");
    CItemType bare; // its base type has no picture
    bare.SetBaseType("no_base");
    CItem helm;
    helm.m_pType = &type;
    CItem ring;
    ring.m_pType = &type;
    CItem quiver;
    quiver.m_pType = &type;
    CItem boots;
    boots.m_pType = &bare;
    CItem** ppEquipment = m_game.GetPlayer()->m_pEquipment;
    ppEquipment[kSlotHelm] = &helm;
    ppEquipment[kSlotRing1] = &ring;
    ppEquipment[kSlotAmmunition] = &quiver;
    ppEquipment[kSlotBoots] = &boots;

    CGameEquipmentDoll doll;
    doll.Attach(&m_form);
    doll.SetRect(kX, kY, 180, 200);
    doll.Layout();
    doll.Draw();
    EXPECT_EQ(Pixel(kX + 66 + 39, kY + 4 + 39), kItemColour) << "helm reduced to 40 x 40";
    EXPECT_EQ(Pixel(kX + 66 + 40, kY + 4 + 40), kBodyColour);
    // The mark lies over the item's corner; at offset 10, past its three pixels, the item shows.
    EXPECT_EQ(Pixel(kX + 124, kY + 154), kMarkColour) << "ring mark";
    EXPECT_EQ(Pixel(kX + 124 + 10, kY + 154 + 10), kItemColour);
    EXPECT_EQ(Pixel(kX + 5, kY + 5), kBodyColour) << "no place for the ammunition";
    EXPECT_EQ(Pixel(kX + 66 + 5, kY + 152 + 5), kBodyColour) << "no picture, no boots";
    // Boots without a picture and ammunition without a place are passed over without a debug halt.
    EXPECT_EQ(DebugHaltCount(), 0);
}
