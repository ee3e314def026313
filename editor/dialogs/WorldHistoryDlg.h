#pragma once
#include <QDialog>
#include <QString>

class CWorldHistory;
class QPushButton;
class QTableWidget;

// Control ids of the recent-worlds dialog; exec() ends with the id of the button that closed it.
constexpr int kIdHistoryList = 1508;
constexpr int kIdLoadSelected = 1506;
constexpr int kIdLoadOther = 1507;
constexpr int kIdRemoveFromList = 1509;
constexpr int kIdCancel = 2;

// The recent worlds: load one of them, load another file, or remove an entry from the list.
class CWorldHistoryDlg : public QDialog
{
    Q_OBJECT

public:
    CWorldHistoryDlg(QWidget* pParent, CWorldHistory* pHistory);

    void reject() override;

    CWorldHistory* m_pHistory;
    QTableWidget* m_list;
    QString m_strSelectedPath; // the path chosen by Load selected; empty otherwise

private:
    void FillList();
    void UpdateButtons();
    QString SelectedPath() const;
    void OnLoadSelected();
    void OnLoadOther();
    void OnRemoveFromList();

    QPushButton* m_btnLoadSelected;
    QPushButton* m_btnRemove;
};
