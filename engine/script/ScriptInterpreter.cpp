/*
 * Runs byte code straight from its tokens by recursive descent, with no syntax tree in between.
 * ExecBlock loops over statements, ExecStatement and ExecKeyword work through one statement, and
 * EvalExpression leaves values on m_Stack, where ApplyOperator and CallCommand pick them up.
 * NextToken only looks at the current token and Advance steps past it, so each method must leave
 * the position exactly where its caller expects it. All of them share that position, the stack,
 * the count of open parentheses in m_nDepth and the recursion count in m_nNesting. Anything but
 * kScriptErrorNone unwinds the recursion, and a script's "return" uses the same way out. Commands
 * go to the host, which may call RunCode again while the outer script waits.
 */
#include "engine/base/Utilities.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"

#include <memory>
#include <vector>

namespace
{

// Deeper nesting of blocks, parentheses or skipped statements than this stops the run with error 1, so
// that damaged byte code cannot exhaust the machine stack.
constexpr int kMaxNesting = 400;
// Scripts that run scripts (a spell whose hit runs an object's script) stop at this depth.
constexpr int kMaxNestedRuns = 16;

// Counts one level of the interpreter's recursion for as long as it lives.
class CNestingLevel
{
public:
    // m_nNesting is declared before m_rNesting, so the shared counter is raised first and this
    // object keeps the level it reached.
    explicit CNestingLevel(int& nNesting) : m_nNesting(++nNesting), m_rNesting(nNesting) {}
    ~CNestingLevel() { --m_rNesting; }
    // A copy would lower the counter twice for a single increment.
    CNestingLevel(const CNestingLevel&) = delete;
    CNestingLevel& operator=(const CNestingLevel&) = delete;

    // Level 400 still runs and level 401 is refused. The refused level is also given back when its
    // object goes out of scope.
    bool IsTooDeep() const { return m_nNesting > kMaxNesting; }

private:
    int m_nNesting;
    int& m_rNesting;
};

// Plain "=" is left out because it stores the right value without combining; ApplyOperator tests
// for it separately.
bool IsAssignment(uint8_t nCode)
{
    return nCode == kTokenAddAssign || nCode == kTokenSubtractAssign || nCode == kTokenMultiplyAssign ||
           nCode == kTokenDivideAssign || nCode == kTokenModuloAssign;
}

// Logical "and" and "or" count as comparisons because they also turn two finished operands into a
// new value. Both sides have been evaluated by then, so a command on the right runs whatever the
// left side is.
bool IsComparison(uint8_t nCode)
{
    switch (nCode)
    {
    case kTokenNotEqual:
    case kTokenLogicalAnd:
    case kTokenLessOrEqual:
    case kTokenLess:
    case kTokenEqual:
    case kTokenGreaterOrEqual:
    case kTokenGreater:
    case kTokenLogicalOr:
        return true;
    default:
        return false;
    }
}

// Call this only for codes that IsComparison accepts: whatever has no case of its own is treated
// as a logical "or".
int Compare(uint8_t nCode, const CScriptValue& left, const CScriptValue& right)
{
    switch (nCode)
    {
    case kTokenNotEqual:
        return left.NotEquals(right);
    case kTokenLogicalAnd:
        return left.LogicalAnd(right);
    case kTokenLessOrEqual:
        return left.LessOrEqual(right);
    case kTokenLess:
        return left.Less(right);
    case kTokenEqual:
        return left.Equals(right);
    case kTokenGreaterOrEqual:
        return left.GreaterOrEqual(right);
    case kTokenGreater:
        return left.Greater(right);
    default:
        return left.LogicalOr(right);
    }
}

// Combines the value with the right operand of an arithmetic operator or of its assigning form.
void Combine(uint8_t nCode, CScriptValue& value, const CScriptValue& right)
{
    switch (nCode)
    {
    case kTokenPlus:
    case kTokenAddAssign:
        value.Add(right);
        break;
    case kTokenMinus:
    case kTokenSubtractAssign:
        value.Subtract(right);
        break;
    case kTokenMultiply:
    case kTokenMultiplyAssign:
        value.Multiply(right);
        break;
    case kTokenDivide:
    case kTokenDivideAssign:
        value.Divide(right);
        break;
    case kTokenModulo:
    case kTokenModuloAssign:
        value.Modulo(right);
        break;
    case kTokenBitAnd:
        value.BitAnd(right);
        break;
    case kTokenBitOr:
        value.BitOr(right);
        break;
    default:
        DebugHalt("ApplyOperator: unknown operator");
        break;
    }
}

} // namespace

// Stack entries can point at values inside m_Variables, so the stack is emptied first and no entry
// outlives the variable it refers to.
void CScriptEngine::ResetInterpreter()
{
    m_Stack.TrimTo(0);
    m_Variables.RemoveAll();
    m_nDepth = 0;
}

// Records the error with its line and hands the code back, so that a caller can report and leave
// in one statement.
int CScriptEngine::Fail(int nCode, int nLine)
{
    SetError(nCode, nLine);
    return nCode;
}

// Finds a variable by a linear search and creates it on first use, so reading an unknown name is
// no error. The result is null only for a null or empty name or when the list refuses the new
// entry. Each variable is its own heap object, and stack entries rely on its address.
CScriptValue* CScriptEngine::FindVariable(const char* pName)
{
    if (pName == nullptr || pName[0] == 0)
        return nullptr;
    for (int i = 0; i < m_Variables.GetCount(); ++i)
    {
        CScriptVariable* pVariable = m_Variables.GetAt(i);
        if (pVariable->m_Name.Equals(pName))
            return &pVariable->m_Value;
    }
    CScriptVariable* pVariable = new CScriptVariable;
    pVariable->m_Name.AssignText(pName);
    // A result of 0 means that the list did not take the variable, so it still belongs to this
    // method and must be deleted here.
    if (m_Variables.Add(pVariable) == 0)
    {
        delete pVariable;
        return nullptr;
    }
    return &pVariable->m_Value;
}

// A script that ends early through "return" has succeeded, so that code counts as well as
// kScriptErrorNone.
bool CScriptEngine::Run()
{
    const int nResult = Execute();
    return nResult == kScriptErrorNone || nResult == kScriptErrorReturn;
}

// Runs a block either as the outermost script or, when called from within a command, as an inner
// one. The inner case has to put back everything that Execute and the inner statements overwrite,
// because the outer methods are still on the machine stack and go on from there.
bool CScriptEngine::RunCode(const uint8_t* pCode, int nSize)
{
    // m_nRunning counts the runs in progress: with 16 active, the next one is refused before any
    // state is touched.
    if (m_nRunning >= kMaxNestedRuns)
    {
        DebugHalt("CScriptEngine::RunCode: scripts nested too deep");
        return false;
    }
    // The run's own copy: the caller's block may be replaced or freed while a command waits.
    const std::vector<uint8_t> code =
        pCode != nullptr && nSize > 0 ? std::vector<uint8_t>(pCode, pCode + nSize) : std::vector<uint8_t>();
    const uint8_t* pRunCode = code.empty() ? nullptr : code.data();
    if (m_nRunning == 0)
        return LoadCode(pRunCode, nSize) == kScriptErrorNone && Run();

    // The outer script is inside a command call: keep its state and give it back after the run. Its
    // block is the outer run's copy, alive until that run ends.
    const uint8_t* pOuterCode = m_pCode;
    const int nOuterSize = m_nCodeSize;
    const int nCurrent = m_nCurrent;
    const int nNext = m_nNext;
    const int nPrevious = m_nPrevious;
    const int nLine = m_nCurrentLine;
    const int nDepth = m_nDepth;
    // The inner script starts on an empty stack, so its statements cannot pop operands that the
    // outer expression still needs.
    CScriptStack outerStack;
    m_Stack.SwapWith(outerStack);

    const bool bResult = AttachCode(pRunCode, nSize) == kScriptErrorNone && Run();

    // Leftovers of the inner run are dropped before the swap, which puts the outer operands back
    // in place.
    m_Stack.TrimTo(0);
    m_Stack.SwapWith(outerStack);
    if (pOuterCode != nullptr)
        AttachCode(pOuterCode, nOuterSize);
    // The position is restored after AttachCode, so it holds whatever that call does to these
    // members.
    m_nCurrent = nCurrent;
    m_nNext = nNext;
    m_nPrevious = nPrevious;
    m_nCurrentLine = nLine;
    // Execute sets the depth to 0. In "x = (f(1));" the outer script waits inside f at depth 1;
    // without this line its last ")" would take the depth to -1 and be reported as unexpected.
    m_nDepth = nDepth;
    return bResult;
}

// Runs the attached code from the first token behind the header. m_nNesting is not reset here,
// because an inner run uses the same machine stack and has to count on from the outer levels.
int CScriptEngine::Execute()
{
    m_nCurrent = m_pCode != nullptr ? kScriptCodeHeaderSize : 0;
    m_nNext = 0;
    m_nPrevious = 0;
    m_nCurrentLine = 0;
    m_nDepth = 0;
    // While this count is above zero, a RunCode call made by a command knows that it is nested and
    // saves the outer state.
    ++m_nRunning;
    const int nResult = ExecBlock(kBlockToEnd);
    --m_nRunning;
    return nResult;
}

// In mode kBlockToEnd it runs statements until the code ends; in mode kBlockOne it runs a single
// statement or one block in braces, as the branch of an "if" needs.
int CScriptEngine::ExecBlock(int nMode)
{
    CNestingLevel level(m_nNesting);
    if (level.IsTooDeep())
        return Fail(kScriptErrorInvalidToken, m_nCurrentLine);

    const CScriptToken* pToken = NextToken();
    // An empty script is valid, but a branch with nothing after it is not.
    if (pToken == nullptr)
        return nMode == kBlockToEnd ? kScriptErrorNone : Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
    bool bBraced = false;
    const bool bSingle = nMode == kBlockOne && pToken->m_nCode != kTokenOpenBrace;
    if (nMode == kBlockOne && !bSingle)
    {
        Advance();
        bBraced = true;
    }

    while (HasMoreCode() && (pToken = NextToken()) != nullptr)
    {
        // A lone ";" is an empty statement. After "if (x)" it is the whole branch, since bSingle
        // ends the loop below.
        if (pToken->m_nCode == kTokenSemicolon)
        {
            Advance();
        }
        else if (pToken->m_nCode == kTokenCloseBrace)
        {
            // Only a call that took the "{" itself may take a "}".
            if (!bBraced)
                return Fail(kScriptErrorUnexpectedCloseBrace, pToken->m_nLine);
            Advance();
            NextToken();
            return kScriptErrorNone;
        }
        else
        {
            const int nResult = ExecStatement();
            if (nResult != kScriptErrorNone)
                return nResult;
        }
        if (bSingle)
            break;
    }
    return kScriptErrorNone;
}

// Drops whatever the statement left on the stack, such as the result of a command called for its
// effect, also after an error. Trimming to the earlier count rather than to 0 keeps the entries of
// enclosing statements.
int CScriptEngine::ExecStatement()
{
    const int nBase = m_Stack.GetCount();
    const int nResult = ExecStatementTokens();
    m_Stack.TrimTo(nBase);
    return nResult;
}

// Operands are pushed as they come; an operator first has its right side evaluated and is then
// applied. For "x = 2;" the loop pushes x, steps past "=", lets EvalExpression push 2 and stop
// before ";", applies the assignment, and ends at the ";".
int CScriptEngine::ExecStatementTokens()
{
    for (;;)
    {
        const CScriptToken* pToken = HasMoreCode() ? NextToken() : nullptr;
        if (pToken == nullptr)
            return Fail(kScriptErrorUnexpectedEnd, 0);
        const uint8_t nCode = pToken->m_nCode;
        const int nLine = pToken->m_nLine;
        int nResult = kScriptErrorNone;
        switch (pToken->m_nClass)
        {
        case kClassKeyword:
            nResult = ExecKeyword();
            pToken = NextToken();
            if (pToken == nullptr)
                return kScriptErrorNone;
            // ExecKeyword leaves the ";" of "return;" unread, so it is taken here.
            if (pToken->m_nCode == kTokenSemicolon)
                Advance();
            return nResult;
        case kClassOperator:
            Advance();
            // This serves both "x++;" and "++x;": in the first x is already on the stack and
            // nothing is read before the ";", in the second x is pushed here.
            nResult = EvalExpression(kTokenSemicolon, 0);
            if (nResult == kScriptErrorNone)
                nResult = ApplyOperator(nCode);
            if (nResult != kScriptErrorNone)
                return nResult;
            break;
        case kClassSemicolon:
            Advance();
            return kScriptErrorNone;
        case kClassConstant:
            return Fail(kScriptErrorLvalueRequired, nLine);
        case kClassIdentifier:
            nResult = PushVariable(pToken->m_Text.GetString());
            if (nResult != kScriptErrorNone)
                return Fail(nResult, nLine);
            Advance();
            break;
        case kClassCommand:
        case kClassObjectName:
            nResult = CallCommand();
            if (nResult != kScriptErrorNone)
                return nResult;
            break;
        case kClassBrace:
            // A block where a statement begins or goes on runs as a statement of its own; a "}" ends the
            // statement and is left to the block that encloses it.
            if (nCode == kTokenOpenBrace)
                return ExecBlock(kBlockOne);
            return kScriptErrorNone;
        case kClassParenthesis:
            if (nCode == kTokenCloseParen)
                return Fail(kScriptErrorUnexpectedCloseParen, nLine);
            Advance();
            ++m_nDepth;
            nResult = EvalExpression(kTokenCloseParen, 1);
            if (nResult != kScriptErrorNone)
                return nResult;
            break;
        case kClassComma:
            Advance();
            break;
        default:
            return Fail(kScriptErrorInvalidToken, nLine);
        }
    }
}

// The entry holds the variable's address, for operators that write to it, and a copy of its
// present value for calculating.
int CScriptEngine::PushVariable(const char* pName)
{
    CScriptValue* pVariable = FindVariable(pName);
    if (pVariable == nullptr)
        return kScriptErrorInvalidToken;
    m_Stack.Push(new CScriptStackEntry(pVariable, *pVariable));
    return kScriptErrorNone;
}

// Runs one "if" with its optional "else", or a "return". Whichever branch is taken, the other one
// is stepped over, so the position ends up behind the whole statement.
int CScriptEngine::ExecKeyword()
{
    const CScriptToken* pToken = NextToken();
    if (pToken == nullptr)
        return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
    const uint8_t nKeyword = pToken->m_nCode;
    Advance();

    pToken = NextToken();
    if (pToken == nullptr)
        return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
    int nCondition = 0;
    if (pToken->m_nCode == kTokenOpenParen)
    {
        ++m_nDepth;
        Advance();
        pToken = NextToken();
        if (pToken == nullptr)
            return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
        if (pToken->m_nCode == kTokenCloseParen)
        {
            // "()" is the condition 0; its ")" is read so that the depth stays in step.
            Advance();
            --m_nDepth;
        }
        else
        {
            // Owner 1 makes the call consume the ")" and lower the depth that was raised above.
            const int nResult = EvalExpression(kTokenCloseParen, 1);
            if (nResult != kScriptErrorNone)
                return nResult;
            // The value on top of the stack decides, as an integer. For "return(...)" it is
            // evaluated and then not used.
            std::unique_ptr<CScriptStackEntry> pValue(m_Stack.Pop());
            if (pValue)
                nCondition = pValue->m_Value.GetInt();
        }
    }
    else if (pToken->m_nCode != kTokenSemicolon)
    {
        return Fail(kScriptErrorParenRequired, pToken->m_nLine);
    }

    // An "else" that belongs to an "if" is consumed further down, so one that begins a statement
    // has no partner.
    if (nKeyword == kTokenElse)
        return Fail(kScriptErrorElseWithoutIf, m_nCurrentLine);
    if (nKeyword == kTokenReturn)
        return kScriptErrorReturn;

    int nResult = nCondition != 0 ? ExecBlock(kBlockOne) : SkipStatement();
    // An error or a "return" inside the branch leaves at once, without looking for an "else".
    if (nResult != kScriptErrorNone)
        return nResult;
    pToken = NextToken();
    if (pToken == nullptr || pToken->m_nCode != kTokenElse)
        return kScriptErrorNone;
    Advance();
    nResult = nCondition != 0 ? SkipStatement() : ExecBlock(kBlockOne);
    return nResult;
}

// Steps past a bracketed stretch, counting levels: "{ { } }" counts 1, 2, 1, 0 and stops behind
// the last brace. The current token must be the opening one, or the count never comes back to 0 at
// the right place. m_nDepth stays untouched, since skipped parentheses are not evaluated.
int CScriptEngine::SkipNested(uint8_t nOpen, uint8_t nClose)
{
    int nCount = 0;
    for (;;)
    {
        const CScriptToken* pToken = NextToken();
        if (pToken == nullptr)
            return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
        const uint8_t nCode = pToken->m_nCode;
        Advance();
        if (nCode == nOpen)
            ++nCount;
        else if (nCode == nClose && --nCount == 0)
            return kScriptErrorNone;
    }
}

// Steps over exactly what ExecBlock would run in mode kBlockOne, without evaluating anything. It
// calls itself for branches, so a long "else if" chain uses one nesting level per link.
int CScriptEngine::SkipStatement()
{
    CNestingLevel level(m_nNesting);
    if (level.IsTooDeep())
        return Fail(kScriptErrorInvalidToken, m_nCurrentLine);

    const CScriptToken* pToken = NextToken();
    if (pToken == nullptr)
        return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
    if (pToken->m_nCode == kTokenOpenBrace)
        return SkipNested(kTokenOpenBrace, kTokenCloseBrace);

    if (pToken->m_nCode == kTokenIf)
    {
        // The condition, the branch and an else branch: a whole if/else chain.
        Advance();
        pToken = NextToken();
        if (pToken == nullptr)
            return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
        int nResult = pToken->m_nCode == kTokenOpenParen ? SkipNested(kTokenOpenParen, kTokenCloseParen)
                                                         : kScriptErrorNone;
        if (nResult == kScriptErrorNone)
            nResult = SkipStatement();
        if (nResult != kScriptErrorNone)
            return nResult;
        // An "else" goes with the nearest "if": when "if (a) x = 1; else x = 2;" is skipped as a
        // branch, its "else" goes with it and is not left for the outer "if".
        pToken = NextToken();
        if (pToken == nullptr || pToken->m_nCode != kTokenElse)
            return kScriptErrorNone;
        Advance();
        return SkipStatement();
    }

    // A plain statement ends at its ";", or with a block that it runs.
    for (;;)
    {
        pToken = NextToken();
        if (pToken == nullptr)
            return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
        const uint8_t nCode = pToken->m_nCode;
        if (nCode == kTokenCloseBrace)
            return Fail(kScriptErrorUnexpectedCloseBrace, pToken->m_nLine);
        if (nCode == kTokenOpenBrace)
            return SkipNested(kTokenOpenBrace, kTokenCloseBrace);
        Advance();
        if (nCode == kTokenSemicolon)
            return kScriptErrorNone;
    }
}

// Pushes the values of an expression up to nTerminator. nOwner is 1 when the caller has taken the
// "(" and raised m_nDepth; this call then consumes the matching ")". With 0 it stops in front of
// it. In "f(1 + 2)" the inner call for the right operand pushes 2 and leaves the ")", the sum 3 is
// formed, and the outer call takes the ")".
int CScriptEngine::EvalExpression(uint8_t nTerminator, int nOwner)
{
    CNestingLevel level(m_nNesting);
    if (level.IsTooDeep())
        return Fail(kScriptErrorInvalidToken, m_nCurrentLine);

    // True directly after a constant: a text constant that follows is appended to it, so "ab" "cd"
    // becomes "abcd". A comma or operator between them clears it, which keeps arguments apart.
    bool bJoining = false;
    for (;;)
    {
        const CScriptToken* pToken = HasMoreCode() ? NextToken() : nullptr;
        if (pToken == nullptr)
            return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
        const int nCount = m_Stack.GetCount();
        const uint8_t nCode = pToken->m_nCode;
        int nResult = kScriptErrorNone;
        switch (pToken->m_nClass)
        {
        case kClassOperator:
            Advance();
            bJoining = false;
            // "++" and "--" work on the operand already on the stack, so no right side is read for
            // them.
            if (nCode != kTokenIncrement && nCode != kTokenDecrement)
            {
                pToken = NextToken();
                if (pToken == nullptr)
                    return kScriptErrorNone;
                if (pToken->m_nCode == kTokenOpenParen)
                {
                    Advance();
                    ++m_nDepth;
                    nResult = EvalExpression(kTokenCloseParen, 1);
                }
                else if (nCount > 2 && nTerminator == kTokenSemicolon &&
                         (nCode == kTokenPlus || nCode == kTokenMinus))
                {
                    // Ends the right operand in progress: the caller meets this operator again.
                    StepBack();
                    // Three entries mean the assigned variable, the left operand and the right
                    // one. In "x = 1 - 2 - 3" the second "-" is met with x, 1 and 2 stacked;
                    // returning here lets 1 - 2 give -1 first, then -1 - 3 gives -4. Going on
                    // would compute 1 - (2 - 3), which is 2.
                    return kScriptErrorNone;
                }
                else
                {
                    // Inside parentheses the operand ends at ")", otherwise at ";". Owner 0 leaves
                    // that token for the enclosing call.
                    nResult = EvalExpression(m_nDepth > 0 ? kTokenCloseParen : kTokenSemicolon, 0);
                }
                if (nResult != kScriptErrorNone)
                    return nResult;
            }
            if (NextToken() == nullptr)
                return kScriptErrorNone;
            nResult = ApplyOperator(nCode);
            if (nResult != kScriptErrorNone)
                return nResult;
            break;
        case kClassSemicolon:
            // The ";" stays unread, because the statement loop needs it to end the statement.
            if (nTerminator == kTokenSemicolon)
                return kScriptErrorNone;
            return Fail(kScriptErrorUnexpectedSemicolon, m_nCurrentLine);
        case kClassConstant:
            if (bJoining && nCount > 0 && nCode == kTokenText)
            {
                // The entry belongs to this code between Pop and Push, and goes back with the
                // longer text.
                CScriptStackEntry* pTop = m_Stack.Pop();
                pTop->m_Value.AppendText(pToken->m_Text.GetString());
                m_Stack.Push(pTop);
            }
            else if (nCode == kTokenText)
            {
                // Constants carry no variable address, which is how ApplyOperator recognizes that
                // they cannot be assigned to.
                m_Stack.Push(new CScriptStackEntry(nullptr, CScriptValue(pToken->m_Text.GetString())));
            }
            else
            {
                m_Stack.Push(new CScriptStackEntry(nullptr, CScriptValue(pToken->m_nValue)));
            }
            bJoining = true;
            Advance();
            break;
        case kClassIdentifier:
            nResult = PushVariable(pToken->m_Text.GetString());
            if (nResult != kScriptErrorNone)
                return Fail(nResult, pToken->m_nLine);
            bJoining = false;
            Advance();
            break;
        case kClassComma:
            bJoining = false;
            Advance();
            break;
        case kClassCommand:
        case kClassObjectName:
            bJoining = false;
            nResult = CallCommand();
            if (nResult != kScriptErrorNone)
                return nResult;
            // A command inside an expression has to yield a value, so the stack must have grown
            // since the start of this step.
            if (m_Stack.GetCount() <= nCount)
                return kScriptErrorRvalueRequired;
            break;
        case kClassParenthesis:
            bJoining = false;
            if (nCode == kTokenOpenParen)
            {
                Advance();
                ++m_nDepth;
                nResult = EvalExpression(kTokenCloseParen, 1);
                if (nResult != kScriptErrorNone)
                    return nResult;
                break;
            }
            if (nTerminator == kTokenSemicolon)
                return Fail(kScriptErrorUnexpectedCloseParen, m_nCurrentLine);
            if (nOwner == 0)
                return kScriptErrorNone;
            Advance();
            if (--m_nDepth < 0)
                return Fail(kScriptErrorUnexpectedCloseParen, m_nCurrentLine);
            return kScriptErrorNone;
        default:
            return kScriptErrorRvalueRequired;
        }
    }
}

// Pops the operands and pushes the result. Assignments, "++" and "--" change the variable and push
// nothing. The popped entries are owned here, so they are freed on the error paths too.
int CScriptEngine::ApplyOperator(uint8_t nCode)
{
    if (nCode == kTokenIncrement || nCode == kTokenDecrement || nCode == kTokenNot)
    {
        std::unique_ptr<CScriptStackEntry> pOperand(m_Stack.Pop());
        if (!pOperand)
            return kScriptErrorRvalueRequired;
        if (nCode == kTokenNot)
        {
            CScriptStackEntry* pResult = new CScriptStackEntry(nullptr, pOperand->m_Value);
            pResult->m_Value.Not();
            m_Stack.Push(pResult);
            return kScriptErrorNone;
        }
        if (pOperand->m_pVariable == nullptr)
            return kScriptErrorLvalueRequired;
        if (nCode == kTokenIncrement)
            pOperand->m_pVariable->Increment();
        else
            pOperand->m_pVariable->Decrement();
        return kScriptErrorNone;
    }

    // The right operand was pushed last and comes off first: for 7 - 2 the first Pop gives 2 and
    // the second 7.
    std::unique_ptr<CScriptStackEntry> pRight(m_Stack.Pop());
    std::unique_ptr<CScriptStackEntry> pLeft(m_Stack.Pop());
    if (!pRight || !pLeft)
        return kScriptErrorRvalueRequired;

    if (nCode == kTokenAssign || IsAssignment(nCode))
    {
        if (pLeft->m_pVariable == nullptr)
            return kScriptErrorLvalueRequired;
        if (nCode == kTokenAssign)
        {
            pLeft->m_pVariable->Assign(pRight->m_Value);
        }
        else
        {
            // Starts from the value the variable had when it was pushed. If x was 5 then, and the
            // right side of "x += ..." sets it to 9 and yields 1, x ends as 6.
            pLeft->m_pVariable->Assign(pLeft->m_Value);
            Combine(nCode, *pLeft->m_pVariable, pRight->m_Value);
        }
        return kScriptErrorNone;
    }
    if (IsComparison(nCode))
    {
        m_Stack.Push(
            new CScriptStackEntry(nullptr, CScriptValue(Compare(nCode, pLeft->m_Value, pRight->m_Value))));
        return kScriptErrorNone;
    }
    CScriptStackEntry* pResult = new CScriptStackEntry(nullptr, pLeft->m_Value);
    Combine(nCode, pResult->m_Value, pRight->m_Value);
    m_Stack.Push(pResult);
    return kScriptErrorNone;
}

// Handles "command(...)", "object.command(...)" and an object name alone. Up to three arguments
// are taken from the stack, and a result, if the host gives one, is pushed in their place.
int CScriptEngine::CallCommand()
{
    const CScriptToken* pToken = NextToken();
    if (pToken == nullptr)
        return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);

    // The target is copied: a command can run another script, which reuses the engine's token.
    CGameString target("(this)");
    if (pToken->m_nClass == kClassObjectName)
    {
        target.AssignText(pToken->m_Text.GetString());
        Advance();
        pToken = NextToken();
        if (pToken == nullptr)
            return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
        if (pToken->m_nCode != kTokenDot)
        {
            // Without a dot the object name is a value of its own, as text.
            m_Stack.Push(new CScriptStackEntry(nullptr, CScriptValue(target.GetString())));
            return kScriptErrorNone;
        }
        Advance();
        pToken = NextToken();
        if (pToken == nullptr)
            return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
    }
    // These are read before Advance, because the token object is reused for the next token.
    const int nId = pToken->m_nCode;
    const bool bCommand = pToken->m_nClass == kClassCommand;
    const int nLine = pToken->m_nLine;
    Advance();
    if (!bCommand)
        return Fail(kScriptErrorMethodRequired, nLine);

    pToken = NextToken();
    if (pToken == nullptr)
        return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
    if (pToken->m_nCode != kTokenOpenParen)
        return Fail(kScriptErrorParenRequired, pToken->m_nLine);
    ++m_nDepth;
    Advance();
    pToken = NextToken();
    if (pToken == nullptr)
        return Fail(kScriptErrorUnexpectedEnd, m_nCurrentLine);
    // Only entries above this count are arguments; those below belong to the expression around the
    // call.
    const int nBase = m_Stack.GetCount();

    // Arguments the script leaves out reach the host as empty text.
    CScriptValue args[3] = {CScriptValue(""), CScriptValue(""), CScriptValue("")};
    if (pToken->m_nCode == kTokenCloseParen)
    {
        --m_nDepth;
        Advance();
    }
    else
    {
        const int nResult = EvalExpression(kTokenCloseParen, 1);
        if (nResult != kScriptErrorNone)
            return nResult;
        int nArgs = m_Stack.GetCount() - nBase;
        // Further arguments are evaluated but dropped from the end: f(1, 2, 3, 4) passes 1, 2 and
        // 3.
        for (; nArgs > 3; --nArgs)
            delete m_Stack.Pop();
        // The last argument is on top, so the array is filled backwards. With two arguments,
        // args[1] is set first, then args[0], and args[2] stays empty.
        for (int i = nArgs - 1; i >= 0; --i)
        {
            std::unique_ptr<CScriptStackEntry> pArg(m_Stack.Pop());
            args[i] = pArg->m_Value;
        }
    }

    if (m_pHost == nullptr)
    {
        DebugHalt("CScriptEngine::CallCommand: no script host");
        return Fail(kScriptErrorInvalidMethod, nLine);
    }
    CScriptValue* pResult = nullptr;
    const int nResult =
        m_pHost->ExecuteCommand(target.GetString(), nId, &args[0], &args[1], &args[2], &pResult);
    // The host's result is owned from here on, so it is freed even when the command failed.
    std::unique_ptr<CScriptValue> pOwnedResult(pResult);
    if (nResult != kScriptErrorNone)
        return nResult;
    // A command without a result pushes nothing, which is fine for a statement and an error inside
    // an expression.
    if (pOwnedResult)
        m_Stack.Push(new CScriptStackEntry(nullptr, *pOwnedResult));
    return kScriptErrorNone;
}
