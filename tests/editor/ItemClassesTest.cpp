/*
 * Checks the plain lookup functions that turn item class and type numbers into names, animation
 * kinds, choice lists and condition words. The inputs are fixed numbers and the results are
 * compared with literals, so the tests share no state and can run in any order. Larger groups sit
 * in case tables, with the inputs streamed into the failure message to show which row broke.
 */
#include "editor/dialogs/items/ItemClasses.h"

#include <gtest/gtest.h>

#include <string>

TEST(ItemClasses, NamesOfClassesAndTypesWithOutOfRangeAsQuestionMark)
{
    struct Case
    {
        int nClass;
        int nType;
        const char* pClass;
        const char* pType;
    };
    // Type 0 is judged per class: class 1 names it "hand", while class 2 answers "?". Classes 0
    // and 17 lie just outside the known range, and there the type is unknown too.
    for (const Case& c : {Case{1, 0, "Weapon", "hand"}, Case{1, 13, "Weapon", "bolt quiver"},
                          Case{3, 8, "Light armor", "Belt"}, Case{2, 0, "Heavy armor", "?"},
                          Case{13, 1, "Miscellanous", "Miscellanous"}, Case{16, 1, "Card", "Card"},
                          Case{0, 1, "?", "?"}, Case{17, 1, "?", "?"}, Case{9, 6, "Magic", "?"}})
    {
        EXPECT_STREQ(GetItemClassName(c.nClass), c.pClass) << c.nClass;
        EXPECT_STREQ(GetItemTypeName(c.nClass, c.nType), c.pType) << c.nClass << "/" << c.nType;
    }
    // The highest type is inclusive: 13 still has a name in class 1, while type 6 of class 9 is
    // past its 5. Unknown classes give 0.
    EXPECT_EQ(GetHighestItemType(1), 13);
    EXPECT_EQ(GetHighestItemType(9), 5);
    EXPECT_EQ(GetHighestItemType(0), 0);
    EXPECT_EQ(GetHighestItemType(17), 0);
}

TEST(ItemClasses, FirstPersonAnimationKindByClassAndType)
{
    struct Case
    {
        int nClass;
        int nType;
        bool bAnimated;
        int nKind;
    };
    for (const Case& c :
         {Case{3, 1, true, 2}, Case{3, 2, false, 0}, Case{1, 0, true, 1}, Case{1, 8, true, 4},
          Case{1, 10, true, 5}, Case{1, 11, true, 6}, Case{1, 12, true, 13}, Case{1, 13, true, 14},
          Case{9, 1, false, 0}, Case{9, 5, true, 10}, Case{4, 1, false, 0}})
    {
        EXPECT_EQ(HasFpsAnimation(c.nClass, c.nType), c.bAnimated) << c.nClass << "/" << c.nType;
        EXPECT_EQ(GetFpsAnimationKind(c.nClass, c.nType), c.nKind) << c.nClass << "/" << c.nType;
    }
    EXPECT_STREQ(GetFpsAnimationKindName(0), "");
    EXPECT_STREQ(GetFpsAnimationKindName(14), "crossbow-arrow");
}

TEST(ItemClasses, ChoiceLists)
{
    auto values = GetMaxConditionValues();
    // This must stop the test on failure, because the lines below index up to 25.
    ASSERT_EQ(values.size(), 26u);
    EXPECT_EQ(values.front(), 100);
    EXPECT_EQ(values[24], 60000);
    EXPECT_EQ(values[25], 65535);
    EXPECT_STREQ(GetGradeName(5), "superior");
    EXPECT_STREQ(GetGradeName(6), "?");
    EXPECT_STREQ(GetAlignmentName(2), "evil");
}

TEST(ItemClasses, ConditionWordsByPercentageAndWhichItemsShowThem)
{
    struct Case
    {
        int nPercent;
        const char* pWord;
    };
    // The pairs sit on both sides of each threshold: 9 is still Broken and 10 already Poor. Values
    // above 100 stay Perfect.
    for (const Case& c : {Case{0, "Broken"}, Case{9, "Broken"}, Case{10, "Poor"}, Case{29, "Poor"},
                          Case{30, "Average"}, Case{69, "Average"}, Case{70, "Good"}, Case{99, "Good"},
                          Case{100, "Perfect"}, Case{255, "Perfect"}})
        EXPECT_STREQ(GetConditionWord(c.nPercent), c.pWord) << c.nPercent;
    EXPECT_TRUE(ShowsConditionWord(0, 0));
    EXPECT_TRUE(ShowsConditionWord(12, 1));
    EXPECT_TRUE(ShowsConditionWord(11, 2));
    EXPECT_FALSE(ShowsConditionWord(11, 1));
    EXPECT_FALSE(ShowsConditionWord(8, 1));
}
