/*
 * Checks the growth, index handling and element copying of CGameValueArray with integers, bytes,
 * strings and pairs, and of CShortArray with one value. Most tests fill a small array, change it
 * and compare a std::vector copy of its contents, so order and count are checked together. Count
 * and capacity are separate: clearing empties the list but keeps room for elements.
 */
#include "engine/base/ValueArray.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

template <class T> std::vector<T> Values(const CGameValueArray<T>& array)
{
    std::vector<T> values;
    for (int i = 0; i < array.GetCount(); ++i)
        values.push_back(*array.GetAt(i));
    return values;
}

std::vector<std::string> Texts(const CGameValueArray<CGameString>& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetCount(); ++i)
        texts.push_back(array.GetAt(i)->GetString());
    return texts;
}

struct IntPair
{
    int first;
    int second;
};

} // namespace

TEST(ValueArray, GrowsByItsStepAndKeepsValues)
{
    CGameValueArray<int> array(4);
    EXPECT_EQ(array.GetCapacity(), 4);
    for (int v : {10, 20, 30, 40, 50})
        array.Add(v);
    // The fifth value doesn't fit in 4, so the capacity grows by the step of 4.
    EXPECT_EQ(array.GetCapacity(), 8);
    EXPECT_EQ(Values(array), (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST(ValueArray, InsertAndRemoveClampOrIgnoreBadIndexes)
{
    struct Case
    {
        int index;
        std::vector<int> want;
    };
    // An index below 0 inserts at the front and one beyond the count at the end, so 5 acts like 2.
    // The array is already full, so the insert also has to grow it.
    for (const Case& c : {Case{-1, {9, 1, 2}}, Case{1, {1, 9, 2}}, Case{2, {1, 2, 9}}, Case{5, {1, 2, 9}}})
    {
        CGameValueArray<int> array(2);
        array.Add(1);
        array.Add(2);
        array.InsertAt(9, c.index);
        EXPECT_EQ(Values(array), c.want) << c.index;
    }

    CGameValueArray<int> array(4);
    for (int v : {1, 2, 3})
        array.Add(v);
    // Index 3 equals the count, one past the last element, and is ignored like -1.
    array.RemoveAt(3);
    array.RemoveAt(-1);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3}));
    array.RemoveAt(0);
    EXPECT_EQ(Values(array), (std::vector<int>{2, 3}));
    array.RemoveAt(1);
    EXPECT_EQ(Values(array), (std::vector<int>{2}));
}

TEST(ValueArray, IndexOfAndSwap)
{
    CGameValueArray<int> array(4);
    for (int v : {5, 7, 5})
        array.Add(v);
    EXPECT_EQ(array.IndexOf(5), 0);
    EXPECT_EQ(array.IndexOf(6), -1);
    array.Swap(0, 1);
    EXPECT_EQ(Values(array), (std::vector<int>{7, 5, 5}));
    // Equal indexes and an index at the count are both refused; together they cause the two halts
    // and leave the order alone.
    array.Swap(1, 1);
    array.Swap(0, 3);
    testing_support::ExpectDebugHalts(2);
    EXPECT_EQ(Values(array), (std::vector<int>{7, 5, 5}));
}

TEST(ValueArray, ByteFlagListsClearAndResize)
{
    CGameValueArray<uint8_t> flags(4);
    for (uint8_t v : {1, 2, 3})
        flags.Add(v);
    flags.ClearTo(0);
    EXPECT_EQ(flags.GetCount(), 0);
    EXPECT_EQ(flags.GetCapacity(), 4);
    // Slot 2 is beyond the count but within the capacity; it held 3 and now shows the fill value.
    EXPECT_EQ(*flags.GetAt(2), 0);

    flags.ResetCapacity(2451);
    EXPECT_EQ(flags.GetCapacity(), 2451);
    EXPECT_EQ(flags.GetCount(), 0);
    // The capacity keeps 16 bits: 0x10005 becomes 5.
    flags.ResetCapacity(0x10005);
    EXPECT_EQ(flags.GetCapacity(), 5);
}

TEST(ValueArray, ClassElementsAreCopiedInAndOut)
{
    CGameValueArray<CGameString> texts(2);
    for (const char* p : {"one", "two", "three"})
        texts.Add(CGameString(p));
    // The list becomes zero, one, two, three; SetAt then replaces "two" at index 2 and RemoveAt
    // drops "one".
    texts.InsertAt(CGameString("zero"), 0);
    texts.SetAt(2, CGameString("TWO"));
    texts.RemoveAt(1);
    EXPECT_EQ(Texts(texts), (std::vector<std::string>{"zero", "TWO", "three"}));
    texts.Reset();
    EXPECT_EQ(texts.GetCount(), 0);
    EXPECT_EQ(texts.GetCapacity(), 2);
}

TEST(ValueArray, PairsAndShorts)
{
    CGameValueArray<IntPair> pairs(4);
    pairs.Add(3, -4);
    ASSERT_EQ(pairs.GetCount(), 1);
    EXPECT_EQ(pairs.GetAt(0)->first, 3);
    EXPECT_EQ(pairs.GetAt(0)->second, -4);

    CShortArray shorts(4);
    // Comes back as 65535, not -1, so the elements are read as unsigned.
    shorts.Add(0xFFFF);
    EXPECT_EQ(*shorts.GetAt(0), 0xFFFF);
    shorts.Reset();
    EXPECT_EQ(shorts.GetCount(), 0);
}
