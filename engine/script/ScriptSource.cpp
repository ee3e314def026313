#include "engine/base/Utilities.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptEngine.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace
{

// A text constant in quotes that give it back: a text holding a double quote can only have been typed in
// single quotes. A CR is written as its escape; an LF stays a real line break.
void AppendQuoted(std::string& source, const char* pText)
{
    const char cQuote = std::strchr(pText, '"') != nullptr ? '\'' : '"';
    source += cQuote;
    for (const char* p = pText; *p != 0; ++p)
    {
        if (*p == '\r')
            source += "\\n";
        else
            source += *p;
    }
    source += cQuote;
}

// The code the tokenizer gives a number that reads as this value.
uint8_t NumberCode(int64_t nValue)
{
    if (nValue >= -128 && nValue <= 127)
        return kTokenNumber8;
    if (nValue >= -32768 && nValue <= 32767)
        return kTokenNumber16;
    return kTokenNumber32;
}

void AppendDecimal(std::string& source, uint32_t nDigits)
{
    char digits[16];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), nDigits);
    source.append(digits, result.ptr);
}

// A number as it must be typed to read back as the same token. The tokenizer makes no negative number of
// its own: a minus in front of digits folds into them only directly after "=", "(" or ",", and the folded
// constant keeps the code of its digits. Any other negative value was typed past the 32-bit range and
// wrapped, so its unsigned digits give it back. A number right after another number can only have been a
// lone sign, which reads as 0; digits there would join the number before.
void AppendNumber(std::string& source, const CScriptToken& token, uint8_t nPreviousCode)
{
    const uint32_t nBits = static_cast<uint32_t>(token.m_nValue);
    const bool bAfterNumber =
        nPreviousCode == kTokenNumber8 || nPreviousCode == kTokenNumber16 || nPreviousCode == kTokenNumber32;
    if (bAfterNumber && token.m_nValue == 0)
    {
        source += '-';
        return;
    }
    const bool bFoldable =
        nPreviousCode == kTokenAssign || nPreviousCode == kTokenOpenParen || nPreviousCode == kTokenComma;
    const uint32_t nMagnitude = 0u - nBits;
    if (token.m_nValue < 0 && bFoldable && NumberCode(static_cast<int32_t>(nMagnitude)) == token.m_nCode)
    {
        source += '-';
        AppendDecimal(source, nMagnitude);
        return;
    }
    AppendDecimal(source, nBits);
}

} // namespace

char* CScriptEngine::RebuildSource()
{
    if (m_pCode == nullptr)
    {
        DebugHalt("CScriptEngine::RebuildSource: no byte code attached");
        return nullptr;
    }
    m_nCurrent = kScriptCodeHeaderSize;
    m_nNext = m_nPrevious = 0;

    std::string source;
    source.reserve(static_cast<size_t>(m_nCodeSize) * 2);
    uint8_t nPreviousCode = kTokenEnd;
    for (const CScriptToken* pToken = DecodeToken(); pToken != nullptr; pToken = DecodeToken())
    {
        switch (pToken->m_nClass)
        {
        case kClassKeyword:
        case kClassOperator:
            for (const SScriptKeyword& row : m_Keywords)
            {
                if (row.pText != nullptr && row.nClass == pToken->m_nClass && row.nCode == pToken->m_nCode)
                {
                    source += row.pText;
                    break;
                }
            }
            break;
        case kClassSemicolon:
            source += ';';
            break;
        case kClassConstant:
            if (pToken->m_nCode == kTokenText)
                AppendQuoted(source, pToken->m_Text.GetString());
            else
                AppendNumber(source, *pToken, nPreviousCode);
            break;
        case kClassDot:
            source += '.';
            break;
        case kClassBrace:
            source += pToken->m_nCode == kTokenOpenBrace ? '{' : '}';
            break;
        case kClassIdentifier:
        case kClassObjectName:
        case kClassLayout:
            source += pToken->m_Text.GetString();
            break;
        case kClassCommand:
            if (const CScriptCommandDesc* pCommand = m_Commands.GetAt(pToken->m_nCode - kTokenFirstCommand);
                pCommand != nullptr && pCommand->m_pName != nullptr)
                source += pCommand->m_pName;
            else
                DebugHalt("CScriptEngine::RebuildSource: command not registered");
            break;
        case kClassComma:
            source += ',';
            break;
        case kClassBlank:
            source += ' ';
            break;
        case kClassParenthesis:
            source += pToken->m_nCode == kTokenOpenParen ? '(' : ')';
            break;
        default:
            break;
        }
        nPreviousCode = pToken->m_nCode;
        Advance();
    }

    char* pSource = static_cast<char*>(std::malloc(source.size() + 1));
    std::memcpy(pSource, source.c_str(), source.size() + 1);
    return pSource;
}
