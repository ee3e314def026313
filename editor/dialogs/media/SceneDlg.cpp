/*
 * Manages the scenes of a world and the pictures finalized for them. CManageScenesDlg lists both
 * and opens CSceneDlg, which edits a scene's title, music and ordered views in place and on cancel
 * restores the state noted at opening; CScenePictureDlg picks an existing picture for a view. In
 * the scene dialog everything turns on m_pShownView: selecting a row sets it, ShowView loads the
 * controls from it, and the edit handlers write to it at once. While m_nFilling is above zero,
 * handlers ignore changes made by the code itself. A fresh upload is pending until it is finalized
 * or removed, and meanwhile the designer cannot switch to another view.
 */
#include "editor/dialogs/media/SceneDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/KeptPictures.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/TextLimits.h"
#include "editor/dialogs/media/MediaHelpers.h"
#include "editor/dialogs/story/DialogueText.h"
#include "engine/game/Game.h"
#include "engine/world/SceneTable.h"
#include "engine/world/SoundTable.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

using namespace scene_dlg;

constexpr int kMessageColumnChars = 10;

const EditRules kSceneRules{kIdEdit, 0, "The ID mustn't be empty.", nullptr, nullptr};

// The single extra column, "viewnum", is the reason GetColumnText can ignore its column argument.
const ManagerLayout kScenesLayout = {
    .pCaption = "Manage scenes",
    .pRecordsLabel = "Scenes:",
    .nListId = kSceneList,
    .nAddId = kAddButton,
    .nEditId = kEditButton,
    .nDeleteId = kDeleteButton,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources | kFilterBase,
    .pIdHeading = "id",
    .columns = {{"viewnum", 60}},
    .pDeleteQuestion = "Are you sure you want to remove this scene?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 120,
};

// A multi-line box's text as the engine stores it, cleaned as an edit box's text.
std::string CleanBoxText(const QPlainTextEdit* pBox)
{
    // The way back from ToBoxLines, through which the title and the messages are loaded.
    return CleanEditText(ToEngineText(FromBoxLines(pBox->toPlainText())));
}

QPlainTextEdit* MakeTextBox(QWidget* pParent, int nId, int nHeight, const char* pLabel)
{
    QPlainTextEdit* pBox = new QPlainTextEdit(pParent);
    // The title box is kept in no member, so this id is the handle by which Bind reaches it.
    pBox->setObjectName(QString::number(nId));
    DeclareText(pBox, pLabel);
    pBox->setFixedHeight(nHeight);
    return pBox;
}

CEditBox* MakeReadOnlyBox(QWidget* pParent, int nId)
{
    CEditBox* pBox = new CEditBox(pParent);
    pBox->setObjectName(QString::number(nId));
    // Disabled for the designer, yet the code still sets and reads the text: OnRemovePicture takes
    // the picture id from such a box.
    pBox->setEnabled(false);
    return pBox;
}

// Fits the list's columns to its width once it is laid out.
void AddColumns(CXListCtrl* pList, std::initializer_list<ListColumn> columns)
{
    // Starts from an empty table, since the headings are numbered from column 0.
    pList->DeleteAllItems();
    pList->setColumnCount(0);
    int nColumn = 0;
    for (const ListColumn& column : columns)
        ListInsertColumn(pList, Qt::AlignCenter, column.pHeading, nColumn++, column.nWidth);
    // Comes last, when the columns it has to fit exist.
    pList->KeepColumnsFitted();
}

// One button for AddButtonRow. ppButton must point to a valid pointer, usually a dialog member,
// because the new button is stored through it without a test.
struct ButtonSpec
{
    QPushButton** ppButton;
    const char* pCaption;
    int nId;
};

// A row of buttons at the end of the layout, each kept in its member.
void AddButtonRow(QWidget* pParent, QBoxLayout* pLayout, std::initializer_list<ButtonSpec> buttons)
{
    QHBoxLayout* pRow = new QHBoxLayout;
    for (const ButtonSpec& button : buttons)
    {
        *button.ppButton = MakeButton(pParent, button.pCaption, button.nId);
        pRow->addWidget(*button.ppButton);
    }
    pLayout->addLayout(pRow);
}

// The table reached through the main frame's game, for code that has no dialog of its own to ask.
CSceneTable& Scenes()
{
    return g_pMainFrame->m_pGame->m_scenes;
}

// The scene with a view other than the one given that shows the picture: a scene of the table, or the
// edited one, which a new scene is not yet; null when none.
const CScene* OtherViewShowing(const CScene& edited, const CSceneView* pExcept, const char* pPictureId)
{
    // Ids are compared exactly and pPictureId must not be null. The excepted view is recognised by
    // its address, so if views 1 and 3 of one scene both show "castle", asking on behalf of view 1
    // still finds view 3.
    const auto shows = [&](const CScene& scene)
    {
        const CGameArray<CSceneView>& views = scene.GetViews();
        for (int i = 0; i < views.GetCount(); ++i)
        {
            const CSceneView* pView = views.GetAt(i);
            if (pView != pExcept && pView->GetPictureId() && std::strcmp(pView->GetPictureId(), pPictureId) == 0)
                return true;
        }
        return false;
    };
    // The edited scene is searched first and skipped in the table below. A new scene is not in the
    // table, so without this its other views would be missed.
    if (shows(edited))
        return &edited;
    const CGameArray<CScene>& scenes = Scenes().GetScenes();
    for (int i = 0; i < scenes.GetCount(); ++i)
    {
        if (scenes.GetAt(i) != &edited && shows(*scenes.GetAt(i)))
            return scenes.GetAt(i);
    }
    return nullptr;
}

} // namespace

// The scene is edited in place and stays the caller's: CManageScenesDlg::OnAdd deletes a new one
// when the dialog is cancelled.
CSceneDlg::CSceneDlg(QWidget* pParent, CScene* pScene)
    : CRecordEditDlg(pParent, false, kSceneRules), m_pScene(pScene),
      m_cbMusic(new CAutoWidthComboBox(false, this)), m_pViewList(new CXListCtrl(this, false)),
      m_pPreview(new CPictureCtrl(this)), m_edPictureId(MakeReadOnlyBox(this, kPictureIdEdit)),
      m_edInfo(MakeReadOnlyBox(this, kInfoEdit)), m_edMessage(MakeTextBox(this, kMessageEdit, 60, "Message"))
{
    setWindowTitle(" Velmoran Editor - Scene");
    QFormLayout* pTop = new QFormLayout;
    AddRows(pTop, {{kIdEdit, Ctl::Text, "ID:"}});
    pTop->addRow("Title:", MakeTextBox(this, kTitleEdit, 48, "Title"));
    m_cbMusic->setObjectName(QString::number(kMusicCombo));
    QHBoxLayout* pMusic = new QHBoxLayout;
    pMusic->addWidget(m_cbMusic, 1);
    QPushButton* pTest = MakeButton(this, "Test", kTestButton);
    QPushButton* pStop = MakeButton(this, "Stop", kStopButton);
    pMusic->addWidget(pTest);
    pMusic->addWidget(pStop);
    pTop->addRow("Music:", pMusic);
    m_pLayout->addLayout(pTop);
    BuildViewControls();
    AddOkCancel(this, m_pLayout);

    // Each binding pairs a loader with a writer. Title and music reach the scene through these
    // writers, unlike a view's message and script, which are written as they change.
    Bind({kTitleEdit,
          [this](QWidget* p)
          { static_cast<QPlainTextEdit*>(p)->setPlainText(ToBoxLines(m_pScene->GetTitle())); },
          [this](QWidget* p) { m_pScene->SetTitle(CleanBoxText(static_cast<QPlainTextEdit*>(p)).c_str()); }});
    Bind({kMusicCombo, [this](QWidget*) { FillMusic(); },
          [this](QWidget*) { m_pScene->SetMusicId(ComboGetSelPtr<const char>(m_cbMusic)); }});
    connect(pTest, &QPushButton::clicked, this, &CSceneDlg::OnTestMusic);
    connect(pStop, &QPushButton::clicked, this, &CSceneDlg::OnStopMusic);
}

void CSceneDlg::BuildViewControls()
{
    QHBoxLayout* pRow = new QHBoxLayout;
    QGroupBox* pViews = new QGroupBox("Views", this);
    QVBoxLayout* pViewsLayout = new QVBoxLayout(pViews);
    // The constructor made this list with the dialog as parent; it moves into the group box here,
    // as the preview and message box do below.
    m_pViewList->setParent(pViews);
    m_pViewList->setObjectName(QString::number(kViewList));
    m_pViewList->setMinimumSize(300, 200);
    pViewsLayout->addWidget(m_pViewList);
    AddButtonRow(pViews, pViewsLayout,
                 {{&m_pNewView, "New", kNewViewButton},
                  {&m_pDeleteView, "Delete", kDeleteViewButton},
                  {&m_pMoveUp, "Move Up", kMoveUpButton},
                  {&m_pMoveDown, "Move Down", kMoveDownButton}});
    pRow->addWidget(pViews);

    QGroupBox* pView = new QGroupBox("View", this);
    QVBoxLayout* pViewLayout = new QVBoxLayout(pView);
    m_pPreview->setParent(pView);
    m_pPreview->setObjectName(QString::number(kPreview));
    m_pPreview->setMinimumSize(320, 240);
    m_pPreview->m_bFit = true;
    pViewLayout->addWidget(m_pPreview);
    QFormLayout* pPictureForm = new QFormLayout;
    pPictureForm->addRow("Picture ID:", m_edPictureId);
    pPictureForm->addRow("Info:", m_edInfo);
    pViewLayout->addLayout(pPictureForm);
    AddButtonRow(pView, pViewLayout,
                 {{&m_pSet, "Set", kSetButton},
                  {&m_pRemove, "Remove", kRemoveButton},
                  {&m_pSelect, "Select", kSelectButton},
                  {&m_pFinalize, "Finalize", kFinalizeButton}});
    QFormLayout* pViewForm = new QFormLayout;
    m_edMessage->setParent(pView);
    pViewForm->addRow("Message:", m_edMessage);
    pViewForm->addRow("Script:", MakeScriptSelectorRow(this));
    pViewLayout->addLayout(pViewForm);
    pRow->addWidget(pView);
    m_pLayout->addLayout(pRow);

    // Connected before anything is loaded, so the handlers must cope with a null m_pShownView and
    // with filling in progress.
    connect(m_pViewList, &CXListCtrl::ItemChanged, this, &CSceneDlg::OnViewChanged);
    connect(m_pNewView, &QPushButton::clicked, this, &CSceneDlg::OnNewView);
    connect(m_pDeleteView, &QPushButton::clicked, this, &CSceneDlg::OnDeleteView);
    connect(m_pMoveUp, &QPushButton::clicked, this, &CSceneDlg::OnMoveViewUp);
    connect(m_pMoveDown, &QPushButton::clicked, this, &CSceneDlg::OnMoveViewDown);
    connect(m_pSet, &QPushButton::clicked, this, &CSceneDlg::OnSetPicture);
    connect(m_pRemove, &QPushButton::clicked, this, &CSceneDlg::OnRemovePicture);
    connect(m_pSelect, &QPushButton::clicked, this, &CSceneDlg::OnSelectPicture);
    connect(m_pFinalize, &QPushButton::clicked, this, &CSceneDlg::OnFinalize);
    connect(m_edMessage, &QPlainTextEdit::textChanged, this, &CSceneDlg::OnMessageChanged);
}

CNamedRef& CSceneDlg::GetWorkId()
{
    return m_pScene->GetId();
}

// Cancelling undoes what was edited in place. A foreign scene was never changed, and m_pKept is
// still null if initialization did not finish, so neither has anything to give back. The pictures
// come first because PictureIds reads the views that GiveBackRecord deletes.
void CSceneDlg::reject()
{
    if (!m_bForeign && m_pKept)
    {
        m_pKept->GiveBack(PictureIds());
        GiveBackRecord(m_opened);
    }
    CRecordEditDlg::reject();
}

void CSceneDlg::KeepRecord(CKeptRecord& kept)
{
    kept.Keep(m_pGame, *m_pScene);
}

// The scene holds its views as pointers, so the present ones are deleted before the kept record is
// restored into the same scene. m_pShownView pointed to one of them and is cleared with them.
void CSceneDlg::GiveBackRecord(const CKeptRecord& kept)
{
    CGameArray<CSceneView>& views = m_pScene->GetViews();
    while (views.GetCount() > 0)
        delete views.Pop();
    m_pShownView = nullptr;
    kept.GiveBack(m_pGame, *m_pScene);
}

bool CSceneDlg::FitsWorld()
{
    // The manager adds a new scene after OK.
    CSceneTable& scenes = m_pGame->m_scenes;
    // The first argument says whether the scene is already in the table. The two callbacks put a
    // new scene in for the check and take it out again, since the table must not keep it before
    // OK.
    return FitsWorldInPlace(
        scenes.GetScenes().IndexOf(m_pScene) >= 0, [&] { scenes.AddScene(m_pScene); },
        [&] { scenes.TakeScene(m_pScene); });
}

// Defined here because destroying what m_pKept points to needs the full CKeptPictures type, which
// KeptPictures.h brings in.
CSceneDlg::~CSceneDlg() = default;

// The ids the views show at this moment, in view order; read on opening and again on cancel.
std::vector<std::string> CSceneDlg::PictureIds() const
{
    return TextsOf(m_pScene->GetViewCount(), [this](int i) { return m_pScene->GetView(i)->GetPictureId(); });
}

bool CSceneDlg::OnInitDialog()
{
    // Keeps the handlers quiet while the base class and the script selector load their controls;
    // otherwise loading would be taken for edits.
    ++m_nFilling;
    AddColumns(m_pViewList, {{"no", 40}, {"pic", 80}, {"message", 80}, {"script", 80}});
    m_pPreview->UpdateRects();
    NoteOpenedWorld();
    CRecordEditDlg::OnInitDialog();
    const bool bEditable = !m_bForeign;
    for (QWidget* pControl :
         std::initializer_list<QWidget*>{m_pNewView, m_pDeleteView, m_pMoveUp, m_pMoveDown, m_pSet, m_pRemove,
                                         m_pSelect, m_pFinalize, m_edMessage, m_cbMusic})
        pControl->setEnabled(bEditable);

    // The selector's own handlers run inside this dialog's, which then pass the choice to the view.
    CScriptSelector::Init(this, kSceneScriptType, nullptr);
    QComboBox* pScripts = GetDlgItem<QComboBox>(kScriptComboId);
    // Drops the selector's own connections to this dialog. The new handlers call the selector's
    // methods themselves, so with both connected one click would run them twice.
    disconnect(pScripts, nullptr, this, nullptr);
    connect(pScripts, &QComboBox::currentIndexChanged, this, &CSceneDlg::OnScriptChanged);
    const std::pair<int, void (CSceneDlg::*)()> kScriptButtons[] = {
        {kScriptEditButtonId, &CSceneDlg::OnScriptEdit},
        {kScriptNewButtonId, &CSceneDlg::OnScriptNew},
        {kScriptCloneButtonId, &CSceneDlg::OnScriptClone}};
    for (const auto& [nId, handler] : kScriptButtons)
    {
        QPushButton* pButton = GetDlgItem<QPushButton>(nId);
        disconnect(pButton, nullptr, this, nullptr);
        connect(pButton, &QPushButton::clicked, this, handler);
    }
    UpdateScriptButtons();
    m_pShownView = nullptr;
    // Must drop back before FillViews, which ends in OnViewChanged; that returns at once while the
    // count is above zero, and no view would be shown.
    --m_nFilling;
    FillViews();
    GetDlgItem(kIdEdit)->setFocus();
    // Noted after the fields are loaded, so a music id that FillMusic dropped is not brought back
    // by cancelling.
    KeepRecord(m_opened);
    // Set at the very end; reject takes its presence as the sign that there is a complete state to
    // return to.
    m_pKept = std::make_unique<CKeptPictures>(m_pGame->m_PictureCatalog, PictureIds());
    return true;
}

// Reads the choice back from the combo. With an id that matches no music the combo stands at
// "(none)", whose data is 0, so the scene's music id becomes null.
void CSceneDlg::FillMusic()
{
    FillMusicCombo(m_cbMusic, m_pGame, m_pScene->GetMusicId());
    // A music id that names no music is dropped at once; a scene of another world stays as it is.
    if (!m_bForeign)
        m_pScene->SetMusicId(ComboGetSelPtr<const char>(m_cbMusic));
}

// Fills columns 1 to 3; the number in column 0 depends on the position and is set by FillViews.
// The message is cut to ten characters, and the script column just tells whether there is one.
void CSceneDlg::SetRowTexts(int nRow, const CSceneView* pView)
{
    const char* pPicture = pView->GetPictureId();
    m_pViewList->SetItemText(nRow, 1, pPicture ? QString::fromLatin1(pPicture) : QString("-"));
    m_pViewList->SetItemText(nRow, 2, QString::fromLatin1(pView->GetMessage()).left(kMessageColumnChars));
    m_pViewList->SetItemText(nRow, 3, pView->GetScriptId() ? "x" : "-");
}

// Rebuilds the list from the scene and picks the selection: the row of m_pShownView if it is still
// there, else the row selected before, else the first. After the second of three views is deleted,
// row 1 stays selected and now holds the former third view. Rows carry view pointers, so the list
// has to be rebuilt whenever a view is deleted.
void CSceneDlg::FillViews()
{
    int nSelect = m_pViewList->GetCurSel();
    ++m_nFilling;
    m_pViewList->DeleteAllItems();
    const CGameArray<CSceneView>& views = m_pScene->GetViews();
    for (int i = 0; i < views.GetCount(); ++i)
    {
        CSceneView* pView = views.GetAt(i);
        const int nRow =
            m_pViewList->InsertItem(QString("%1.").arg(i + 1), reinterpret_cast<uintptr_t>(pView));
        SetRowTexts(nRow, pView);
        if (pView == m_pShownView)
            nSelect = nRow;
    }
    if (nSelect < 0 && m_pViewList->GetItemCount() > 0)
        nSelect = 0;
    m_pViewList->SetCurSel(nSelect);
    --m_nFilling;
    // Selection signals were ignored during the rebuild, so the result is handled once here.
    OnViewChanged();
}

// m_bFinalized speaks for the shown view alone, so the question cannot be asked about another
// view.
bool CSceneDlg::HasPendingPicture() const
{
    return m_pShownView && m_pShownView->GetPictureId() && !m_bFinalized;
}

// Makes the selected row the shown view, or puts the selection back when the present view has a
// pending upload.
void CSceneDlg::OnViewChanged()
{
    if (m_nFilling)
        return;
    const int nRow = m_pViewList->GetCurSel();
    CSceneView* pSelected =
        nRow >= 0 ? reinterpret_cast<CSceneView*>(m_pViewList->GetItemData(nRow)) : nullptr;
    if (pSelected != m_pShownView && RefuseLeavingPendingPicture())
    {
        // Without the blocker, restoring the row would report another change and enter this
        // handler again.
        const QSignalBlocker quiet(m_pViewList);
        ListSelectByData(m_pViewList, reinterpret_cast<uintptr_t>(m_pShownView));
        return;
    }
    // A refill that selects the shown view again (after a move) keeps its pending upload pending.
    const bool bStillPending = HasPendingPicture();
    m_pShownView = pSelected;
    const bool bEditable = !m_bForeign;
    m_pDeleteView->setEnabled(bEditable && m_pShownView);
    // With three views, row 0 cannot move up and row 2 cannot move down; MoveShownView relies on
    // this.
    m_pMoveUp->setEnabled(bEditable && nRow > 0);
    m_pMoveDown->setEnabled(bEditable && nRow >= 0 && nRow < m_pViewList->GetItemCount() - 1);
    if (!bStillPending)
        ShowView();
}

bool CSceneDlg::RefuseLeavingPendingPicture() const
{
    if (!HasPendingPicture())
        return false;
    ShowPlainMessage("The picture must be finalized or deleted.");
    return true;
}

void CSceneDlg::ShowView()
{
    const bool bEditable = !m_bForeign;
    // Setting the message and the script below would otherwise be written back to the view by
    // OnMessageChanged and TakeScriptChoice.
    ++m_nFilling;
    if (!m_pShownView)
    {
        for (QWidget* pControl :
             std::initializer_list<QWidget*>{m_pSet, m_pRemove, m_pSelect, m_pFinalize, m_edMessage})
            pControl->setEnabled(false);
        m_edMessage->clear();
        Disable();
        ShowPicture();
    }
    else
    {
        for (QPushButton* pButton : {m_pSet, m_pRemove, m_pSelect})
            pButton->setEnabled(bEditable);
        m_pFinalize->setEnabled(false);
        Enable();
        // Before UpdateScriptButtons, which decides by the script now selected in the combo.
        Fill(m_pShownView->GetScriptId());
        UpdateScriptButtons();
        ShowPicture();
        // A picture the view already has counts as finalized. Uploading a new one or unfinalizing
        // it is what makes it pending.
        m_bFinalized = true;
        m_edMessage->setEnabled(bEditable);
        m_edMessage->setPlainText(ToBoxLines(m_pShownView->GetMessage()));
    }
    --m_nFilling;
}

// Brings preview, id and info in line with the shown view; no view and a view without a picture
// look the same. The buttons are left alone, so the picture handlers call UpdatePictureButtons
// afterwards.
void CSceneDlg::ShowPicture()
{
    const char* pId = m_pShownView ? m_pShownView->GetPictureId() : nullptr;
    if (!pId)
    {
        m_pPreview->SetPicture(nullptr);
        m_edPictureId->clear();
        m_edInfo->clear();
    }
    else
    {
        m_pPreview->SetPictureByName(pId, nullptr);
        m_edPictureId->SetText(pId);
        QString info;
        CPictureUploader(this).GetInfoText(pId, info);
        m_edInfo->setText(info);
    }
    m_pPreview->update();
}

void CSceneDlg::UpdatePictureButtons()
{
    const bool bEditable = !m_bForeign;
    m_pSet->setEnabled(bEditable);
    m_pSelect->setEnabled(bEditable);
    m_pRemove->setEnabled(bEditable && !m_bFinalized);
    m_pFinalize->setEnabled(bEditable && m_pShownView && m_pShownView->GetPictureId());
    // The caption names what the next click does, and OnFinalize picks its direction by the same
    // flag.
    m_pFinalize->setText(m_bFinalized ? "Unfinalize" : "Finalize");
}

// Assumes the selected row is the shown view's, which OnViewChanged ensures.
void CSceneDlg::UpdateViewRow()
{
    const int nRow = m_pViewList->GetCurSel();
    if (nRow >= 0 && m_pShownView)
        SetRowTexts(nRow, m_pShownView);
}

void CSceneDlg::OnNewView()
{
    if (m_bForeign || RefuseLeavingPendingPicture())
        return;
    CSceneView* pView = new CSceneView;
    // 0 means the view was not added, so it still belongs to this method and is deleted.
    if (m_pScene->GetViews().Add(pView) == 0)
    {
        delete pView;
        return;
    }
    // Set before the refill, so that FillViews selects the new view instead of the old row.
    m_pShownView = pView;
    FillViews();
}

void CSceneDlg::OnDeleteView()
{
    if (m_bForeign || !m_pShownView)
        return;
    if (platform::MessageBox("Are you sure you want to delete this view?", "Velmoran Editor",
                             platform::MessageKind::YesNo) != platform::MessageButton::Yes)
        return;
    // A pending upload goes with its view, unless another view shows the same picture; a finalized
    // picture stays for other uses. This comes before the view is deleted because the id is read
    // from it.
    if (HasPendingPicture() && !OtherViewShowing(*m_pScene, m_pShownView, m_pShownView->GetPictureId()))
        CPictureUploader(this).RemovePicture(m_pShownView->GetPictureId(), false);
    CGameArray<CSceneView>& views = m_pScene->GetViews();
    delete views.RemoveAt(views.IndexOf(m_pShownView));
    // Cleared before the refill, so the deleted view is neither compared with the rows nor asked
    // for a pending picture.
    m_pShownView = nullptr;
    FillViews();
}

// Takes the view out and puts it back nStep places on. In A, B, C, moving B down leaves A, C and
// inserts at 2, giving A, C, B; moving it up inserts at 0, giving B, A, C. The target index is not
// checked: the move buttons are disabled at the ends of the list. FillViews finds the view again
// by its pointer, so a pending upload stays pending.
void CSceneDlg::MoveShownView(int nStep)
{
    if (m_bForeign || !m_pShownView)
        return;
    CGameArray<CSceneView>& views = m_pScene->GetViews();
    const int nIndex = views.IndexOf(m_pShownView);
    if (nIndex < 0)
        return;
    views.RemoveAt(nIndex);
    views.InsertAt(m_pShownView, nIndex + nStep);
    FillViews();
}

void CSceneDlg::OnMoveViewUp()
{
    MoveShownView(-1);
}

void CSceneDlg::OnMoveViewDown()
{
    MoveShownView(1);
}

void CSceneDlg::OnSetPicture()
{
    if (m_bForeign || !m_pShownView)
        return;
    // Replacing the id of a pending upload would leave that picture behind with no view to
    // finalize or delete it.
    if (HasPendingPicture())
        return ShowPlainMessage("The current picture must be finalized or deleted.");
    char* pId =
        UploadWholePicture(this, kMinPictureSize, kMinPictureSize, kMaxPictureWidth, kMaxPictureHeight);
    // Null means refused or cancelled; the view keeps the picture it had.
    if (!pId)
        return;
    m_bFinalized = false;
    m_pShownView->SetPictureId(pId);
    // UploadWholePicture hands the id over as malloc memory, so it is released with free and not
    // delete.
    std::free(pId);
    ShowPicture();
    UpdatePictureButtons();
    UpdateViewRow();
}

// For a finalized picture this merely takes it off the view; the picture itself remains. A pending
// upload is deleted after a question, and when the answer is no the view keeps it.
void CSceneDlg::OnRemovePicture()
{
    if (m_bForeign || !m_pShownView)
        return;
    if (m_bFinalized)
    {
        m_pShownView->SetPictureId(nullptr);
    }
    else if (!m_edPictureId->text().isEmpty() &&
             platform::MessageBox("Are you sure you want to delete this picture?", "Velmoran Editor",
                                  platform::MessageKind::YesNo) == platform::MessageButton::Yes)
    {
        // Copied before the box is emptied, because the removal below still needs the id.
        const std::string id = m_edPictureId->GetWindowText();
        m_edPictureId->clear();
        // When another view shows the same picture, this view lets go of it but the picture stays.
        if (!OtherViewShowing(*m_pScene, m_pShownView, id.c_str()))
            CPictureUploader(this).RemovePicture(id.c_str(), false);
        m_pShownView->SetPictureId(nullptr);
    }
    ShowPicture();
    UpdatePictureButtons();
    UpdateViewRow();
}

void CSceneDlg::OnSelectPicture()
{
    if (m_bForeign || !m_pShownView)
        return;
    if (HasPendingPicture())
        return ShowPlainMessage("The current picture must be finalized or deleted.");
    CScenePictureDlg chooser(this);
    // The chooser's "none" row yields an empty id, so OK on an empty list leaves the view as it
    // was.
    if (chooser.exec() != QDialog::Accepted || chooser.m_strChosen.empty())
        return;
    // The chooser offers entries of the scene picture table, where OnFinalize records finalized
    // pictures, so the choice is not pending.
    m_bFinalized = true;
    m_pShownView->SetPictureId(chooser.m_strChosen.c_str());
    ShowPicture();
    UpdatePictureButtons();
    UpdateViewRow();
}

// Switches the picture between pending and finalized and keeps the scene picture table in step:
// finalizing adds a record, unfinalizing or removing drops it. Unfinalizing is refused when the
// picture belongs to another world or another view shows it.
void CSceneDlg::OnFinalize()
{
    if (m_bForeign || !m_pShownView || !m_pShownView->GetPictureId())
        return;
    // A copy, because the removal case clears the view's id and the code after it still uses the
    // text.
    const std::string id = m_pShownView->GetPictureId();
    CSceneTable& scenes = m_pGame->m_scenes;
    if (m_bFinalized && RefuseOtherWorld(id.c_str(), "You can't unfinalize a picture defined in another world."))
        return;
    // Unfinalized, the picture would be this view's upload alone.
    const CScene* pOther = m_bFinalized ? OtherViewShowing(*m_pScene, m_pShownView, id.c_str()) : nullptr;
    if (pOther)
    {
        // The other view may be in the edited scene itself, which can still be without an id when
        // it is new.
        const char* pSceneId = pOther->GetId().GetName();
        return ShowPlainMessage("This picture is used by the scene " + std::string(pSceneId ? pSceneId : "") +
                                ". You can't unfinalize this.");
    }
    switch (ToggleWholePicture(this, id.c_str(), m_bFinalized))
    {
    case EFinalizeOutcome::kFinalized:
        m_bFinalized = true;
        // One record per picture, also when it was finalized for scenes before.
        if (!scenes.GetPictures().FindByName(id.c_str()))
        {
            CScenePicture* pPicture = new CScenePicture;
            pPicture->GetId().SetName(id.c_str());
            // A record that was not added has no owner, so it is deleted.
            if (scenes.AddPicture(pPicture) == 0)
                delete pPicture;
        }
        break;
    case EFinalizeOutcome::kRemoved:
        // No upload was left to return to, so the picture is deleted and the view emptied; the
        // record is then dropped by the next case.
        CPictureUploader(this).RemovePicture(id.c_str(), false);
        m_pShownView->SetPictureId(nullptr);
        [[fallthrough]];
    case EFinalizeOutcome::kUnfinalized:
        scenes.RemovePictureById(id.c_str());
        // After an unfinalize the picture is pending again and holds the designer on this view.
        // After a removal nothing is pending, since the view has no picture id.
        m_bFinalized = false;
        break;
    case EFinalizeOutcome::kNothing:
        break;
    }
    ShowPicture();
    UpdatePictureButtons();
    UpdateViewRow();
}

// Writes on each change of the text rather than on OK, so leaving the view loses nothing;
// cancelling undoes it through the kept record.
void CSceneDlg::OnMessageChanged()
{
    if (m_nFilling || m_bForeign || !m_pShownView)
        return;
    m_pShownView->SetMessage(CleanBoxText(m_edMessage).c_str());
    UpdateViewRow();
}

// New needs just a view that may be edited, while Edit and Clone also need a selected script. Data
// 0 in the combo means no script.
void CSceneDlg::UpdateScriptButtons()
{
    const bool bEditable = !m_bForeign;
    const bool bScript = ComboGetSelData(GetDlgItem<QComboBox>(kScriptComboId)) != 0;
    GetDlgItem(kScriptComboId)->setEnabled(bEditable && m_pShownView);
    GetDlgItem(kScriptEditButtonId)->setEnabled(bEditable && m_pShownView && bScript);
    GetDlgItem(kScriptCloneButtonId)->setEnabled(bEditable && m_pShownView && bScript);
    GetDlgItem(kScriptNewButtonId)->setEnabled(bEditable && m_pShownView);
}

// Stores the combo's script in the shown view; an entry without data clears it. During filling it
// returns even before the buttons are updated, which is why ShowView and OnInitDialog update them
// themselves.
void CSceneDlg::TakeScriptChoice()
{
    if (m_nFilling)
        return;
    if (m_pShownView && !m_bForeign)
    {
        m_pShownView->SetScriptId(ComboGetSelPtr<const char>(GetDlgItem<QComboBox>(kScriptComboId)));
        UpdateViewRow();
    }
    UpdateScriptButtons();
}

void CSceneDlg::OnScriptEdit()
{
    // The selector acts first, so the entry it leaves selected is what goes into the view.
    CScriptSelector::OnEdit();
    TakeScriptChoice();
}

void CSceneDlg::OnScriptNew()
{
    CScriptSelector::OnNew();
    TakeScriptChoice();
}

void CSceneDlg::OnScriptClone()
{
    CScriptSelector::OnClone();
    TakeScriptChoice();
}

void CSceneDlg::OnScriptChanged()
{
    // The selector's own button update comes first; TakeScriptChoice then has the last word, as it
    // also considers foreign scenes and a missing view.
    UpdateButtons();
    TakeScriptChoice();
}

void CSceneDlg::OnTestMusic()
{
    // Plays what the combo shows, which may differ from the scene's stored music until OK.
    PlayComboMusic(m_pGame, m_cbMusic);
}

void CSceneDlg::OnStopMusic()
{
    StopSoundAndMusic(m_pGame);
}

// The caller reads the result from m_strChosen after an accepted run; it follows the combo from
// the first fill on.
CScenePictureDlg::CScenePictureDlg(QWidget* pParent)
    : CEditorDlg(pParent), m_pPreview(new CPictureCtrl(this)),
      m_cbPictures(new CAutoWidthComboBox(false, this))
{
    setWindowTitle(" Velmoran Editor - Scene picture select");
    m_pPreview->setObjectName(QString::number(kPreview));
    m_pPreview->setMinimumSize(320, 240);
    m_pPreview->m_bFit = true;
    m_cbPictures->setObjectName(QString::number(kChooserCombo));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pForm = new QFormLayout;
    pForm->addRow("Picture:", m_cbPictures);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pPreview);
    AddOkCancel(this, pLayout);
    connect(m_cbPictures, &QComboBox::currentIndexChanged, this, &CScenePictureDlg::OnPictureChanged);
}

bool CScenePictureDlg::OnInitDialog()
{
    m_pPreview->UpdateRects();
    FillPictures();
    return true;
}

void CScenePictureDlg::FillPictures()
{
    {
        // Covers just this block, so the many changes of the fill lead to one explicit
        // OnPictureChanged after it.
        const QSignalBlocker quiet(m_cbPictures);
        m_cbPictures->clear();
        const CGameArray<CScenePicture>& pictures = m_pGame->m_scenes.GetPictures();
        for (int i = 0; i < pictures.GetCount(); ++i)
            ComboAddItem(m_cbPictures, pictures.GetAt(i)->GetId().GetName(),
                         pictures.GetAt(i)->GetId().GetName());
        // Added when there is nothing to choose; its data 0 turns into an empty m_strChosen.
        if (m_cbPictures->count() == 0)
            ComboAddItem(m_cbPictures, "none", uintptr_t(0));
        m_cbPictures->setCurrentIndex(0);
    }
    OnPictureChanged();
}

void CScenePictureDlg::OnPictureChanged()
{
    const char* pId = ComboGetSelPtr<const char>(m_cbPictures);
    m_strChosen = pId ? pId : "";
    ShowPreview();
}

void CScenePictureDlg::ShowPreview()
{
    // An empty choice is passed as null, which ShowPicture also uses for no picture.
    m_pPreview->SetPictureByName(m_strChosen.empty() ? nullptr : m_strChosen.c_str(), nullptr);
    m_pPreview->update();
}

// Adds a second list for scene pictures to the record manager's layout. The scene list itself is
// run by the base class through the overrides below.
CManageScenesDlg::CManageScenesDlg(QWidget* pParent)
    : CRecordManagerDlg(pParent, kScenesLayout), m_pPictureList(new CXListCtrl(this)),
      m_pDeletePicture(MakeButton(this, "Delete", kDeletePictureButton))
{
    m_pPictureList->setObjectName(QString::number(kPictureList));
    m_pPictureList->setMinimumSize(300, 120);
    m_pExtra->addWidget(MakeStatic(this, "Scene pictures:"));
    m_pExtra->addWidget(m_pPictureList);
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(m_pDeletePicture);
    pRow->addStretch();
    m_pExtra->addLayout(pRow);
    connect(m_pPictureList, &CXListCtrl::ItemChanged, this, &CManageScenesDlg::UpdatePictureButtons);
    connect(m_pDeletePicture, &QPushButton::clicked, this, &CManageScenesDlg::OnDeletePicture);
}

bool CManageScenesDlg::OnInitDialog()
{
    AddColumns(m_pPictureList, {{"id", 120}, {"used", 60}});
    CRecordManagerDlg::OnInitDialog();
    // After the filter's own handler, which rebuilds the scene list.
    connect(GetDlgItem<QComboBox>(1095), &QComboBox::currentIndexChanged, this,
            &CManageScenesDlg::OnFilterChanged);
    // After the base class is set up, since the pictures go through its filter by way of Passes.
    FillPictures();
    return true;
}

int CManageScenesDlg::GetRecordCount() const
{
    return Scenes().GetScenes().GetCount();
}

// The base class passes records around as void pointers, and the overrides below cast them back to
// CScene, so nothing else may be returned here.
void* CManageScenesDlg::GetRecordAt(int nIndex) const
{
    return Scenes().GetScenes().GetAt(nIndex);
}

const CNamedRef& CManageScenesDlg::GetRecordId(const void* pRecord) const
{
    return static_cast<const CScene*>(pRecord)->GetId();
}

void CManageScenesDlg::RemoveRecord(void* pRecord)
{
    Scenes().RemoveScene(static_cast<CScene*>(pRecord));
}

QString CManageScenesDlg::GetColumnText(const void* pRecord, int) const
{
    return QString::number(static_cast<const CScene*>(pRecord)->GetViewCount());
}

// Lists the pictures that pass the filter, with the number of times scenes use them. The counts
// are taken at fill time, so changes to the scenes must be followed by another call.
void CManageScenesDlg::FillPictures()
{
    const QSignalBlocker quiet(m_pPictureList);
    m_pPictureList->DeleteAllItems();
    const CSceneTable& scenes = Scenes();
    for (int i = 0; i < scenes.GetPictures().GetCount(); ++i)
    {
        CScenePicture* pPicture = scenes.GetPictures().GetAt(i);
        if (!Passes(pPicture->GetId()))
            continue;
        const int nRow = m_pPictureList->InsertItem(QString::fromLatin1(pPicture->GetId().GetName()),
                                                    reinterpret_cast<uintptr_t>(pPicture));
        m_pPictureList->SetItemText(nRow, 1,
                                    QString::number(scenes.CountPictureUses(pPicture->GetId().GetName())));
    }
    // A refill ends without a selection, and the update below then disables Delete.
    m_pPictureList->SetCurSel(-1);
    UpdatePictureButtons();
}

void CManageScenesDlg::UpdatePictureButtons()
{
    const CScenePicture* pPicture = ListGetSelPtr<CScenePicture>(m_pPictureList);
    const char* pId = pPicture ? pPicture->GetId().GetName() : nullptr;
    // pId is null only along with pPicture, and the first test stops before it is used. A picture
    // can be deleted when it belongs to this world and no scene uses it.
    m_pDeletePicture->setEnabled(pPicture && !IsOtherWorldId(pId) && Scenes().CountPictureUses(pId) == 0);
}

void CManageScenesDlg::OnAdd()
{
    CScene* pScene = new CScene;
    CSceneDlg dlg(this, pScene);
    // The scene is added only after OK, and from then on the table holds it. On cancel or a failed
    // add it is still this method's to delete.
    if (dlg.exec() != QDialog::Accepted || Scenes().AddScene(pScene) == 0)
    {
        delete pScene;
        return;
    }
    FillList(nullptr);
    // The new scene may have finalized pictures or raised the use counts.
    FillPictures();
}

void CManageScenesDlg::OnEdit()
{
    CScene* pScene = static_cast<CScene*>(GetSelectedRecord());
    if (!pScene)
        return;
    // The dialog works on the table's own scene, so after OK there is nothing to copy back and
    // just the lists need refreshing.
    CSceneDlg dlg(this, pScene);
    if (dlg.exec() != QDialog::Accepted)
        return;
    FillList(pScene);
    FillPictures();
}

void CManageScenesDlg::OnDelete()
{
    const int nBefore = GetRecordCount();
    CRecordManagerDlg::OnDelete();
    // The base class may end without deleting, for example when the question is declined; the
    // changed count shows that a scene is gone and the use counts are out of date.
    if (GetRecordCount() != nBefore)
        FillPictures();
}

void CManageScenesDlg::OnDeletePicture()
{
    CScenePicture* pPicture = ListGetSelPtr<CScenePicture>(m_pPictureList);
    // Repeats the conditions of the Delete button, so the deletion does not depend on the button's
    // state; RefuseOtherWorld also gets the text to show.
    if (!pPicture || Scenes().CountPictureUses(pPicture->GetId().GetName()) != 0 ||
        RefuseOtherWorld(pPicture->GetId().GetName(), "You can't delete a scene picture defined in another world."))
        return;
    // Goes first because the id is read from pPicture, which the next step removes from the table.
    CPictureUploader(this).RemovePicture(pPicture->GetId().GetName(), false);
    Scenes().RemovePicture(pPicture);
    FillPictures();
}

void CManageScenesDlg::OnFilterChanged()
{
    FillPictures();
}
