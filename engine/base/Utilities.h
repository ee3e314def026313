#pragma once
#include <cstdint>

class CGame;

// A heap byte block that owns its data; database records are handed out as these.
class CMemBlock
{
public:
    CMemBlock() = default;
    explicit CMemBlock(uint32_t nSize);
    // nSpare zero bytes follow the data and are not counted in its size (a NUL after a text).
    CMemBlock(uint32_t nSize, uint32_t nSpare);
    ~CMemBlock();
    CMemBlock(const CMemBlock&) = delete;
    CMemBlock& operator=(const CMemBlock&) = delete;

    void Free();
    // A new malloc copy of the data; the caller frees it. An empty block is a consistency failure.
    uint8_t* Duplicate() const;

    uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_nSize; }

private:
    uint8_t* m_pData = nullptr;
    uint32_t m_nSize = 0;
};

// Raw memory. MemAlloc never returns null for a size of 0.
void* MemAlloc(uint32_t n);
void MemCopy(void* pDst, const void* pSrc, uint32_t n);
void MemSet(void* pDst, uint32_t n, int nValue);
int MemCmp(const void* a, const void* b, uint32_t n); // -1, 0 or 1; bytes unsigned

// The text, or "" for none.
inline const char* TextOrEmpty(const char* pText)
{
    return pText ? pText : "";
}

// 8-bit channels (clamped to 0..255) to RGB565, each rounded to the nearer value, halves up.
uint16_t RgbTo565(int r, int g, int b);

uint32_t GetTicks();         // milliseconds of the steady clock
void DelayTicks(uint32_t n); // sleeps n × 10 milliseconds
int64_t Time64();            // seconds since 1970
int64_t GetTime();

// Comparator: < 0, 0 or > 0 for the elements at the two addresses.
typedef int (*SortCompareFn)(const void* a, const void* b);
// Not stable. A count below 2 or a width of 0 or less sorts nothing.
void QuickSort(void* pBase, int nCount, int nWidth, SortCompareFn pCompare);
void SelectionSortRange(void* pLo, void* pHi, int nWidth, SortCompareFn pCompare);
void SwapBytes(void* a, void* b, int nWidth);

// The game's random generator, the Mersenne Twister MT19937.
class CRandom
{
public:
    static constexpr int kStateSize = 624;

    CRandom();
    ~CRandom() = default;

    // Stores the owner and seeds from the clock; must precede the first Random.
    void Init(CGame* pGame);
    // Seeds the state from a fixed value (Init uses the current time).
    void Seed(uint32_t nSeed);
    // 0..n-1; 0 for n <= 0, which does not advance the state.
    int Random(int n);

private:
    void Regenerate();

    CGame* m_pGame = nullptr;
    uint32_t m_state[kStateSize] = {};
    int m_nIndex; // next word to temper; kStateSize or more: regenerate first
    uint32_t m_magic[2];
};

int BitCount8(uint32_t nValue);
int BitCount16(uint32_t nValue);
// *b = newA × *b / *a, then *a = newA. A zero *a is a consistency failure and changes nothing.
void RescaleProportional(int* a, int* b, int nNewA);
// Within one of the square root, for 0 <= a <= 2,025,000,000.
int ISqrt(int a);

// The engine's assertion: reports an internal consistency failure on stderr, counts it and returns.
void DebugHalt(const char* pWhat = nullptr);
// Test hook: failures since the last reset, and the text of the last one ("" when none).
int DebugHaltCount();
const char* DebugHaltLastMessage();
void DebugHaltReset();
