/*
 * Provides the parts that frame dialogs share: builders for the frame list group and the preview
 * group, and the last checks before OK. Both builders move a widget made by the caller into the
 * new group, which then owns it as its Qt parent and deletes it. CheckFramesRecord only reports
 * and returns a result; closing is left to the caller.
 */
#include "editor/dialogs/mapobjects/FramesGroup.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "platform/MessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kFrameListId = 1022;
constexpr int kPreviewId = 1059;

} // namespace

// buttons and pLayout are pure outputs: both are overwritten, so the caller need not set them
// beforehand.
QGroupBox* MakeFramesGroup(QWidget* pParent, CXListCtrl* pList, FrameButtons& buttons, QVBoxLayout*& pLayout)
{
    QGroupBox* pGroup = new QGroupBox("Frames", pParent);
    pLayout = new QVBoxLayout(pGroup);
    pList->setParent(pGroup);
    pList->setObjectName(QString::number(kFrameListId));
    pList->setMinimumSize(240, 160);
    pLayout->addWidget(pList);
    // The order must follow the members of FrameButtons, since the braces assign by position.
    buttons = {MakeButton(pGroup, "Add", 1230), MakeButton(pGroup, "Delete", 1028),
               MakeButton(pGroup, "Finalize", 1029)};
    QHBoxLayout* pRow = new QHBoxLayout;
    for (QPushButton* pButton : {buttons.pAdd, buttons.pDelete, buttons.pFinalize})
        pRow->addWidget(pButton);
    pLayout->addLayout(pRow);
    return pGroup;
}

QGroupBox* MakePreviewGroup(QWidget* pParent, const QString& title, CPictureCtrl* pPreview, int nMinWidth,
                            int nMinHeight)
{
    QGroupBox* pGroup = new QGroupBox(title, pParent);
    QVBoxLayout* pLayout = new QVBoxLayout(pGroup);
    pPreview->setParent(pGroup);
    pPreview->setObjectName(QString::number(kPreviewId));
    pPreview->setMinimumSize(nMinWidth, nMinHeight);
    pLayout->addWidget(pPreview);
    return pGroup;
}

bool CheckFramesRecord(CEditBox* pIdEdit, bool bIdTaken, const char* pDuplicateMessage, bool bFinalized)
{
    // The id is checked first, so a record failing both checks shows only the duplicate message.
    if (bIdTaken)
    {
        platform::MessageBox(pDuplicateMessage, "Velmoran Editor", platform::MessageKind::Stop);
        pIdEdit->setFocus();
        return false;
    }
    if (!bFinalized)
    {
        ShowPlainMessage("The pictures must be finalized.");
        return false;
    }
    return true;
}
