#pragma once
#include <cstdint>

class CGame;
class CGameString;
class CMemBlock;

// Writes a record, or reads it back with the same calls. Multi-byte values are little-endian; Short and
// Long align to 2 and 4 bytes from the record start, writing zero bytes as padding.
//
// Nothing is read or written outside the buffer. A call that would pass its end fails: it returns false,
// leaves its variable and the cursor as they were, and marks the serializer failed (HasFailed) until the
// next attach or Rewind, so that a record's Serialize can be checked once at its end. A buffer that the
// serializer made itself (CreateForWrite) grows instead.
class CSerializer
{
public:
    explicit CSerializer(CGame* pGame);
    ~CSerializer();
    CSerializer(const CSerializer&) = delete;
    CSerializer& operator=(const CSerializer&) = delete;

    void CreateForWrite(uint32_t n);
    void AttachForWrite(uint8_t* pBuffer, uint32_t n);
    void AttachForRead(const uint8_t* pRecord, uint32_t n);
    // The block stays the caller's.
    void AttachBlock(const CMemBlock* pBlock);
    void Rewind();

    // Write mode: bytes written so far; read mode: the record size.
    uint32_t GetSize() const;
    uint8_t* GetData() const { return m_pStart; }
    CGame* GetGame() const { return m_pGame; }
    bool IsWriting() const { return m_bWriting; }
    bool HasFailed() const { return m_bFailed; }
    // Marks the record damaged (a value read from it is out of range); returns false.
    bool Fail();
    // The cursor's offset from the start of the buffer.
    uint32_t GetOffset() const { return static_cast<uint32_t>(m_pCursor - m_pStart); }

    // Write mode leaves the bytes passed over as they are.
    bool Skip(int n);
    bool Seek(int nOffset);
    bool Align(uint32_t n);

    // Read mode: a byte other than t is a consistency failure and fails the record.
    bool Tag(uint8_t t);
    // As Tag, but a byte other than t (or the record's end) is a quiet false that fails nothing.
    bool MatchByte(uint8_t t);
    bool Byte(uint8_t& nValue);
    bool Byte(int8_t& nValue);
    bool Short(uint16_t& nValue);
    bool Short(int16_t& nValue);
    bool Long(uint32_t& nValue);
    bool Long(int32_t& nValue);
    bool Bytes(void* pData, uint16_t n);
    // A 16-bit length and that many bytes. Reading a length of 0 gives null; otherwise a new malloc block
    // that the caller frees. A block already in the variable is not freed.
    bool Block(uint8_t*& pData, uint16_t& nLength);
    // The text and a NUL; reading assigns the text up to its NUL.
    bool String(CGameString& text);
    // A malloc text or null. Writing null writes a lone NUL; reading frees the old text and gives null for
    // an empty stored text, otherwise a new malloc text.
    bool CString(char*& pText);
    // A record's owned text member, as CString.
    bool StringField(char*& pText) { return CString(pText); }

    // Objects that serialize themselves with (serializer, writing): named records and script values.
    template <class TObject> bool Object(TObject& object)
    {
        object.Serialize(this, m_bWriting);
        return !m_bFailed;
    }
    template <class TScriptValue> bool Value(TScriptValue& value)
    {
        value.Serialize(this, m_bWriting);
        return !m_bFailed;
    }

private:
    // Offset of the cursor once aligned to n.
    uint64_t AlignedOffset(uint32_t n) const;
    // Makes room up to offset nEnd (write mode may grow an own buffer); false marks the failure.
    bool Reserve(uint64_t nEnd);
    void Release();
    // Stores or loads n bytes at offset nFrom (after padding the gap from the cursor with zeros).
    bool Transfer(uint64_t nFrom, void* pData, uint32_t n);
    bool ReadText(const char*& pText, uint32_t& nLength);

    CGame* m_pGame;
    uint32_t m_nSize = 0; // write mode: buffer size; read mode: record size
    bool m_bWriting = false;
    bool m_bExternal = true; // the buffer is the caller's
    uint8_t* m_pStart = nullptr;
    uint8_t* m_pCursor = nullptr;
    bool m_bFailed = false;
};
