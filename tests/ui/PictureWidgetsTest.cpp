/*
 * Checks the widgets that show pictures, panels, plain colours and raw images. Tests that need a
 * picture add a one-colour one to the game's catalogue, place a widget on the form, give it
 * content, draw it and compare pixels at and just beyond its edges. The surface is cleared to
 * kUntouched first, so spilled drawing shows up. Other checks follow the state around drawing:
 * which pen events are answered, what an overlay changes, and when a redraw is requested.
 */
#include "engine/ui/PictureWidgets.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "engine/world/NpcFaceTable.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::AddCataloguePicture;
using testing_support::CatalogueIndex;

namespace
{

constexpr uint16_t kFaceColour = 0x07E0;
constexpr uint16_t kUntouched = 0x1234;

// A started game and a form at the origin to attach widgets to.
class PictureWidgets : public testing::Test
{
protected:
    void SetUp() override
    {
        // Init comes first, as the form attaches to the started game and the clear uses its
        // surface.
        m_game.Init(0);
        m_form.Attach(&m_game);
        m_game.m_pSurface->Clear(kUntouched);
    }

    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }
    // Attaches the widget to the form and gives it the id 77, which is the value a widget's OnPen
    // answers for an accepted release.
    template <class T> void Place(T& widget, int x, int y, int w, int h)
    {
        widget.Attach(&m_form);
        widget.SetRect(x, y, w, h);
        widget.m_nId = 77;
    }

    // Declared before the form, so the form is destroyed while its game still exists.
    CGame m_game;
    CGameForm m_form;
};

} // namespace

TEST_F(PictureWidgets, AFaceIsReducedInASmallerWidgetStretchedInALargerOneAndDrawnAsItIsAtItsOwnSize)
{
    CPicture* pFace = AddCataloguePicture(m_game, "face_a", 50, 50, kFaceColour);
    ASSERT_NE(pFace, nullptr);
    struct Case
    {
        int nSize;
        int nInsideX;  // a pixel the face covers
        int nOutsideX; // a pixel right of the widget that stays untouched
    };
    // The 50-pixel face must change size to pass: unreduced it would reach pixel 45 of the first
    // case, and unstretched it would miss pixel 59 of the second.
    for (const Case& c : {Case{40, 39, 45}, Case{60, 59, 61}, Case{50, 49, 51}})
    {
        m_game.m_pSurface->Clear(kUntouched);
        CGamePicture picture;
        Place(picture, 0, 0, c.nSize, c.nSize);
        picture.SetPicture("face_a", 0xFF0000);
        // The widget keeps the picture's own width, whatever size it is drawn at.
        EXPECT_EQ(picture.m_nPictureWidth, 50);
        picture.Draw();
        EXPECT_EQ(Pixel(c.nInsideX, c.nInsideX), kFaceColour) << c.nSize;
        EXPECT_EQ(Pixel(c.nOutsideX, c.nOutsideX), kUntouched) << c.nSize;
    }
}

TEST_F(PictureWidgets, APictureWidgetWithoutAPictureShowsItsBackgroundOnly)
{
    CGamePicture picture;
    Place(picture, 10, 10, 20, 20);
    picture.SetPicture("no_such_picture", 0x0000FF);
    EXPECT_EQ(picture.m_pPicture, nullptr);
    picture.Draw();
    // Packed colours hold red in the low byte, so 0x0000FF becomes 0xF800, the top five bits of a
    // 565 pixel.
    EXPECT_EQ(Pixel(10, 10), 0xF800);
    EXPECT_EQ(Pixel(29, 29), 0xF800);
    EXPECT_EQ(Pixel(30, 30), kUntouched);
}

TEST_F(PictureWidgets, OnlyAReleaseOnAPictureWithoutOverlayAnswers)
{
    CPicture* pFace = AddCataloguePicture(m_game, "face_a", 4, 4, kFaceColour);
    CGamePicture picture;
    Place(picture, 10, 10, 4, 4);
    picture.SetPicturePtr(pFace, 0);
    EXPECT_EQ(picture.OnPen(11, 11, 1, 0), 0) << "press";
    EXPECT_EQ(picture.OnPen(11, 11, 0, 0), 77) << "release";
    EXPECT_EQ(picture.OnPen(20, 11, 0, 0), 0) << "outside";

    // The overlay is named by its index in the catalogue, while the picture itself was given by
    // pointer.
    picture.SetOverlay(CatalogueIndex(pFace), 0);
    EXPECT_EQ(picture.m_pOverlay, pFace);
    // The overlay blocks the answer only while it is set; after ClearOverlay the same release
    // answers 77 again.
    EXPECT_EQ(picture.OnPen(11, 11, 0, 0), 0) << "with an overlay";
    picture.ClearOverlay();
    EXPECT_EQ(picture.OnPen(11, 11, 0, 0), 77);
}

TEST_F(PictureWidgets, SetPortraitFindsFacesFirstAndAnUnknownIdKeepsThePictureButNotTheOverlay)
{
    CPicture* pOld = AddCataloguePicture(m_game, "old_face", 4, 4, kFaceColour);
    CPicture* pFace = AddCataloguePicture(m_game, "base_face", 4, 4, 0x001F);
    // The face record carries the same name as the catalogue picture, which is how the id leads to
    // pFace. The record is handed to the game's list.
    CNpcFace* pRecord = new CNpcFace;
    pRecord->GetId().SetName("base_face");
    m_game.m_npcFaces.Add(pRecord);

    CGamePicture picture;
    Place(picture, 0, 0, 4, 4);
    picture.SetPortrait("base_face", 1);
    EXPECT_EQ(picture.m_pPicture, pFace);

    picture.SetPicturePtr(pOld, 1);
    picture.SetOverlay(CatalogueIndex(pFace), 0);
    // Clears the redraw request of the calls above, so the one checked at the end can only come
    // from SetPortrait.
    picture.Validate();
    picture.SetPortrait("nobody", 0x00FF00);
    // An unknown id still takes effect in part: the picture stays, but the overlay goes and the
    // new background colour is taken over.
    EXPECT_EQ(picture.m_pPicture, pOld);
    EXPECT_EQ(picture.m_pOverlay, nullptr);
    EXPECT_EQ(picture.m_nBackgroundColor, 0x00FF00u);
    EXPECT_TRUE(picture.NeedsRedraw());
}

TEST_F(PictureWidgets, AMissingOverlayPictureIsAConsistencyFailure)
{
    CGamePicture picture;
    Place(picture, 0, 0, 4, 4);
    // No picture has this index. The lookup halts once and leaves the overlay null, and Draw must
    // then cope with neither picture nor overlay.
    picture.SetOverlay(999, 0);
    EXPECT_EQ(picture.m_pOverlay, nullptr);
    testing_support::ExpectDebugHalts(1);
    picture.Draw();
}

TEST_F(PictureWidgets, PanelsTileTheirPictureAndColourBoxesFillTheirRectangle)
{
    CPicture* pTile = AddCataloguePicture(m_game, "tile", 3, 3, 0x001F);
    CGamePanel panel;
    // Neither side is a multiple of the 3-pixel tile (10 = 3 * 3 + 1, 7 = 2 * 3 + 1), so the last
    // tiles must be cut at columns 14 and 11 down.
    Place(panel, 5, 5, 10, 7);
    panel.SetTile(pTile);
    panel.m_bTileMode = 1;
    panel.Draw();
    EXPECT_EQ(Pixel(5, 5), 0x001F);
    EXPECT_EQ(Pixel(14, 11), 0x001F);
    EXPECT_EQ(Pixel(15, 11), kUntouched);
    EXPECT_EQ(Pixel(14, 12), kUntouched);

    CGameColorBox box;
    Place(box, 20, 20, 3, 2);
    // Blue sits in the high byte of a packed colour and ends in the low five bits of the pixel,
    // 0x001F.
    box.SetColor(0xFF0000); // blue
    EXPECT_TRUE(box.NeedsRedraw());
    box.Draw();
    EXPECT_EQ(Pixel(22, 21), 0x001F);
    EXPECT_EQ(Pixel(23, 21), kUntouched);
}

TEST_F(PictureWidgets, APanelFrameDrawsItsNinePieces)
{
    // Declared before the panel, so the array passed to SetFrame is still there when the panel
    // draws.
    std::vector<CPicture*> pieces;
    for (int i = 0; i < 9; ++i)
        pieces.push_back(AddCataloguePicture(m_game, ("piece" + std::to_string(i)).c_str(), 2, 2,
                                             static_cast<uint16_t>(0x100 + i)));
    CGamePanel panel;
    Place(panel, 0, 0, 8, 8);
    panel.SetFrame(pieces.data());
    panel.Draw();
    struct Case
    {
        int x, y;
        uint16_t want;
    };
    // Pieces run down the columns: 0 to 2 are the left side from top to bottom, 3 to 5 the middle,
    // 6 to 8 the right. The piece at column 2, row 1 is 2 * 3 + 1 = 7, colour 0x107.
    for (const Case& c :
         {Case{0, 0, 0x100}, Case{0, 3, 0x101}, Case{0, 7, 0x102}, Case{3, 0, 0x103}, Case{4, 4, 0x104},
          Case{5, 7, 0x105}, Case{7, 0, 0x106}, Case{7, 4, 0x107}, Case{7, 7, 0x108}, Case{8, 8, kUntouched}})
        EXPECT_EQ(Pixel(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(PictureWidgets, AnImagePictureIsStretchedToTheWidgetOrToItsWidthKeepingTheAspect)
{
    CPicture* pPicture = AddCataloguePicture(m_game, "pic", 50, 40, kFaceColour);
    struct Case
    {
        int bKeepAspect;
        int nWantHeight;
    };
    // Without the aspect the picture fills 100 by 60. With it the width decides and the height is
    // 100 * 40 / 50 = 80, which runs past the widget's 60.
    for (const Case& c : {Case{0, 60}, Case{1, 80}})
    {
        m_game.m_pSurface->Clear(kUntouched);
        CGameImage image;
        Place(image, 10, 10, 100, 60);
        image.m_bKeepAspect = c.bKeepAspect;
        image.SetPicture(pPicture, 0, 1, 0, 0);
        EXPECT_EQ(image.m_bScaled, 1);
        EXPECT_EQ(image.m_nDrawX, 10);
        EXPECT_EQ(image.m_nImageWidth, 100);
        EXPECT_EQ(image.m_nImageHeight, c.nWantHeight);
        image.Draw();
        EXPECT_EQ(Pixel(109, 10 + c.nWantHeight - 1), kFaceColour) << c.bKeepAspect;
        EXPECT_EQ(Pixel(109, 10 + c.nWantHeight), kUntouched) << c.bKeepAspect;
        // The pen area follows the image as drawn, so with the aspect kept a release 80 rows down
        // still counts, below the widget's own rectangle.
        EXPECT_EQ(image.OnPen(109, 10 + c.nWantHeight - 1, 0, 0), 77);
        EXPECT_EQ(image.OnPen(109, 10 + c.nWantHeight - 1, 1, 0), 0);
        EXPECT_EQ(image.OnPen(110, 10, 0, 0), 0);
    }

    CGameImage same;
    Place(same, 0, 0, 50, 40);
    same.SetPicture(pPicture, 0, 1, 0, 0);
    // A picture of exactly the widget's size is drawn without scaling.
    EXPECT_EQ(same.m_bScaled, 0);

    // Without this the redraw request of the first SetPicture would hide whether the null one adds
    // its own.
    same.Validate();
    same.SetPicture(nullptr, 0, 0, 0, 0);
    EXPECT_FALSE(same.NeedsRedraw()) << "a null picture is not a change";
}

TEST_F(PictureWidgets, ARawImageShowsItsCentrePartAndNeverReadsOutsideItsPixels)
{
    // Each pixel holds its column.
    auto makeImage = [](int w, int h)
    {
        std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint16_t>(i % w);
        return pixels;
    };
    const std::vector<uint16_t> wide = makeImage(200, 100);
    CGameImage image;
    Place(image, 0, 0, 100, 100);
    image.SetImage(wide.data(), 200, 100);
    image.Draw();
    // The image is 100 columns too wide, so half of that is skipped on the left: columns 50 to 149
    // show.
    EXPECT_EQ(Pixel(0, 0), 50);
    EXPECT_EQ(Pixel(99, 99), 149);
    EXPECT_EQ(Pixel(100, 0), kUntouched);

    // Taller but narrower than the widget: only real pixels are copied; the rest is background.
    const std::vector<uint16_t> tall = makeImage(20, 300);
    image.m_nBackgroundColor = 0x0000FF;
    image.SetImage(tall.data(), 20, 300);
    image.Draw();
    // A narrower image starts at the widget's left edge: its 20 columns fill 0 to 19, and the copy
    // must stop there rather than run on into the next row's pixels.
    EXPECT_EQ(Pixel(19, 99), 19);
    EXPECT_EQ(Pixel(20, 99), 0xF800);
}

TEST_F(PictureWidgets, AnImageWithNothingShowsThePlaceholderCentred)
{
    CPicture* pPlaceholder = AddCataloguePicture(m_game, "ph", 2, 2, 0x001F);
    CGameImage image;
    Place(image, 0, 0, 10, 10);
    image.SetMode(pPlaceholder);
    image.m_bBackgroundOn = 1;
    image.m_nBackgroundColor = 0x0000FF;
    image.Draw();
    // The 2-pixel placeholder starts at (10 - 2) / 2 = 4 and covers 4 and 5; the background colour
    // shows around it.
    EXPECT_EQ(Pixel(4, 4), 0x001F);
    EXPECT_EQ(Pixel(5, 5), 0x001F);
    EXPECT_EQ(Pixel(3, 3), 0xF800);
    EXPECT_EQ(Pixel(10, 10), kUntouched);
}
