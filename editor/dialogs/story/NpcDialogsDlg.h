#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ScriptPane.h"

#include <memory>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CDialogue;
class CEditBox;
class CTopic;
class CTopicCondition;
class CTopicList;
class CXListCtrl;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The controls of one condition: kind, argument, operator and value.
struct CConditionControls
{
    CAutoWidthComboBox* pKind = nullptr;
    CAutoWidthComboBox* pArgument = nullptr;
    CAutoWidthComboBox* pOperator = nullptr;
    CEditBox* pValue = nullptr;
};

// A control and whether it was enabled before the dialog was locked for a script edit.
struct CSavedControlState
{
    QWidget* pControl;
    bool bEnabledBefore;
};

constexpr int kResponseConditionRows = 5;
constexpr int kResponseAnswerRows = 4;

// Edits one conversation block on a working copy: its topic and greeting lists, each list's initial
// condition, question and responses, and each response's conditions, text, answers and result script.
// In NPC mode the lists of the shared block are shown and can be referred to, but not changed.
// The caller copies m_pWork back into its block (CDialogue::CopyFrom) after Accepted.
class CNpcDialogsDlg : public CEditorDlg, public CScriptPane
{
    Q_OBJECT

public:
    // A null block leaves the working copy an empty shared block.
    CNpcDialogsDlg(QWidget* pParent, const CDialogue* pBlock, bool bSharedMode, bool bReadOnly);
    ~CNpcDialogsDlg() override;

    bool OnInitDialog() override;
    // Does nothing while the result script has a change that is neither compiled nor reverted; refuses
    // what the caller's block could not keep in the world. Cancel always closes.
    void accept() override;

    std::unique_ptr<CDialogue> m_pWork; // the working copy

    // The lists and the current list.
    void FillTopicList();
    void FillGreetingList();
    void OnTopicSelChanged();
    void OnGreetingSelChanged();
    void ShowCurrentList();
    void OnNewTopic();
    void OnRenameTopic();
    void OnDeleteTopic();
    void OnMoveTopicUp();
    void OnMoveTopicDown();
    void OnAddSharedTopic();
    void OnNewGreeting();
    void OnRenameGreeting();
    void OnDeleteGreeting();
    void OnMoveGreetingUp();
    void OnMoveGreetingDown();
    void OnAddSharedGreeting();
    void OnQuestionChanged();

    // Conditions.
    void ShowInitialCondition();
    void ShowConditionRow(int nRow);
    void ShowAnswerRow(int nRow);
    void OnInitialKindChanged();
    void OnInitialArgumentChanged();
    void OnInitialOperatorChanged();
    void OnInitialValueChanged();
    void OnConditionKindChanged(int nRow);
    void OnConditionArgumentChanged(int nRow);
    void OnConditionOperatorChanged(int nRow);
    void OnConditionValueChanged(int nRow);
    void OnAnswerKindChanged(int nRow);
    void OnAnswerArgumentChanged(int nRow);
    void OnAnswerOperatorChanged(int nRow);
    void OnAnswerValueChanged(int nRow);
    // The text that stands for a condition in the responses list; "" for none and the kinds 0 and 1.
    std::string FormatCondition(const CTopicCondition* pCondition) const;

    // Responses, answers and the result script.
    void FillResponseList();
    void FillResponseRow(int nRow, CTopic* pResponse);
    void ShowResponse();
    void OnResponseSelChanged();
    void OnNewResponse();
    void OnDeleteResponse();
    void OnCloneResponse();
    void OnMoveResponseDown();
    void OnMoveResponseUp();
    void OnResultTextChanged();
    void OnAnswerTextChanged(int nRow);
    void ShowResponseScript();
    void OnCompileScript();
    void OnRevertScript();
    void OnScriptChanged();
    void LockForScriptEdit();

    CTopicList* GetCurrentList() const { return m_pCurrentList; }
    CTopic* GetCurrentResponse() const { return m_pCurrentResponse; }
    bool IsLocked() const { return !m_savedStates.empty(); }

private:
    // Whether the world still saves with the working copy in the caller's block; says why not.
    bool BlockFitsWorld();
    // The controls of the topic lists or of the greeting lists.
    struct CListSide
    {
        bool bTopics = true;
        CXListCtrl* pList = nullptr;
        QPushButton* pNew = nullptr;
        QPushButton* pRename = nullptr;
        QPushButton* pDelete = nullptr;
        QPushButton* pUp = nullptr;
        QPushButton* pDown = nullptr;
        QPushButton* pAddShared = nullptr;
    };

    // Raises the suppress counter for its lifetime.
    class CSuppress
    {
    public:
        explicit CSuppress(int& nCounter) : m_nCounter(nCounter) { ++m_nCounter; }
        ~CSuppress()
        {
            if (m_nCounter > 0)
                --m_nCounter;
        }
        CSuppress(const CSuppress&) = delete;
        CSuppress& operator=(const CSuppress&) = delete;

    private:
        int& m_nCounter;
    };

    void BuildLayout();
    void ConnectControls();
    void SetUpLists();
    CListSide& Side(bool bTopics) { return bTopics ? m_topicSide : m_greetingSide; }
    int ListCount(bool bTopics) const;
    CTopicList* ListAt(bool bTopics, int nIndex) const;
    // The index of the current list in that array; -1 when it is not there.
    int CurrentIndex(bool bTopics) const;
    void FillLists(CListSide& side);
    void OnListSelChanged(CListSide& side);
    void ClearSelection(CListSide& side);
    void DisableListButtons(CListSide& side);
    void OnNewList(bool bTopics);
    void OnRenameList(bool bTopics);
    void OnDeleteList(bool bTopics);
    void OnMoveList(bool bTopics, int nStep);
    void OnAddShared(bool bTopics);
    void ShowListLabel();
    void ShowQuestion();
    bool IsTopicRowSelected() const;
    // Asks the name (and in shared mode the id) of a list; false on Cancel. pSelf is the renamed list.
    bool AskListNameId(bool bTopics, bool bRename, const CTopicList* pSelf, std::string& name,
                       std::string& id);
    bool IsIdTaken(const std::string& id, const CTopicList* pSelf) const;
    void UpdateEditable();
    // The current list may be changed and the dialog is not read-only.
    bool CanEdit() const { return m_bEditable && !m_bReadOnly; }
    // In the shared dialogs: the current list belongs to another world than the edited one.
    bool IsForeignSharedList() const;
    void UpdateResponseButtons();
    void MoveResponse(int nStep);
    // The pane's held code into the current response.
    void StoreResponseCode();
    void RefreshResponseRow();
    // The answer's text box: its text, enabled while the answer is in use and may be changed.
    void ShowAnswerText(int nRow);
    // The controls of the current list and its responses.
    std::vector<QWidget*> RightHandControls() const;
    // Every control outside the script pane, Ok and Cancel included.
    std::vector<QWidget*> LockableControls() const;

    // Conditions.
    void FillKindCombo();
    void FillArgumentCombo(CConditionControls& row, CTopicCondition* pCondition, bool bEnable);
    void FillOperatorCombo(CConditionControls& row, CTopicCondition* pCondition, bool bEnable);
    void ShowValue(CConditionControls& row, CTopicCondition* pCondition, bool bEnable);
    void ShowCondition(CConditionControls& row, CTopicCondition* pCondition, bool bEnable, int nNoKind);
    // The argument a condition gets when it has none: the first entry of the kind's list.
    void SetDefaultArgument(CTopicCondition* pCondition) const;
    // The new kind of the combo into the condition; bKeepArgument keeps an argument the new list holds.
    void ApplyKind(CConditionControls& row, CTopicCondition* pCondition, bool bKeepArgument);
    void ApplyArgument(CConditionControls& row, CTopicCondition* pCondition);
    void ApplyOperator(CConditionControls& row, CTopicCondition* pCondition);
    void ApplyValue(CConditionControls& row, CTopicCondition* pCondition);
    using ApplyFn = void (CNpcDialogsDlg::*)(CConditionControls&, CTopicCondition*);
    // A change of an argument, operator or value control into its condition, when there is one.
    void ChangeCondition(CConditionControls& row, CTopicCondition* pCondition, ApplyFn pApply,
                         bool bRefreshRow);
    CTopicCondition* GetInitialCondition() const;
    CTopicCondition* GetResponseCondition(int nRow) const;
    CTopicCondition* GetAnswerCondition(int nRow) const;

    const CDialogue* m_pBlock; // the caller's block, which takes the working copy after OK
    bool m_bSharedMode;
    bool m_bEditable = false;
    bool m_bReadOnly;
    CTopicList* m_pCurrentList = nullptr;
    CTopic* m_pCurrentResponse = nullptr;
    QLabel* m_pListName = nullptr;
    int m_nSuppress = 0;

    CListSide m_topicSide;
    CListSide m_greetingSide;
    CConditionControls m_initial;
    CEditBox* m_pQuestion = nullptr;
    CXListCtrl* m_pResponses = nullptr;
    QPushButton* m_pNewResponse = nullptr;
    QPushButton* m_pDeleteResponse = nullptr;
    QPushButton* m_pCloneResponse = nullptr;
    QPushButton* m_pMoveDown = nullptr;
    QPushButton* m_pMoveUp = nullptr;
    CConditionControls m_conditions[kResponseConditionRows];
    QPlainTextEdit* m_pResultText = nullptr;
    std::vector<CSavedControlState> m_savedStates;
    bool m_bSkipScriptChange = false;
    CConditionControls m_answers[kResponseAnswerRows];
    QPlainTextEdit* m_pAnswerTexts[kResponseAnswerRows] = {};
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
