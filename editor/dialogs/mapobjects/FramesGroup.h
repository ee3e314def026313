#pragma once
#include <QString>

class CEditBox;
class CPictureCtrl;
class CXListCtrl;
class QGroupBox;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Buttons 1230 "Add", 1028 "Delete" and 1029 "Finalize" of a "Frames" group.
struct FrameButtons
{
    QPushButton* pAdd;
    QPushButton* pDelete;
    QPushButton* pFinalize;
};

// The "Frames" group of the dialogs that upload animation frames: the frame list 1022 (made by the caller,
// moved into the group) over a row of Add, Delete and Finalize. Its layout takes what the dialog adds
// below.
QGroupBox* MakeFramesGroup(QWidget* pParent, CXListCtrl* pList, FrameButtons& buttons, QVBoxLayout*& pLayout);

// A group with the title holding the preview 1059, at least the size given.
QGroupBox* MakePreviewGroup(QWidget* pParent, const QString& title, CPictureCtrl* pPreview, int nMinWidth,
                            int nMinHeight);

// The last checks of OK in the frame dialogs: an id that another record holds (the message with a stop
// icon, the focus to the id field), then frames that are not finalized. False after a message.
bool CheckFramesRecord(CEditBox* pIdEdit, bool bIdTaken, const char* pDuplicateMessage, bool bFinalized);
