/*
 * Holds the tables, error state and token list of the script engine, and turns script text into
 * tokens. Init has to run first, since the keyword table and the class map are empty until then.
 * Tokenize steps a cursor through the text; its helpers take that cursor by reference, move it
 * past what they consumed and hand back a new token, which AddToken puts into m_Tokens. Tokenize
 * clears neither the list nor the current line, so a fresh text needs a Reset before it.
 */
#include "engine/script/ScriptEngine.h"

#include "engine/base/Format.h"
#include "engine/base/Utilities.h"

namespace
{

bool IsWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What may follow a keyword: a keyword needs a separator, so "elsewhere" and "else{" are no keywords.
bool EndsKeyword(char c)
{
    return IsWhitespace(c) || c == '(' || c == ';';
}

// What may follow an operator.
bool EndsOperator(char c)
{
    // '!' and '-' are listed so that a negation or a sign may follow directly, as in "a=-1". '='
    // is not, so at "<=" a one-character "<" row is turned down wherever it stands in the table.
    return IsLetter(c) || IsDigit(c) || IsWhitespace(c) || c == '(' || c == ';' || c == '!' || c == '-' ||
           c == '"' || c == '\'';
}

// True when the text starts with the n characters of pWord; a NUL in the text never matches.
bool StartsWith(const char* pText, const char* pWord, int n, bool bNoCase)
{
    for (int i = 0; i < n; ++i)
    {
        const char c = bNoCase ? CharToLower(pText[i]) : pText[i];
        const char w = bNoCase ? CharToLower(pWord[i]) : pWord[i];
        if (pText[i] == 0 || c != w)
            return false;
    }
    return true;
}

// Code of a token that is one punctuation character, or 0.
uint8_t PunctuationCode(char c)
{
    switch (c)
    {
    case '(':
        return kTokenOpenParen;
    case ')':
        return kTokenCloseParen;
    case ',':
        return kTokenComma;
    case '.':
        return kTokenDot;
    case ';':
        return kTokenSemicolon;
    case '{':
        return kTokenOpenBrace;
    case '}':
        return kTokenCloseBrace;
    default:
        return 0;
    }
}

} // namespace

void CScriptEngine::Init(CGame* pGame)
{
    m_pGame = pGame;
    for (int i = 0; i < kScriptErrorCount; ++i)
        m_Errors[i] = g_ScriptErrors[i];
    for (int i = 0; i < kScriptKeywordCount; ++i)
        m_Keywords[i] = g_ScriptKeywords[i];

    for (int nCode = 0; nCode < 256; ++nCode)
    {
        // Codes outside the ranges below are a class of their own: 72 maps to kClassOperator,
        // while 45 stays 45 as long as it lies under kTokenFirstCommand.
        uint8_t nClass = static_cast<uint8_t>(nCode);
        if (nCode >= 30 && nCode <= 39)
            nClass = kClassConstant;
        else if (nCode >= 50 && nCode <= 59)
            nClass = kClassBrace;
        else if (nCode >= 60 && nCode <= 69)
            nClass = kClassParenthesis;
        else if (nCode >= 70 && nCode <= 94)
            nClass = kClassOperator;
        else if (nCode >= 95 && nCode <= 99)
            nClass = kClassKeyword;
        else if (nCode >= kTokenFirstCommand)
            nClass = kClassCommand;
        m_ClassMap[nCode] = nClass;
    }
}

void CScriptEngine::Reset()
{
    // The running script keeps its block, variables and stack.
    if (IsRunning())
    {
        DebugHalt("CScriptEngine::Reset: a script is running");
        return;
    }
    m_nErrorCode = kScriptErrorNone;
    m_ErrorText.Empty();
    m_nErrorLine = 0;
    m_nCurrentLine = 0;
    m_pCode = nullptr;
    m_nCodeSize = 0;
    m_nStreamEnd = 0;
    m_nCurrent = m_nNext = m_nPrevious = 0;
    ClearStrings();
    m_Tokens.RemoveAll();
    ResetInterpreter();
}

const char* CScriptEngine::GetErrorText(int nCode) const
{
    for (const SScriptError& error : m_Errors)
    {
        if (error.pMessage != nullptr && error.nCode == nCode)
            return error.pMessage;
    }
    return "Unknown error";
}

CScriptToken* CScriptEngine::GetToken(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_Tokens.GetCount())
        return nullptr;
    return m_Tokens.GetAt(nIndex);
}

bool CScriptEngine::AddToken(CScriptToken* pToken)
{
    if (pToken == nullptr)
        return false;
    // A script too long for the list is the designer's error, not the engine's.
    if (m_Tokens.GetCount() >= CGameArray<CScriptToken>::kMaxCount || m_Tokens.Add(pToken) == 0)
    {
        delete pToken;
        return false;
    }
    return true;
}

void CScriptEngine::SetError(int nCode, int nLine)
{
    m_nErrorCode = nCode;
    m_ErrorText.AssignText(GetErrorText(nCode));
    m_nErrorLine = nLine;
}

int CScriptEngine::LastSignificantLine() const
{
    for (int i = m_Tokens.GetCount() - 1; i >= 0; --i)
    {
        const CScriptToken* pToken = m_Tokens.GetAt(i);
        if (pToken->m_nCode != kTokenBlank && pToken->m_nCode != kTokenLayout)
            return pToken->m_nSourceLine;
    }
    return m_nCurrentLine;
}

int CScriptEngine::Tokenize(const char* pText)
{
    const char* pCursor = pText != nullptr ? pText : "";
    while (*pCursor != 0)
    {
        CScriptToken* pLayout = nullptr;
        // Whitespace and comments can alternate, so this repeats until neither is found. Comments
        // are tried before the keyword table, so "//" is never read as an operator.
        while (*pCursor != 0 && ((pLayout = TokenizeWhitespace(pCursor)) != nullptr ||
                                 (pLayout = TokenizeComment(pCursor)) != nullptr))
        {
            if (!AddToken(pLayout))
                return ListFull();
        }

        // The table comes first: a word such as "else" would otherwise become an identifier, and a
        // minus operator would go to the number branch.
        CScriptToken* pToken = MatchKeyword(pCursor);
        if (pToken == nullptr)
        {
            const char c = *pCursor;
            if (c == 0)
                break;
            if (IsDigit(c) || c == '-')
                pToken = TokenizeNumber(pCursor);
            else if (IsLetter(c))
                pToken = TokenizeIdentifier(pCursor);
            else if (c == '"' || c == '\'')
            {
                pToken = TokenizeString(pCursor);
                if (pToken == nullptr)
                    return m_nErrorCode;
            }
            else if (const uint8_t nCode = PunctuationCode(c); nCode != 0)
            {
                const char text[2] = {c, 0};
                pToken = new CScriptToken(nCode, GetTokenClass(nCode), m_nCurrentLine, text);
                ++pCursor;
            }
            else
            {
                SetError(kScriptErrorInvalidToken, LastSignificantLine());
                return m_nErrorCode;
            }
        }
        if (!AddToken(pToken))
            return ListFull();
    }
    // Clears the error that MatchKeyword leaves behind whenever a token was not in its table.
    SetError(kScriptErrorNone, 0);
    return kScriptErrorNone;
}

int CScriptEngine::ListFull()
{
    SetError(kScriptErrorInvalidToken, m_nCurrentLine);
    return m_nErrorCode;
}

CScriptToken* CScriptEngine::TokenizeWhitespace(const char*& pCursor)
{
    if (!IsWhitespace(pCursor[0]))
        return nullptr;
    // A single space with no whitespace after it becomes a blank token without text. Two spaces or
    // a line break go on to a layout token that stores the exact characters.
    if (pCursor[0] == ' ' && !IsWhitespace(pCursor[1]))
    {
        ++pCursor;
        return new CScriptToken(kTokenBlank, GetTokenClass(kTokenBlank), m_nCurrentLine);
    }
    const char* pStart = pCursor;
    for (; IsWhitespace(*pCursor); ++pCursor)
    {
        if (*pCursor == '\n')
            ++m_nCurrentLine;
    }
    CScriptToken* pToken = new CScriptToken(kTokenLayout, GetTokenClass(kTokenLayout), m_nCurrentLine);
    pToken->m_Text.AppendN(pStart, static_cast<int>(pCursor - pStart));
    return pToken;
}

// A comment is kept as a layout token holding the "//", its text and the line breaks after it, so that
// source rebuilt from the tokens shows it and tokenizes the same way again.
CScriptToken* CScriptEngine::TokenizeComment(const char*& pCursor)
{
    if (pCursor[0] != '/' || pCursor[1] != '/')
        return nullptr;
    const char* pStart = pCursor;
    pCursor += 2;
    while (*pCursor != 0 && *pCursor != '\r' && *pCursor != '\n')
        ++pCursor;
    for (; *pCursor == '\r' || *pCursor == '\n'; ++pCursor)
        ++m_nCurrentLine;
    CScriptToken* pToken = new CScriptToken(kTokenLayout, GetTokenClass(kTokenLayout), m_nCurrentLine);
    pToken->m_Text.AppendN(pStart, static_cast<int>(pCursor - pStart));
    return pToken;
}

CScriptToken* CScriptEngine::MatchKeyword(const char*& pCursor)
{
    // Keyword rows match in any case, the other rows only exactly. The first row that passes all
    // tests wins, so table order counts where two rows could match.
    const char cFirstLower = CharToLower(*pCursor);
    for (const SScriptKeyword& row : m_Keywords)
    {
        if (row.pText == nullptr)
            continue;
        const bool bKeyword = row.nClass == kClassKeyword;
        // A quick look at the first character (keyword rows are lowercase) before the full comparison.
        if ((bKeyword ? cFirstLower : *pCursor) != row.pText[0])
            continue;
        if (!StartsWith(pCursor, row.pText, row.nLength, bKeyword))
            continue;
        const char cNext = pCursor[row.nLength];
        if (bKeyword ? !EndsKeyword(cNext) : !EndsOperator(cNext))
            continue;
        pCursor += row.nLength;
        // The token gets the table's spelling, so "ELSE" in the source is stored as "else".
        return new CScriptToken(row.nCode, row.nClass, m_nCurrentLine, row.pText);
    }
    // Provisional, since the caller goes on to try numbers, names, strings and punctuation.
    SetError(kScriptErrorInvalidToken, m_nCurrentLine);
    return nullptr;
}

CScriptToken* CScriptEngine::TokenizeNumber(const char*& pCursor)
{
    // The value is read while the cursor still stands on the sign; the characters are stepped over
    // by hand afterwards.
    const int32_t nValue = StrToLong(pCursor);
    if (*pCursor == '-' || *pCursor == '+')
        ++pCursor;
    while (IsDigit(*pCursor))
        ++pCursor;

    // Picks the narrowest code that holds the value: 127 is a kTokenNumber8, 128 and -32768 are
    // kTokenNumber16, 32768 is a kTokenNumber32. m_nValue keeps the full value in each case.
    uint8_t nCode = kTokenNumber32;
    if (nValue >= -128 && nValue <= 127)
        nCode = kTokenNumber8;
    else if (nValue >= -32768 && nValue <= 32767)
        nCode = kTokenNumber16;
    CScriptToken* pToken = new CScriptToken(nCode, GetTokenClass(nCode), m_nCurrentLine);
    pToken->m_nValue = nValue;
    return pToken;
}

CScriptToken* CScriptEngine::TokenizeIdentifier(const char*& pCursor)
{
    const char* pStart = pCursor;
    // Tokenize calls this only at a letter, so digits and '_' can appear inside a name but not
    // begin it: "a1_b" is one identifier.
    while (IsLetter(*pCursor) || IsDigit(*pCursor) || *pCursor == '_')
        ++pCursor;
    CScriptToken* pToken =
        new CScriptToken(kTokenIdentifier, GetTokenClass(kTokenIdentifier), m_nCurrentLine);
    pToken->m_Text.AppendN(pStart, static_cast<int>(pCursor - pStart));
    return pToken;
}

CScriptToken* CScriptEngine::TokenizeString(const char*& pCursor)
{
    // The opening quote decides which character closes the text, so the other kind may appear
    // inside. A backslash does not protect a quote.
    const char cQuote = *pCursor;
    const char* pStart = pCursor + 1;
    const char* pEnd = pStart;
    while (*pEnd != 0 && *pEnd != cQuote)
        ++pEnd;
    if (*pEnd == 0)
    {
        SetError(kScriptErrorEndOfString, m_nCurrentLine);
        return nullptr;
    }
    pCursor = pEnd + 1;

    CScriptToken* pToken = new CScriptToken(kTokenText, GetTokenClass(kTokenText), m_nCurrentLine);
    pToken->m_Text.AppendN(pStart, static_cast<int>(pEnd - pStart));
    // Two-character escapes become one control character: \n and \r both give a carriage return,
    // \p a line feed. The four characters a\nb end as three.
    pToken->m_Text.Replace("\\n", "\r");
    pToken->m_Text.Replace("\\r", "\r");
    pToken->m_Text.Replace("\\p", "\n");
    return pToken;
}
