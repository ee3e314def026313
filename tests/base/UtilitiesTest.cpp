/*
 * Checks the base helpers against results obtained another way: std::sort for QuickSort, the
 * standard library's Mersenne Twister for CRandom, and worked numbers for colours, memory, bits
 * and scaling. A halt doesn't stop a test here; halts are counted and compared afterwards, so a
 * test has to account for the ones it causes. The integer comparison also counts its calls in a
 * global that the sorting tests share.
 */
#include "engine/base/Utilities.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

namespace
{

int g_nCompares = 0;

// Compares instead of subtracting, so values far apart can't overflow; the count lets a test check
// how much work a sort does.
int CompareInts(const void* a, const void* b)
{
    ++g_nCompares;
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

struct Entry
{
    int key;
    char tag[8];
};

// Subtraction is enough here because the keys used are 0 to 39 and can't overflow.
int CompareEntries(const void* a, const void* b)
{
    return static_cast<const Entry*>(a)->key - static_cast<const Entry*>(b)->key;
}

// The generator state that CRandom::Seed sets up, loaded into the standard library's MT19937.
std::mt19937 ReferenceGenerator(uint32_t nSeed)
{
    std::ostringstream state;
    uint32_t word = nSeed;
    for (int i = 0; i < CRandom::kStateSize; ++i)
    {
        // Written before it is multiplied, so the first state word is the seed itself; the product
        // wraps at 32 bits.
        state << word << ' ';
        word *= 69069u;
    }
    // libstdc++ reads a position after the words. A position equal to the word count means that
    // all are used up, so the first draw generates a new block.
    state << CRandom::kStateSize;
    std::mt19937 reference;
    std::istringstream in(state.str());
    in >> reference;
    return reference;
}

} // namespace

TEST(Utilities, RgbTo565RoundsToTheNearerValue)
{
    struct Case
    {
        int r, g, b;
        uint16_t want;
    };
    // Scaled from 0..255 to 0..31, 128 is 15.56 and becomes 16; to 0..63 it is 31.6 and becomes
    // 32, which packs to 0x8410. Likewise 4 gives 0.49 and becomes 0. The last case clamps -5 to 0
    // and 300 to 255.
    for (const Case& c : {
             Case{255, 255, 255, 0xFFFF},
             Case{128, 128, 128, 0x8410},
             Case{255, 0, 0, 0xF800},
             Case{0, 255, 0, 0x07E0},
             Case{0, 0, 255, 0x001F},
             Case{12, 6, 12, 0x0821},
             Case{4, 2, 4, 0x0000},
             Case{-5, 300, 0, 0x07E0},
         })
        EXPECT_EQ(RgbTo565(c.r, c.g, c.b), c.want) << c.r << "," << c.g << "," << c.b;
}

TEST(Utilities, MemoryRoutines)
{
    const uint8_t a[] = {0x01, 0x80};
    const uint8_t b[] = {0x01, 0x7F};
    // Bytes compare as unsigned: 0x80 is above 0x7F, though as a signed char it would be below.
    EXPECT_EQ(MemCmp(a, b, 2), 1);
    EXPECT_EQ(MemCmp(b, a, 2), -1);
    EXPECT_EQ(MemCmp(a, b, 1), 0);
    EXPECT_EQ(MemCmp(a, b, 0), 0);

    uint8_t bytes[7] = {};
    // The count comes before the value, unlike in memset. Of 0x1AB the low byte 0xAB is stored,
    // and the zeros at both ends show an overrun.
    MemSet(bytes + 1, 5, 0x1AB);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7),
              (std::vector<uint8_t>{0, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0}));
    MemCopy(bytes, a, 2);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x80);
    void* pNothing = MemAlloc(0);
    EXPECT_NE(pNothing, nullptr);
    std::free(pNothing);
}

TEST(Utilities, MemBlockOwnsAndDuplicatesItsData)
{
    CMemBlock block(3);
    ASSERT_EQ(block.GetSize(), 3u);
    MemCopy(block.GetData(), "abc", 3);
    uint8_t* pCopy = block.Duplicate();
    EXPECT_EQ(std::memcmp(pCopy, "abc", 3), 0);
    EXPECT_NE(pCopy, block.GetData());
    std::free(pCopy);
    block.Free();
    EXPECT_EQ(block.GetData(), nullptr);
    EXPECT_EQ(block.GetSize(), 0u);
    EXPECT_EQ(DebugHaltCount(), 0);

    // Duplicating an empty block halts once but still returns a pointer that the caller must free.
    uint8_t* pEmpty = CMemBlock().Duplicate();
    EXPECT_NE(pEmpty, nullptr);
    testing_support::ExpectDebugHalts(1);
    std::free(pEmpty);
}

TEST(Utilities, QuickSortSortsEverySize)
{
    std::mt19937 rng(7);
    // The counts 8 and 9 lie on either side of the switch to selection sort. The range 3 gives
    // many equal values, the large range mostly different ones.
    for (int nCount : {2, 3, 8, 9, 10, 17, 100, 1000, 5000})
    {
        for (int nRange : {3, 1000000})
        {
            std::vector<int> values(nCount);
            for (int& v : values)
                v = static_cast<int>(rng() % nRange);
            std::vector<int> want = values;
            std::sort(want.begin(), want.end());
            QuickSort(values.data(), nCount, sizeof(int), CompareInts);
            EXPECT_EQ(values, want) << nCount << " elements below " << nRange;
        }
    }
    std::vector<int> ascending(3000);
    for (int i = 0; i < 3000; ++i)
        ascending[i] = i;
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    QuickSort(descending.data(), 3000, sizeof(int), CompareInts);
    EXPECT_EQ(descending, ascending);
}

TEST(Utilities, QuickSortOfWideElementsMovesWholeElements)
{
    std::vector<Entry> entries;
    // 17 and 40 share no factor, so the keys are 0 to 39, once each. The tag records the original
    // index: entry 3 gets key 51 % 40 = 11 and must arrive at index 11 with 'd' and 3.
    for (int i = 0; i < 40; ++i)
        entries.push_back(Entry{(i * 17) % 40, {static_cast<char>('a' + i % 26), static_cast<char>(i)}});
    QuickSort(entries.data(), static_cast<int>(entries.size()), sizeof(Entry), CompareEntries);
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ(entries[i].key, i);
        const int nOriginal = entries[i].tag[1];
        EXPECT_EQ((nOriginal * 17) % 40, i);
        EXPECT_EQ(entries[i].tag[0], 'a' + nOriginal % 26);
    }
}

TEST(Utilities, QuickSortLeavesSmallOrDegenerateInputs)
{
    int values[] = {3, 1, 2};
    QuickSort(values, 0, sizeof(int), CompareInts);
    QuickSort(values, 1, sizeof(int), CompareInts);
    QuickSort(values, 3, 0, CompareInts);
    QuickSort(values, -4, sizeof(int), CompareInts);
    EXPECT_EQ(std::vector<int>(values, values + 3), (std::vector<int>{3, 1, 2}));

    // Eight elements go straight to the selection sort: 7 + 6 + ... + 1 comparisons.
    int eight[] = {5, 3, 8, 1, 7, 2, 6, 4};
    // Earlier sorts with CompareInts have already raised the shared counter.
    g_nCompares = 0;
    QuickSort(eight, 8, sizeof(int), CompareInts);
    EXPECT_EQ(g_nCompares, 28);
    EXPECT_EQ(std::vector<int>(eight, eight + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Utilities, RandomFollowsMt19937)
{
    for (uint32_t nSeed : {1u, 4357u, 0xDEADBEEFu})
    {
        std::mt19937 reference = ReferenceGenerator(nSeed);
        CRandom random;
        random.Seed(nSeed);
        for (int i = 0; i < 2000; ++i)
        {
            // Random reduces a raw draw by remainder, so the reference is reduced the same way;
            // 2000 draws run through the 624-word state more than three times.
            const uint32_t nWant = reference() % 0x7FFFFFFFu;
            ASSERT_EQ(static_cast<uint32_t>(random.Random(0x7FFFFFFF)), nWant)
                << "seed " << nSeed << " draw " << i;
        }
    }
}

TEST(Utilities, RandomRangeAndNonPositiveLimits)
{
    CRandom a;
    CRandom b;
    a.Seed(99);
    b.Seed(99);
    // Equal seeds make b the control: its draws match a's later ones if these two calls used no
    // draw.
    EXPECT_EQ(a.Random(0), 0);
    EXPECT_EQ(a.Random(-5), 0);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(a.Random(1000), b.Random(1000)) << "a limit of 0 or less must not advance the state";

    std::vector<int> seen(6, 0);
    for (int i = 0; i < 600; ++i)
    {
        const int n = a.Random(6);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 6);
        ++seen[n];
        EXPECT_EQ(a.Random(1), 0);
    }
    for (int nCount : seen)
        EXPECT_GT(nCount, 0);

    CRandom seeded;
    seeded.Init(nullptr);
    const int n = seeded.Random(10);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 10);
}

TEST(Utilities, ArithmeticAndBits)
{
    struct Case
    {
        const char* name;
        int got;
        int want;
    };
    for (const Case& c : {
             Case{"ISqrt(4)", ISqrt(4), 2},
             Case{"ISqrt(100)", ISqrt(100), 9},
             Case{"ISqrt(26)", ISqrt(26), 6},
             Case{"ISqrt(1000000)", ISqrt(1000000), 1000},
             Case{"BitCount8(0x1FF)", BitCount8(0x1FF), 8},
             Case{"BitCount8(0x5A)", BitCount8(0x5A), 4},
             Case{"BitCount16(0xFFFF)", BitCount16(0xFFFF), 16},
             Case{"BitCount16(0x18001)", BitCount16(0x18001), 2},
         })
        EXPECT_EQ(c.got, c.want) << c.name;
    // ISqrt may be off by one, as with 9 for 100, so the root is bounded from both sides: 8 * 8 <=
    // 100 <= 10 * 10. For 0 the bounds admit just 1.
    for (int a : {0, 1, 2, 99, 12345, 2025000000})
    {
        const int r = ISqrt(a);
        EXPECT_LE(static_cast<int64_t>(r - 1) * (r - 1), a) << a;
        EXPECT_GE(static_cast<int64_t>(r + 1) * (r + 1), a) << a;
    }
}

TEST(Utilities, RescaleProportional)
{
    int a = 200;
    int b = 100;
    RescaleProportional(&a, &b, 50);
    EXPECT_EQ(a, 50);
    EXPECT_EQ(b, 25);

    // The product wraps in 32 bits before the division.
    a = 2;
    b = 2000000000;
    // 2000000000 * 2 wraps to -294967296, and dividing by the old a, 2, gives -147483648.
    RescaleProportional(&a, &b, 2);
    EXPECT_EQ(b, -147483648);

    // The old a is the divisor, so 0 causes a halt and leaves both values unchanged.
    a = 0;
    b = 7;
    RescaleProportional(&a, &b, 3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 7);
    testing_support::ExpectDebugHalts(1);
}

TEST(Utilities, DebugHaltCountsAndReturns)
{
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_STREQ(DebugHaltLastMessage(), "");
    DebugHalt("first");
    DebugHalt();
    DebugHalt("slot index out of range");
    EXPECT_EQ(DebugHaltCount(), 3);
    EXPECT_STREQ(DebugHaltLastMessage(), "slot index out of range");
    DebugHaltReset();
    EXPECT_EQ(DebugHaltCount(), 0);
    EXPECT_STREQ(DebugHaltLastMessage(), "");
}

TEST(Utilities, DelayTicksSleepsTenMillisecondsATick)
{
    const uint32_t nStart = GetTicks();
    DelayTicks(5);
    // The unsigned difference stays right if the tick counter wraps. There is no upper bound,
    // because a sleep may last longer than asked.
    EXPECT_GE(GetTicks() - nStart, 50u);
    EXPECT_GT(GetTime(), 1600000000);
}
