#pragma once
#include "editor/dialogs/common/EditorDlg.h"

#include <functional>
#include <string>

class CEditBox;
class QLabel;

// Asks for a record id. With the prefix rules on, the proposed id is moved into the current world and
// OK needs an id of the current world; with them off any text is taken.
class CIdDlg : public CEditorDlg
{
    Q_OBJECT

public:
    explicit CIdDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void accept() override;

    std::string m_caption; // shown after "Velmoran Editor - "
    std::string m_label;   // a colon follows it
    bool m_applyPrefix = true;
    std::string m_id; // in: the proposed id; out: the typed id
    // Where the caller puts the id in the world, OK tries it there first (CheckWorldFits): m_tryApply puts
    // it, m_tryUndo takes it back. Unset, nothing is tried.
    std::function<void(const std::string&)> m_tryApply;
    std::function<void()> m_tryUndo;

private:
    QLabel* m_pLabel;
    CEditBox* m_pId;
};

// Asks for a name and an id of the current world.
class CNameIdDlg : public CEditorDlg
{
    Q_OBJECT

public:
    explicit CNameIdDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void accept() override;

    std::string m_caption;
    std::string m_nameLabel; // shown unchanged
    std::string m_idLabel;   // shown unchanged
    std::string m_name;
    std::string m_id;

private:
    QLabel* m_pNameLabel;
    CEditBox* m_pName;
    QLabel* m_pIdLabel;
    CEditBox* m_pId;
};
