#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/world/InteriorPictureTable.h"

#include <cstdint>
#include <string>
#include <vector>

class CAutoWidthComboBox;
class CPictureCtrl;
class CXListCtrl;
class QPushButton;

// Control ids.
namespace interior_picture_dlg
{
constexpr int kIdEdit = 1060;
constexpr int kFrameList = 1022;
constexpr int kAddButton = 1230;
constexpr int kDeleteButton = 1028;
constexpr int kFinalizeButton = 1029;
constexpr int kPosXEdit = 1063;
constexpr int kPosYEdit = 1064;
constexpr int kDelayEdit = 1065;
constexpr int kMusicCombo = 1596;
constexpr int kTestButton = 1030;
constexpr int kStopButton = 1031;
constexpr int kPreview = 1059;
constexpr int kCancelButton = 2;
// The base frame is exactly this size; the others at least kMinFrameSize and at most this.
constexpr int kBaseSize = 240;
constexpr int kMinFrameSize = 10;
} // namespace interior_picture_dlg

// One interior picture on a working copy: its id, its frames (picture, position over the base, delay),
// the finalizing of their pictures and its music. Pictures change in the catalogue at once; a new record
// must give up its pictures before Cancel. Cancel on an existing record gives back what it can: its
// pictures as finalized before an Unfinalize, and none of the pictures uploaded for the working copy;
// pictures that Unfinalize deleted (after its question) stay gone.
class CInteriorPictureDlg : public CRecordEditDlgOf<CInteriorPictureTable, CInteriorPicture>
{
    Q_OBJECT

public:
    CInteriorPictureDlg(QWidget* pParent, const CInteriorPicture* pRecord, bool bNew);

    bool OnInitDialog() override;
    void reject() override;

    void FillMusicCombo();
    // Rebuilds the rows in part order; the part to select, else the row current before.
    void FillFrameList(const CInteriorPicturePart* pSelect);
    void OnFrameChanged();
    void OnFramePosXChanged();
    void OnFramePosYChanged();
    void OnFrameDelayChanged();
    void UpdateButtons();
    void UpdatePreview();
    void OnAddFrame();
    void OnDeleteFrame();
    void OnFinalize();
    void OnTestMusic();
    void OnStopMusic();

    bool m_bFinalized = false;       // the pictures count as finalized
    bool m_bPicturesChanged = false; // an upload, deletion, finalizing or unfinalizing was done
    int m_nTyping = 0;               // an edit field is writing into the selected part
    int m_nBusy = 0;                 // the dialog itself is changing the list

protected:
    bool CheckFields() override;

private:
    CInteriorPicturePart* SelectedPart() const;
    // The typed number into the selected part's field, then the row and the preview show it.
    void OnFrameFieldChanged(CEditBox* pEdit, uint16_t CInteriorPicturePart::*pField);
    void NotePictureChange();
    // Cancel of an existing record: the pictures it names as they were, and none only the dialog uploaded.
    void GiveBackPictures();

    // The stored data of the record's pictures before the first Unfinalize that kept them.
    struct KeptPicture
    {
        std::string id;
        std::vector<uint8_t> data;
    };
    std::vector<KeptPicture> m_keptPictures;

    CXListCtrl* m_pFrameList;
    QPushButton* m_pAdd;
    QPushButton* m_pDelete;
    QPushButton* m_pFinalize;
    CEditBox* m_edPosX;
    CEditBox* m_edPosY;
    CEditBox* m_edDelay;
    CAutoWidthComboBox* m_cbMusic;
    CPictureCtrl* m_pPreview;
};

// The interior pictures of the loaded worlds, filtered by world: Add, Edit and Delete. A record's frame
// pictures that it no longer names after Edit leave the catalogue.
class CManageInteriorPicturesDlg : public CRecordManagerOf<CInteriorPictureTable, CInteriorPicture>
{
    Q_OBJECT

public:
    explicit CManageInteriorPicturesDlg(QWidget* pParent);

    void OnEdit() override;

protected:
    std::unique_ptr<CInteriorPicture> RunEditDlg(CInteriorPicture* pRecord) override;
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};
