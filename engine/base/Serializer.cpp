/*
 * One set of calls both writes a record and reads it back; the Create or Attach call that came
 * last fixes the mode. Fixed-size values go through Transfer, which asks Reserve for room before
 * it touches anything, and this keeps a failed call from moving the cursor or changing a variable.
 * The text and block readers check their bounds first and move the cursor last. A failure sets a
 * flag that stays until Rewind, with which each attach ends.
 */
#include "engine/base/Serializer.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Smallest buffer an own write buffer grows to.
constexpr uint32_t kMinGrowth = 256;
} // namespace

CSerializer::CSerializer(CGame* pGame) : m_pGame(pGame) {}

CSerializer::~CSerializer()
{
    Release();
}

void CSerializer::Release()
{
    if (!m_bExternal)
        delete[] m_pStart;
    m_pStart = nullptr;
    m_pCursor = nullptr;
    m_nSize = 0;
    // With no own buffer left, the Attach calls that start with Release need not set this, and a
    // caller's buffer is not deleted.
    m_bExternal = true;
}

void CSerializer::CreateForWrite(uint32_t n)
{
    Release();
    m_pStart = new uint8_t[n]();
    m_nSize = n;
    m_bExternal = false;
    m_bWriting = true;
    Rewind();
}

void CSerializer::AttachForWrite(uint8_t* pBuffer, uint32_t n)
{
    Release();
    m_pStart = pBuffer;
    m_nSize = pBuffer ? n : 0;
    m_bWriting = true;
    Rewind();
}

void CSerializer::AttachForRead(const uint8_t* pRecord, uint32_t n)
{
    Release();
    // Read mode never stores through the pointer.
    m_pStart = const_cast<uint8_t*>(pRecord);
    m_nSize = pRecord ? n : 0;
    m_bWriting = false;
    Rewind();
}

void CSerializer::AttachBlock(const CMemBlock* pBlock)
{
    if (pBlock)
        AttachForRead(pBlock->GetData(), pBlock->GetSize());
    else
        AttachForRead(nullptr, 0);
}

void CSerializer::Rewind()
{
    m_pCursor = m_pStart;
    m_bFailed = false;
}

uint32_t CSerializer::GetSize() const
{
    // In write mode the size is the cursor's offset, so seeking back to patch a value shrinks it
    // until the cursor returns to the end.
    return m_bWriting ? GetOffset() : m_nSize;
}

bool CSerializer::Fail()
{
    m_bFailed = true;
    return false;
}

uint64_t CSerializer::AlignedOffset(uint32_t n) const
{
    const uint64_t nOffset = GetOffset();
    if (n <= 1)
        return nOffset;
    // Rounds up for any n, power of two or not: offset 5 aligned to 4 gives 8 / 4 * 4 = 8.
    return (nOffset + n - 1) / n * n;
}

// Doubles an own buffer, to at least 256 bytes and at least nEnd: from 1000 bytes, an nEnd of 1001
// gives 2000 and one of 5000 gives 5000. Growth moves the buffer, so a pointer taken earlier from
// GetData goes stale.
bool CSerializer::Reserve(uint64_t nEnd)
{
    if (nEnd <= m_nSize)
        return true;
    if (!m_bWriting || m_bExternal || nEnd > UINT32_MAX)
        return Fail();
    uint64_t nNewSize = static_cast<uint64_t>(m_nSize) * 2;
    if (nNewSize < kMinGrowth)
        nNewSize = kMinGrowth;
    if (nNewSize < nEnd)
        nNewSize = nEnd;
    if (nNewSize > UINT32_MAX)
        nNewSize = UINT32_MAX;
    uint8_t* pNew = new uint8_t[nNewSize]();
    const uint32_t nOffset = GetOffset();
    // Copies the whole old buffer, not just the part before the cursor, since a Seek may have
    // moved the cursor back over written bytes.
    if (m_nSize)
        std::memcpy(pNew, m_pStart, m_nSize);
    delete[] m_pStart;
    m_pStart = pNew;
    m_pCursor = pNew + nOffset;
    m_nSize = static_cast<uint32_t>(nNewSize);
    return true;
}

bool CSerializer::Transfer(uint64_t nFrom, void* pData, uint32_t n)
{
    if (!Reserve(nFrom + n))
        return false;
    uint8_t* pAt = m_pStart + nFrom;
    if (m_bWriting)
    {
        // The callers pass the cursor's own offset or an aligned one past it, so this length is
        // never negative.
        std::memset(m_pCursor, 0, pAt - m_pCursor);
        if (n)
            std::memcpy(pAt, pData, n);
    }
    else if (n)
    {
        std::memcpy(pData, pAt, n);
    }
    m_pCursor = pAt + n;
    return true;
}

bool CSerializer::Skip(int n)
{
    const int64_t nTo = static_cast<int64_t>(GetOffset()) + n;
    if (nTo < 0 || !Reserve(static_cast<uint64_t>(nTo)))
        return Fail();
    m_pCursor = m_pStart + nTo;
    return true;
}

bool CSerializer::Seek(int nOffset)
{
    if (nOffset < 0 || !Reserve(static_cast<uint64_t>(nOffset)))
        return Fail();
    m_pCursor = m_pStart + nOffset;
    return true;
}

bool CSerializer::Align(uint32_t n)
{
    return Transfer(AlignedOffset(n), nullptr, 0);
}

bool CSerializer::Tag(uint8_t t)
{
    if (m_bWriting)
        return Transfer(GetOffset(), &t, 1);
    if (!Reserve(static_cast<uint64_t>(GetOffset()) + 1))
        return false;
    if (*m_pCursor != t)
    {
        DebugHalt("serializer: tag mismatch");
        return Fail();
    }
    ++m_pCursor;
    return true;
}

bool CSerializer::MatchByte(uint8_t t)
{
    if (m_bWriting)
        return Transfer(GetOffset(), &t, 1);
    // Tests the end directly, because Reserve would mark the record failed where this method must
    // stay quiet.
    if (GetOffset() >= m_nSize || *m_pCursor != t)
        return false;
    ++m_pCursor;
    return true;
}

bool CSerializer::Byte(uint8_t& nValue)
{
    return Transfer(GetOffset(), &nValue, 1);
}

bool CSerializer::Byte(int8_t& nValue)
{
    return Transfer(GetOffset(), &nValue, 1);
}

bool CSerializer::Short(uint16_t& nValue)
{
    // Shifts split the value, so the stored order does not depend on the host: 0x1234 becomes 34
    // 12. When writing, the value is rebuilt below from the same bytes and so does not change.
    uint8_t bytes[2] = {static_cast<uint8_t>(nValue), static_cast<uint8_t>(nValue >> 8)};
    if (!Transfer(AlignedOffset(2), bytes, 2))
        return false;
    nValue = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool CSerializer::Short(int16_t& nValue)
{
    uint16_t nBits = static_cast<uint16_t>(nValue);
    if (!Short(nBits))
        return false;
    nValue = static_cast<int16_t>(nBits);
    return true;
}

bool CSerializer::Long(uint32_t& nValue)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(nValue >> (8 * i));
    if (!Transfer(AlignedOffset(4), bytes, 4))
        return false;
    nValue = 0;
    for (int i = 0; i < 4; ++i)
        nValue |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return true;
}

bool CSerializer::Long(int32_t& nValue)
{
    uint32_t nBits = static_cast<uint32_t>(nValue);
    if (!Long(nBits))
        return false;
    nValue = static_cast<int32_t>(nBits);
    return true;
}

bool CSerializer::Bytes(void* pData, uint16_t n)
{
    if (!pData && n)
        return Fail();
    return Transfer(GetOffset(), pData, n);
}

bool CSerializer::Block(uint8_t*& pData, uint16_t& nLength)
{
    const uint64_t nLengthAt = AlignedOffset(2);
    if (m_bWriting)
    {
        if (!pData && nLength)
            return Fail();
        // Reserves length and data together, so a block that does not fit leaves no lone length
        // behind.
        if (!Reserve(nLengthAt + 2 + nLength))
            return false;
        uint16_t nCopy = nLength;
        return Short(nCopy) && Bytes(pData, nLength);
    }
    if (!Reserve(nLengthAt + 2))
        return false;
    const uint8_t* pLength = m_pStart + nLengthAt;
    const uint16_t nStored = static_cast<uint16_t>(pLength[0] | pLength[1] << 8);
    if (!Reserve(nLengthAt + 2 + nStored))
        return false;
    uint8_t* pBlock = nullptr;
    if (nStored)
    {
        pBlock = static_cast<uint8_t*>(MemAlloc(nStored));
        std::memcpy(pBlock, pLength + 2, nStored);
    }
    // From offset 5 the length sits at 6 and the data at 8, so a block of 3 bytes leaves the
    // cursor at 11.
    m_pCursor = m_pStart + nLengthAt + 2 + nStored;
    pData = pBlock;
    nLength = nStored;
    return true;
}

// Leaves the cursor alone and points pText into the record itself, so callers make their own copy
// and step past nLength + 1 bytes. A text with no NUL before the record's end fails.
bool CSerializer::ReadText(const char*& pText, uint32_t& nLength)
{
    const uint32_t nOffset = GetOffset();
    if (nOffset >= m_nSize)
        return Fail();
    const void* pNul = std::memchr(m_pCursor, 0, m_nSize - nOffset);
    if (!pNul)
        return Fail();
    pText = reinterpret_cast<const char*>(m_pCursor);
    nLength = static_cast<uint32_t>(static_cast<const uint8_t*>(pNul) - m_pCursor);
    return true;
}

bool CSerializer::String(CGameString& text)
{
    if (m_bWriting)
        return Transfer(GetOffset(), text.GetBuffer(), static_cast<uint32_t>(text.GetLength()) + 1);
    const char* pText = nullptr;
    uint32_t nLength = 0;
    if (!ReadText(pText, nLength))
        return false;
    if (nLength > static_cast<uint32_t>(CGameString::kMaxLength))
        return Fail();
    text.Assign(pText);
    m_pCursor += nLength + 1;
    return true;
}

bool CSerializer::CString(char*& pText)
{
    if (m_bWriting)
    {
        char nul = 0;
        if (!pText)
            return Transfer(GetOffset(), &nul, 1);
        return Transfer(GetOffset(), pText, static_cast<uint32_t>(StrLen(pText)) + 1);
    }
    const char* pStored = nullptr;
    uint32_t nLength = 0;
    if (!ReadText(pStored, nLength))
        return false;
    // Freed only once the stored text is known to be whole, so a failed read keeps the old one. On
    // entry the variable must hold null or a malloc text.
    std::free(pText);
    pText = nLength ? StrDup(pStored) : nullptr;
    m_pCursor += nLength + 1;
    return true;
}
