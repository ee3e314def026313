/*
 * Checks the ordered list of picture names that an owner keeps: counting by world prefix, exact
 * lookup, removal by text and access by index. SetUp gives each test a fresh list of three
 * entries, so indexes 0 to 2 are valid at the start. Misuse is observed through the debug halt
 * counter, and a test that causes halts on purpose states their number with ExpectDebugHalts.
 */
#include "engine/world/PictureList.h"

#include "engine/base/GameString.h"

#include "engine/base/Utilities.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testing_support::TestWorld;

namespace
{

// An owner defined by the base world with entry 0, one base palette and one palette of the world "wrld".
class PictureList : public testing::Test
{
protected:
    void SetUp() override
    {
        m_list.GetId().SetName("base_sword");
        m_list.AddName("");
        m_list.AddName("base_rust");
        m_list.AddName("wrld_gold");
    }

    CPictureList m_list;
};

TEST_F(PictureList, CountsTheNamesOfEachWorld)
{
    const TestWorld wrld("wrld");
    const TestWorld base("base");
    const TestWorld none("none");
    EXPECT_EQ(m_list.CountWorldPictures(&wrld), 1);
    EXPECT_EQ(m_list.CountWorldPictures(&base), 1);
    EXPECT_EQ(m_list.CountWorldPictures(&none), 0);

    CPictureList onlyDefault;
    onlyDefault.AddName("");
    EXPECT_EQ(onlyDefault.CountWorldPictures(&base), 0) << "entry 0 belongs to no world";
}

TEST_F(PictureList, HasNameComparesExactlyAndSkipsEntryZero)
{
    EXPECT_TRUE(m_list.HasName("wrld_gold"));
    EXPECT_FALSE(m_list.HasName("wrld_Gold"));
    EXPECT_FALSE(m_list.HasName("wrld_gol"));
    EXPECT_EQ(DebugHaltCount(), 0);
    // Null is refused with a halt here, whereas DeleteName(nullptr) in the next test returns false
    // without one.
    EXPECT_FALSE(m_list.HasName(nullptr));
    testing_support::ExpectDebugHalts(1, testing::Message() << "a null text is a consistency failure");
}

TEST_F(PictureList, DeleteAndRemoveTakeOutTheFirstEqualName)
{
    m_list.AddName("base_rust");
    EXPECT_FALSE(m_list.DeleteName("base_none"));
    EXPECT_FALSE(m_list.DeleteName(nullptr));
    EXPECT_EQ(m_list.GetCount(), 4) << "nothing changed";

    // The list is now "", base_rust, wrld_gold, base_rust. Taking out index 1 moves the later
    // entries down by one.
    EXPECT_TRUE(m_list.DeleteName("base_rust"));
    ASSERT_EQ(m_list.GetCount(), 3);
    EXPECT_STREQ(m_list.GetName(1), "wrld_gold");
    EXPECT_STREQ(m_list.GetName(2), "base_rust") << "the later copy stays";

    // Renaming as the palette panel does: the old name out, the new one appended.
    char* pOld = StrDup("wrld_gold");
    m_list.RemoveName(pOld);
    EXPECT_STREQ(pOld, "wrld_gold") << "the caller's text stays intact";
    std::free(pOld);
    // AddName appends, so a renamed palette loses its place: wrld_gold stood at index 1,
    // wrld_amber ends up at index 2 behind base_rust.
    m_list.AddName("wrld_amber");
    ASSERT_EQ(m_list.GetCount(), 3);
    EXPECT_STREQ(m_list.GetName(1), "base_rust");
    EXPECT_STREQ(m_list.GetName(2), "wrld_amber");
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(PictureList, GetNameOutsideTheListIsNull)
{
    EXPECT_STREQ(m_list.GetName(0), "");
    // Index 3 equals the count and is the first one past the end. It and -1 cost one halt each,
    // while entry 0 is a valid empty string and not null.
    EXPECT_EQ(m_list.GetName(3), nullptr);
    EXPECT_EQ(m_list.GetName(-1), nullptr);
    testing_support::ExpectDebugHalts(2);
}

} // namespace
