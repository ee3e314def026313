#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "engine/world/ExportPackage.h"

#include <memory>
#include <vector>

class CXListCtrl;
class QTableWidgetItem;

// Picks the records and maps of the open world that go into an export database; "Export" hands the
// ticked ones to the package and runs the main window's export.
class CExportDlg : public CEditorDlg
{
    Q_OBJECT

public:
    explicit CExportDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void accept() override;

    void CollectObjects();
    void FillFamilies();
    void FillItems();
    // Among the selected family's candidates; null when no family is selected.
    CExportDependency* FindCandidate(const QString& id);
    void UpdateItemCheck();
    void UpdateFamilyCount();

    void OnFamilyChanged();
    void OnItemChanged();
    void OnCheckboxClicked(QTableWidgetItem* pItem);

    int m_bFilling = 0;
    CExportPackage m_package;
    CXListCtrl* m_pFamilies;
    CXListCtrl* m_pItems;
    std::vector<std::unique_ptr<CExportDependency>> m_candidates[kExportInteriorPicture + 1];

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The export type of the selected family row; 0 when none.
    int GetSelectedType() const;
    // "selected/all" of the family's candidates.
    QString CountText(int nType) const;
    void AddCandidate(int nType, const char* pId);
    // Sets the candidate of the row from its check box and refreshes the counts.
    void TakeCheck(int nRow);
};
