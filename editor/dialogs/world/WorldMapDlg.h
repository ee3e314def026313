#pragma once
#include "editor/dialogs/common/EditorDlg.h"

class CMapArea;
class CPictureCtrl;
class CWorld;
class QLabel;

// The overview picture of the world's surface maps, one 21 x 21 block per map: a click selects a map,
// Goto ends with kGotoResult so that the caller makes it the active map, Regenerate renders the picture
// again. Ok and Escape leave the active map alone.
class CWorldMapDlg : public CEditorDlg
{
    Q_OBJECT

public:
    static constexpr int kGotoResult = 1414;

    explicit CWorldMapDlg(QWidget* pParent);

    bool OnInitDialog() override;

    // The map at the grid position (from 1) becomes the selected map and the label names it; no map
    // there selects none.
    void SelectMap(int nColumn, int nRow);
    void ShowOverview();
    void OnGoto();
    void OnRegenerate();

    CMapArea* m_pSelectedMap = nullptr; // not owned; set by the caller, read after Goto
    CPictureCtrl* m_pOverview;          // 1415
    QLabel* m_stSelected;               // 1417

private:
    CWorld* World() const;
};
