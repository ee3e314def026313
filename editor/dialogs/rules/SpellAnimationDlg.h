#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/SpellAnimTable.h"

class CAutoWidthComboBox;
class CPictureCtrl;
class CXListCtrl;
class QPushButton;

// Control ids.
namespace spell_anim_dlg
{
constexpr int kIdEdit = 1060;
constexpr int kTypeCombo = 1052;
constexpr int kFrameList = 1022;
constexpr int kAddButton = 1071;
constexpr int kRemoveButton = 1073;
constexpr int kFinalizeButton = 1074;
constexpr int kPreview = 1059;
constexpr int kMaxFrameSize = 1024;
} // namespace spell_anim_dlg

// The name of a spell animation's type 1..4 ("move" ... "self"); "" for any other value.
const char* SpellAnimTypeName(int nType);

// A spell animation ("spell effect") on a working copy: id, type and frames. Frame pictures are uploaded,
// removed, finalized and unfinalized in the picture catalogue at once; the frame list, id and type reach
// the record when the opener copies the working copy after OK, which needs finalized pictures.
class CSpellAnimDlg : public CRecordEditDlgOf<CSpellAnimTable, CSpellAnim>
{
    Q_OBJECT

public:
    CSpellAnimDlg(QWidget* pParent, const CSpellAnim* pAnim /* null: new */, bool bNew);

    bool OnInitDialog() override;

    // Rebuilds the rows; the frame with the id, else the row current before (row 0 when none was).
    void FillFrames(const char* pSelectId);
    void OnFrameSelChanged();
    void UpdateFrameButtons();
    void OnTypeChanged();
    void OnAddFrame();
    void OnRemoveFrame();
    void OnFinalize();

    bool m_bFinalized; // the frame pictures count as finalized; lives only in the dialog

protected:
    bool CheckFields() override;

private:
    // Copies of the frame ids, in frame order.
    void GetFrameIds(CStrArray& ids) const;

    CAutoWidthComboBox* m_pType;
    CXListCtrl* m_pFrameList;
    QPushButton* m_pAdd;
    QPushButton* m_pRemove;
    QPushButton* m_pFinalize;
    CPictureCtrl* m_pPreview;
};

// "Manage spell effects": the spell animations of the table with Add, Edit and Delete.
class CManageSpellAnimsDlg : public CRecordManagerOf<CSpellAnimTable, CSpellAnim>
{
    Q_OBJECT

public:
    explicit CManageSpellAnimsDlg(QWidget* pParent);

protected:
    std::unique_ptr<CSpellAnim> RunEditDlg(CSpellAnim* pRecord) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
    // Any listed animation can be deleted, whatever world the filter shows.
    bool CanDelete(const void* pRecord) const override;
};
