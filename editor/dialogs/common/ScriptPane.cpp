#include "editor/dialogs/common/ScriptPane.h"

#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/Controls/PanelControls.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/ScriptSelector.h"
#include "engine/game/Game.h"
#include "engine/script/EditorScripts.h"
#include "engine/script/ScriptEngine.h"
#include "engine/world/ScriptTable.h"
#include "platform/MessageBox.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace
{

constexpr int kEditMargin = 2;
constexpr int kEditTabWidth = 2;
constexpr int kEditFontSize = 84; // tenths of a point
constexpr const char* kEditFace = "Courier New";

constexpr QRgb kPendingColor = qRgb(150, 25, 25);
constexpr QRgb kSettledColor = qRgb(25, 150, 25);

const char* const kRevertQuestion =
    "Are you sure you want to revert this script to the last compiled content?";

// States are compared by their text, so these spellings must match the ones given to SetState;
// "none" and "ok" count as settled.
bool IsPending(const char* pState)
{
    return std::strcmp(pState, "invalid") == 0 || std::strcmp(pState, "modified") == 0;
}

constexpr const char* kBlanks = " \t\r\n\v\f";

std::string Trimmed(const std::string& text)
{
    const size_t nFirst = text.find_first_not_of(kBlanks);
    if (nFirst == std::string::npos)
        return std::string();
    // In "  a b\n" the first kept character is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters
    // remain: "a b".
    return text.substr(nFirst, text.find_last_not_of(kBlanks) - nFirst + 1);
}

// The lines that trimming takes off the front of the text.
int LeadingLineCount(const std::string& text)
{
    // For "\n\n  x" the lead is the first four characters and holds 2 line feeds. Text of blanks
    // alone gives npos, and substr then takes all of it.
    const std::string_view lead = std::string_view(text).substr(0, text.find_first_not_of(kBlanks));
    return static_cast<int>(std::count(lead.begin(), lead.end(), '\n'));
}

} // namespace

void AddScriptPaneControls(QWidget* pOwner, QBoxLayout* pLayout, const char* pSizeLabel)
{
    QFrame* pFrame = new QFrame(pOwner);
    // The object name carries the id by which Create later finds the frame.
    pFrame->setObjectName(QString::number(kScriptFrameId));
    pFrame->setFrameShape(QFrame::Box);
    pLayout->addWidget(pFrame, 1);

    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(MakeButton(pOwner, "Compile", kScriptCompileId));
    pRow->addWidget(MakeStatic(pOwner, "State:", kScriptStateLabelId));
    pRow->addWidget(MakeStatic(pOwner, "", kScriptStateTextId));
    pRow->addWidget(MakeStatic(pOwner, pSizeLabel, kScriptSizeLabelId));
    pRow->addWidget(MakeStatic(pOwner, "", kScriptSizeTextId));
    pRow->addStretch();
    pRow->addWidget(MakeButton(pOwner, "Revert", kScriptRevertId));
    pLayout->addLayout(pRow);
}

QBoxLayout* MakeScriptPaneExRow(QWidget* pOwner)
{
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(MakeStatic(pOwner, "Script:", kScriptLabelId));
    pRow->addWidget(MakeScriptCombo(pOwner), 1);
    pRow->addWidget(MakeButton(pOwner, "New", kScriptPaneNewId));
    pRow->addWidget(MakeButton(pOwner, "Clone", kScriptPaneCloneId));
    return pRow;
}

CScriptPane::~CScriptPane()
{
    // The edit window sits inside the owner's frame, so Qt may already have destroyed it with the
    // dialog. The QPointer is null then, and the delete does nothing.
    delete m_pEdit;
}

void CScriptPane::Create(CEditorDlg* pOwner)
{
    m_pOwner = pOwner;
    m_btnCompile = pOwner->GetDlgItem<QPushButton>(kScriptCompileId);
    m_btnRevert = pOwner->GetDlgItem<QPushButton>(kScriptRevertId);
    m_stateLabel = pOwner->GetDlgItem<QLabel>(kScriptStateLabelId);
    m_stateText = pOwner->GetDlgItem<QLabel>(kScriptStateTextId);
    m_sizeLabel = pOwner->GetDlgItem<QLabel>(kScriptSizeLabelId);
    m_sizeText = pOwner->GetDlgItem<QLabel>(kScriptSizeTextId);
    m_btnRevert->setEnabled(false);
    m_colorizer.LoadWords();

    // The edit window fills the frame less a margin, also when the dialog is resized.
    QFrame* pFrame = pOwner->GetDlgItem<QFrame>(kScriptFrameId);
    const QRect rect = pFrame->rect().adjusted(kEditMargin, kEditMargin, -kEditMargin, -kEditMargin);
    m_pEdit = new ColorEditWnd(pFrame, rect, kScriptEditId, kEditTabWidth, kEditFontSize, kEditFace, true);
    QVBoxLayout* pFrameLayout = new QVBoxLayout(pFrame);
    pFrameLayout->setContentsMargins(kEditMargin, kEditMargin, kEditMargin, kEditMargin);
    pFrameLayout->addWidget(m_pEdit);
    m_pEdit->AddCharSpacing(1);
    m_pEdit->SetColorizer(&m_colorizer);
    m_pEdit->SetReadOnly(false);
    m_pEdit->ClearUndo();
    // Nothing has been shown yet, so CheckUpToDate refuses until code is set or the pane is
    // disabled.
    m_bUpToDate = false;

    // The handlers capture this but are tied to the owner's lifetime, so the pane has to stay
    // alive as long as the owner can still receive these signals.
    QObject::connect(m_btnCompile, &QPushButton::clicked, pOwner, [this] { OnCompile(); });
    QObject::connect(m_btnRevert, &QPushButton::clicked, pOwner, [this] { OnRevert(); });
    // Connected after the setup calls above, so none of them can mark the pane as modified.
    QObject::connect(m_pEdit, &ColorEditWnd::EditNotify, pOwner,
                     [this](int, int nCode)
                     {
                         if (nCode == kEnChange)
                             OnModified();
                     });
}

void CScriptPane::SetScript(const CScript* pScript)
{
    // Set before SetCode, because the ShowCode it leads to reads this flag to make the text
    // read-only.
    m_bOtherWorld = pScript && IsOtherWorldRecord(pScript->GetId());
    if (pScript)
        SetCode(pScript->GetCode(), pScript->GetCodeSize());
    else
        SetCode(nullptr, 0);
}

void CScriptPane::StoreScript(CScript* pScript) const
{
    // Without a script this does nothing, so CScriptPaneEx::Compile can pass its selection
    // unchecked.
    if (pScript)
        pScript->SetCode(m_code.data(), static_cast<uint16_t>(m_code.size()));
}

void CScriptPane::SetCode(const uint8_t* pCode, uint16_t nSize)
{
    if (pCode && nSize)
        m_code.assign(pCode, pCode + nSize);
    else
        m_code.clear();
    ShowCode();
}

void CScriptPane::StoreCode(uint8_t** ppCode, uint16_t* pSize) const
{
    // The old block is freed unconditionally, so *ppCode must be null or come from malloc. Both
    // outputs are reset before the early return, which leaves null and 0 for empty code instead of
    // a zero-sized block.
    std::free(*ppCode);
    *ppCode = nullptr;
    *pSize = static_cast<uint16_t>(m_code.size());
    if (m_code.empty())
        return;
    *ppCode = static_cast<uint8_t*>(std::malloc(m_code.size()));
    std::memcpy(*ppCode, m_code.data(), m_code.size());
}

void CScriptPane::ShowCode()
{
    std::string source;
    CScriptEngine& engine = EditorScripts(m_pOwner->m_pGame).Engine();
    if (!m_code.empty() &&
        engine.LoadCode(m_code.data(), static_cast<int>(m_code.size())) == kScriptErrorNone)
    {
        char* pSource = engine.Decompile();
        source = pSource ? pSource : "";
        std::free(pSource);
    }
    m_pEdit->setEnabled(true);
    // Setting the text reports a change; what follows stands over it.
    m_pEdit->SetText(source.c_str());
    // The reported change runs OnModified, which sets "modified", enables Revert and clears
    // m_bUpToDate. The lines from here on set all three again, so SetText has to stay ahead of
    // them.
    m_pEdit->SetReadOnly(m_bOtherWorld);
    // Compile stays enabled for a read-only script too; OnCompile then tells the user why it is
    // refused.
    m_btnCompile->setEnabled(true);
    m_btnRevert->setEnabled(false);
    SetState(m_code.empty() ? "none" : "ok");
    if (m_code.empty())
        SetSizeText("?");
    else
        ShowHeldSize();
    m_bUpToDate = true;
}

void CScriptPane::OnCompile()
{
    if (m_bOtherWorld)
    {
        ShowPlainMessage("You can't modify a script defined in another world.");
        return;
    }
    // Virtual: the base version only replaces the held code, while CScriptPaneEx also writes it
    // into the selected script.
    Compile();
}

void CScriptPane::OnRevert()
{
    if (platform::MessageBox(kRevertQuestion, "Velmoran Editor", platform::MessageKind::Question) !=
        platform::MessageButton::Yes)
        return;
    // Typing and refused compiles leave m_code alone, so showing it again brings back the content
    // last set or compiled.
    ShowCode();
    m_pEdit->setFocus();
}

void CScriptPane::OnModified()
{
    m_bUpToDate = false;
    SetState("modified");
    m_btnRevert->setEnabled(true);
}

void CScriptPane::Disable()
{
    DisableEditing();
    // With editing off the user could not settle a pending text, so CheckUpToDate must not hold
    // the owner back.
    m_bUpToDate = true;
}

bool CScriptPane::CheckUpToDate()
{
    if (m_bUpToDate)
        return true;
    ShowPlainMessage("You need to compile/revert the script.", m_pEdit);
    return false;
}

void CScriptPane::Compile()
{
    std::string text;
    m_pEdit->GetText(text);
    // Counted before trimming, since the engine numbers lines from the start of the trimmed text.
    const int nTrimmedLines = LeadingLineCount(text);
    text = Trimmed(text);
    if (!text.empty())
    {
        CompileText(text + "\n", nTrimmedLines);
        return;
    }
    // Blank text means no script. It bypasses the engine and empties the held code, which
    // StoreCode then passes on as null and 0.
    m_code.clear();
    m_bUpToDate = true;
    SetState("none");
    SetSizeText("-");
    m_btnRevert->setEnabled(false);
}

bool CScriptPane::CompileText(const std::string& text, int nFirstLine)
{
    CScriptEngine& engine = EditorScripts(m_pOwner->m_pGame).Engine();
    if (engine.Compile(text.c_str()) != kScriptErrorNone)
    {
        const int nLine = nFirstLine + engine.GetErrorLine();
        m_pEdit->GoToLine(nLine);
        Refuse("Error: line " + std::to_string(nLine + 1) + "\n" + engine.GetErrorString());
        return false;
    }
    int nSize = 0;
    uint8_t* pCode = engine.EmitCode(nSize);
    if (!pCode)
    {
        // Code past the block limit is refused whole: nothing is held or cut.
        Refuse("The compiled script would be larger than " + std::to_string(kMaxScriptCodeSize) +
               " bytes. Make it shorter.");
        return false;
    }
    // The held code is replaced only after both compiling and emitting succeeded; either refusal
    // returns earlier and leaves the former code for Revert.
    m_code.assign(pCode, pCode + nSize);
    std::free(pCode);
    SetState("ok");
    ShowHeldSize();
    m_bUpToDate = true;
    m_btnRevert->setEnabled(false);
    return true;
}

void CScriptPane::Refuse(const std::string& message)
{
    SetState("invalid");
    ShowPlainMessage(message);
    SetSizeText("?");
    // Needed even when the text was not touched: a failed compile of settled text must also make
    // CheckUpToDate refuse.
    m_bUpToDate = false;
    m_btnRevert->setEnabled(true);
}

void CScriptPane::SetState(const char* pState)
{
    m_stateText->setText(pState);
    QPalette colors = m_stateText->palette();
    colors.setColor(QPalette::WindowText, QColor(IsPending(pState) ? kPendingColor : kSettledColor));
    if (g_pMainFrame)
        colors.setColor(QPalette::Window, QColor(QRgb(g_pMainFrame->m_crBack)));
    // A label paints its Window colour only with auto-fill on.
    m_stateText->setAutoFillBackground(true);
    m_stateText->setPalette(colors);
}

void CScriptPane::SetSizeText(const char* pText)
{
    m_sizeText->setText(pText);
}

void CScriptPane::ShowHeldSize()
{
    m_sizeText->setText(QString::number(m_code.size()));
}

// ShowCode turns the edit window and Compile on again, while Revert waits for the next change.
void CScriptPane::DisableEditing()
{
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_pEdit, m_btnCompile, m_btnRevert})
        pControl->setEnabled(false);
}

void CScriptPane::EnableStatus(bool bEnable)
{
    for (QWidget* pControl :
         std::initializer_list<QWidget*>{m_stateLabel, m_stateText, m_sizeLabel, m_sizeText})
        pControl->setEnabled(bEnable);
}

void CScriptPaneEx::Create(CEditorDlg* pOwner, uint8_t nScriptType)
{
    m_scriptType = nScriptType;
    // The base Create is not virtual, so this one hides it and has to call it. It sets the owner,
    // labels and edit window that OnSelChange works on, hence the combo box is connected after it.
    CScriptPane::Create(pOwner);
    m_scriptLabel = pOwner->GetDlgItem<QLabel>(kScriptLabelId);
    m_btnNew = pOwner->GetDlgItem<QPushButton>(kScriptPaneNewId);
    m_btnClone = pOwner->GetDlgItem<QPushButton>(kScriptPaneCloneId);
    m_scriptCombo = pOwner->GetDlgItem<CAutoWidthComboBox>(kScriptComboId);
    QObject::connect(m_scriptCombo, &QComboBox::currentIndexChanged, pOwner, [this] { OnSelChange(); });
}

void CScriptPaneEx::ShowCode()
{
    // Undoes DisableAll as soon as a script is shown again.
    EnableScriptRow(true);
    CScriptPane::ShowCode();
    if (!m_code.empty())
        m_pEdit->setFocus();
}

void CScriptPaneEx::Fill(const char* pSelectId)
{
    FillScriptCombo(m_scriptCombo, m_pOwner->m_pGame, m_scriptType, pSelectId);
    // FillScriptCombo blocks the combo box's signals, so the selected script has to be shown by an
    // explicit call.
    OnSelChange();
}

void CScriptPaneEx::OnSelChange()
{
    CScript* pScript = GetSelectedScript();
    m_btnClone->setEnabled(pScript != nullptr);
    if (pScript)
        SetScript(pScript);
    else
        Clear();
}

void CScriptPaneEx::Clear()
{
    m_bOtherWorld = false;
    // As in ShowCode, the reported change marks the pane as modified, so the buttons, the state
    // and m_bUpToDate are set after it.
    m_pEdit->SetText("");
    DisableEditing();
    SetState("none");
    SetSizeText("?");
    m_bUpToDate = true;
}

void CScriptPaneEx::DisableAll()
{
    Clear();
    EnableScriptRow(false);
}

CScript* CScriptPaneEx::OnNew()
{
    return PromptNewScript(m_pOwner, m_pOwner->m_pGame, m_scriptType, nullptr);
}

CScript* CScriptPaneEx::OnClone()
{
    const CScript* pSource = GetSelectedScript();
    return pSource ? PromptNewScript(m_pOwner, m_pOwner->m_pGame, m_scriptType, pSource) : nullptr;
}

// Unlike the base version, this trims nothing off the front, so error lines need no offset. Empty
// text is compiled as a single line feed instead of emptying the held code.
void CScriptPaneEx::Compile()
{
    std::string text;
    m_pEdit->GetText(text);
    // The edit window's text ends with an extra line feed; one line feed ends the compiled text.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    // "a\n\n" has become "a\n" and stays so, while "a\n" has become "a" and gets its line feed
    // back.
    if (text.empty() || text.back() != '\n')
        text += '\n';
    if (!CompileText(text))
        return;
    // Reached only after a successful compile, so a refused text leaves the shared script as it
    // was.
    StoreScript(GetSelectedScript());
}

CScript* CScriptPaneEx::GetSelectedScript() const
{
    return m_pOwner->m_pGame->m_scripts.FindById(
        reinterpret_cast<const char*>(ComboGetSelData(m_scriptCombo)));
}

void CScriptPaneEx::EnableScriptRow(bool bEnable)
{
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_btnNew, m_scriptLabel, m_scriptCombo})
        pControl->setEnabled(bEnable);
    EnableStatus(bEnable);
}
