// The in-play popups drawn on the starter kit's own interface pictures and layout: a message box and a
// list selection form show their frame, buttons and page keys, not a blank box.
#include "tools/kit/Kit.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListSelectionForm.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace
{

// A colour none of the kit's interface pictures uses: what the surface holds where nothing was drawn.
constexpr uint16_t kUntouched = 0xF81F;

int RunKit(const std::string& arguments)
{
    const std::string command = std::string(VELMORAN_KIT_PROGRAM) + " " + arguments + " 2>/dev/null";
    const int nStatus = std::system(command.c_str());
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

struct Rect
{
    int x, y, w, h;
};

// A game initialised on the kit generated into the test's data folder, its surface cleared to the
// untouched colour before each form is drawn.
class KitForms : public testing::Test
{
protected:
    void SetUp() override
    {
        DebugHaltReset();
        ASSERT_EQ(RunKit(testing_support::DataFolder()), 0);
        ASSERT_TRUE(m_game.Init(kit::kLayoutDeviceKind)) << m_game.GetInitError();
        ASSERT_NE(m_game.m_pSurface, nullptr);
        ASSERT_NE(m_game.GetMainGameScreen(), nullptr);
        m_game.m_pSurface->FillRect(0, 0, kSurfaceWidth, kSurfaceHeight, kUntouched);
    }
    void TearDown() override { DebugHaltReset(); }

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

    CGame m_game;
};

} // namespace

TEST_F(KitForms, EverySlotThePopupsReadHasAPicture)
{
    // The dialog frame 0-8, the button bars 9-14, the list box frame 50-58 but its unused centre, and the
    // list selection form's page keys 59-62.
    for (int nSlot = 0; nSlot <= 62; ++nSlot)
    {
        if (nSlot > 14 && nSlot < 50)
            continue;
        if (nSlot == 54)
            continue;
        ASSERT_NE(m_game.m_apUiPictures[nSlot], nullptr) << "slot " << nSlot;
        EXPECT_GT(m_game.m_apUiPictures[nSlot]->GetWidth(), 0) << "slot " << nSlot;
    }
    // Bar pieces share one height, so that a button's caps meet its middle.
    for (int nSlot = kUiSlotButtonBar; nSlot < kUiSlotButtonBar + 2 * kBarPieceCount; ++nSlot)
        EXPECT_EQ(m_game.m_apUiPictures[nSlot]->GetHeight(),
                  m_game.m_apUiPictures[kUiSlotButtonBar]->GetHeight())
            << "slot " << nSlot;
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
    list.Attach(&form);
    list.SetFont(1, 0x161616, 0x94D6E7, nullptr);
    for (int i = 0; i < 12; ++i)
        list.AddItem(("key" + std::to_string(i)).c_str(), ("Row " + std::to_string(i)).c_str(), 0);
    list.SetRect(0, 0, 160, 8 * 19);
    list.UpdateLayout(0);
    form.Setup(&list, "Take which?");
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
