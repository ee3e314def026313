/*
 * Checks the table that says which effect kinds a usage code offers, in what order, and which mode
 * a kind takes there. Init fills parallel arrays of kinds and modes per usage, and a zero kind
 * ends a list; GetListLength, FindMode and GetName are the lookups on top of them. The
 * expectations are written out twice, by usage and by kind, so a change to one list has to be made
 * in both places here.
 */
#include "engine/world/EffectKindTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace
{

class EffectKindTableTest : public testing::Test
{
protected:
    // The table is filled without a game, so these tests need no other records.
    void SetUp() override { m_table.Init(nullptr); }

    // Copies a list in its stored order. A usage code out of range has length 0, so the loop never
    // indexes the array with it.
    std::vector<int> Kinds(int nUsage) const
    {
        std::vector<int> kinds;
        for (int i = 0; i < m_table.GetListLength(nUsage); ++i)
            kinds.push_back(m_table.m_kinds[nUsage][i]);
        return kinds;
    }

    CEffectKindTable m_table;
};

TEST_F(EffectKindTableTest, SpellListHasFortyThreeKindsEndingWithLevelDrops)
{
    // Asserted, since the checks below index by this length: the last kind sits at 42 and the
    // terminator at 43.
    ASSERT_EQ(m_table.GetListLength(5), 43);
    EXPECT_EQ(m_table.m_kinds[5][42], 53);
    EXPECT_EQ(m_table.m_kinds[5][43], 0);
    EXPECT_EQ(m_table.m_modes[5][43], 0);
    for (int i = 0; i < 43; ++i)
        EXPECT_EQ(m_table.m_modes[5][i], 4) << i;
}

TEST_F(EffectKindTableTest, ListLengthsAndOrder)
{
    // Indexed by usage code; code 0 offers nothing.
    const int lengths[kUsageCount] = {0, 15, 13, 15, 14, 43, 25, 16, 16, 16, 1, 1, 1, 1, 17, 7, 7};
    for (int u = 0; u < kUsageCount; ++u)
        EXPECT_EQ(m_table.GetListLength(u), lengths[u]) << u;
    // The comparison is sensitive to order, and the order is not numeric: 55 stands between 9 and
    // 10 here, and 33 precedes 18 in the list of usage 1.
    EXPECT_EQ(Kinds(6), (std::vector<int>{2,  3,  4,  5,  6,  7,  8,  9,  55, 10, 12, 13, 14,
                                          15, 16, 17, 19, 20, 22, 26, 33, 36, 38, 56, 57}));
    EXPECT_EQ(Kinds(1), (std::vector<int>{15, 16, 33, 18, 22, 26, 27, 28, 29, 30, 31, 32, 36, 38, 53}));
    EXPECT_EQ(Kinds(13), std::vector<int>{1});
    for (int u : {10, 11, 12})
        EXPECT_EQ(Kinds(u), std::vector<int>{31}) << u;
    // Codes just outside both ends count as empty lists instead of being used as an index.
    EXPECT_EQ(m_table.GetListLength(-1), 0);
    EXPECT_EQ(m_table.GetListLength(17), 0);
}

// Per kind, every usage code whose list holds it and the mode it takes there.
TEST_F(EffectKindTableTest, EveryKindIsOfferedWhereItBelongsWithItsMode)
{
    using Uses = std::vector<std::pair<std::vector<int>, int>>;
    // Shared by kinds 15, 16 and 22, which are offered in the same places with the same modes.
    const Uses resistances = {{{1, 2, 4, 8, 9, 14}, 3}, {{5, 6, 7}, 4}};
    // Each pair holds usage codes and the mode they share. Kind 25 thus has mode 1 at usages 3 and
    // 15 and mode 4 at 5 and 9; it is the one kind that takes mode 4 at usage 9, where the others
    // have 3.
    const std::map<int, Uses> uses = {
        {1, {{{2, 3, 4, 8, 9, 13, 14, 16}, 3}, {{5}, 4}}},
        {2, {{{2, 3, 4, 8, 9, 14, 16}, 3}, {{5, 6, 7}, 4}}},
        {3, {{{5, 6, 7}, 4}}},
        {4, {{{5, 6}, 4}}},
        {5, {{{2, 3, 4, 8, 9, 14, 16}, 3}, {{5, 6}, 4}}},
        {6, {{{5, 6, 7}, 4}}},
        {7, {{{5, 6}, 4}}},
        {8, {{{2, 3, 4, 8, 9, 14, 16}, 3}, {{5, 6}, 4}}},
        {9, {{{6, 7}, 4}}},
        {10, {{{2, 3, 4, 8, 9, 14, 16}, 3}, {{6, 7}, 4}}},
        {11, {{{2, 3, 4, 8, 9, 14, 16}, 3}, {{5}, 4}}},
        {12, {{{5, 6}, 4}}},
        {13, {{{5, 6}, 4}}},
        {14, {{{5, 6}, 4}}},
        {15, resistances},
        {16, resistances},
        {17, {{{2, 4, 8, 9}, 3}, {{5, 6, 7}, 4}}},
        {18, {{{1}, 3}}},
        {19, {{{5, 6, 7}, 4}}},
        {20, {{{2, 4}, 3}, {{5, 6, 7}, 4}}},
        {21, {{{5}, 4}}},
        {22, resistances},
        {23, {{{3, 15}, 1}, {{5}, 4}}},
        {24, {{{3, 15}, 1}, {{5}, 4}}},
        {25, {{{3, 15}, 1}, {{5, 9}, 4}}},
        {26, {{{1, 3, 14, 15}, 1}, {{5, 6, 7}, 4}}},
        {27, {{{1, 3, 14, 15}, 1}, {{5}, 4}}},
        {28, {{{1, 15}, 1}, {{5}, 4}}},
        {29, {{{1, 3, 14}, 1}, {{5}, 4}}},
        {30, {{{1, 3, 14}, 1}, {{5}, 4}}},
        {31, {{{1, 8, 10, 11, 12}, 2}}},
        {32, {{{1, 3, 14, 15}, 1}, {{5}, 4}}},
        {33, {{{1, 2, 4, 8, 9}, 3}, {{5, 6, 7}, 4}}},
        {34, {{{8, 9}, 3}}},
        {35, {{{8, 9}, 3}}},
        {36, {{{1, 4, 8, 9, 14}, 3}, {{6, 7}, 4}}},
        {38, {{{1, 8, 9, 14}, 3}, {{5, 6, 7}, 4}}},
        {39, {{{5}, 4}}},
        {40, {{{5}, 4}}},
        {41, {{{5}, 4}}},
        {43, {{{5}, 4}}},
        {44, {{{5}, 4}}},
        {45, {{{5}, 4}}},
        {46, {{{5}, 4}}},
        {47, {{{5}, 4}}},
        {48, {{{5}, 4}}},
        {49, {{{5}, 4}}},
        {50, {{{5}, 4}}},
        {52, {{{5}, 4}}},
        {53, {{{1}, 1}, {{5}, 4}}},
        {55, {{{6}, 4}}},
        {56, {{{6}, 4}}},
        {57, {{{6, 7}, 4}}},
        {58, {{{2, 3, 4, 14, 16}, 3}}},
    };
    // Runs over every kind and not just the rows above, so kinds without a row, such as 37 and 42,
    // are checked to be offered nowhere.
    for (int nKind = 0; nKind < kEffectKindCount; ++nKind)
    {
        // Zero stands for not offered, which is what FindMode must return for codes that no row
        // sets.
        int want[kUsageCount] = {};
        const auto found = uses.find(nKind);
        if (found != uses.end())
        {
            for (const auto& [codes, nMode] : found->second)
            {
                for (int u : codes)
                    want[u] = nMode;
            }
        }
        for (int u = 0; u < kUsageCount; ++u)
            EXPECT_EQ(m_table.FindMode(u, nKind), want[u]) << "kind " << nKind << " usage " << u;
    }
}

TEST_F(EffectKindTableTest, ListsHoldEachKindOnce)
{
    for (int u = 0; u < kUsageCount; ++u)
    {
        std::vector<int> kinds = Kinds(u);
        // Sorting brings equal kinds together, since adjacent_find only sees neighbours. A
        // repeated kind would make its mode ambiguous for FindMode.
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end()) << u;
    }
}

TEST_F(EffectKindTableTest, Names)
{
    struct Case
    {
        int nKind;
        const char* pWant;
    };
    // A name does not depend on being offered: 37 and 51 are in no list yet have one. Kinds 0, 59
    // and -1 give an empty string, never null.
    const Case cases[] = {{0, ""},
                          {1, "Fortify skill"},
                          {18, "Resist normal weapons"},
                          {30, "Drain sp"},
                          {37, "Create wall"},
                          {50, "Enchant"},
                          {51, "Enchant"},
                          {55, "Restore full mana"},
                          {58, "Fortify outfit"},
                          {59, ""},
                          {-1, ""}};
    for (const Case& c : cases)
        EXPECT_STREQ(m_table.GetName(c.nKind), c.pWant) << c.nKind;
    // Starts at 1 because kind 0 is the terminator and has an empty name.
    for (int k = 1; k < kEffectKindCount; ++k)
        EXPECT_STRNE(m_table.m_names[k], "") << k;
}

TEST_F(EffectKindTableTest, ClearKeepsTheTable)
{
    // Clear must leave lists and names usable without another Init.
    m_table.Clear();
    EXPECT_EQ(m_table.GetListLength(5), 43);
    EXPECT_STREQ(m_table.GetName(3), "Restore hp");
}

} // namespace
