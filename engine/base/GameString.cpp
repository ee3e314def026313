/*
 * Provides text handling in two layers: free functions that work on raw NUL-terminated buffers,
 * and CGameString, which owns one heap buffer and enlarges it in steps. The free functions accept
 * null but know nothing of a buffer's size, so the class makes room through GrowBy or GrowToNeed
 * before calling those that lengthen text. The length is not stored but measured by scanning to
 * the NUL. The capacity lives in 16 bits, so a change that would exceed it stops at DebugHalt and,
 * should that return, leaves the string as it was; the text constructor yields an empty string
 * instead. Matching with and without case runs through the same helpers, switched by bNoCase.
 */
#include "engine/base/GameString.h"

#include "engine/base/Format.h"
#include "engine/base/Utilities.h"

#include <cstdarg>
#include <cstdlib>

namespace
{

// Buffers from here are released with std::free throughout, so MemAlloc has to return memory that
// std::free accepts.
char* NewBuffer(int nCapacity)
{
    return static_cast<char*>(MemAlloc(static_cast<uint32_t>(nCapacity)));
}

// Tests plain ASCII ranges, so the result does not depend on the locale and accented letters do
// not count.
bool IsAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool CharsEqual(char a, char b, bool bNoCase)
{
    return bNoCase ? CharToLower(a) == CharToLower(b) : a == b;
}

// The needle (not empty) stands at s.
bool MatchesAt(const char* s, const char* pNeedle, bool bNoCase)
{
    // A text that ends before the needle gives false, so nothing past its NUL is read: "ab"
    // against "abc" fails at index 2.
    for (int i = 0; pNeedle[i] != 0; ++i)
    {
        if (s[i] == 0 || !CharsEqual(s[i], pNeedle[i], bNoCase))
            return false;
    }
    return true;
}

// An n of 0 or less means no limit. Null for a gives 1 and is tested first, so two nulls also give
// 1; null only for b gives -1.
int CompareTexts(const char* a, const char* b, int n, bool bNoCase)
{
    if (a == nullptr)
        return 1;
    if (b == nullptr)
        return -1;
    for (int i = 0; n <= 0 || i < n; ++i)
    {
        // Bytes are subtracted as signed values, so those from 0x80 up sort below ASCII: 0xE9
        // against 'a' gives -23 - 97 = -120.
        if (!CharsEqual(a[i], b[i], bNoCase))
            return static_cast<signed char>(a[i]) - static_cast<signed char>(b[i]);
        // The characters are equal here, so testing one side for the NUL covers both.
        if (a[i] == 0)
            break;
    }
    return 0;
}

int FindChar(const char* s, char c, bool bNoCase)
{
    // Searching for the NUL itself counts as not found and does not give the length.
    if (s == nullptr || c == 0)
        return -1;
    for (int i = 0; s[i] != 0; ++i)
    {
        if (CharsEqual(s[i], c, bNoCase))
            return i;
    }
    return -1;
}

int ReverseFindChar(const char* s, char c, bool bNoCase)
{
    if (s == nullptr || c == 0)
        return -1;
    for (int i = StrLen(s) - 1; i >= 0; --i)
    {
        if (CharsEqual(s[i], c, bNoCase))
            return i;
    }
    return -1;
}

// An empty needle is never found, which also keeps MatchesAt from succeeding everywhere.
int Find(const char* pHay, const char* pNeedle, bool bNoCase)
{
    if (pHay == nullptr || pNeedle == nullptr || pNeedle[0] == 0)
        return -1;
    for (int i = 0; pHay[i] != 0; ++i)
    {
        if (MatchesAt(pHay + i, pNeedle, bNoCase))
            return i;
    }
    return -1;
}

int ReverseFind(const char* pHay, const char* pNeedle, bool bNoCase)
{
    if (pHay == nullptr || pNeedle == nullptr || pNeedle[0] == 0)
        return -1;
    // Starting at the last character is harmless for longer needles, since MatchesAt fails
    // wherever the remaining text is too short.
    for (int i = StrLen(pHay) - 1; i >= 0; --i)
    {
        if (MatchesAt(pHay + i, pNeedle, bNoCase))
            return i;
    }
    return -1;
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa", not three times. Replace sizes
// its buffer from this count, so both must step past a match in the same way.
int Count(const char* pHay, const char* pNeedle, bool bNoCase)
{
    if (pHay == nullptr || pNeedle == nullptr || pNeedle[0] == 0)
        return 0;
    const int nNeedle = StrLen(pNeedle);
    int nCount = 0;
    for (int i = 0; pHay[i] != 0;)
    {
        if (MatchesAt(pHay + i, pNeedle, bNoCase))
        {
            ++nCount;
            i += nNeedle;
        }
        else
        {
            ++i;
        }
    }
    return nCount;
}

int CountChar(const char* s, char c, bool bNoCase)
{
    if (s == nullptr || c == 0)
        return 0;
    int nCount = 0;
    for (int i = 0; s[i] != 0; ++i)
    {
        if (CharsEqual(s[i], c, bNoCase))
            ++nCount;
    }
    return nCount;
}

// Copies exactly n characters without looking for a NUL, so the caller must make sure that s has
// that many. The caller owns the copy and releases it with std::free.
char* HeapCopy(const char* s, int n)
{
    char* pCopy = NewBuffer(n + 1);
    MemCopy(pCopy, s, static_cast<uint32_t>(n));
    pCopy[n] = 0;
    return pCopy;
}

// Builds the result in a temporary buffer and copies it back over s, which must already have room
// for it. Inserted text is not searched again, so replacing "a" with "aa" ends normally.
void Replace(char* s, const char* pOld, const char* pNew, bool bNoCase)
{
    if (s == nullptr || pOld == nullptr || pNew == nullptr || pOld[0] == 0)
        return;
    const int nCount = Count(s, pOld, bNoCase);
    if (nCount == 0)
        return;
    const int64_t nOld = StrLen(pOld);
    const int64_t nNew = StrLen(pNew);
    // The 64-bit operands keep the product from overflowing, and the difference may be negative.
    // Replacing "-" with "--" in "a-b-c" gives 5 + 2 * (2 - 1) = 7 characters, so 8 bytes with the
    // NUL.
    const int64_t nResult = StrLen(s) + nCount * (nNew - nOld);
    char* pResult = NewBuffer(static_cast<int>(nResult + 1));
    char* pOut = pResult;
    for (const char* p = s; *p != 0;)
    {
        if (MatchesAt(p, pOld, bNoCase))
        {
            MemCopy(pOut, pNew, static_cast<uint32_t>(nNew));
            pOut += nNew;
            p += nOld;
        }
        else
        {
            *pOut++ = *p++;
        }
    }
    *pOut = 0;
    MemCopy(s, pResult, static_cast<uint32_t>(nResult + 1));
    std::free(pResult);
}

void ReplaceWithNumber(char* s, const char* pOld, int32_t nValue, bool bNoCase)
{
    // Fits the longest value, -2147483648, which takes 11 characters and the NUL.
    char number[12];
    LongToStr(nValue, number);
    Replace(s, pOld, number, bNoCase);
}

// Capacity of the text constructor: ((length + 1) / 10) × 10 + 10, within the 16-bit limit.
int TextCapacity(int nLength)
{
    // Length 8 gives 9 / 10 = 0 steps plus one, so 10 bytes; length 9 gives 20, although 10 would
    // just do.
    const int nCapacity = ((nLength + 1) / CGameString::kDefaultGrowStep) * CGameString::kDefaultGrowStep +
                          CGameString::kDefaultGrowStep;
    return nCapacity > CGameString::kMaxCapacity ? CGameString::kMaxCapacity : nCapacity;
}

} // namespace

// A step of 0 becomes 1 because GrowToNeed divides by it and AssignText adds it in a loop until
// the text fits. It also leaves room for the NUL of the empty text.
CGameString::CGameString(uint16_t nGrowStep)
    : m_nCapacity(nGrowStep == 0 ? 1 : nGrowStep), m_nGrowStep(nGrowStep == 0 ? 1 : nGrowStep)
{
    m_pText = NewBuffer(m_nCapacity);
    m_pText[0] = 0;
}

// Null has length 0 and gives an empty string, which TakeHeapText depends on. The capacity set in
// the initializer is provisional and replaced once the length is known.
CGameString::CGameString(const char* pText) : m_nCapacity(kDefaultGrowStep), m_nGrowStep(kDefaultGrowStep)
{
    int nLength = StrLen(pText);
    if (nLength > kMaxLength)
    {
        DebugHalt("CGameString: text longer than 65,534 characters");
        nLength = 0;
    }
    m_nCapacity = static_cast<uint16_t>(TextCapacity(nLength));
    m_pText = NewBuffer(m_nCapacity);
    MemCopy(m_pText, pText, static_cast<uint32_t>(nLength));
    m_pText[nLength] = 0;
}

// Takes over the capacity as well as the text, so the copy is certain to fit and later grows in
// the same steps.
CGameString::CGameString(const CGameString& other)
    : m_nCapacity(other.m_nCapacity), m_nGrowStep(other.m_nGrowStep)
{
    m_pText = NewBuffer(m_nCapacity);
    StrCopy(m_pText, other.m_pText);
}

CGameString::~CGameString()
{
    std::free(m_pText);
}

CGameString& CGameString::operator=(const CGameString& other)
{
    AssignString(other);
    return *this;
}

// Makes room for n more bytes after the present text. Callers include the NUL in n, so adding one
// character asks for 2.
bool CGameString::GrowBy(int n)
{
    const int nLength = GetLength();
    return GrowToNeed(nLength + 1 + n, nLength + n);
}

// nNeed is the growth formula's input; nRequired the bytes the caller will actually use.
bool CGameString::GrowToNeed(int nNeed, int nRequired)
{
    // The comparison is strict, so a need equal to the capacity still grows the buffer. With
    // capacity and step 10, length 5 and GrowBy(6), the need is 12 and the new capacity (12 / 10 +
    // 1) * 10 = 20.
    if (nNeed < m_nCapacity)
        return true;
    // The limit is tested against nRequired because nNeed includes spare room; testing nNeed would
    // refuse texts that just fit.
    if (nRequired > kMaxCapacity)
    {
        DebugHalt("CGameString: growth past 65,534 characters refused");
        return false;
    }
    int nCapacity = (nNeed / m_nGrowStep + 1) * m_nGrowStep;
    if (nCapacity > kMaxCapacity)
        nCapacity = kMaxCapacity;
    // Only the cap can lead here, since the formula's result is above nNeed and so above the
    // present capacity. The buffer is then at its maximum, and the check above has shown that
    // nRequired fits.
    if (nCapacity <= m_nCapacity)
        return true;
    char* pText = NewBuffer(nCapacity);
    StrCopy(pText, m_pText);
    std::free(m_pText);
    m_pText = pText;
    m_nCapacity = static_cast<uint16_t>(nCapacity);
    return true;
}

int CGameString::GetLength() const
{
    return StrLen(m_pText);
}

char CGameString::GetAt(int nPos) const
{
    return nPos >= 0 && nPos < GetLength() ? m_pText[nPos] : 0;
}

// Positions outside the text are ignored, including that of the NUL. Storing 0 inside the text
// shortens it, as the length is found by scanning.
void CGameString::SetAt(int nPos, char c)
{
    if (nPos >= 0 && nPos < GetLength())
        m_pText[nPos] = c;
}

// An invalid position gives the start of the text, not null, so the result alone does not show
// that nPos was out of range. The pointer dies when the buffer is reallocated.
char* CGameString::GetPtrAt(int nPos) const
{
    return nPos >= 0 && nPos < GetLength() ? m_pText + nPos : m_pText;
}

void CGameString::AssignText(const char* pText)
{
    if (pText == nullptr || pText == m_pText)
        return;
    const int nLength = StrLen(pText);
    if (nLength > kMaxLength)
    {
        DebugHalt("CGameString: assignment longer than 65,534 characters refused");
        return;
    }
    // Equality means no byte is left for the NUL, so it must grow too. Capacity 10 with step 10
    // and a text of 25 characters goes to 20, then 30.
    if (nLength >= m_nCapacity)
    {
        int nCapacity = m_nCapacity;
        while (nCapacity <= nLength)
            nCapacity += m_nGrowStep;
        if (nCapacity > kMaxCapacity)
            nCapacity = kMaxCapacity;
        // The source may lie inside our own buffer (a pointer from GetPtrAt), so copy before freeing.
        char* pNew = NewBuffer(nCapacity);
        StrCopy(pNew, pText);
        std::free(m_pText);
        m_pText = pNew;
        m_nCapacity = static_cast<uint16_t>(nCapacity);
        return;
    }
    // A tail of our own text moves down safely when copied first to last.
    for (int i = 0; i <= nLength; ++i)
        m_pText[i] = pText[i];
}

// Adopts the other string's capacity and grow step too, so the buffer can become smaller here,
// whereas AssignText keeps or enlarges it.
void CGameString::AssignString(const CGameString& other)
{
    if (&other == this)
        return;
    char* pText = NewBuffer(other.m_nCapacity);
    StrCopy(pText, other.m_pText);
    std::free(m_pText);
    m_pText = pText;
    m_nCapacity = other.m_nCapacity;
    m_nGrowStep = other.m_nGrowStep;
}

void CGameString::AssignWide(const uint16_t* pText)
{
    if (pText == nullptr)
        return;
    const int nLength = WStrLen(pText);
    if (nLength > kMaxLength)
    {
        DebugHalt("CGameString: assignment longer than 65,534 characters refused");
        return;
    }
    if (nLength >= m_nCapacity)
    {
        int nCapacity = m_nCapacity;
        while (nCapacity <= nLength)
            nCapacity += m_nGrowStep;
        if (nCapacity > kMaxCapacity)
            nCapacity = kMaxCapacity;
        // Nothing needs saving, because the conversion below rewrites the whole text.
        std::free(m_pText);
        m_pText = NewBuffer(nCapacity);
        m_nCapacity = static_cast<uint16_t>(nCapacity);
    }
    WStrToStr(m_pText, pText);
}

int CGameString::Compare(const char* pText) const
{
    return pText == nullptr ? -1 : StrCmp(m_pText, pText);
}

int CGameString::CompareNoCase(const char* pText) const
{
    return pText == nullptr ? -1 : StrCmpNoCase(m_pText, pText);
}

// Takes the length of pText as the limit, which makes this a prefix test for a non-empty pText:
// "WorldMap" against "World" gives 0.
int CGameString::CompareN(const char* pText) const
{
    return pText == nullptr ? -1 : StrNCmp(m_pText, pText, StrLen(pText));
}

int CGameString::CompareNNoCase(const char* pText) const
{
    return pText == nullptr ? -1 : StrNCmpNoCase(m_pText, pText, StrLen(pText));
}

// Null equals nothing, not even an empty string; Differs answers the opposite.
bool CGameString::Equals(const char* pText) const
{
    return pText != nullptr && StrCmp(m_pText, pText) == 0;
}

bool CGameString::Differs(const char* pText) const
{
    return pText == nullptr || StrCmp(m_pText, pText) != 0;
}

bool CGameString::Equals(const CGameString& other) const
{
    return StrCmp(m_pText, other.m_pText) == 0;
}

bool CGameString::Differs(const CGameString& other) const
{
    return StrCmp(m_pText, other.m_pText) != 0;
}

void CGameString::AppendText(const char* pText)
{
    if (pText == nullptr)
        return;
    const int nAdd = StrLen(pText);
    AppendPiece(pText, nAdd, nAdd + 1);
}

void CGameString::AppendN(const char* pText, int n)
{
    if (pText == nullptr || n <= 0)
        return;
    // Stops at n or at the NUL, so pText needs no terminator if it has at least n characters.
    int nAdd = 0;
    while (nAdd < n && pText[nAdd] != 0)
        ++nAdd;
    // Room is requested for n, not for the characters found: AppendN("ab", 50) on an empty string
    // of capacity 10 and step 10 has a need of 52 and grows to 60. Capping n keeps the sums in
    // GrowToNeed from overflowing.
    AppendPiece(pText, nAdd, (n > kMaxCapacity ? kMaxCapacity : n) + 1);
}

// Appends nAdd characters of pText after growing as GrowBy(nGrow) does.
void CGameString::AppendPiece(const char* pText, int nAdd, int nGrow)
{
    // The piece may lie in our own buffer: keep its offset across the reallocation.
    const uintptr_t nStart = reinterpret_cast<uintptr_t>(m_pText);
    const uintptr_t nAt = reinterpret_cast<uintptr_t>(pText);
    // The addresses are compared as integers because ordering pointers into unrelated buffers is
    // unspecified in C++.
    const bool bOwn = nAt >= nStart && nAt < nStart + m_nCapacity;
    const int nLength = GetLength();
    if (!GrowToNeed(nLength + 1 + nGrow, nLength + nAdd + 1))
        return;
    if (bOwn)
        pText = m_pText + (nAt - nStart);
    // The count was fixed beforehand. When the string is appended to itself, the first write
    // replaces the NUL, so a loop looking for that NUL would run on.
    for (int i = 0; i < nAdd; ++i)
        m_pText[nLength + i] = pText[i];
    m_pText[nLength + nAdd] = 0;
}

void CGameString::AppendCharacter(char c)
{
    if (!GrowBy(2))
        return;
    StrCatChar(m_pText, c);
}

void CGameString::AppendLong(int32_t nValue)
{
    AppendFormat("%ld", nValue);
}

void CGameString::Format(const char* pFormat, ...)
{
    if (pFormat == nullptr)
        return;
    va_list args;
    va_start(args, pFormat);
    // A va_list can be walked only once, so the measuring pass gets its own copy.
    va_list measure;
    va_copy(measure, args);
    const int nResult = StrVPrintFLength(pFormat, measure);
    va_end(measure);
    // The result is built apart from m_pText because an argument may point to this string's own
    // text.
    char* pTemp = NewBuffer(nResult + 1);
    StrVPrintF(pTemp, pFormat, args);
    va_end(args);
    // The growth input also counts the present text, though it is about to be replaced, so the
    // buffer may end up larger than needed. The actual requirement is nResult + 1.
    if (nResult > kMaxLength)
        DebugHalt("CGameString: formatted text longer than 65,534 characters refused");
    else if (nResult < m_nCapacity || GrowToNeed(GetLength() + 1 + nResult + 1, nResult + 1))
        StrCopy(m_pText, pTemp);
    std::free(pTemp);
}

void CGameString::AppendFormat(const char* pFormat, ...)
{
    if (pFormat == nullptr)
        return;
    va_list args;
    va_start(args, pFormat);
    va_list measure;
    va_copy(measure, args);
    const int nResult = StrVPrintFLength(pFormat, measure);
    va_end(measure);
    char* pTemp = NewBuffer(nResult + 1);
    StrVPrintF(pTemp, pFormat, args);
    va_end(args);
    // Grows only when the joined text and its NUL do not fit: 4 + 5 = 9 characters still go into a
    // capacity of 10.
    if (GetLength() + nResult < m_nCapacity || GrowBy(nResult + 1))
        StrCat(m_pText, pTemp);
    std::free(pTemp);
}

// A position at or past the end appends; a negative one changes nothing.
void CGameString::InsertChar(int nPos, char c)
{
    const int nLength = GetLength();
    if (nPos >= nLength)
    {
        AppendCharacter(c);
        return;
    }
    if (nPos < 0 || !GrowBy(2))
        return;
    // Runs from the NUL downwards so that each character is moved before its place is overwritten.
    for (int i = nLength; i >= nPos; --i)
        m_pText[i + 1] = m_pText[i];
    m_pText[nPos] = c;
}

void CGameString::Insert(int nPos, const char* pText)
{
    if (pText == nullptr)
        return;
    const int nLength = GetLength();
    if (nPos >= nLength)
    {
        AppendText(pText);
        return;
    }
    if (nPos < 0)
        return;
    // Copy first: the text may point into our own buffer.
    CGameString piece(pText);
    const int nAdd = piece.GetLength();
    if (nAdd == 0 || !GrowBy(nAdd + 1))
        return;
    // Opens a gap, moving the NUL first. Inserting "XY" at 1 in "abc" moves the NUL to 5, 'c' to 4
    // and 'b' to 3, giving "aXYbc".
    for (int i = nLength; i >= nPos; --i)
        m_pText[i + nAdd] = m_pText[i];
    MemCopy(m_pText + nPos, piece.m_pText, static_cast<uint32_t>(nAdd));
}

void CGameString::Delete(int nPos, int n)
{
    const int nLength = GetLength();
    if (nPos < 0 || nPos >= nLength || n <= 0)
        return;
    // Comparing with the remaining length avoids computing nPos + n, which could overflow for a
    // huge n.
    if (n > nLength - nPos)
        n = nLength - nPos;
    // The loop includes the NUL, which ends the shortened text. Delete(1, 2) on "abcde" moves 'd',
    // 'e' and the NUL down by two, leaving "ade".
    for (int i = nPos; i + n <= nLength; ++i)
        m_pText[i] = m_pText[i + n];
}

int CGameString::Find(const char* pText) const
{
    return StrFind(m_pText, pText);
}

int CGameString::FindNoCase(const char* pText) const
{
    return StrFindNoCase(m_pText, pText);
}

int CGameString::FindChar(char c) const
{
    return StrFindChar(m_pText, c);
}

int CGameString::FindCharNoCase(char c) const
{
    return StrFindCharNoCase(m_pText, c);
}

int CGameString::ReverseFind(const char* pText) const
{
    return StrReverseFind(m_pText, pText);
}

int CGameString::ReverseFindNoCase(const char* pText) const
{
    return StrReverseFindNoCase(m_pText, pText);
}

int CGameString::ReverseFindChar(char c) const
{
    return StrReverseFindChar(m_pText, c);
}

int CGameString::ReverseFindCharNoCase(char c) const
{
    return StrReverseFindCharNoCase(m_pText, c);
}

// Makes room before replacing, since StrReplace works inside the given buffer and cannot enlarge
// it. Replacements of equal or shorter length need no room and skip that step.
void CGameString::ReplaceCounted(const char* pOld, const char* pNew, bool bNoCase)
{
    if (pOld == nullptr || pNew == nullptr || pOld[0] == 0)
        return;
    // Copies: either text may point into our own buffer.
    CGameString oldText(pOld);
    CGameString newText(pNew);
    const int64_t nDelta = newText.GetLength() - oldText.GetLength();
    if (nDelta > 0)
    {
        const int nCount =
            bNoCase ? StrCountNoCase(m_pText, oldText.m_pText) : StrCount(m_pText, oldText.m_pText);
        // Calculated in 64 bits and checked before the cast to int, because many matches times a
        // long replacement can exceed 32 bits. For "," to ", " in "a,b,c" it is 2 * 1 + 1 = 3,
        // including the NUL.
        const int64_t nGrow = nCount * nDelta + 1;
        if (GetLength() + nGrow > kMaxCapacity)
        {
            DebugHalt("CGameString: replacement longer than 65,534 characters refused");
            return;
        }
        if (!GrowBy(static_cast<int>(nGrow)))
            return;
    }
    if (bNoCase)
        StrReplaceNoCase(m_pText, oldText.m_pText, newText.m_pText);
    else
        StrReplace(m_pText, oldText.m_pText, newText.m_pText);
}

void CGameString::Replace(const char* pOld, const char* pNew)
{
    ReplaceCounted(pOld, pNew, false);
}

void CGameString::ReplaceNoCase(const char* pOld, const char* pNew)
{
    ReplaceCounted(pOld, pNew, true);
}

void CGameString::ReplaceWithNumber(const char* pOld, int32_t nValue)
{
    char number[12];
    LongToStr(nValue, number);
    ReplaceCounted(pOld, number, false);
}

void CGameString::ReplaceWithNumberNoCase(const char* pOld, int32_t nValue)
{
    char number[12];
    LongToStr(nValue, number);
    ReplaceCounted(pOld, number, true);
}

void CGameString::MakeUpper()
{
    StrToUpper(m_pText);
}

void CGameString::MakeLower()
{
    StrToLower(m_pText);
}

void CGameString::MakeReverse()
{
    StrReverse(m_pText);
}

void CGameString::TrimNonAlnum()
{
    StrTrimNonAlnum(m_pText);
}

// Takes ownership of pText, copies it into a new string and frees it. Null is allowed and gives an
// empty string.
CGameString CGameString::TakeHeapText(char* pText)
{
    CGameString result(pText);
    std::free(pText);
    return result;
}

CGameString CGameString::Left(int n) const
{
    return TakeHeapText(StrLeftDup(m_pText, n));
}

CGameString CGameString::Right(int n) const
{
    return TakeHeapText(StrRightDup(m_pText, n));
}

// A position outside the text makes StrMidDup return null, which becomes an empty string here.
CGameString CGameString::Mid(int nPos, int n) const
{
    return TakeHeapText(StrMidDup(m_pText, nPos, n));
}

// Null counts as empty text, which lets callers measure before they check for null.
int StrLen(const char* s)
{
    if (s == nullptr)
        return 0;
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

int WStrLen(const uint16_t* w)
{
    if (w == nullptr)
        return 0;
    int n = 0;
    while (w[n] != 0)
        ++n;
    return n;
}

// This and the following pairs only fix the bNoCase flag, so a change to a shared helper alters
// both variants.
int StrCmp(const char* a, const char* b)
{
    return CompareTexts(a, b, 0, false);
}

int StrNCmp(const char* a, const char* b, int n)
{
    return CompareTexts(a, b, n, false);
}

int StrCmpNoCase(const char* a, const char* b)
{
    return CompareTexts(a, b, 0, true);
}

int StrNCmpNoCase(const char* a, const char* b, int n)
{
    return CompareTexts(a, b, n, true);
}

int StrFindChar(const char* s, char c)
{
    return FindChar(s, c, false);
}

int StrFindCharNoCase(const char* s, char c)
{
    return FindChar(s, c, true);
}

int StrReverseFindChar(const char* s, char c)
{
    return ReverseFindChar(s, c, false);
}

int StrReverseFindCharNoCase(const char* s, char c)
{
    return ReverseFindChar(s, c, true);
}

int StrFind(const char* pHay, const char* pNeedle)
{
    return Find(pHay, pNeedle, false);
}

int StrFindNoCase(const char* pHay, const char* pNeedle)
{
    return Find(pHay, pNeedle, true);
}

int StrReverseFind(const char* pHay, const char* pNeedle)
{
    return ReverseFind(pHay, pNeedle, false);
}

int StrReverseFindNoCase(const char* pHay, const char* pNeedle)
{
    return ReverseFind(pHay, pNeedle, true);
}

int StrCount(const char* pHay, const char* pNeedle)
{
    return Count(pHay, pNeedle, false);
}

int StrCountNoCase(const char* pHay, const char* pNeedle)
{
    return Count(pHay, pNeedle, true);
}

int StrCountChar(const char* s, char c)
{
    return CountChar(s, c, false);
}

int StrCountCharNoCase(const char* s, char c)
{
    return CountChar(s, c, true);
}

void StrToLower(char* s)
{
    for (; s != nullptr && *s != 0; ++s)
        *s = CharToLower(*s);
}

void StrToUpper(char* s)
{
    for (; s != nullptr && *s != 0; ++s)
        *s = CharToUpper(*s);
}

// Changes ASCII letters only and leaves other bytes alone: 'G' is 71 - 65 + 97 = 103, 'g'.
char CharToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char CharToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// There is no bound: pDst needs StrLen(pSrc) + 1 bytes. If either pointer is null, pDst is not
// written at all, not even with a NUL.
void StrCopy(char* pDst, const char* pSrc)
{
    if (pDst == nullptr || pSrc == nullptr)
        return;
    while ((*pDst++ = *pSrc++) != 0)
    {
    }
}

// Unlike strncpy this always ends the text and does not pad, so pDst needs up to n + 1 bytes. An n
// of 0 or less writes just the NUL.
void StrNCopy(char* pDst, const char* pSrc, int n)
{
    if (pDst == nullptr || pSrc == nullptr)
        return;
    int i = 0;
    for (; i < n && pSrc[i] != 0; ++i)
        pDst[i] = pSrc[i];
    pDst[i] = 0;
}

void StrCat(char* pDst, const char* pSrc)
{
    if (pDst == nullptr || pSrc == nullptr)
        return;
    StrCopy(pDst + StrLen(pDst), pSrc);
}

// The buffer must have room for the present length plus 2 bytes.
void StrCatChar(char* pDst, char c)
{
    if (pDst == nullptr)
        return;
    const int n = StrLen(pDst);
    pDst[n] = c;
    pDst[n + 1] = 0;
}

// The n limits the characters added, not the total, so pDst may need its length + n + 1 bytes.
void StrNCat(char* pDst, const char* pSrc, int n)
{
    if (pDst == nullptr || pSrc == nullptr)
        return;
    StrNCopy(pDst + StrLen(pDst), pSrc, n);
}

void WStrToStr(char* pDst, const uint16_t* pSrc)
{
    if (pDst == nullptr || pSrc == nullptr)
        return;
    int i = 0;
    // Keeps only the low byte, so 0x0141 turns into 0x41, 'A'. Units up to 0xFF come through
    // unchanged.
    for (; pSrc[i] != 0; ++i)
        pDst[i] = static_cast<char>(pSrc[i] & 0xFF);
    pDst[i] = 0;
}

void StrToWStr(uint16_t* pDst, const char* pSrc)
{
    if (pDst == nullptr || pSrc == nullptr)
        return;
    int i = 0;
    // Sign-extends, so 0xE9 becomes 0xFFE9 and not 0x00E9. WStrToStr takes the low byte and gets
    // 0xE9 back.
    for (; pSrc[i] != 0; ++i)
        pDst[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(pSrc[i])));
    pDst[i] = 0;
}

void WStrToStrN(char* pDst, const uint16_t* pSrc, int n)
{
    if (pDst == nullptr || pSrc == nullptr)
        return;
    int i = 0;
    for (; i < n && pSrc[i] != 0; ++i)
        pDst[i] = static_cast<char>(pSrc[i] & 0xFF);
    pDst[i] = 0;
}

// The n counts characters and excludes the NUL, so pDst needs up to n + 1 units of 16 bits.
void StrToWStrN(uint16_t* pDst, const char* pSrc, int n)
{
    if (pDst == nullptr || pSrc == nullptr)
        return;
    int i = 0;
    for (; i < n && pSrc[i] != 0; ++i)
        pDst[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(pSrc[i])));
    pDst[i] = 0;
}

char* StrDup(const char* s)
{
    return s == nullptr ? nullptr : HeapCopy(s, StrLen(s));
}

char* StrLeftDup(const char* s, int n)
{
    if (s == nullptr)
        return nullptr;
    const int nLength = StrLen(s);
    if (n >= nLength)
        return StrDup(s);
    // A negative n gives an empty text, still on the heap and owned by the caller.
    return HeapCopy(s, n < 0 ? 0 : n);
}

char* StrRightDup(const char* s, int n)
{
    if (s == nullptr)
        return nullptr;
    const int nLength = StrLen(s);
    if (n >= nLength)
        return StrDup(s);
    if (n < 0)
        n = 0;
    // Starts n characters before the end: "abcdef" with n = 2 copies from index 4, "ef".
    return HeapCopy(s + nLength - n, n);
}

// Returns null, not empty text, when nPos lies outside s. An n beyond the end is cut: "abcdef"
// from 2 with n = 10 has 4 characters left and gives "cdef".
char* StrMidDup(const char* s, int nPos, int n)
{
    const int nLength = StrLen(s);
    if (s == nullptr || nPos < 0 || nPos >= nLength)
        return nullptr;
    if (nPos == 0)
        return StrLeftDup(s, n);
    if (n >= nLength - nPos)
        return StrRightDup(s, nLength - nPos);
    return HeapCopy(s + nPos, n < 0 ? 0 : n);
}

void StrReverse(char* s)
{
    if (s == nullptr)
        return;
    // For an empty text j starts at -1 and nothing is swapped; with an odd length the middle
    // character stays in place.
    for (int i = 0, j = StrLen(s) - 1; i < j; ++i, --j)
    {
        const char c = s[i];
        s[i] = s[j];
        s[j] = c;
    }
}

// Trims both ends and keeps what lies between: "--a b!" has nStart 2 and nEnd 5 and becomes "a b".
// Without any letter or digit both meet at the end and the text becomes empty.
void StrTrimNonAlnum(char* s)
{
    if (s == nullptr)
        return;
    int nStart = 0;
    while (s[nStart] != 0 && !IsAlnum(s[nStart]))
        ++nStart;
    int nEnd = StrLen(s);
    while (nEnd > nStart && !IsAlnum(s[nEnd - 1]))
        --nEnd;
    for (int i = nStart; i < nEnd; ++i)
        s[i - nStart] = s[i];
    s[nEnd - nStart] = 0;
}

// Works in place, so s must already have room for the longer result. For a CGameString,
// ReplaceCounted sees to that.
void StrReplace(char* s, const char* pOld, const char* pNew)
{
    Replace(s, pOld, pNew, false);
}

void StrReplaceNoCase(char* s, const char* pOld, const char* pNew)
{
    Replace(s, pOld, pNew, true);
}

// A number can be up to 11 characters long, so s may need 9 more bytes for each two-character pOld
// replaced.
void StrReplaceWithNumber(char* s, const char* pOld, int32_t nValue)
{
    ReplaceWithNumber(s, pOld, nValue, false);
}

void StrReplaceWithNumberNoCase(char* s, const char* pOld, int32_t nValue)
{
    ReplaceWithNumber(s, pOld, nValue, true);
}
