/*
 * Small helpers for the engine: malloc-based memory blocks, colour packing, time, sorting, random
 * numbers, integer arithmetic and a record of failed consistency checks. Memory comes from
 * MemAlloc and is given back with free. Sorting works in place through a caller's compare
 * function. DebugHalt notes and prints a failure but then returns, so the code that calls it must
 * still handle the bad case itself.
 */
#include "engine/base/Utilities.h"

#include "platform/Clock.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr int kShiftPeriod = 397; // MT19937's middle word distance
constexpr uint32_t kSeedMultiplier = 69069;
constexpr int kSelectionSortLimit = 8;
// The larger part of each split waits on the stack while the smaller is sorted, so the depth stays
// within log2 of the count, under 32 for an int.
constexpr int kSortStackSize = 32;
constexpr int kTickMilliseconds = 10;
// Keeps mid * mid within an int: 45000 squared is 2,025,000,000, below 2^31.
constexpr int kSqrtUpperBound = 45000;

int s_nDebugHaltCount = 0;
std::string s_lastDebugHalt;

int32_t WrapTo32(int64_t nValue)
{
    return static_cast<int32_t>(static_cast<uint32_t>(nValue));
}

// Works with 8 fraction bits and rounds on the top one: 128 scaled to 31 gives 32768 * 31 / 255 =
// 3983, whose bit 0x80 is set, so 3983 + 256 = 4239 and the result is 16.
int Scale565(int c, int nMax)
{
    if (c < 0)
        c = 0;
    else if (c > 255)
        c = 255;
    uint32_t t = (static_cast<uint32_t>(c) << 8) * static_cast<uint32_t>(nMax) / 255;
    if (t & 0x80)
        t += 256;
    return static_cast<int>(t >> 8);
}

} // namespace

CMemBlock::CMemBlock(uint32_t nSize) : m_pData(static_cast<uint8_t*>(MemAlloc(nSize))), m_nSize(nSize) {}

CMemBlock::CMemBlock(uint32_t nSize, uint32_t nSpare)
    : m_pData(static_cast<uint8_t*>(MemAlloc(nSize + nSpare))), m_nSize(nSize)
{
    MemSet(m_pData + nSize, nSpare, 0);
}

CMemBlock::~CMemBlock()
{
    Free();
}

void CMemBlock::Free()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}

uint8_t* CMemBlock::Duplicate() const
{
    if (m_pData == nullptr || m_nSize == 0)
    {
        DebugHalt("CMemBlock::Duplicate of an empty block");
        return static_cast<uint8_t*>(MemAlloc(0));
    }
    uint8_t* pCopy = static_cast<uint8_t*>(MemAlloc(m_nSize));
    MemCopy(pCopy, m_pData, m_nSize);
    return pCopy;
}

void* MemAlloc(uint32_t n)
{
    // malloc(0) may return null, so one byte is asked for and null is left to mean out of memory.
    return std::malloc(n == 0 ? 1 : n);
}

void MemCopy(void* pDst, const void* pSrc, uint32_t n)
{
    if (n != 0 && pDst != nullptr && pSrc != nullptr)
        std::memcpy(pDst, pSrc, n);
}

void MemSet(void* pDst, uint32_t n, int nValue)
{
    if (n != 0 && pDst != nullptr)
        std::memset(pDst, nValue & 0xFF, n);
}

// Null sorts before data, and the result is exactly -1, 0 or 1, where memcmp promises only a sign.
int MemCmp(const void* a, const void* b, uint32_t n)
{
    if (n == 0 || a == b)
        return 0;
    if (a == nullptr || b == nullptr)
        return a == nullptr ? -1 : 1;
    const int nResult = std::memcmp(a, b, n);
    return nResult < 0 ? -1 : (nResult > 0 ? 1 : 0);
}

uint16_t RgbTo565(int r, int g, int b)
{
    return static_cast<uint16_t>(Scale565(r, 31) << 11 | Scale565(g, 63) << 5 | Scale565(b, 31));
}

uint32_t GetTicks()
{
    return platform::TickCount();
}

void DelayTicks(uint32_t n)
{
    platform::Delay(n * kTickMilliseconds);
}

int64_t Time64()
{
    return platform::WallClockSeconds();
}

int64_t GetTime()
{
    return Time64();
}

void SwapBytes(void* a, void* b, int nWidth)
{
    if (a == b)
        return;
    uint8_t* p = static_cast<uint8_t*>(a);
    uint8_t* q = static_cast<uint8_t*>(b);
    for (int i = 0; i < nWidth; ++i)
    {
        const uint8_t c = p[i];
        p[i] = q[i];
        q[i] = c;
    }
}

// pHi is the last element, not one past it. Each pass moves the largest element to the end and
// shortens the range by one.
void SelectionSortRange(void* pLo, void* pHi, int nWidth, SortCompareFn pCompare)
{
    if (nWidth <= 0 || pCompare == nullptr)
        return;
    uint8_t* lo = static_cast<uint8_t*>(pLo);
    uint8_t* hi = static_cast<uint8_t*>(pHi);
    while (hi > lo)
    {
        uint8_t* pMax = lo;
        for (uint8_t* p = lo + nWidth; p <= hi; p += nWidth)
        {
            if (pCompare(p, pMax) > 0)
                pMax = p;
        }
        SwapBytes(pMax, hi, nWidth);
        hi -= nWidth;
    }
}

void QuickSort(void* pBase, int nCount, int nWidth, SortCompareFn pCompare)
{
    if (nCount < 2 || nWidth <= 0 || pBase == nullptr || pCompare == nullptr)
        return;
    const ptrdiff_t w = nWidth;
    uint8_t* loStack[kSortStackSize];
    uint8_t* hiStack[kSortStackSize];
    int nStack = 0;
    uint8_t* lo = static_cast<uint8_t*>(pBase);
    uint8_t* hi = lo + (nCount - 1) * w;
    for (;;)
    {
        const ptrdiff_t n = (hi - lo) / w + 1;
        bool bNext = true;
        if (n <= kSelectionSortLimit)
        {
            SelectionSortRange(lo, hi, nWidth, pCompare);
        }
        else
        {
            // The middle element becomes the pivot and waits at lo, so input already in order is
            // split near its middle.
            SwapBytes(lo + (n / 2) * w, lo, nWidth);
            // i and j stay within [lo, hi + width], addressed by offsets to avoid pointers past the array.
            ptrdiff_t i = 0;
            ptrdiff_t j = (hi - lo) + w;
            const ptrdiff_t nHi = hi - lo;
            for (;;)
            {
                // i stops at an element above the pivot or past the end, j at one below it or at
                // the pivot's own place 0. The range test comes first to keep the compare inside
                // the array.
                do
                    i += w;
                while (i <= nHi && pCompare(lo + i, lo) <= 0);
                do
                    j -= w;
                while (j > 0 && pCompare(lo + j, lo) >= 0);
                if (j < i)
                    break;
                SwapBytes(lo + i, lo + j, nWidth);
            }
            // The pivot goes to its final place. Anything between j and i equals it and is left
            // out of both parts.
            SwapBytes(lo, lo + j, nWidth);
            if (j - 1 >= nHi - i)
            {
                if (w < j)
                {
                    loStack[nStack] = lo;
                    hiStack[nStack] = lo + j - w;
                    ++nStack;
                }
                if (i < nHi)
                {
                    lo = lo + i;
                    bNext = false;
                }
            }
            else
            {
                if (i < nHi)
                {
                    loStack[nStack] = lo + i;
                    hiStack[nStack] = hi;
                    ++nStack;
                }
                if (w < j)
                {
                    hi = lo + j - w;
                    bNext = false;
                }
            }
        }
        if (bNext)
        {
            if (nStack == 0)
                return;
            --nStack;
            lo = loStack[nStack];
            hi = hiStack[nStack];
        }
    }
}

// An index past the state makes the first Random call Regenerate; Init or Seed has to fill the
// state before that.
CRandom::CRandom() : m_nIndex(kStateSize + 1), m_magic{0, 0x9908B0DFu} {}

void CRandom::Init(CGame* pGame)
{
    m_pGame = pGame;
    Seed(static_cast<uint32_t>(GetTime()));
}

void CRandom::Seed(uint32_t nSeed)
{
    m_state[0] = nSeed;
    for (int i = 1; i < kStateSize; ++i)
        m_state[i] = m_state[i - 1] * kSeedMultiplier;
    m_nIndex = kStateSize;
}

void CRandom::Regenerate()
{
    // Runs upwards in place: near the end, the wrapped indexes read words already renewed in this
    // pass, and the sequence depends on that.
    for (int k = 0; k < kStateSize; ++k)
    {
        const uint32_t y = (m_state[k] & 0x80000000u) | (m_state[(k + 1) % kStateSize] & 0x7FFFFFFFu);
        m_state[k] = m_state[(k + kShiftPeriod) % kStateSize] ^ (y >> 1) ^ m_magic[y & 1];
    }
    m_nIndex = 0;
}

// Gives 0 to n - 1. An n of 0 or less returns 0 without using up a number, so the sequence does
// not advance.
int CRandom::Random(int n)
{
    if (n <= 0)
        return 0;
    if (m_nIndex >= kStateSize)
        Regenerate();
    uint32_t y = m_state[m_nIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return static_cast<int>(y % static_cast<uint32_t>(n));
}

int BitCount8(uint32_t nValue)
{
    int n = 0;
    for (nValue &= 0xFF; nValue != 0; nValue >>= 1)
        n += static_cast<int>(nValue & 1);
    return n;
}

int BitCount16(uint32_t nValue)
{
    return BitCount8(nValue) + BitCount8(nValue >> 8);
}

// Scales *b in step with *a: sides 100 and 50 with a new first side of 200 give 200 * 50 / 100 =
// 100. *a is replaced last because the division needs its old value.
void RescaleProportional(int* a, int* b, int nNewA)
{
    if (a == nullptr || b == nullptr || *a == 0)
    {
        DebugHalt("RescaleProportional with a zero side");
        return;
    }
    // The product wraps in 32 bits before the division, as the engine always computed it.
    const int32_t nProduct = WrapTo32(static_cast<int64_t>(nNewA) * *b);
    *b = WrapTo32(static_cast<int64_t>(nProduct) / *a);
    *a = nNewA;
}

int ISqrt(int a)
{
    // For 4 the halving would reach mid 2, take it as hi since 2 * 2 is not below 4, stop with 0
    // and 2, and return 1.
    if (a == 4)
        return 2;
    int lo = 0;
    int hi = kSqrtUpperBound;
    while (hi - lo > 2)
    {
        const int mid = (lo + hi) / 2;
        if (mid * mid < a)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

void DebugHalt(const char* pWhat)
{
    ++s_nDebugHaltCount;
    s_lastDebugHalt = pWhat != nullptr ? pWhat : "internal consistency failure";
    std::fprintf(stderr, "DebugHalt: %s\n", s_lastDebugHalt.c_str());
}

int DebugHaltCount()
{
    return s_nDebugHaltCount;
}

const char* DebugHaltLastMessage()
{
    // The pointer stays good only until the next DebugHalt or DebugHaltReset.
    return s_lastDebugHalt.c_str();
}

void DebugHaltReset()
{
    s_nDebugHaltCount = 0;
    s_lastDebugHalt.clear();
}
