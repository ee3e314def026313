/*
 * Runs a script pane inside small owner dialogs and checks it through its widgets: key presses and
 * clicks go in, and the state, size, text, messages and stored code are compared. The ScriptPane
 * tests use a script record held by the fixture, into which Ok stores the pane's code. The
 * ScriptPaneEx tests use scripts of the game's table, where Compile writes straight into the
 * selected one. Messages pile up in the responder during a test, so checks on the whole list
 * depend on the steps before them.
 */
#include "editor/dialogs/common/ScriptPane.h"
#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/ScriptSelector.h"
#include "tests/editor/ScriptFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace script_testing;
using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

constexpr const char* kNeedCompile = "You need to compile/revert the script.";
constexpr const char* kRevertQuestion =
    "Are you sure you want to revert this script to the last compiled content?";

// An owner of a script pane as the script dialogs build one: Ok is refused while the pane is not up to date
// and stores the pane's code into the script.
class CPaneOwnerDlg : public CEditorDlg, public CScriptPane
{
public:
    CPaneOwnerDlg(QWidget* pParent, CScript* pScript) : CEditorDlg(pParent), m_pScript(pScript)
    {
        QVBoxLayout* pLayout = new QVBoxLayout(this);
        AddScriptPaneControls(this, pLayout, "Compiled size:");
        AddOkCancel(this, pLayout);
    }

    // Open calls this by hand right after construction; until then the pane is not attached to the
    // dialog and has no script.
    bool OnInitDialog() override
    {
        Create(this);
        SetScript(m_pScript);
        return true;
    }

    void accept() override
    {
        // CheckUpToDate has already shown the message when it fails, so the plain return leaves
        // the dialog open and the script as it was.
        if (!CheckUpToDate())
            return;
        StoreScript(m_pScript);
        QDialog::accept();
    }

    // Not owned, so the script must outlive the dialog. The fixture declares m_script before
    // m_pDlg, and members are destroyed in reverse order.
    CScript* m_pScript;
};

// Types the text into the widget key by key; a line feed is the Enter key.
void TypeText(QWidget* pWidget, const std::string& text)
{
    // sendEvent delivers a key press before it returns, so a test can check the window right after
    // this loop.
    for (char c : text)
    {
        const bool bEnter = c == '\n';
        const QString typed = bEnter ? QString("\r") : QString(QChar::fromLatin1(c));
        // The key code is that of the upper-case character: 'x' goes out as code 88 with the text
        // "x", so the letter's case is carried by the text alone.
        const int nKey = bEnter ? int(Qt::Key_Return) : int(typed.toUpper().at(0).unicode());
        QKeyEvent event(QEvent::KeyPress, nKey, Qt::NoModifier, typed);
        QApplication::sendEvent(pWidget, &event);
    }
}

// The edit window's text.
std::string TextOf(const QWidget* pDialog)
{
    std::string text;
    Ctl<ColorEditWnd>(pDialog, kScriptEditId)->GetText(text);
    return text;
}

// The pane on a script record of its own.
class ScriptPane : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_code = CompileCode(kSource);
        // A fatal failure here returns before Open. GoogleTest then skips the test body but still
        // runs TearDown, where resetting an empty pointer does nothing.
        ASSERT_FALSE(m_code.empty());
        m_script.SetCode(m_code.data(), static_cast<uint16_t>(m_code.size()));
        Open();
    }

    // The dialog goes before the main window, its parent.
    void TearDown() override
    {
        // Qt deletes a parent's children with it, so if the main window were destroyed first, this
        // pointer would delete the dialog a second time.
        m_pDlg.reset();
        ScriptFixture::TearDown();
    }

    void Open()
    {
        // A second call in the same test builds a new dialog before the old one is destroyed. The
        // new one loads m_script again, so it shows what the last accepted Ok stored, not what was
        // typed since.
        m_pDlg = std::make_unique<CPaneOwnerDlg>(frame.get(), &m_script);
        m_pDlg->OnInitDialog();
    }

    ColorEditWnd* Edit() { return Ctl<ColorEditWnd>(m_pDlg.get(), kScriptEditId); }
    void Type(const std::string& text) { TypeText(Edit(), text); }
    void Click(int nId) { Ctl<QPushButton>(m_pDlg.get(), nId)->click(); }
    std::string State() { return Static(m_pDlg.get(), kScriptStateTextId); }
    std::string Size() { return Static(m_pDlg.get(), kScriptSizeTextId); }
    std::string Text() { return TextOf(m_pDlg.get()); }
    // Ok pressed: whether the dialog accepted.
    bool PressOk()
    {
        // A refused accept() returns without setting a result, so an earlier Accepted would still
        // be there and count as success. Resetting it first makes the answer belong to this click.
        m_pDlg->setResult(QDialog::Rejected);
        Click(1);
        return m_pDlg->result() == QDialog::Accepted;
    }

    CScript m_script;
    Code m_code;
    std::unique_ptr<CPaneOwnerDlg> m_pDlg;
};

TEST_F(ScriptPane, ShowsTheHeldCodeAsItsSourceWithStateOkAndItsSize)
{
    // Both lines of the source end with a line feed, so the window has a third, empty line after
    // them and its text is one line feed longer than the source.
    EXPECT_EQ(Text(), std::string(kSource) + "\n");
    EXPECT_EQ(State(), "ok");
    EXPECT_EQ(Size(), std::to_string(m_code.size()));
    EXPECT_TRUE(Enabled(m_pDlg.get(), kScriptEditId));
    EXPECT_TRUE(Enabled(m_pDlg.get(), kScriptCompileId));
    EXPECT_FALSE(Enabled(m_pDlg.get(), kScriptRevertId));
    EXPECT_TRUE(m_pDlg->IsUpToDate());
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(CodeOf(m_script), m_code);
}

TEST_F(ScriptPane, WithoutCodeTheEditWindowIsEmptyAndEnabledWithStateNone)
{
    // A size of 0 means no code, even though the pointer is not null.
    m_pDlg->SetCode(m_code.data(), 0);
    // One empty line, where the caret goes wherever the designer clicks.
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Edit()->GetLineCount(), 1);
    EXPECT_EQ(State(), "none");
    EXPECT_EQ(Size(), "?");
    EXPECT_TRUE(Enabled(m_pDlg.get(), kScriptEditId));
    EXPECT_FALSE(Enabled(m_pDlg.get(), kScriptRevertId));
    EXPECT_TRUE(PressOk());
    // Ok on an empty pane takes the code away from the script, which held m_code until now.
    EXPECT_EQ(m_script.GetCode(), nullptr);
    EXPECT_EQ(m_script.GetCodeSize(), 0);
}

TEST_F(ScriptPane, TypingRefusesOkUntilCompiled)
{
    Type("x = 2;\n");
    EXPECT_EQ(State(), "modified");
    EXPECT_TRUE(Enabled(m_pDlg.get(), kScriptRevertId));
    EXPECT_FALSE(PressOk());
    EXPECT_EQ(responder.Texts(), Texts{kNeedCompile});
    // The refused Ok must not have stored anything, so the script still has the code from SetUp.
    EXPECT_EQ(CodeOf(m_script), m_code);

    // Read before Compile, so the expected code comes from the text as typed and not from anything
    // Compile may do to the window.
    const std::string typed = Text();
    Click(kScriptCompileId);
    EXPECT_EQ(State(), "ok");
    EXPECT_FALSE(Enabled(m_pDlg.get(), kScriptRevertId));
    // The window's text has one line feed more than the source, as in the first test, so the last
    // character is dropped before compiling the expected code.
    const Code compiled = CompileCode((typed.substr(0, typed.size() - 1)).c_str());
    EXPECT_EQ(Size(), std::to_string(compiled.size()));
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(CodeOf(m_script), compiled);
    // The list still holds the single message of the refused Ok, so neither Compile nor the second
    // Ok showed another.
    EXPECT_EQ(responder.Texts(), Texts{kNeedCompile});
}

TEST_F(ScriptPane, RevertAsksAndThenRestoresTheExactEarlierText)
{
    const std::string before = Text();
    Type("if (x) y = 1;\n");
    ASSERT_NE(Text(), before);

    // Queued for the first click on Revert. The second click has no queued answer and gets the
    // responder's default, which lets the revert go ahead.
    responder.QueueAnswer(platform::MessageButton::No);
    Click(kScriptRevertId);
    EXPECT_EQ(State(), "modified");
    EXPECT_FALSE(PressOk());

    Click(kScriptRevertId);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(State(), "ok");
    EXPECT_EQ(Size(), std::to_string(m_code.size()));
    EXPECT_FALSE(Enabled(m_pDlg.get(), kScriptRevertId));
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(CodeOf(m_script), m_code);
    // The order follows the steps: the question answered No, the refusal of Ok while the text was
    // still modified, then the question again.
    EXPECT_EQ(responder.Texts(), (Texts{kRevertQuestion, kNeedCompile, kRevertQuestion}));
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Question);
}

TEST_F(ScriptPane, AFailedCompileNamesTheLineFromOneAndPutsTheCaretThere)
{
    struct Case
    {
        const char* typed;
        const char* message;
        // Counted from 0, so it is one less than the line number in the message.
        int caretLine;
    };
    const Case cases[] = {
        {"}", "Error: line 1\ninvalid close block(s)", 0},
        {"a = 1;\n\nb = \"abc;\n", "Error: line 3\nend of string", 2},
        {"a = 1;\n{\n\n}\n}", "Error: line 5\ninvalid close block(s)", 4},
        // Blank lines before the script are trimmed away but still count.
        {"\n \n\ta = 1;\n}", "Error: line 4\ninvalid close block(s)", 3},
    };
    for (const Case& c : cases)
    {
        // A new dialog for each case, emptied at once, so the typed text stands alone and line
        // numbers start with it. The script record keeps its code, since Ok is not pressed here.
        Open();
        m_pDlg->SetCode(nullptr, 0);
        // Messages of the earlier cases are still in the list, so the count is compared with the
        // one taken before this case.
        const size_t nBefore = responder.Texts().size();
        Type(c.typed);
        Click(kScriptCompileId);
        ASSERT_EQ(responder.Texts().size(), nBefore + 1) << c.typed;
        EXPECT_EQ(responder.Texts().back(), c.message);
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
        EXPECT_EQ(Edit()->GetCaretPosition(), QPoint(0, c.caretLine)) << c.typed;
        EXPECT_EQ(State(), "invalid");
        EXPECT_EQ(Size(), "?");
        // Revert is offered after a failed compile even though the pane holds no code to go back
        // to.
        EXPECT_TRUE(Enabled(m_pDlg.get(), kScriptRevertId));
        EXPECT_FALSE(m_pDlg->IsUpToDate());
    }
}

TEST_F(ScriptPane, RevertAfterAFailedCompileShowsTheHeldCodeAgain)
{
    const std::string before = Text();
    // Typed in front of the source, the open brackets make the whole text invalid; the code the
    // pane held before must survive that.
    Type("((");
    Click(kScriptCompileId);
    ASSERT_EQ(State(), "invalid");
    Click(kScriptRevertId);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(State(), "ok");
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(CodeOf(m_script), m_code);
}

TEST_F(ScriptPane, CommentsSurviveCompileAndReopening)
{
    const std::string script = "// counts the visits\nif (getglobal(\"v\") > 2) // often\n{\n    "
                               "message(\"Again?\"); // say it\n}\n";
    m_pDlg->SetCode(nullptr, 0);
    // The last line feed is not typed, yet the source rebuilt from the stored code ends with one,
    // so it equals the full script again.
    Type(script.substr(0, script.size() - 1));
    Click(kScriptCompileId);
    ASSERT_EQ(State(), "ok");
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(testing_support::RebuildScript(Engine(), CodeOf(m_script)), script);
    // A new pane has just the stored code to work from, so the comments and the indentation it
    // shows must have come out of that code.
    Open();
    // The edit window shows an empty line after the last line feed.
    EXPECT_EQ(Text(), script + "\n");
    EXPECT_EQ(State(), "ok");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(ScriptPane, ATextOfBlanksClearsTheCode)
{
    Edit()->SetText("  \n\t\n   \n");
    Click(kScriptCompileId);
    EXPECT_EQ(State(), "none");
    // Compiling blanks gives "-" as the size, while a pane that was handed no code shows "?"; the
    // state is "none" in both cases.
    EXPECT_EQ(Size(), "-");
    EXPECT_FALSE(Enabled(m_pDlg.get(), kScriptRevertId));
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(m_script.GetCode(), nullptr);
}

TEST_F(ScriptPane, CodePastTheBlockLimitIsRefusedAndNothingIsStored)
{
    // Comments are kept in the compiled code and count towards its size, so one comment of
    // kMaxScriptCodeSize letters passes the limit although the only statement is tiny. SetText
    // puts the text in at once instead of sending tens of thousands of key presses.
    Edit()->SetText(("// " + std::string(kMaxScriptCodeSize, 'x') + "\nx = 1;\n").c_str());
    Click(kScriptCompileId);
    EXPECT_EQ(responder.Texts(),
              Texts{"The compiled script would be larger than 64000 bytes. Make it shorter."});
    EXPECT_EQ(State(), "invalid");
    EXPECT_EQ(Size(), "?");
    EXPECT_FALSE(PressOk());
    EXPECT_EQ(CodeOf(m_script), m_code);
    // The refused code did not replace what the pane held, so Revert brings back the first source.
    Click(kScriptRevertId);
    EXPECT_EQ(Text(), std::string(kSource) + "\n");
}

TEST_F(ScriptPane, StateTextIsRedBrownWhilePendingAndGreenOtherwise)
{
    const QColor redBrown(150, 25, 25);
    const QColor green(25, 150, 25);
    QLabel* pState = Ctl<QLabel>(m_pDlg.get(), kScriptStateTextId);
    // Reads the palette on each call, because the pane changes the label's colours with its state
    // and a stored colour would go stale.
    const auto color = [pState] { return pState->palette().color(QPalette::WindowText); };
    EXPECT_EQ(color(), green);
    EXPECT_EQ(pState->palette().color(QPalette::Window), QColor(QRgb(frame->m_crBack)));
    Type("x");
    EXPECT_EQ(color(), redBrown);
    Type("(");
    Click(kScriptCompileId);
    ASSERT_EQ(State(), "invalid");
    EXPECT_EQ(color(), redBrown);
    // Setting code from outside ends the invalid state without a question, and having no code
    // counts as settled, so the text is green again.
    m_pDlg->SetCode(nullptr, 0);
    ASSERT_EQ(State(), "none");
    EXPECT_EQ(color(), green);
}

TEST_F(ScriptPane, StoreCodeReplacesTheCallersBlock)
{
    // StoreCode takes the pointer and the size by address and replaces both, so the caller must
    // pass a heap block of its own and not the address of a local array.
    uint8_t* pCode = static_cast<uint8_t*>(std::malloc(3));
    uint16_t nSize = 3;
    m_pDlg->StoreCode(&pCode, &nSize);
    ASSERT_NE(pCode, nullptr);
    EXPECT_EQ(Code(pCode, pCode + nSize), m_code);
    // With no code in the pane the caller gets null and 0, so there is no block left for the test
    // to free.
    m_pDlg->SetCode(nullptr, 0);
    m_pDlg->StoreCode(&pCode, &nSize);
    EXPECT_EQ(pCode, nullptr);
    EXPECT_EQ(nSize, 0);
}

TEST_F(ScriptPane, DisableLeavesNothingPending)
{
    Type("x");
    m_pDlg->Disable();
    EXPECT_FALSE(Enabled(m_pDlg.get(), kScriptEditId));
    EXPECT_FALSE(Enabled(m_pDlg.get(), kScriptCompileId));
    EXPECT_FALSE(Enabled(m_pDlg.get(), kScriptRevertId));
    // The state text keeps its old word after Disable, so it does not tell whether Ok will pass;
    // the accepted Ok below shows that the typed "x" no longer counts as pending.
    EXPECT_EQ(State(), "modified");
    EXPECT_TRUE(PressOk());
}

// An owner of a shared-script pane as the map object dialog builds one.
class CPaneExOwnerDlg : public CEditorDlg, public CScriptPaneEx
{
public:
    explicit CPaneExOwnerDlg(QWidget* pParent) : CEditorDlg(pParent)
    {
        QVBoxLayout* pLayout = new QVBoxLayout(this);
        pLayout->addLayout(MakeScriptPaneExRow(this));
        AddScriptPaneControls(this, pLayout, "Compiled size:");
        AddOkCancel(this, pLayout);
        // Create comes after the row, the pane's controls and the buttons have been made. The kind
        // decides which scripts of the table the combo box lists.
        Create(this, kScriptKindMapObject);
    }
};

class ScriptPaneEx : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_pGate = AddScript("mywd_gate", kScriptKindMapObject, kSource);
        // A script of another kind, there to show that the combo box leaves it out.
        AddScript("mywd_item", kScriptKindItem, kSource);
        m_pDlg = std::make_unique<CPaneExOwnerDlg>(frame.get());
        m_pDlg->Fill("mywd_gate");
    }

    // The dialog goes before the main window, its parent.
    void TearDown() override
    {
        m_pDlg.reset();
        ScriptFixture::TearDown();
    }

    QComboBox* Combo() { return Ctl<QComboBox>(m_pDlg.get(), kScriptComboId); }
    std::string Text() { return TextOf(m_pDlg.get()); }
    std::string State() { return Static(m_pDlg.get(), kScriptStateTextId); }
    bool IsEnabled(int nId) { return Enabled(m_pDlg.get(), nId); }

    CScript* m_pGate = nullptr;
    std::unique_ptr<CPaneExOwnerDlg> m_pDlg;
};

TEST_F(ScriptPaneEx, SelectingAScriptShowsItsCodeAndNoneEmptiesTheEditWindow)
{
    // The entry for no script and mywd_gate; mywd_item is missing because of its kind. Index 0 is
    // therefore no script and index 1 the gate.
    ASSERT_EQ(Combo()->count(), 2);
    EXPECT_EQ(Combo()->currentText().toStdString(), "mywd_gate");
    EXPECT_EQ(Text(), std::string(kSource) + "\n");
    EXPECT_EQ(State(), "ok");
    EXPECT_TRUE(IsEnabled(kScriptEditId));
    EXPECT_TRUE(IsEnabled(kScriptPaneCloneId));

    Combo()->setCurrentIndex(0);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(State(), "none");
    EXPECT_EQ(Static(m_pDlg.get(), kScriptSizeTextId), "?");
    // With no script selected there is nothing to write code into, so the edit window is disabled
    // too, unlike in a plain pane without code.
    for (int nId : {kScriptEditId, kScriptCompileId, kScriptRevertId, kScriptPaneCloneId})
        EXPECT_FALSE(IsEnabled(nId)) << nId;
    EXPECT_TRUE(m_pDlg->IsUpToDate());

    Combo()->setCurrentIndex(1);
    EXPECT_EQ(State(), "ok");
    EXPECT_TRUE(IsEnabled(kScriptEditId));
}

TEST_F(ScriptPaneEx, CompileWritesTheCodeIntoTheSelectedScriptAndKeepsTheText)
{
    TypeText(Ctl<ColorEditWnd>(m_pDlg.get(), kScriptEditId), "  x = 3; // three\n");
    const std::string typed = Text();
    Ctl<QPushButton>(m_pDlg.get(), kScriptCompileId)->click();
    EXPECT_EQ(State(), "ok");
    EXPECT_TRUE(m_pDlg->IsUpToDate());
    // The size is checked against the script in the table without pressing Ok: Compile alone has
    // already stored the code there.
    EXPECT_EQ(Static(m_pDlg.get(), kScriptSizeTextId), std::to_string(m_pGate->GetCodeSize()));
    EXPECT_NE(CodeOf(*m_pGate), CompileCode(kSource));

    // Filling again loads the text from the script's new code, so the leading blanks and the
    // comment must have been compiled in with the statement.
    m_pDlg->Fill("mywd_gate");
    EXPECT_EQ(Text(), typed);
}

TEST_F(ScriptPaneEx, DisableAllDisablesTheScriptRowAndTheStatus)
{
    m_pDlg->DisableAll();
    for (int nId :
         {kScriptEditId, kScriptCompileId, kScriptRevertId, kScriptPaneNewId, kScriptLabelId, kScriptComboId,
          kScriptStateLabelId, kScriptStateTextId, kScriptSizeLabelId, kScriptSizeTextId})
        EXPECT_FALSE(IsEnabled(nId)) << nId;
    // Fill undoes DisableAll, so an owner needs no separate call to enable the row.
    m_pDlg->Fill("mywd_gate");
    EXPECT_TRUE(IsEnabled(kScriptComboId));
    EXPECT_TRUE(IsEnabled(kScriptStateTextId));
}

TEST_F(ScriptPaneEx, NewLeavesTheRefillToTheOwner)
{
    // Set up before OnNew, which does not return until the prompt has been closed.
    WhenModal<CIdDlg>(
        [](CIdDlg* pPrompt)
        {
            Ctl<CEditBox>(pPrompt, 1007)->setText("mywd_door");
            Ctl<QPushButton>(pPrompt, 1)->click();
        });
    CScript* pNew = m_pDlg->OnNew();
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->m_nKind, kScriptKindMapObject);
    EXPECT_EQ(game()->m_scripts.FindById("mywd_door"), pNew);
    // The table has the new script but the combo box still shows two entries; the owner has to
    // call Fill to list it.
    EXPECT_EQ(Combo()->count(), 2);
}

} // namespace
