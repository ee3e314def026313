#pragma once
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EditorDlg.h"

#include <QCheckBox>
#include <QString>

// The base worlds, in the order in which the editor loads them before any other world.
constexpr const char* kBaseWorldIds[] = {"bmus", "bsnd", "bres", "base"};

class CGame;
class CWorld;

// The identity of a world: name, four-letter id, file name, connected base world city and demo flag.
// The caller fills the values, runs the dialog and after Accepted reads them back.
class CWorldPropertiesDlg : public CEditorDlg
{
    Q_OBJECT

public:
    // The game's world list and the open world (null for none) decide whether an id is taken.
    CWorldPropertiesDlg(QWidget* pParent, bool bIsNew, CGame* pGame, CWorld* pOpenWorld);

    // Shows the values in the controls; exec() calls it.
    bool OnInitDialog() override;
    void accept() override;

    // The connections: "(base world)" alone for a base world, else the three cities.
    void FillConnections();

    QString m_strName;
    QString m_strId;
    QString m_strFileName;
    int m_nConnect = 1; // 1 low, 2 mid, 3 high level city; 0 for a base world
    bool m_bDemo = false;
    bool m_bIsNew;
    bool m_bBaseWorld = false;

    CEditBox* m_edName;
    CEditBox* m_edId;
    CEditBox* m_edFileName;
    CAutoWidthComboBox* m_cbConnect;
    QCheckBox* m_chkDemo;

private:
    // The id of a loaded or a base world that the id equals in other capitals; empty when none does.
    QString IdInOtherCapitals(const QString& id) const;
    // Whether the world's header record holds the typed texts; says why not.
    bool HeaderFits();

    CGame* m_pGame;
    CWorld* m_pOpenWorld;
};
