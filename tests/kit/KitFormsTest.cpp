// The in-play popups and widgets drawn on the starter kit's own interface pictures and layout: a message
// box, a list selection form, the progress and keyboard forms, the automap and the equipment doll show
// their frames, pictures, keys and cells, not a blank box.
#include "tools/kit/Kit.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/InterfacePictureMap.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/ui/Automap.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/ItemSlot.h"
#include "engine/ui/KeyboardForm.h"
#include "engine/ui/LayoutTable.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListSelectionForm.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/ProgressForm.h"
#include "engine/ui/TextBox.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"
#include "tests/kit/KitLayoutChecks.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// A colour none of the kit's interface pictures uses: what the surface holds where nothing was drawn.
constexpr uint16_t kUntouched = 0xF81F;

struct Rect
{
    int x, y, w, h;
};

// A game initialised on the kit generated into the test's data folder, its surface cleared to the
// untouched colour before each form is drawn.
class KitForms : public kit_testing::KitLayoutTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KitLayoutTest::SetUp());
        ASSERT_NE(m_game.m_pSurface, nullptr);
        ASSERT_NE(m_game.GetMainGameScreen(), nullptr);
        m_game.m_pSurface->FillRect(0, 0, kSurfaceWidth, kSurfaceHeight, kUntouched);
    }

    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }

    // The share (0..1) of the rectangle's pixels that were drawn, and how many colours they show.
    double DrawnShare(const Rect& r, int* pColours = nullptr) const
    {
        int nDrawn = 0;
        int nAll = 0;
        std::set<uint16_t> colours;
        for (int y = r.y; y < r.y + r.h; ++y)
        {
            for (int x = r.x; x < r.x + r.w; ++x)
            {
                if (x < 0 || y < 0 || x >= kSurfaceWidth || y >= kSurfaceHeight)
                    continue;
                ++nAll;
                if (Pixel(x, y) != kUntouched)
                {
                    ++nDrawn;
                    colours.insert(Pixel(x, y));
                }
            }
        }
        if (pColours)
            *pColours = static_cast<int>(colours.size());
        return nAll ? static_cast<double>(nDrawn) / nAll : 0.0;
    }

    // The form's frame: its four corners and edges drawn in more than one colour (pieces with their
    // bevels), its inside covered.
    void ExpectFramed(const CGameForm& form, const char* pName) const
    {
        ASSERT_GT(form.m_nWidth, 32) << pName;
        ASSERT_GT(form.m_nHeight, 32) << pName;
        const int x = form.m_nX;
        const int y = form.m_nY;
        const int w = form.m_nWidth;
        const int h = form.m_nHeight;
        struct Part
        {
            const char* pWhere;
            Rect rect;
        };
        const Part parts[] = {
            {"top-left", {x, y, 8, 8}},
            {"top-right", {x + w - 8, y, 8, 8}},
            {"bottom-left", {x, y + h - 8, 8, 8}},
            {"bottom-right", {x + w - 8, y + h - 8, 8, 8}},
            {"top edge", {x + 8, y, w - 16, 8}},
            {"left edge", {x, y + 8, 8, h - 16}},
            {"inside", {x + 8, y + 8, w - 16, h - 16}},
        };
        for (const Part& part : parts)
        {
            int nColours = 0;
            EXPECT_EQ(DrawnShare(part.rect, &nColours), 1.0) << pName << " " << part.pWhere;
            EXPECT_GT(nColours, 1) << pName << " " << part.pWhere;
        }
        // Nothing is drawn outside the frame.
        EXPECT_EQ(DrawnShare({x - 4, y - 4, w + 8, 4}), 0.0) << pName;
    }

    // A button: its whole rectangle drawn, the caption's ink a colour of its own.
    void ExpectButton(const CGameWidget& button, const char* pName) const
    {
        ASSERT_GT(button.m_nWidth, 0) << pName;
        ASSERT_GT(button.m_nHeight, 0) << pName;
        int nColours = 0;
        EXPECT_EQ(DrawnShare({button.m_nX, button.m_nY, button.m_nWidth, button.m_nHeight}, &nColours), 1.0)
            << pName;
        EXPECT_GT(nColours, 2) << pName;
    }

    // The number of colours in the rectangle, drawn or not.
    int Colours(const Rect& r) const
    {
        std::set<uint16_t> colours;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kSurfaceHeight); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kSurfaceWidth); ++x)
                colours.insert(Pixel(x, y));
        return static_cast<int>(colours.size());
    }
};

Rect RectOf(const CGameWidget& widget)
{
    return {widget.m_nX, widget.m_nY, widget.m_nWidth, widget.m_nHeight};
}

} // namespace

TEST_F(KitForms, EverySlotThePopupsReadHasAPicture)
{
    // The dialog frame 0-8, the button bars 9-14 (and the text buttons' bar, below), the list box frame
    // 50-58 but its unused centre, and the list selection form's page keys 59-62.
    for (int nSlot = 0; nSlot <= 62; ++nSlot)
    {
        if (nSlot > 14 && nSlot < 50)
            continue;
        if (nSlot == 54)
            continue;
        ASSERT_NE(m_game.m_apUiPictures[nSlot], nullptr) << "slot " << nSlot;
        EXPECT_GT(m_game.m_apUiPictures[nSlot]->GetWidth(), 0) << "slot " << nSlot;
    }
    // Bar pieces share one height, so that a button's caps meet its middle; the text buttons' bar is as
    // high as the standard one.
    for (int nFirst : {kUiSlotButtonBar, kUiSlotTextButtonBar})
        for (int nSlot = nFirst; nSlot < nFirst + 2 * kBarPieceCount; ++nSlot)
        {
            ASSERT_NE(m_game.m_apUiPictures[nSlot], nullptr) << "slot " << nSlot;
            EXPECT_EQ(m_game.m_apUiPictures[nSlot]->GetHeight(),
                      m_game.m_apUiPictures[kUiSlotButtonBar]->GetHeight())
                << "slot " << nSlot;
        }
    // The page keys fill the 20 x 12 places the form gives them.
    for (int nSlot = 59; nSlot <= 62; ++nSlot)
    {
        EXPECT_EQ(m_game.m_apUiPictures[nSlot]->GetWidth(), 20) << "slot " << nSlot;
        EXPECT_EQ(m_game.m_apUiPictures[nSlot]->GetHeight(), 12) << "slot " << nSlot;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitForms, MessageBoxDrawsItsFrameTextAndButtons)
{
    struct Case
    {
        const char* pName;
        uint32_t nMask;
    };
    for (const Case& c : {Case{"Ok", kMessageOk}, Case{"Yes and No", kMessageYes | kMessageNo}})
    {
        m_game.m_pSurface->FillRect(0, 0, kSurfaceWidth, kSurfaceHeight, kUntouched);
        CMessageBoxForm box;
        CGameTextBox text;
        PrepareMessage(&m_game, "The trap springs!", c.nMask, &text, &box, nullptr);
        box.Draw();
        ExpectFramed(box, c.pName);
        ASSERT_EQ(box.m_controls.GetCount(), c.nMask == kMessageOk ? 1 : 2) << c.pName;
        for (int i = 0; i < box.m_controls.GetCount(); ++i)
        {
            const CGameWidget& button = *box.m_controls.GetAt(i);
            ExpectButton(button, c.pName);
            // The row of buttons lies inside the box.
            EXPECT_GE(button.m_nX, box.m_nX) << c.pName;
            EXPECT_LE(button.m_nX + button.m_nWidth, box.m_nX + box.m_nWidth) << c.pName;
            EXPECT_LE(button.m_nY + button.m_nHeight, box.m_nY + box.m_nHeight) << c.pName;
        }
        // The text shows on the frame's centre: more colours than the centre's own noise alone.
        int nTextColours = 0;
        DrawnShare({text.m_nX, text.m_nY, text.m_nWidth, 20}, &nTextColours);
        int nCentreColours = 0;
        DrawnShare({box.m_nX + 8, box.m_nY + box.m_nHeight - 16, 16, 8}, &nCentreColours);
        EXPECT_GT(nTextColours, nCentreColours) << c.pName;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitForms, ListSelectionDrawsItsFrameListButtonsAndPageKeys)
{
    CListSelectForm form;
    form.Attach(&m_game);
    CGameListBox list;
    kit_testing::SetupListOfTwelve(form, list);
    ASSERT_EQ(form.m_bPaging, 1);
    form.Draw();

    ExpectFramed(form, "list selection");
    ExpectButton(form.m_ok, "Ok");
    ExpectButton(form.m_cancel, "Cancel");
    for (const CGameButton* pKey : {&form.m_pageUp, &form.m_pageDown})
    {
        // Keyed pictures: the arrow and its key drawn, in several colours.
        int nColours = 0;
        EXPECT_GT(DrawnShare({pKey->m_nX, pKey->m_nY, 20, 12}, &nColours), 0.5);
        EXPECT_GT(nColours, 2);
    }
    // The up and the down key differ.
    bool bDiffer = false;
    for (int y = 0; y < 12 && !bDiffer; ++y)
    {
        for (int x = 0; x < 20 && !bDiffer; ++x)
            bDiffer = Pixel(form.m_pageUp.m_nX + x, form.m_pageUp.m_nY + y) !=
                      Pixel(form.m_pageDown.m_nX + x, form.m_pageDown.m_nY + y);
    }
    EXPECT_TRUE(bDiffer);
    // The rows are drawn.
    EXPECT_GT(DrawnShare({list.m_nX, list.m_nY, list.m_nWidth, list.m_nHeight}), 0.5);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitForms, ProgressFormShowsTheMainMenuPicturesItsTextAndAGrowingBar)
{
    // The main menu loads its four pictures into slots 424-427, where the progress form finds them.
    constexpr uint16_t kMenuRecords[] = {3081, 3080, 3082, 3083};
    for (int i = 0; i < 4; ++i)
    {
        auto pPicture = std::make_unique<CPicture>();
        ASSERT_EQ(pPicture->LoadFromDatabase(&m_game.m_InterfaceDb, kMenuRecords[i]), 1) << i;
        delete m_game.m_apUiPictures[424 + i];
        m_game.m_apUiPictures[424 + i] = pPicture.release();
    }
    CProgressForm form;
    form.Attach(&m_game);
    form.Rebuild();
    form.SetText("Opening the worlds");
    form.Start(4);
    form.Step();
    form.Step();

    ASSERT_EQ(form.m_controls.GetCount(), 7);
    for (const CGameImage& picture : form.m_pictures)
    {
        ASSERT_GT(picture.m_nWidth, 0);
        // The picture shows in its place: more colours than the black background alone.
        EXPECT_GT(Colours(RectOf(picture)), 4) << picture.m_nId;
    }
    EXPECT_GT(Colours(RectOf(form.m_label)), 1);
    // The bar is half full inside its frame: its left end lit, its right end still dark.
    const CGameProgressBar& bar = form.m_bar;
    ASSERT_GT(bar.m_nWidth, 4);
    ASSERT_GT(bar.m_nHeight, 0);
    EXPECT_EQ(bar.FilledWidth(), bar.m_nWidth / 2);
    EXPECT_NE(Pixel(bar.m_nX + 1, bar.m_nY), Pixel(bar.m_nX + bar.m_nWidth - 1, bar.m_nY));
    EXPECT_GT(Colours({form.m_frame.m_nX, form.m_frame.m_nY, form.m_frame.m_nWidth, 4}), 1);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitForms, KeyboardDrawsItsFrameEditFieldKeysAndButtons)
{
    CKeyboardForm form;
    form.Attach(&m_game);
    form.Build();
    form.SetText("Ann");
    form.Draw();

    ExpectFramed(form, "keyboard");
    // Every key, accept and cancel, the edit field and the frames are laid out inside the form.
    EXPECT_EQ(form.m_controls.GetCount(), CKeyboardForm::kKeyCount + 8);
    for (int i = 0; i < form.m_controls.GetCount(); ++i)
    {
        const CGameWidget& widget = *form.m_controls.GetAt(i);
        EXPECT_GE(widget.m_nX, form.m_nX) << widget.m_nId;
        EXPECT_GE(widget.m_nY, form.m_nY) << widget.m_nId;
        EXPECT_LE(widget.m_nX + widget.m_nWidth, form.m_nX + form.m_nWidth) << widget.m_nId;
        EXPECT_LE(widget.m_nY + widget.m_nHeight, form.m_nY + form.m_nHeight) << widget.m_nId;
    }
    for (const CGameButton& key : form.m_keys)
        ExpectButton(key, key.m_Caption.GetString());
    // Two keys side by side do not overlap.
    EXPECT_LE(form.m_keys[0].m_nX + form.m_keys[0].m_nWidth, form.m_keys[1].m_nX);
    // Accept and cancel show their pictures, and they differ.
    const Rect accept = RectOf(form.m_accept);
    const Rect cancel = RectOf(form.m_cancel);
    EXPECT_GT(Colours(accept), 3);
    EXPECT_GT(Colours(cancel), 3);
    bool bDiffer = false;
    for (int y = 0; y < accept.h && !bDiffer; ++y)
        for (int x = 0; x < accept.w && !bDiffer; ++x)
            bDiffer = Pixel(accept.x + x, accept.y + y) != Pixel(cancel.x + x, cancel.y + y);
    EXPECT_TRUE(bDiffer);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// The bet form's amount is drawn in the engine's dark colour: on the light field painted for it, not on
// the form's dark background picture.
TEST_F(KitForms, BetFormShowsItsAmountDarkOnLight)
{
    auto lightness = [](uint16_t n)
    { return ((n >> 11) * 255 / 31 + (n >> 5 & 63) * 255 / 63 + (n & 31) * 255 / 31) / 3; };
    CNpcType npc;
    npc.m_nMaxBet = 1000;
    CCardSetupForm form;
    form.Attach(&m_game);
    form.Setup(&npc);
    form.Draw();
    const Rect bet = RectOf(form.m_bet);
    ASSERT_GT(bet.w, 0);
    int nLight = 0;
    int nDark = 0;
    for (int y = bet.y; y < bet.y + bet.h; ++y)
    {
        for (int x = bet.x; x < bet.x + bet.w; ++x)
        {
            const int n = lightness(Pixel(x, y));
            nLight += n > 170;
            nDark += n < 60;
        }
    }
    // Mostly the light field, with the dark digits on it.
    EXPECT_GT(nLight, bet.w * bet.h / 2);
    EXPECT_GT(nDark, 10);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// A price's gold sign keeps clear of the price's last digit in the faces prices are shown in: blank columns
// between them.
TEST_F(KitForms, GoldSignStandsApartFromThePriceBeforeIt)
{
    constexpr char kGoldSign = 9;
    CGameFont& font = *m_game.m_pGameFont;
    for (int nFace : {1, 2})
    {
        CGameString price("58");
        price.AppendChar(kGoldSign);
        FormatNumberGlyphs(price);
        m_game.m_pSurface->FillRect(0, 0, kSurfaceWidth, kSurfaceHeight, kUntouched);
        font.SetFont(nFace, 0xFFFFFF, 0);
        font.DrawText(0, 0, kSurfaceWidth, font.GetHeight(), price.GetString(), CGameFont::kSingleLine, false,
                      nullptr, nullptr);
        // The inked columns in runs: the last run is the sign, the blank columns before it the gap.
        std::vector<bool> inked;
        for (int x = 0; x < 80; ++x)
            inked.push_back(DrawnShare({x, 0, 1, font.GetHeight()}) > 0);
        int nSignStart = static_cast<int>(inked.size());
        while (nSignStart > 0 && !inked[static_cast<size_t>(nSignStart - 1)])
            --nSignStart;
        while (nSignStart > 0 && inked[static_cast<size_t>(nSignStart - 1)])
            --nSignStart;
        int nGap = 0;
        while (nSignStart - nGap > 0 && !inked[static_cast<size_t>(nSignStart - nGap - 1)])
            ++nGap;
        EXPECT_GE(nGap, 2) << "face " << nFace;
    }
}

// The keys that the player screens place from the layout table: every one is there for the editor's
// device kind, inside the screen.
TEST_F(KitForms, PlayerScreensFindEveryLayoutKeyTheyPlace)
{
    const std::vector<int> frame = {294, 22, 19, 324, 325, 326, 327, 328, 329, 330, 293};
    const std::vector<int> header = {357, 36, 358, 355, 356, 360, 361, 363, 364, 362, 359, 557};
    std::vector<int> primary;
    for (int i = 0; i < 6; ++i)
        primary.insert(primary.end(), {412 + 2 * i, 413 + 2 * i, 454 + i});
    std::vector<int> other;
    for (int j = 0; j < 14; ++j)
        other.insert(other.end(), {424 + 2 * j, 425 + 2 * j, 460 + j});
    struct Case
    {
        const char* pName;
        int nFormId;
        std::vector<std::vector<int>> keys;
    };
    const Case cases[] = {
        {"conversation", 28, {{19, 293, 554, 292, 288, 289, 290, 291}}},
        {"NPC services", 30, {{19, 293, 555, 292, 288, 289, 295, 132, 110, 296, 297, 298, 299, 300, 301}}},
        {"items page", 33, {frame, {557, 305, 564, 274, 308, 322, 323, 321, 331, 332, 320, 319,
                                    306, 307, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318}}},
        {"quests page",
         34,
         {frame, {348, 333, 334, 335, 339, 340, 336, 337, 338, 341, 342, 343, 344, 345, 346, 347}}},
        {"spells page",
         35,
         {frame,
          {207, 349, 350, 215, 216, 217, 568, 351, 352, 241, 242, 208, 209, 210, 211, 212, 213, 214, 353}}},
        {"main status", 36, {frame, header, {142, 143, 367, 368, 365, 366, 378, 380, 379, 381, 382, 389, 390,
                                             391, 392, 393, 394, 395, 410, 396, 397, 400, 565, 369, 370, 373,
                                             371, 372, 374, 375, 376, 377, 383, 384, 385, 386, 387, 388, 398,
                                             399, 411, 401, 402, 403, 404, 405, 406, 407, 408, 409}}},
        {"skills", 37, {frame, header, primary, {567}, other, {566, 452, 453, 474}}},
        {"shop", 42, {{19,  293, 305, 564, 292, 288, 289, 274, 322, 331,
                       332, 320, 319, 531, 529, 530, 532, 533, 294, 22}}},
    };
    for (const Case& c : cases)
    {
        int nWidth = 0;
        int nHeight = 0;
        m_game.GetFormSize(c.nFormId, nWidth, nHeight);
        EXPECT_EQ(nWidth, kSurfaceWidth) << c.pName;
        EXPECT_EQ(nHeight, kSurfaceHeight) << c.pName;
        for (const std::vector<int>& keys : c.keys)
        {
            for (int nKey : keys)
            {
                const CLayoutItem* pItem = m_game.FindLayoutItem(c.nFormId, nKey);
                ASSERT_NE(pItem, nullptr) << c.pName << " key " << nKey;
                EXPECT_GT(pItem->m_nWidth, 0) << c.pName << " key " << nKey;
                EXPECT_GT(pItem->m_nHeight, 0) << c.pName << " key " << nKey;
                EXPECT_LE(pItem->m_nX + pItem->m_nWidth, nWidth) << c.pName << " key " << nKey;
                EXPECT_LE(pItem->m_nY + pItem->m_nHeight, nHeight) << c.pName << " key " << nKey;
            }
        }
    }
}

// Places that the screens size from other places or from a fixed number of cells.
TEST_F(KitForms, PlayerScreensPlacesFitWhatTheScreensPutInThem)
{
    // The items page's description takes the doll's place down to the bottom of the panel below it.
    const CLayoutItem doll = Item(33, 308);
    const CLayoutItem panel = Item(33, 322);
    EXPECT_GE(panel.m_nY, doll.m_nY + doll.m_nHeight);
    EXPECT_EQ(panel.m_nX, doll.m_nX);
    // That description covers nothing else of the page: not the gold and pack, the filters or the buttons.
    const CLayoutItem description{0, doll.m_nX, doll.m_nY, doll.m_nWidth,
                                  static_cast<uint16_t>(panel.m_nY + panel.m_nHeight - doll.m_nY)};
    for (int nKey :
         {294, 22, 293, 557, 564, 274, 323, 321, 331, 332, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318})
        EXPECT_FALSE(kit_testing::Overlap(description, Item(33, nKey))) << "key " << nKey;
    // The grids: 4 x 5 cells of 50 on the items page, 5 x 4 cells of 50 x 66 in the shop.
    struct Grid
    {
        int nFormId, nColumns, nRows, nCellWidth, nCellHeight;
    };
    for (const Grid& g : {Grid{33, 4, 5, 50, 50}, Grid{42, 5, 4, 50, 66}})
    {
        const CLayoutItem grid = Item(g.nFormId, 274);
        EXPECT_GE(grid.m_nWidth, g.nColumns * g.nCellWidth) << g.nFormId;
        EXPECT_GE(grid.m_nHeight, g.nRows * g.nCellHeight) << g.nFormId;
    }
    // The topic area of the conversation and the text beside it do not overlap.
    const CLayoutItem text = Item(28, 290);
    const CLayoutItem topics = Item(28, 291);
    EXPECT_LE(text.m_nX + text.m_nWidth, topics.m_nX);
    // A button's picture fills its place: the pictures of the record named by the screen for the key.
    auto picture = [&](uint16_t nRecord) -> const CPicture*
    {
        for (const InterfacePictureRun& run : kInterfacePictureRuns)
        {
            if (nRecord >= run.nFirstRecord && nRecord <= run.nFirstRecord + run.nLastSlot - run.nFirstSlot)
                return m_game.m_apUiPictures[run.nFirstSlot + nRecord - run.nFirstRecord];
        }
        return nullptr;
    };
    // The conversation's and the NPC services' face stands above the header's bottom bar (the header set's
    // bottom piece, record 3104), and the line under the header (keys 554 and 555) runs between the
    // border's left side (the dialog set's left piece, record 3091) and the column line.
    ASSERT_NE(picture(3104), nullptr);
    ASSERT_NE(picture(3091), nullptr);
    for (const auto& [nFormId, nLineKey] : {std::pair{28, 554}, std::pair{30, 555}})
    {
        const CLayoutItem header = Item(nFormId, 292);
        const CLayoutItem face = Item(nFormId, 288);
        EXPECT_LE(face.m_nY + face.m_nHeight, header.m_nY + header.m_nHeight - picture(3104)->GetHeight())
            << "form " << nFormId;
        const CLayoutItem line = Item(nFormId, nLineKey);
        EXPECT_GE(line.m_nX, Item(nFormId, 19).m_nX + picture(3091)->GetWidth()) << "form " << nFormId;
        EXPECT_LE(line.m_nX + line.m_nWidth, Item(nFormId, 293).m_nX) << "form " << nFormId;
    }
    struct Button
    {
        int nFormId, nKey;
        uint16_t nRecord;
    };
    for (const Button& b :
         {Button{33, 325, 3240}, Button{33, 328, 3246}, Button{33, 330, 3224}, Button{33, 329, 3248},
          Button{33, 306, 3236}, Button{33, 307, 3238}, Button{33, 319, 3222}, Button{33, 321, 3493},
          Button{33, 331, 4134}, Button{34, 339, 3330}, Button{36, 373, 3289}, Button{37, 454, 3306},
          Button{42, 529, 3226}, Button{42, 530, 3228}, Button{42, 531, 3287}, Button{42, 320, 3220}})
    {
        for (uint16_t nRecord : {b.nRecord, static_cast<uint16_t>(b.nRecord + 1)})
        {
            const CPicture* pPicture = picture(nRecord);
            ASSERT_NE(pPicture, nullptr) << nRecord;
            const CLayoutItem place = Item(b.nFormId, b.nKey);
            EXPECT_EQ(pPicture->GetWidth(), place.m_nWidth) << "form " << b.nFormId << " key " << b.nKey;
            EXPECT_EQ(pPicture->GetHeight(), place.m_nHeight) << "form " << b.nFormId << " key " << b.nKey;
        }
    }
    // The shop's buy and sell buttons and its grid page keys lie apart.
    for (const auto& [nA, nB] : {std::pair{529, 530}, std::pair{320, 319}})
    {
        const CLayoutItem a = Item(42, nA);
        const CLayoutItem b = Item(42, nB);
        EXPECT_LE(a.m_nX + a.m_nWidth, b.m_nX) << nA << " and " << nB;
    }
}

// The demo keep loaded around the party at (12, 12) in room A, facing north.
class KitWidgetsOnTheDemo : public KitForms
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KitForms::SetUp());
        ASSERT_NO_FATAL_FAILURE(kit_testing::EnterDemoKeep(m_game));
        m_pScreen = m_game.GetMainGameScreen();
        m_game.m_pSurface->FillRect(0, 0, kSurfaceWidth, kSurfaceHeight, kUntouched);
        m_form.Attach(&m_game);
    }

    CMainGameScreen* m_pScreen = nullptr;
    CGameForm m_form;
};

TEST_F(KitWidgetsOnTheDemo, AutomapShowsTheKeepsFloorWallsAndTheParty)
{
    CGameAutomap automap;
    automap.Attach(&m_form);
    automap.SetRect(20, 20, 150, 150);
    automap.Setup();
    automap.SetScroll();
    automap.Draw();

    const Rect whole = RectOf(automap);
    EXPECT_EQ(DrawnShare(whole), 1.0);
    // Background, floor, walls, the door, the lever and the arrow: many colours.
    EXPECT_GT(Colours(whole), 10);
    // The party's cell shows the arrow over the floor: the cell differs from the one beside it.
    const int s = automap.m_nCellSize;
    const Rect party{automap.m_nOriginX, automap.m_nOriginY, s, s};
    bool bDiffer = false;
    for (int y = 0; y < s && !bDiffer; ++y)
        for (int x = 0; x < s && !bDiffer; ++x)
            bDiffer = Pixel(party.x + x, party.y + y) != Pixel(party.x + x - s, party.y + y);
    EXPECT_TRUE(bDiffer);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitWidgetsOnTheDemo, EquipmentDollShowsItsBodyAndTheWornSword)
{
    CGameEquipmentDoll doll;
    doll.Attach(&m_form);
    doll.SetRect(10, 10, 170, 196);
    doll.Layout();
    doll.Draw();
    const Rect sword{doll.m_nX + doll.m_slotX[kSlotMainHand], doll.m_nY + doll.m_slotY[kSlotMainHand],
                     doll.ItemSize(), doll.ItemSize()};
    EXPECT_EQ(DrawnShare(RectOf(doll)), 1.0);
    const int nEmptyColours = Colours(sword);

    CItemType* pType = m_game.m_ItemTypeTable.FindItemType("base_longsword");
    ASSERT_NE(pType, nullptr);
    CItem item;
    item.m_pType = pType;
    CPlayer* pPlayer = m_game.GetPlayer();
    pPlayer->m_pEquipment[kSlotMainHand] = &item;
    doll.Draw();
    pPlayer->m_pEquipment[kSlotMainHand] = nullptr;
    // The sword's picture lies over the body in the main hand's square.
    EXPECT_GT(Colours(sword), nEmptyColours);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}
