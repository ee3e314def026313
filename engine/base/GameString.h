#pragma once
#include <cstdint>

// The engine's growable narrow string. The buffer is a heap block that the string owns; its capacity is
// a 16-bit number, so a string holds at most kMaxLength characters. An operation that would need more
// leaves the string unchanged and reports the failure through DebugHalt (a longer text given to the
// constructor gives the empty string).
class CGameString
{
public:
    static constexpr int kMaxCapacity = 0xFFFF;
    static constexpr int kMaxLength = kMaxCapacity - 1;
    static constexpr uint16_t kDefaultGrowStep = 10;

    explicit CGameString(uint16_t nGrowStep); // a step of 0 is taken as 1
    CGameString(const char* pText = nullptr);
    CGameString(const CGameString& other);
    ~CGameString();
    CGameString& operator=(const CGameString& other);

    // Ensures room to add n bytes; false (string unchanged) when that would pass the 16-bit capacity.
    bool GrowBy(int n);

    int GetLength() const;
    bool IsEmpty() const { return m_pText[0] == 0; }
    void Empty() { m_pText[0] = 0; }
    int GetCapacity() const { return m_nCapacity; }
    int GetGrowStep() const { return m_nGrowStep; }

    char* GetBuffer() const { return m_pText; }
    char* GetString() const { return m_pText; }
    char* GetData() const { return m_pText; }
    char GetAt(int nPos) const;
    void SetAt(int nPos, char c);
    char* GetPtrAt(int nPos) const;

    void Assign(const char* pText) { AssignText(pText); }
    void AssignText(const char* pText);
    void Assign(const CGameString& other) { AssignString(other); }
    void AssignString(const CGameString& other);
    void AssignWide(const uint16_t* pText);

    int Compare(const char* pText) const;
    int CompareNoCase(const char* pText) const;
    int CompareN(const char* pText) const;
    int CompareNNoCase(const char* pText) const;
    bool Equals(const char* pText) const;
    bool Differs(const char* pText) const;
    bool Equals(const CGameString& other) const;
    bool Differs(const CGameString& other) const;

    void Append(const char* pText) { AppendText(pText); }
    void AppendText(const char* pText);
    void AppendN(const char* pText, int n);
    void AppendChar(char c) { AppendCharacter(c); }
    void AppendCharacter(char c);
    void AppendInt(int32_t nValue) { AppendLong(nValue); }
    void AppendLong(int32_t nValue);
    // Engine printf (see Format.h): every number argument is a 32-bit int.
    void Format(const char* pFormat, ...);
    void AppendFormat(const char* pFormat, ...);
    void InsertChar(int nPos, char c);
    void Insert(int nPos, const char* pText);
    void Delete(int nPos, int n);

    int Find(const char* pText) const;
    int FindNoCase(const char* pText) const;
    int FindChar(char c) const;
    int FindCharNoCase(char c) const;
    int ReverseFind(const char* pText) const;
    int ReverseFindNoCase(const char* pText) const;
    int ReverseFindChar(char c) const;
    int ReverseFindCharNoCase(char c) const;

    void Replace(const char* pOld, const char* pNew);
    void ReplaceNoCase(const char* pOld, const char* pNew);
    void ReplaceWithNumber(const char* pOld, int32_t nValue);
    void ReplaceWithNumberNoCase(const char* pOld, int32_t nValue);

    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void TrimNonAlnum();

    CGameString Left(int n) const;
    CGameString Right(int n) const;
    CGameString Mid(int nPos, int n) const;

private:
    bool GrowToNeed(int nNeed, int nRequired);
    void AppendPiece(const char* pText, int nAdd, int nGrow);
    void ReplaceCounted(const char* pOld, const char* pNew, bool bNoCase);
    static CGameString TakeHeapText(char* pText);

    char* m_pText;        // NUL-terminated; never null
    uint16_t m_nCapacity; // buffer size in bytes; length + 1 <= capacity
    uint16_t m_nGrowStep;
};

// Text routines on NUL-terminated narrow texts. Characters compare as signed 8-bit values; case is ASCII
// only. Heap texts returned here are malloc blocks that the receiver releases with free().
int StrLen(const char* s);
int WStrLen(const uint16_t* w);
int StrCmp(const char* a, const char* b);
int StrNCmp(const char* a, const char* b, int n);
int StrCmpNoCase(const char* a, const char* b);
int StrNCmpNoCase(const char* a, const char* b, int n);
int StrFindChar(const char* s, char c);
int StrFindCharNoCase(const char* s, char c);
int StrReverseFindChar(const char* s, char c);
int StrReverseFindCharNoCase(const char* s, char c);
int StrFind(const char* pHay, const char* pNeedle);
int StrFindNoCase(const char* pHay, const char* pNeedle);
int StrReverseFind(const char* pHay, const char* pNeedle);
int StrReverseFindNoCase(const char* pHay, const char* pNeedle);
int StrCount(const char* pHay, const char* pNeedle);
int StrCountNoCase(const char* pHay, const char* pNeedle);
int StrCountChar(const char* s, char c);
int StrCountCharNoCase(const char* s, char c);
void StrToLower(char* s);
void StrToUpper(char* s);
char CharToLower(char c);
char CharToUpper(char c);
void StrCopy(char* pDst, const char* pSrc);
void StrNCopy(char* pDst, const char* pSrc, int n);
void StrCat(char* pDst, const char* pSrc);
void StrCatChar(char* pDst, char c);
void StrNCat(char* pDst, const char* pSrc, int n);
void WStrToStr(char* pDst, const uint16_t* pSrc);
void StrToWStr(uint16_t* pDst, const char* pSrc);
void WStrToStrN(char* pDst, const uint16_t* pSrc, int n);
void StrToWStrN(uint16_t* pDst, const char* pSrc, int n);
char* StrDup(const char* s);
char* StrLeftDup(const char* s, int n);
char* StrRightDup(const char* s, int n);
char* StrMidDup(const char* s, int nPos, int n);
void StrReverse(char* s);
void StrTrimNonAlnum(char* s);
// In place; the caller guarantees room in s for the longer result.
void StrReplace(char* s, const char* pOld, const char* pNew);
void StrReplaceNoCase(char* s, const char* pOld, const char* pNew);
void StrReplaceWithNumber(char* s, const char* pOld, int32_t nValue);
void StrReplaceWithNumberNoCase(char* s, const char* pOld, int32_t nValue);
