#pragma once
#include <QDialog>
#include <QString>

// The base worlds, in the order in which the editor loads them before any other world.
constexpr const char* kBaseWorldIds[] = {"bmus", "bsnd", "bres", "base"};

class CGame;
class CWorld;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The identity of a world: name, four-letter id, file name, connected base world city and demo flag.
// The caller fills the values, runs the dialog and after Accepted reads them back.
class CWorldPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    // The game's world list and the open world (null for none) decide whether an id is taken.
    CWorldPropertiesDlg(QWidget* pParent, bool bIsNew, CGame* pGame, CWorld* pOpenWorld);

    // Shows the values in the controls; call after filling them.
    int exec() override;
    void accept() override;

    QString m_strName;
    QString m_strId;
    QString m_strFileName;
    int m_nConnect = 1; // 1 low, 2 mid, 3 high level city; 0 for a base world
    bool m_bDemo = false;
    bool m_bIsNew;
    bool m_bBaseWorld = false;

    QLineEdit* m_edName;
    QLineEdit* m_edId;
    QLineEdit* m_edFileName;
    QComboBox* m_cbConnect;
    QCheckBox* m_chkDemo;

private:
    void ShowValues();

    CGame* m_pGame;
    CWorld* m_pOpenWorld;
};
