/*
 * Checks how a game finds item positions and form sizes in a packed layout record, and how the
 * surface turns the item found into the view rectangle. A test builds the record bytes, installs
 * them with SetLayoutRecord and then looks up a form, with the device kind held by the game
 * picking among that form's layouts. Sound records are tried first, then odd offsets, cut records
 * and damaged numbers. Kind and record are both state of m_game, so they must be set before the
 * lookup that depends on them. Refused input shows in the debug halt counter as well as in the
 * results.
 */
#include "engine/ui/LayoutTable.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::FormEntrySpec;
using testing_support::MakeLayoutRecord;
using testing_support::SetLayoutRecord;

namespace
{

// Form 7 has three entries: the first lacks kind 4, the second has it (with key 2 twice), the third has
// key 3 as well. Form 8 has one empty layout.
std::vector<FormEntrySpec> SampleForms()
{
    // An entry reads form id, then its layouts as kind, width, height and items; an item reads
    // key, x, y, width, height. The x values differ between the layouts of form 7, so an x alone
    // tells which layout answered.
    return {
        {7, {{2, 100, 50, {{1, 1, 2, 3, 4}}}}},
        {7,
         {{9, 90, 90, {{1, 9, 9, 9, 9}}},
          {4, 200, 100, {{1, 10, 11, 12, 13}, {2, 20, 0, 0, 0}, {2, 30, 0, 0, 0}}}}},
        {7, {{4, 300, 150, {{1, 99, 99, 99, 99}, {3, 40, 0, 0, 0}}}}},
        {8, {{4, 60, 40, {}}}},
    };
}

class LayoutTable : public testing::Test
{
protected:
    void SetUp() override
    {
        // Kind 4 has a layout in both forms, so a test that leaves the kind alone gets 200 by 100
        // for form 7 and 60 by 40 for form 8.
        m_game.SetDeviceKind(4);
    }

    // The x of the item, or -1 when there is none.
    int ItemX(int nFormId, int nKey) const
    {
        // No x in the records used here is negative, so -1 cannot be mistaken for a position.
        const CLayoutItem* pItem = m_game.FindLayoutItem(nFormId, nKey);
        return pItem ? pItem->m_nX : -1;
    }

    CGame m_game;
};

} // namespace

TEST_F(LayoutTable, TheFirstFormEntryWithTheKindAnswersAndItsFirstItemWithTheKey)
{
    SetLayoutRecord(m_game, MakeLayoutRecord(SampleForms()));
    struct Case
    {
        const char* name;
        int nKind;
        int nFormId;
        int nKey;
        int nWantX;
    };
    // Key 3 shows where the search ends: the third entry has it at x 40, but the second entry
    // already matched form 7 and kind 4, so the answer is none. For the widths, 7 + 65536 is
    // 65543, whose low 16 bits are 7 again, while the key 65537 stays different from 1.
    for (const Case& c : {
             Case{"an entry without the kind passes on to the next entry", 4, 7, 1, 10},
             Case{"a key present twice: the first item", 4, 7, 2, 20},
             Case{"a key only a later entry has: none", 4, 7, 3, -1},
             Case{"an empty layout", 4, 8, 1, -1},
             Case{"a form not in the table", 4, 9, 1, -1},
             Case{"the form id is compared in 16 bits", 4, 7 + 65536, 1, 10},
             Case{"the key is compared as a whole number", 4, 7, 1 + 65536, -1},
             Case{"another kind picks its own layout", 2, 7, 1, 1},
             Case{"a kind in the second entry's table before kind 4", 9, 7, 1, 9},
             Case{"a kind nobody has", 5, 7, 1, -1},
         })
    {
        m_game.SetDeviceKind(c.nKind);
        EXPECT_EQ(ItemX(c.nFormId, c.nKey), c.nWantX) << c.name;
    }
    // In a well-formed record a miss is an ordinary answer of FindLayoutItem and must not count as
    // a halt.
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(LayoutTable, AnItemIsHandedOutInPlaceWithAllFiveNumbers)
{
    SetLayoutRecord(m_game, MakeLayoutRecord(SampleForms()));
    const CLayoutItem* pItem = m_game.FindLayoutItem(7, 1);
    ASSERT_NE(pItem, nullptr);
    const uint8_t* pData = m_game.m_pLayoutRecord->GetData();
    // The pointer must lie inside the record's own bytes, with the whole item before the end:
    // pItem + 1 is the first byte after it. Such a pointer is only good while that record stays
    // installed.
    EXPECT_GE(reinterpret_cast<const uint8_t*>(pItem), pData);
    EXPECT_LE(reinterpret_cast<const uint8_t*>(pItem + 1), pData + m_game.m_pLayoutRecord->GetSize());
    EXPECT_EQ(pItem->m_nKey, 1);
    EXPECT_EQ(pItem->m_nX, 10);
    EXPECT_EQ(pItem->m_nY, 11);
    EXPECT_EQ(pItem->m_nWidth, 12);
    EXPECT_EQ(pItem->m_nHeight, 13);
}

TEST_F(LayoutTable, FormSizeComesFromTheSameLayoutAndAMissingFormLeavesTheOutputs)
{
    SetLayoutRecord(m_game, MakeLayoutRecord(SampleForms()));
    int w = -1;
    int h = -1;
    m_game.GetFormSize(7, w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    m_game.GetFormSize(8, w, h);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(DebugHaltCount(), 0);

    // Form 9 is absent, so w and h must still hold the 60 and 40 of the call before. Unlike an
    // item lookup, a size lookup that misses raises one halt.
    m_game.GetFormSize(9, w, h);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 40);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(LayoutTable, AnEmptyOrMissingTableFindsNothing)
{
    int w = 5;
    int h = 6;
    // SetUp installs no record, so both calls run without one, and each adds a halt.
    EXPECT_EQ(m_game.FindLayoutItem(7, 1), nullptr);
    m_game.GetFormSize(7, w, h);
    testing_support::ExpectDebugHalts(2, testing::Message() << "no layout record is a consistency failure");

    SetLayoutRecord(m_game, MakeLayoutRecord({}));
    EXPECT_EQ(m_game.FindLayoutItem(7, 1), nullptr);
    // The halt count is back at 0 because ExpectDebugHalts starts it afresh, so each check covers
    // only the calls since the last one. A table with no forms is valid, and only the size lookup
    // after this objects to the miss.
    EXPECT_EQ(DebugHaltCount(), 0);
    m_game.GetFormSize(7, w, h);
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 6);
}

TEST_F(LayoutTable, AnOddOffsetIsTakenAsTheEvenOffsetBelow)
{
    std::vector<uint8_t> bytes = MakeLayoutRecord({{7, {{4, 200, 100, {{1, 10, 11, 12, 13}}}}}});
    // The kind table offset of entry 0, and the layout offset of its kind entry 0, each made odd.
    const uint16_t nKindTable = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    // Offsets are stored low byte first, so setting bit 0 of the first byte turns an even offset
    // into the next odd one. The lookup has to drop that bit again, or it would read every field
    // one byte late.
    bytes[2] |= 1;
    bytes[nKindTable + 2] |= 1;
    SetLayoutRecord(m_game, bytes);
    EXPECT_EQ(ItemX(7, 1), 10);
    int w = 0;
    int h = 0;
    m_game.GetFormSize(7, w, h);
    EXPECT_EQ(w, 200);
}

TEST_F(LayoutTable, ACutRecordNeverHandsOutAnItemPastItsEnd)
{
    const std::vector<uint8_t> whole = MakeLayoutRecord(SampleForms());
    // Tries every length from no bytes to one short of the whole, so the cut falls once inside
    // each count, offset and item.
    for (size_t n = 0; n < whole.size(); ++n)
    {
        SetLayoutRecord(m_game, std::vector<uint8_t>(whole.begin(), whole.begin() + n));
        for (int nKey : {1, 2, 3})
        {
            const CLayoutItem* pItem = m_game.FindLayoutItem(7, nKey);
            if (pItem)
            {
                EXPECT_LE(reinterpret_cast<const uint8_t*>(pItem + 1), m_game.m_pLayoutRecord->GetData() + n)
                    << n;
            }
        }
        int w = -1;
        int h = -1;
        m_game.GetFormSize(8, w, h);
        // Width and height are written together or not at all; a cut between them must not leave
        // one new and one old value.
        EXPECT_TRUE((w == -1 && h == -1) || (w == 60 && h == 40)) << n;
    }
    // The total is summed over all cut lengths and belongs to this sample, so a change to
    // SampleForms can call for a new count.
    testing_support::ExpectDebugHalts(420, testing::Message() << "cut records");
    SetLayoutRecord(m_game, whole);
    EXPECT_EQ(ItemX(7, 1), 10);
}

TEST_F(LayoutTable, CountsAndOffsetsPastTheRecordFindNothing)
{
    const std::vector<uint8_t> good = MakeLayoutRecord({{7, {{4, 200, 100, {{1, 10, 11, 12, 13}}}}}});
    const uint16_t nKindTable = static_cast<uint16_t>(good[2] | good[3] << 8);
    const uint16_t nLayout = static_cast<uint16_t>(good[nKindTable + 2] | good[nKindTable + 3] << 8);
    // Each lookup has to walk on over the damaged number.
    struct Case
    {
        const char* name;
        size_t nAt;
        uint16_t nValue;
        int nKind;
        int nFormId;
        int nKey;
    };
    // Each case asks for something that makes the lookup use the damaged number. With a count of
    // 0xFFFF the id, kind or key asked for is absent, so the search cannot stop early at a match
    // and has to notice the end of the record itself. A damaged offset is met on the way to an
    // item that does exist.
    for (const Case& c : {
             Case{"form count", 0, 0xFFFF, 4, 9, 1},
             Case{"kind table offset", 2, 0xFFFE, 4, 7, 1},
             Case{"kind count", nKindTable, 0xFFFF, 5, 7, 1},
             Case{"layout offset", nKindTable + 2u, 0xFFF0, 4, 7, 1},
             Case{"item count", nLayout + 4u, 0xFFFF, 4, 7, 2},
         })
    {
        // A fresh copy for each case keeps the damage of one from reaching the next.
        std::vector<uint8_t> bytes = good;
        bytes[c.nAt] = static_cast<uint8_t>(c.nValue);
        bytes[c.nAt + 1] = static_cast<uint8_t>(c.nValue >> 8);
        SetLayoutRecord(m_game, bytes);
        m_game.SetDeviceKind(c.nKind);
        EXPECT_EQ(m_game.FindLayoutItem(c.nFormId, c.nKey), nullptr) << c.name;
        testing_support::ExpectDebugHalts(1, testing::Message() << c.name);
    }
}

namespace
{

// A started game whose layout table has the view item 550 in forms 43, 49, 51 and 52 at different places.
class ViewRectForDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
    }

    std::string ViewRect() const
    {
        const CViewDescriptor& view = m_game.GetMainGameScreen()->m_view;
        return std::to_string(view.m_nViewX) + "," + std::to_string(view.m_nViewY) + "," +
               std::to_string(view.m_nViewWidth) + "," + std::to_string(view.m_nViewHeight);
    }

    CGame m_game;
};

} // namespace

TEST_F(ViewRectForDevice, TheControlsPreferencesChooseTheForm)
{
    std::vector<FormEntrySpec> forms;
    // The item's x is the form id, so the first number of the rectangle names the form that was
    // used.
    for (uint16_t nForm : {43, 49, 51, 52})
        forms.push_back({nForm, {{4, 480, 320, {{550, nForm, 1, 300, 200}}}}});
    SetLayoutRecord(m_game, MakeLayoutRecord(forms));
    struct Case
    {
        int nControlsPos;
        int nControlScheme;
        const char* want;
    };
    // Position 0 gives form 43 with scheme 0 but 49 with scheme 3; positions 2 and 1 give 51 and
    // 52.
    for (const Case& c : {Case{0, 0, "43,1,300,200"}, Case{0, 3, "49,1,300,200"}, Case{2, 0, "51,1,300,200"},
                          Case{1, 1, "52,1,300,200"}})
    {
        m_game.m_Prefs.m_nControlsPos = c.nControlsPos;
        m_game.m_Prefs.m_nControlScheme = c.nControlScheme;
        m_game.m_pSurface->SetViewRectForDevice();
        EXPECT_EQ(ViewRect(), c.want) << c.nControlsPos << " " << c.nControlScheme;
    }
}

TEST_F(ViewRectForDevice, LargeKindsTakeAQuarterOfTheExcessOffEachSidePerViewSizeStep)
{
    SetLayoutRecord(m_game, MakeLayoutRecord({{43,
                                               {{9, 480, 320, {{550, 0, 0, 480, 320}}},
                                                {4, 480, 320, {{550, 0, 0, 480, 320}}},
                                                {2, 480, 320, {{550, 0, 0, 480, 320}}}}}}));
    m_game.m_Prefs.m_nViewSize = 2;
    m_game.m_Prefs.m_nLeftViewSize = 1;
    m_game.m_Prefs.m_nRightViewSize = 4;
    struct Case
    {
        int nKind;
        uint32_t nOrientation;
        const char* want;
    };
    // On kind 9 a step takes 25 pixels off each side. Orientation 0 uses m_nViewSize: 2 steps make
    // x 50 and width 480 - 100 = 380. Orientation 1 uses the left size, 1 step, and orientation 2
    // the right size, 4 steps, giving 480 - 200 = 280. Kinds 4 and 2 ignore the sizes.
    for (const Case& c : {
             Case{9, 0, "50,0,380,320"},
             Case{9, 1, "25,0,430,320"},
             Case{9, 2, "100,0,280,320"},
             Case{4, 0, "0,0,480,320"},
             Case{2, 0, "0,0,480,320"},
         })
    {
        m_game.SetDeviceKind(c.nKind);
        m_game.m_pSurface->SetOrientation(c.nOrientation);
        m_game.m_pSurface->SetViewRectForDevice();
        EXPECT_EQ(ViewRect(), c.want) << c.nKind << " " << c.nOrientation;
    }
    // With no steps even a large kind keeps the full layout rectangle.
    m_game.SetDeviceKind(9);
    m_game.m_pSurface->SetOrientation(0);
    m_game.m_Prefs.m_nViewSize = 0;
    m_game.m_pSurface->SetViewRectForDevice();
    EXPECT_EQ(ViewRect(), "0,0,480,320");
}

TEST_F(ViewRectForDevice, AMissingViewItemLeavesTheViewRectangle)
{
    // The form is there but holds key 551 instead of 550, so only the item lookup fails.
    SetLayoutRecord(m_game, MakeLayoutRecord({{43, {{4, 480, 320, {{551, 0, 0, 10, 10}}}}}}));
    const std::string before = ViewRect();
    m_game.m_pSurface->SetViewRectForDevice();
    EXPECT_EQ(ViewRect(), before);
}
