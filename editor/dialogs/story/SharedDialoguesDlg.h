#pragma once
#include "editor/dialogs/common/EditorDlg.h"

class CDialogue;
class CXListCtrl;
class QLabel;
class QPushButton;

// Picks topic or greeting lists of the world's shared block and adds them to an NPC block as references,
// then sorts that block's lists of the kind by name.
class CSharedDialoguesDlg : public CEditorDlg
{
    Q_OBJECT

public:
    CSharedDialoguesDlg(QWidget* pParent, CDialogue* pTarget, bool bTopics);

    bool OnInitDialog() override;
    void FillSharedList();
    void OnSelChanged();
    // Add: at most the first ten selected lists.
    void accept() override;

private:
    CXListCtrl* m_pList;
    CDialogue* m_pTarget; // not owned
    bool m_bTopics;
    QLabel* m_pLabel;
    QPushButton* m_pAdd;
};
