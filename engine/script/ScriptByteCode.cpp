/*
 * Turns a token list into a compact byte-code block and reads such blocks back token by token.
 * EmitCode writes a header with the total size and the table offset, then the token stream with
 * its end byte, then the string table. AttachCode checks a block against that layout before the
 * engine uses it, keeping pointers into it. NextToken and DecodeToken then decode at the current
 * offset without moving it, and Advance moves on. Writer and reader share the alignment rules, so
 * a change to one side needs the same change to the other.
 */
#include "engine/script/ScriptEngine.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The block stores the number of strings in 16 bits, so the last usable index is 65534.
constexpr int kMaxStrings = 0xFFFF;

// Size of the smallest block: header, end byte and string count.
constexpr int kMinCodeSize = kScriptCodeHeaderSize + 1 + 2;

// Rounds up to a multiple of nAlignment, which must be a power of two for the mask to work: for 5
// and 4 it is (5 + 3) & ~3 = 8, and 8 stays 8.
int AlignUp(int nOffset, int nAlignment)
{
    return (nOffset + nAlignment - 1) & ~(nAlignment - 1);
}

// Puts the low byte first and reads byte by byte, so the result depends neither on the machine's
// byte order nor on how the block lies in memory.
uint16_t ReadU16(const uint8_t* pCode, int nOffset)
{
    return static_cast<uint16_t>(pCode[nOffset] | (pCode[nOffset + 1] << 8));
}

// Tells whether a byte can start a token in the stream. The end byte is not listed, because the
// readers test for it themselves.
bool IsTokenCode(uint8_t nCode)
{
    switch (nCode)
    {
    case kTokenSemicolon:
    case kTokenDot:
    case kTokenIdentifier:
    case kTokenObjectName:
    case kTokenComma:
    case kTokenBlank:
    case kTokenLayout:
    case kTokenNumber8:
    case kTokenNumber16:
    case kTokenNumber32:
    case kTokenText:
    case kTokenOpenBrace:
    case kTokenCloseBrace:
    case kTokenOpenParen:
    case kTokenCloseParen:
    case kTokenIf:
    case kTokenElse:
    case kTokenReturn:
        return true;
    default:
        return (nCode >= kTokenNotEqual && nCode <= kTokenBitOr) ||
               (nCode >= kTokenFirstCommand && nCode < 255);
    }
}

// The first two bytes of these operands are an index into the string table.
bool HasStringOperand(uint8_t nCode)
{
    return nCode == kTokenIdentifier || nCode == kTokenObjectName || nCode == kTokenText ||
           nCode == kTokenLayout;
}

// Where a token's operand starts and ends, counted from the block start (nOffset is the code byte's).
struct SOperand
{
    int nStart;
    int nEnd;
};

// Must agree with what EmitCode writes. A 32-bit number whose code is at 5 has its operand at 8 to
// 12, as 6 rounds up to 8; with the code at 7 it is also at 8 to 12, with no padding. nEnd is
// where the next token starts.
SOperand OperandOf(uint8_t nCode, int nOffset)
{
    const int nAfterCode = nOffset + 1;
    switch (nCode)
    {
    case kTokenNumber8:
        return {nAfterCode, nAfterCode + 1};
    case kTokenNumber16:
    case kTokenText:
    case kTokenIdentifier:
    case kTokenObjectName:
        return {AlignUp(nAfterCode, 2), AlignUp(nAfterCode, 2) + 2};
    case kTokenNumber32:
        return {AlignUp(nAfterCode, 4), AlignUp(nAfterCode, 4) + 4};
    case kTokenLayout:
        return {AlignUp(nAfterCode, 2), AlignUp(nAfterCode, 2) + 4};
    default:
        return {nAfterCode, nAfterCode};
    }
}

// Appends to a growing byte-code buffer; alignment bytes are zero.
class CCodeWriter
{
public:
    explicit CCodeWriter(std::vector<uint8_t>& buffer) : m_buffer(buffer) {}

    void Byte(int nValue) { m_buffer.push_back(static_cast<uint8_t>(nValue)); }
    // Counts from the start of the buffer, which becomes the start of the block, so the padding
    // matches what OperandOf skips.
    void Align(int nAlignment)
    {
        while (static_cast<int>(m_buffer.size()) % nAlignment != 0)
            Byte(0);
    }
    void Short(int nValue)
    {
        Byte(nValue & 0xFF);
        Byte((nValue >> 8) & 0xFF);
    }
    void Long(int32_t nValue)
    {
        const uint32_t n = static_cast<uint32_t>(nValue);
        for (int nShift = 0; nShift < 32; nShift += 8)
            Byte(static_cast<int>((n >> nShift) & 0xFF));
    }
    // The closing zero is written as well; AttachCode finds the end of a string by it.
    void Text(const char* pText) { m_buffer.insert(m_buffer.end(), pText, pText + std::strlen(pText) + 1); }
    // Overwrites two bytes already written, for header fields whose values are known only at the
    // end.
    void PutShort(int nOffset, int nValue)
    {
        m_buffer[nOffset] = static_cast<uint8_t>(nValue & 0xFF);
        m_buffer[nOffset + 1] = static_cast<uint8_t>((nValue >> 8) & 0xFF);
    }
    int Size() const { return static_cast<int>(m_buffer.size()); }

private:
    std::vector<uint8_t>& m_buffer;
};

} // namespace

// The three belong together: the index refers to positions in m_Strings, whose pointers lead into
// m_StringCopies or into an attached block.
void CScriptEngine::ClearStrings()
{
    m_Strings.clear();
    m_StringIndex.clear();
    m_StringCopies.clear();
}

// Gives the index of a text, adding it when it is new, so equal texts share one entry. Null counts
// as an empty text, and a full table gives -1.
int CScriptEngine::AddString(const char* pText)
{
    const std::string_view text(pText != nullptr ? pText : "");
    // The table may hold a loaded block's texts that the index does not know yet.
    if (m_StringIndex.size() != m_Strings.size())
    {
        m_StringIndex.clear();
        // Going backwards lets the lowest index win when a loaded table holds the same text twice.
        for (int i = static_cast<int>(m_Strings.size()) - 1; i >= 0; --i)
            m_StringIndex[m_Strings[i]] = i;
    }
    if (const auto found = m_StringIndex.find(text); found != m_StringIndex.end())
        return found->second;
    if (static_cast<int>(m_Strings.size()) >= kMaxStrings)
        return -1;
    // m_Strings keeps a pointer into this copy, so the copies must not move when more are added.
    const std::string& copy = m_StringCopies.emplace_back(text);
    const int nIndex = static_cast<int>(m_Strings.size());
    m_Strings.push_back(copy.c_str());
    m_StringIndex.emplace(copy, nIndex);
    return nIndex;
}

const char* CScriptEngine::GetString(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Strings.size()))
        return nullptr;
    return m_Strings[nIndex];
}

// The block comes from malloc and passes to the caller, who has to release it with free. On
// failure the result is null and nSize is 0. The string table built here replaces the one of an
// attached block, so that block has to be attached again before its texts are read.
uint8_t* CScriptEngine::EmitCode(int& nSize)
{
    nSize = 0;
    ClearStrings();
    std::vector<uint8_t> buffer;
    buffer.reserve(1024);
    CCodeWriter out(buffer);
    // Holds the places of the total size and the table offset, filled in at the end.
    out.Short(0);
    out.Short(0);

    for (int i = 0; i < m_Tokens.GetCount(); ++i)
    {
        const CScriptToken* pToken = m_Tokens.GetAt(i);
        int nString = 0;
        if (pToken->m_nClass == kClassIdentifier || pToken->m_nClass == kClassObjectName ||
            pToken->m_nClass == kClassLayout || pToken->m_nCode == kTokenText)
        {
            nString = AddString(pToken->m_Text.GetString());
            if (nString < 0)
                return nullptr;
        }
        switch (pToken->m_nClass)
        {
        case kClassConstant:
            out.Byte(pToken->m_nCode);
            if (pToken->m_nCode == kTokenNumber8)
                out.Byte(pToken->m_nValue);
            else if (pToken->m_nCode == kTokenNumber16)
            {
                out.Align(2);
                out.Short(pToken->m_nValue);
            }
            else if (pToken->m_nCode == kTokenNumber32)
            {
                out.Align(4);
                out.Long(pToken->m_nValue);
            }
            else
            {
                // A constant that is not one of the three number forms is written as a text, by
                // its string index.
                out.Align(2);
                out.Short(nString);
            }
            break;
        case kClassIdentifier:
        case kClassObjectName:
            out.Byte(pToken->m_nClass == kClassIdentifier ? kTokenIdentifier : kTokenObjectName);
            out.Align(2);
            out.Short(nString);
            break;
        case kClassBlank:
            out.Byte(kTokenBlank);
            break;
        case kClassLayout:
            out.Byte(kTokenLayout);
            out.Align(2);
            out.Short(nString);
            // The line number follows the string index without padding and takes 16 bits.
            out.Short(pToken->m_nLine);
            break;
        default:
            out.Byte(pToken->m_nCode);
            break;
        }
        // Tested after each token so that a long script stops early; the string table is covered
        // by the second test below.
        if (out.Size() > kMaxScriptCodeSize)
            return nullptr;
    }
    out.Byte(kTokenEnd);

    const int nTableOffset = out.Size();
    out.Short(static_cast<int>(m_Strings.size()));
    for (const char* pText : m_Strings)
        out.Text(pText);
    if (out.Size() > kMaxScriptCodeSize)
        return nullptr;
    // Both fields have 16 bits, so kMaxScriptCodeSize must not be above 65535.
    out.PutShort(0, out.Size());
    out.PutShort(2, nTableOffset);

    uint8_t* pBlock = static_cast<uint8_t*>(std::malloc(buffer.size()));
    std::memcpy(pBlock, buffer.data(), buffer.size());
    nSize = out.Size();
    return pBlock;
}

int CScriptEngine::LoadCode(const uint8_t* pCode, int nSize)
{
    // The running script reads its block to the end: only RunCode attaches another meanwhile.
    if (IsRunning())
    {
        DebugHalt("CScriptEngine::LoadCode: a script is running");
        return kScriptErrorInvalidToken;
    }
    return AttachCode(pCode, nSize);
}

// Checks the whole block and makes it the current code. The block is not copied: m_pCode and the
// strings point into it, so it must stay alive and unchanged while attached.
int CScriptEngine::AttachCode(const uint8_t* pCode, int nSize)
{
    // Cleared before the checks, so a refused block leaves the engine without code and not with
    // the previous one.
    m_pCode = nullptr;
    m_nCodeSize = 0;
    m_nStreamEnd = 0;
    m_nCurrent = m_nNext = m_nPrevious = 0;
    ClearStrings();

    auto fail = [this](int nCode)
    {
        ClearStrings();
        SetError(nCode, 0);
        return nCode;
    };
    if (pCode == nullptr || nSize < kMinCodeSize)
        return fail(kScriptErrorUnexpectedEnd);
    const int nTotal = ReadU16(pCode, 0);
    const int nTableOffset = ReadU16(pCode, 2);
    // The declared size may be smaller than nSize, and bytes after it are ignored. The table needs
    // room for its count and must leave at least one byte for the stream.
    if (nTotal > nSize || nTableOffset <= kScriptCodeHeaderSize || nTableOffset + 2 > nTotal)
        return fail(kScriptErrorUnexpectedEnd);

    const int nCount = ReadU16(pCode, nTableOffset);
    m_Strings.reserve(nCount);
    int nOffset = nTableOffset + 2;
    for (int i = 0; i < nCount; ++i)
    {
        // The search stops at the declared end. If the count promises more strings than the block
        // holds, the remaining length reaches 0, nothing is found and the block is refused.
        const void* pNul = std::memchr(pCode + nOffset, 0, static_cast<size_t>(nTotal - nOffset));
        if (pNul == nullptr)
            return fail(kScriptErrorUnexpectedEnd);
        m_Strings.push_back(reinterpret_cast<const char*>(pCode + nOffset));
        nOffset = static_cast<int>(static_cast<const uint8_t*>(pNul) - pCode) + 1;
    }

    // Every token and operand must lie before the string table, and the stream must end there.
    nOffset = kScriptCodeHeaderSize;
    for (;;)
    {
        if (nOffset >= nTableOffset)
            return fail(kScriptErrorUnexpectedEnd);
        const uint8_t nCode = pCode[nOffset];
        if (nCode == kTokenEnd)
            break;
        if (!IsTokenCode(nCode))
            return fail(kScriptErrorInvalidToken);
        const SOperand operand = OperandOf(nCode, nOffset);
        if (operand.nEnd > nTableOffset)
            return fail(kScriptErrorUnexpectedEnd);
        // Checked once here, so the decoding can look up the index without failing.
        if (HasStringOperand(nCode) && ReadU16(pCode, operand.nStart) >= nCount)
            return fail(kScriptErrorInvalidToken);
        nOffset = operand.nEnd;
    }

    // Set only after the checks passed; the three positions start at the first token.
    m_pCode = pCode;
    m_nCodeSize = nTotal;
    m_nStreamEnd = nTableOffset;
    m_nCurrent = m_nNext = m_nPrevious = kScriptCodeHeaderSize;
    return kScriptErrorNone;
}

// Fills m_Token from the token at nOffset and gives the offset behind it. 0 means no token, which
// cannot be mistaken for an offset because the header comes first. There is one m_Token, so the
// next decoding overwrites what an earlier pointer shows.
int CScriptEngine::DecodeAt(int nOffset)
{
    if (m_pCode == nullptr || nOffset < kScriptCodeHeaderSize || nOffset >= m_nStreamEnd)
        return 0;
    const uint8_t nCode = m_pCode[nOffset];
    if (nCode == kTokenEnd || !IsTokenCode(nCode))
        return 0;
    const SOperand operand = OperandOf(nCode, nOffset);
    if (operand.nEnd > m_nStreamEnd)
        return 0;

    m_Token.m_nCode = nCode;
    m_Token.m_nClass = GetTokenClass(nCode);
    m_Token.m_nValue = 0;
    m_Token.m_Text.Empty();
    const uint8_t* pOperand = m_pCode + operand.nStart;
    switch (nCode)
    {
    case kTokenNumber8:
        // The casts restore the sign: the byte 0xFE becomes -2.
        m_Token.m_nValue = static_cast<int8_t>(pOperand[0]);
        break;
    case kTokenNumber16:
        m_Token.m_nValue = static_cast<int16_t>(ReadU16(pOperand, 0));
        break;
    case kTokenNumber32:
        m_Token.m_nValue = static_cast<int32_t>(static_cast<uint32_t>(ReadU16(pOperand, 0)) |
                                                (static_cast<uint32_t>(ReadU16(pOperand, 2)) << 16));
        break;
    case kTokenLayout:
        // Remembered beyond this token: the tokens that follow get this line until another layout
        // token changes it.
        m_nCurrentLine = ReadU16(pOperand, 2);
        break;
    default:
        break;
    }
    if (HasStringOperand(nCode))
    {
        const char* pText = GetString(ReadU16(pOperand, 0));
        if (pText != nullptr)
            m_Token.m_Text.AssignText(pText);
    }
    m_Token.SetLine(m_nCurrentLine);
    return operand.nEnd;
}

// Looks ahead past blanks and layout to the next meaningful token. m_nCurrent stays, so repeated
// calls give the same token until Advance is called.
CScriptToken* CScriptEngine::NextToken()
{
    int nOffset = m_nCurrent;
    while (m_pCode != nullptr && nOffset >= kScriptCodeHeaderSize && nOffset < m_nStreamEnd)
    {
        const uint8_t nCode = m_pCode[nOffset];
        if (nCode == kTokenBlank)
            ++nOffset;
        else if (nCode == kTokenLayout)
        {
            const SOperand operand = OperandOf(nCode, nOffset);
            if (operand.nEnd > m_nStreamEnd)
                break;
            m_nCurrentLine = ReadU16(m_pCode, operand.nStart + 2);
            nOffset = operand.nEnd;
        }
        else
            break;
    }
    const int nNext = DecodeAt(nOffset);
    if (nNext == 0)
    {
        // Advancing then steps onto the end.
        m_nNext = nOffset;
        return nullptr;
    }
    m_nNext = nNext;
    return &m_Token;
}

// Unlike NextToken it skips nothing, so blanks and layout come out as tokens, as is needed to show
// a script with its spacing.
CScriptToken* CScriptEngine::DecodeToken()
{
    const int nNext = DecodeAt(m_nCurrent);
    if (nNext == 0)
    {
        m_nNext = m_nCurrent;
        return nullptr;
    }
    m_nNext = nNext;
    return &m_Token;
}

// Moves to the offset left by the last NextToken or DecodeToken, so one of them has to come first.
// Without a new decoding a second call stays in place.
void CScriptEngine::Advance()
{
    m_nPrevious = m_nCurrent;
    m_nCurrent = m_nNext;
}

// Undoes one Advance: from current 12 and previous 8 it returns to 8, with 12 as the next. Only
// one step is remembered; a second one in a row would lead to 0, where no token is decoded.
void CScriptEngine::StepBack()
{
    m_nNext = m_nCurrent;
    m_nCurrent = m_nPrevious;
    m_nPrevious = 0;
}

// Looks at the byte at the current offset without skipping, so blanks or layout left before the
// end still count as more code.
bool CScriptEngine::HasMoreCode() const
{
    return m_pCode != nullptr && m_nCurrent >= kScriptCodeHeaderSize && m_nCurrent < m_nStreamEnd &&
           m_pCode[m_nCurrent] != kTokenEnd;
}
