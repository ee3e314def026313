/*
 * Turns script text into a checked token list, in which names have been replaced by commands and
 * known objects. Compile runs the passes one after the other over the shared m_Tokens, and the
 * first one that fails ends the run with its error code. The order matters: signs are folded
 * before arguments are counted, and names are resolved before the syntax check, which judges
 * tokens by their final class. Errors are kept in the engine as code and line, with an extra text
 * for a wrong argument count. The host, when present, decides which names are objects and which
 * commands they accept.
 */
#include "engine/base/GameString.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"

namespace
{

constexpr unsigned Bit(uint8_t nClass)
{
    // A class of 32 or more gets an empty mask and is thus never allowed after anything; shifting
    // by that amount would be undefined.
    return nClass < 32 ? 1u << nClass : 0u;
}

bool IsLayout(const CScriptToken* pToken)
{
    return pToken->m_nClass == kClassBlank || pToken->m_nClass == kClassLayout;
}

bool IsNumber(const CScriptToken* pToken)
{
    return pToken->m_nCode == kTokenNumber8 || pToken->m_nCode == kTokenNumber16 ||
           pToken->m_nCode == kTokenNumber32;
}

// Constants, operators, commas and parentheses are left out, so a statement cannot begin with
// them.
constexpr unsigned kStatementStart = Bit(kClassKeyword) | Bit(kClassBrace) | Bit(kClassIdentifier) |
                                     Bit(kClassObjectName) | Bit(kClassCommand);

// The classes that may follow a token; layout is never looked at.
unsigned AllowedAfter(const CScriptToken* pPrevious)
{
    // Null stands for the start of the script, before any token that is not layout.
    if (pPrevious == nullptr)
        return kStatementStart;
    switch (pPrevious->m_nClass)
    {
    case kClassKeyword:
        // "if" demands a parenthesis, "return" also accepts a semicolon, and the other keywords
        // are followed by a new statement.
        if (pPrevious->m_nCode == kTokenIf)
            return Bit(kClassParenthesis);
        if (pPrevious->m_nCode == kTokenReturn)
            return Bit(kClassParenthesis) | Bit(kClassSemicolon);
        return kStatementStart;
    // A second operator is not in this set; CheckSyntax makes the one exception, for "not".
    case kClassOperator:
        return Bit(kClassConstant) | Bit(kClassObjectName) | Bit(kClassCommand) | Bit(kClassIdentifier) |
               Bit(kClassParenthesis) | Bit(kClassSemicolon);
    case kClassSemicolon:
    case kClassBrace:
        return kStatementStart;
    case kClassConstant:
        return Bit(kClassOperator) | Bit(kClassConstant) | Bit(kClassComma) | Bit(kClassSemicolon) |
               Bit(kClassParenthesis);
    case kClassDot:
        return Bit(kClassCommand);
    case kClassIdentifier:
        return Bit(kClassParenthesis) | Bit(kClassOperator) | Bit(kClassComma) | Bit(kClassSemicolon);
    case kClassCommand:
        return Bit(kClassParenthesis);
    case kClassObjectName:
        return Bit(kClassDot) | Bit(kClassParenthesis);
    case kClassComma:
        return Bit(kClassObjectName) | Bit(kClassIdentifier) | Bit(kClassParenthesis) | Bit(kClassConstant) |
               Bit(kClassCommand);
    // Opening and closing parentheses share one class, so this set joins what may follow either of
    // them.
    case kClassParenthesis:
        return kStatementStart | Bit(kClassParenthesis) | Bit(kClassOperator) | Bit(kClassComma) |
               Bit(kClassSemicolon) | Bit(kClassConstant);
    default:
        return 0;
    }
}

} // namespace

int CScriptEngine::Compile(const char* pText)
{
    // Compiling resets the engine, which the running script needs as it is.
    if (IsRunning())
    {
        DebugHalt("CScriptEngine::Compile: a script is running");
        // The code is only returned and not stored through SetError, because the running script
        // still uses the engine's state.
        return kScriptErrorInvalidToken;
    }
    Reset();
    // Every token takes at least one character: room for them all at once spares the list its growing.
    const int nLength = pText != nullptr ? StrLen(pText) : 0;
    m_Tokens.ResetCapacity(
        nLength < CGameArray<CScriptToken>::kMaxCount ? nLength : CGameArray<CScriptToken>::kMaxCount);
    if (Tokenize(pText) != kScriptErrorNone)
        return m_nErrorCode;
    // Must run before ResolveNames: in "random(-5)" the unfolded minus would be the first token
    // after the parenthesis, and the call would count as having no argument.
    FoldNegativeConstants();
    if (ResolveNames() != kScriptErrorNone)
        return m_nErrorCode;
    if (CheckBlocks() != kScriptErrorNone)
        return m_nErrorCode;
    return CheckSyntax();
}

// A minus is a sign only after an assignment, an opening parenthesis or a comma, so "a-5" stays a
// subtraction. For the tokens x, =, -, 5, ; the minus is deleted, 5 becomes -5 and moves to index
// 2, the semicolon moves to 3, and one surplus slot is removed.
void CScriptEngine::FoldNegativeConstants()
{
    // One compacting pass: a folded "-" is deleted and the tokens after it close up.
    const int nCount = m_Tokens.GetCount();
    int nKept = 0;
    for (int i = 0; i < nCount; ++i)
    {
        CScriptToken* pToken = m_Tokens.GetAt(i);
        // Read from the kept part, since slot i - 1 may still hold the pointer of a deleted minus.
        const CScriptToken* pPrevious = nKept > 0 ? m_Tokens.GetAt(nKept - 1) : nullptr;
        CScriptToken* pNext = i + 1 < nCount ? m_Tokens.GetAt(i + 1) : nullptr;
        if (pToken->m_nCode == kTokenMinus && pNext != nullptr && IsNumber(pNext) && pPrevious != nullptr &&
            (pPrevious->m_nCode == kTokenAssign || pPrevious->m_nCode == kTokenOpenParen ||
             pPrevious->m_nCode == kTokenComma))
        {
            delete pToken;
            // Negating as unsigned avoids signed overflow for the lowest 32-bit value, which maps
            // to itself.
            pNext->m_nValue = static_cast<int32_t>(0u - static_cast<uint32_t>(pNext->m_nValue));
            continue;
        }
        m_Tokens.GetAt(nKept++) = pToken;
    }
    // These slots repeat pointers that were moved down or deleted, so nothing in them may be freed
    // again.
    while (m_Tokens.GetCount() > nKept)
        m_Tokens.Pop();
}

// nIndex is the first token after the opening parenthesis. nId is set as soon as the name is
// found, so it means something to the caller only when the result is kScriptErrorNone.
int CScriptEngine::CheckArgumentCount(const char* pName, int nIndex, int& nId)
{
    const CScriptCommandDesc* pCommand = m_Commands.FindByName(pName);
    if (pCommand == nullptr)
    {
        SetError(kScriptErrorInvalidMethod, m_nCurrentLine);
        return m_nErrorCode;
    }
    nId = pCommand->m_nId;

    const int nCount = m_Tokens.GetCount();
    while (nIndex < nCount && IsLayout(m_Tokens.GetAt(nIndex)))
        ++nIndex;
    if (nIndex >= nCount)
    {
        SetError(kScriptErrorInvalidMethod, m_nCurrentLine);
        return m_nErrorCode;
    }
    const uint8_t nFirstClass = m_Tokens.GetAt(nIndex)->m_nClass;
    // The first token decides between none and one argument, and each comma outside nested
    // parentheses adds one. Names further right are not resolved yet, so a nested call still
    // begins with an identifier. "setglobal(hp,random(5))" gives 1 + 1 = 2.
    int nArguments =
        nFirstClass == kClassConstant || nFirstClass == kClassIdentifier || nFirstClass == kClassObjectName
            ? 1
            : 0;
    int nDepth = 0;
    for (; nIndex < nCount; ++nIndex)
    {
        const CScriptToken* pToken = m_Tokens.GetAt(nIndex);
        if (pToken->m_nCode == kTokenOpenParen)
            ++nDepth;
        else if (pToken->m_nCode == kTokenComma && nDepth == 0)
            ++nArguments;
        else if (pToken->m_nCode == kTokenCloseParen)
        {
            if (nDepth > 0)
            {
                --nDepth;
                continue;
            }
            if (nArguments == pCommand->m_nArgCount)
                return kScriptErrorNone;
            // The line is that of the closing parenthesis, which can differ from the line of the
            // name when a call spans several lines.
            SetError(kScriptErrorArgumentCount, pToken->m_nSourceLine);
            m_ErrorText.Format("Invalid number of arguments.\n%s(%s)", pCommand->m_pName,
                               pCommand->m_pArgText != nullptr ? pCommand->m_pArgText : "");
            return m_nErrorCode;
        }
    }
    // The tokens ran out before the call was closed.
    SetError(kScriptErrorInvalidMethod, m_nCurrentLine);
    return m_nErrorCode;
}

// Walks from left to right and rewrites tokens in place. A name before a parenthesis becomes a
// command of the script's own entity, while a dot settles the object on its left and the method on
// its right.
int CScriptEngine::ResolveNames()
{
    auto isKnownObject = [this](const char* pName)
    { return m_pHost != nullptr && m_pHost->IsKnownObject(pName); };
    // Without a host there is no entity: only global commands may be called without an object.
    auto entityHasCommand = [this](int nId)
    {
        if (m_pHost != nullptr)
            return m_pHost->EntityHasCommand(m_pHost->m_pEntity, nId);
        const CScriptCommandDesc* pCommand = m_Commands.FindById(nId);
        return pCommand != nullptr && (pCommand->m_nTargetMask & kTargetGlobal) != 0;
    };
    auto fail = [this](int nCode, int nLine)
    {
        SetError(nCode, nLine);
        return nCode;
    };

    const int nCount = m_Tokens.GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        CScriptToken* pToken = m_Tokens.GetAt(i);
        // CheckArgumentCount reports some of its errors with this line, so it has to be set first.
        m_nCurrentLine = pToken->m_nSourceLine;
        if (pToken->m_nClass == kClassIdentifier)
        {
            if (i + 1 >= nCount)
                return fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
            const uint8_t nNextCode = m_Tokens.GetAt(i + 1)->m_nCode;
            if (nNextCode == kTokenOpenParen)
            {
                int nId = 0;
                if (CheckArgumentCount(pToken->m_Text.GetString(), i + 2, nId) != kScriptErrorNone)
                    return m_nErrorCode;
                if (!entityHasCommand(nId))
                    return fail(kScriptErrorInvalidMethod, m_nCurrentLine);
                // Command ids end at 254, so they fit into the one-byte token code.
                pToken->m_nCode = static_cast<uint8_t>(nId);
                pToken->m_nClass = kClassCommand;
            }
            else if (nNextCode != kTokenDot && isKnownObject(pToken->m_Text.GetString()))
            {
                pToken->m_nCode = kTokenObjectName;
                pToken->m_nClass = kClassObjectName;
            }
        }
        else if (pToken->m_nClass == kClassDot)
        {
            // An object must precede the dot, and a method plus at least one more token must
            // follow. With the three tokens of "a.b" the dot is at 1, and 1 >= 3 - 2 fails.
            if (i == 0 || i >= nCount - 2)
                return fail(kScriptErrorNotAnObject, m_nCurrentLine);
            CScriptToken* pObject = m_Tokens.GetAt(i - 1);
            if (pObject->m_nClass != kClassIdentifier && pObject->m_nClass != kClassObjectName)
                return fail(kScriptErrorNotAnObject, pObject->m_nSourceLine);
            if (pObject->m_nClass == kClassIdentifier)
            {
                if (!isKnownObject(pObject->m_Text.GetString()))
                    return fail(kScriptErrorNotAnObject, m_nCurrentLine);
                pObject->m_nCode = kTokenObjectName;
                pObject->m_nClass = kClassObjectName;
            }
            CScriptToken* pMethod = m_Tokens.GetAt(i + 1);
            if (pMethod->m_nClass != kClassIdentifier)
                return fail(kScriptErrorNotAnObject, pMethod->m_nSourceLine);

            int nAfter = i + 2;
            while (nAfter < nCount && IsLayout(m_Tokens.GetAt(nAfter)))
                ++nAfter;
            if (nAfter >= nCount)
                return fail(kScriptErrorNotAnObject, m_nCurrentLine);
            const uint8_t nAfterCode = m_Tokens.GetAt(nAfter)->m_nCode;
            // "a.b.c" is refused as a chain, and "a.b = 1" below because objects have methods but
            // no properties.
            if (nAfterCode == kTokenDot)
                return fail(kScriptErrorNotAnObject, m_nCurrentLine);
            if (nAfterCode != kTokenOpenParen)
                return fail(kScriptErrorNoProperties, m_nCurrentLine);

            int nId = 0;
            if (CheckArgumentCount(pMethod->m_Text.GetString(), nAfter + 1, nId) != kScriptErrorNone)
                return m_nErrorCode;
            if (m_pHost == nullptr || !m_pHost->ObjectHasCommand(pObject->m_Text.GetString(), nId))
                return fail(kScriptErrorInvalidMethod, m_nCurrentLine);
            pMethod->m_nCode = static_cast<uint8_t>(nId);
            // The new class also keeps the next round of the loop from resolving the method again
            // as a command of the entity.
            pMethod->m_nClass = kClassCommand;
        }
    }
    SetError(kScriptErrorNone, 0);
    return kScriptErrorNone;
}

// Compares the totals of both braces. For "{ { }" the balance is 1 and the error names the line of
// the first opening brace; a surplus of closing braces names the last one.
int CScriptEngine::CheckBlocks()
{
    int nBalance = 0;
    const CScriptToken* pFirstOpen = nullptr;
    const CScriptToken* pLastClose = nullptr;
    for (int i = 0; i < m_Tokens.GetCount(); ++i)
    {
        const CScriptToken* pToken = m_Tokens.GetAt(i);
        if (pToken->m_nCode == kTokenOpenBrace)
        {
            ++nBalance;
            if (pFirstOpen == nullptr)
                pFirstOpen = pToken;
        }
        else if (pToken->m_nCode == kTokenCloseBrace)
        {
            --nBalance;
            pLastClose = pToken;
        }
    }
    // A positive balance implies at least one opening brace and a negative one a closing brace, so
    // the pointers used here are not null.
    if (nBalance > 0)
        SetError(kScriptErrorUnenclosedBlock, pFirstOpen->m_nSourceLine);
    else if (nBalance < 0)
        SetError(kScriptErrorInvalidCloseBlock, pLastClose->m_nSourceLine);
    else
        SetError(kScriptErrorNone, 0);
    return m_nErrorCode;
}

// Checks each token only against the one before it, ignoring layout, and stops at the first pair
// that AllowedAfter does not permit. An empty list passes.
int CScriptEngine::CheckSyntax()
{
    const CScriptToken* pPrevious = nullptr;
    for (int i = 0; i < m_Tokens.GetCount(); ++i)
    {
        const CScriptToken* pToken = m_Tokens.GetAt(i);
        if (IsLayout(pToken))
            continue;
        // Lets "not" follow another operator, as in a condition that combines a test with a
        // negated one. After a parenthesis no exception is needed, because operators are allowed
        // there.
        const bool bNotAfterOperator =
            pToken->m_nCode == kTokenNot && pPrevious != nullptr && pPrevious->m_nClass == kClassOperator;
        if (!bNotAfterOperator && (AllowedAfter(pPrevious) & Bit(pToken->m_nClass)) == 0)
        {
            SetError(kScriptErrorInvalidToken, pToken->m_nSourceLine);
            return m_nErrorCode;
        }
        pPrevious = pToken;
    }
    SetError(kScriptErrorNone, 0);
    return kScriptErrorNone;
}
