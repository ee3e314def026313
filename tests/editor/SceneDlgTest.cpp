/*
 * Drives the scene dialog, its picture chooser and the scene manager through their real controls,
 * then compares the scene data, the list rows and the messages shown. A test puts scenes, pictures
 * or scripts into the game, opens a dialog by calling OnInitDialog directly, and works it with
 * clicks and selections. Questions are answered by the shared responder, which also records each
 * text, so tests count or slice its record to tell new messages from old ones. Handlers for nested
 * modal dialogs have to be registered before the click that opens them. View and picture edits
 * reach the scene at once, while id, title and music wait for OK.
 */
#include "editor/dialogs/media/SceneDlg.h"
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/FinalizePicturesDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "tests/editor/ObjectPicturesFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace scene_dlg;
using testing_support::Ctl;
using Texts = std::vector<std::string>;

// One view to build. A null member is passed on to the setter as it is and stands for a view
// without that picture, message or script.
struct ViewSpec
{
    const char* pPicture;
    const char* pMessage;
    const char* pScript;
};

// Keeps at most one scene dialog and one manager open, both built on the fixture's frame and
// working on the fixture's game.
class SceneDlgTest : public testing_support::ObjectPicturesFixture
{
protected:
    void TearDown() override
    {
        // The dialogs were built on the frame and use the game, so they have to go before the base
        // fixture takes its state down.
        dlg.reset();
        manager.reset();
        ObjectPicturesFixture::TearDown();
    }

    CSceneTable& Scenes() { return game()->m_scenes; }

    // Builds a scene outside any table, with its views in the order of the specs. The caller has
    // to own the result or hand it on, as TableScene does.
    static CScene* MakeScene(const char* pId, const std::vector<ViewSpec>& views)
    {
        CScene* pScene = new CScene;
        pScene->GetId().SetName(pId);
        for (const ViewSpec& spec : views)
        {
            CSceneView* pView = new CSceneView;
            pView->SetPictureId(spec.pPicture);
            pView->SetMessage(spec.pMessage);
            pView->SetScriptId(spec.pScript);
            pScene->GetViews().Add(pView);
        }
        return pScene;
    }

    // Hands the scene to the game's table and returns the same pointer, so a test can go on
    // setting it up and inspect it later without deleting it.
    CScene* TableScene(const char* pId, const std::vector<ViewSpec>& views)
    {
        CScene* pScene = MakeScene(pId, views);
        Scenes().AddScene(pScene);
        return pScene;
    }

    // A picture of the catalogue registered for scenes.
    std::string ScenePicture(const char* pName)
    {
        // The catalogue and the scene table are tied together only by this id, so the entry must
        // carry exactly the id under which the picture was stored.
        const std::string id = StorePicture(pName, 64, 48);
        CScenePicture* pPicture = new CScenePicture;
        pPicture->GetId().SetName(id.c_str());
        Scenes().AddPicture(pPicture);
        return id;
    }

    // Replaces any dialog still open; the new one is constructed before the old one is destroyed.
    // The views pointer leads into the dialog, so it is fetched again on each opening and is stale
    // once dlg is reset.
    void Open(CScene* pScene)
    {
        dlg = std::make_unique<CSceneDlg>(frame.get(), pScene);
        dlg->OnInitDialog();
        views = Ctl<CXListCtrl>(dlg.get(), kViewList);
    }

    QPushButton* Button(int nId) { return Ctl<QPushButton>(dlg.get(), nId); }
    bool Enabled(int nId) { return Ctl<QWidget>(dlg.get(), nId)->isEnabled(); }
    // Finalizes the pending picture by confirming the dialog that the button opens. Control 1 is
    // the confirming button there, as it is in the scene dialog.
    void Finalize()
    {
        worldfiles_testing::WhenModal<CFinalizePicturesDlg>(
            [](CFinalizePicturesDlg* pDialog) { pDialog->GetDlgItem<QPushButton>(1)->click(); });
        Button(kFinalizeButton)->click();
    }
    // Reads the view list as text, row by row, in the column order number, picture, message,
    // script.
    std::vector<Texts> Rows() const
    {
        std::vector<Texts> rows;
        for (int nRow = 0; nRow < views->GetItemCount(); ++nRow)
        {
            Texts row;
            for (int nColumn = 0; nColumn < views->columnCount(); ++nColumn)
                row.push_back(views->GetItemText(nRow, nColumn).toStdString());
            rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<CSceneDlg> dlg;
    std::unique_ptr<CManageScenesDlg> manager;
    CXListCtrl* views = nullptr;
};

TEST_F(SceneDlgTest, EachControlIdStandsOnce)
{
    // A control's id, written as a decimal number, is its Qt object name. Two controls with the
    // same id would make lookups by id ambiguous, and a count of 0 means the control is missing.
    // OnInitDialog is not called here, so the constructors alone must create the controls.
    const auto expectOnce = [](const QWidget& dialog, std::initializer_list<int> ids)
    {
        for (int nId : ids)
            EXPECT_EQ(dialog.findChildren<QWidget*>(QString::number(nId)).size(), 1) << nId;
    };
    CScene scene;
    expectOnce(CSceneDlg(frame.get(), &scene),
               {1060, 1007, 1596, 1030, 1031, 1195, 1198, 1199, 1196, 1197, 1202, 1203,
                1304, 1201, 1208, 1204, 1205, 1200, 1056, 1500, 1501, 1502, 1,    2});
    expectOnce(CScenePictureDlg(frame.get()), {1202, 1590, 1, 2});
    expectOnce(CManageScenesDlg(frame.get()), {1095, 1191, 1192, 1193, 1194, 1591, 1197, 1});
}

// Runs OK against one id after another, each time with a fresh scene that has no id. Either
// everything is stored, or one message appears and the scene stays untouched.
TEST_F(SceneDlgTest, OkChecksTheIdAndStoresIdTitleAndMusic)
{
    TableScene("mywd_x", {});
    struct Case
    {
        const char* pId;
        std::string message; // empty: accepted
    };
    // The refused ids are an empty one, the bare prefix with no name after it, a longer prefix,
    // and the prefix in capitals. The last id belongs to a scene already in the table, and OK
    // still accepts it.
    const Case cases[] = {{"", "The ID mustn't be empty."},
                          {"mywd_", InvalidRecordIdMessage()},
                          {"mywdx_intro", InvalidRecordIdMessage()},
                          {"MYWD_intro", InvalidRecordIdMessage()},
                          {"mywd_x", ""}};
    for (const Case& c : cases)
    {
        // This scene never enters the table, so the loop itself owns it.
        std::unique_ptr<CScene> pScene(MakeScene(nullptr, {}));
        Open(pScene.get());
        EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Scene");
        // A scene without an id opens with the world's prefix already filled in.
        EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdEdit)->text(), "mywd_");
        Ctl<CEditBox>(dlg.get(), kIdEdit)->setText(c.pId);
        // Storing the title squeezes runs of spaces to one, turns the inner line break into \r and
        // drops the blanks and line break at the end, which gives "The end\rof all".
        Ctl<QPlainTextEdit>(dlg.get(), kTitleEdit)->setPlainText("The  end\nof  all  \n");
        QComboBox* pMusic = Ctl<QComboBox>(dlg.get(), kMusicCombo);
        pMusic->setCurrentIndex(pMusic->findText("bmus_fight"));
        // The responder keeps its texts across the cases, so only the growth since this point
        // belongs to the current one.
        const size_t nBefore = responder.Texts().size();
        Button(1)->click();
        if (c.message.empty())
        {
            EXPECT_EQ(responder.Texts().size(), nBefore);
            EXPECT_EQ(dlg->result(), QDialog::Accepted);
            EXPECT_STREQ(pScene->GetId().GetName(), c.pId);
            EXPECT_STREQ(pScene->GetTitle(), "The end\rof all");
            EXPECT_STREQ(pScene->GetMusicId(), "bmus_fight");
        }
        else
        {
            ASSERT_EQ(responder.Texts().size(), nBefore + 1) << c.pId;
            EXPECT_EQ(responder.Texts().back(), c.message) << c.pId;
            EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
            EXPECT_NE(dlg->result(), QDialog::Accepted);
            // A refused OK must not store the title or the music either, although both were valid.
            EXPECT_TRUE(pScene->GetId().IsEmpty());
            EXPECT_EQ(pScene->GetTitle(), nullptr);
            EXPECT_EQ(pScene->GetMusicId(), nullptr);
        }
        // The dialog works on pScene, which dies at the end of this pass, so the dialog must go
        // first.
        dlg.reset();
    }
}

// Dropping an unknown music id is a write made by opening the dialog, not by OK, so cancelling
// does not bring "bmus_gone" back. The title and music chosen afterwards are lost on cancel, as
// they were never stored.
TEST_F(SceneDlgTest, MusicThatNamesNoMusicIsDroppedOnOpeningEvenWhenCancelled)
{
    CScene* pScene = TableScene("mywd_intro", {});
    pScene->SetTitle("Old");
    pScene->SetMusicId("bmus_gone");
    Open(pScene);
    QComboBox* pMusic = Ctl<QComboBox>(dlg.get(), kMusicCombo);
    EXPECT_EQ(pMusic->itemText(0), "(none)");
    // findText gives -1 for a missing entry and index 0 is "(none)", so at least 1 means the music
    // is really offered.
    EXPECT_GE(pMusic->findText("bmus_main"), 1);
    EXPECT_EQ(pMusic->currentText(), "(none)");
    EXPECT_EQ(pScene->GetMusicId(), nullptr);
    Ctl<QPlainTextEdit>(dlg.get(), kTitleEdit)->setPlainText("New");
    pMusic->setCurrentIndex(pMusic->findText("bmus_main"));
    // Listening needs no sound device of its own.
    Button(kTestButton)->click();
    Button(kStopButton)->click();
    dlg->reject();
    EXPECT_EQ(pScene->GetMusicId(), nullptr);
    EXPECT_STREQ(pScene->GetTitle(), "Old");

    // The counterpart: a music id that does exist survives opening and is the one selected.
    pScene->SetMusicId("bmus_dungeon");
    Open(pScene);
    EXPECT_EQ(Ctl<QComboBox>(dlg.get(), kMusicCombo)->currentText(), "bmus_dungeon");
    EXPECT_STREQ(pScene->GetMusicId(), "bmus_dungeon");
}

// Uses twelve views so that the row numbers pass from one digit to two, and follows single views
// by pointer while they move.
TEST_F(SceneDlgTest, ViewRowsFollowTheViewsAndMoveWithThem)
{
    std::vector<ViewSpec> specs;
    const std::string messages[] = {
        "First view message", "b", "c", "d", "e", "f", "g", "h", "ninth", "j", "k", "l"};
    for (const std::string& message : messages)
        specs.push_back({nullptr, message.c_str(), nullptr});
    // One view has only a picture and the next only a script, so a mix-up of the two columns would
    // show in the rows.
    specs[1].pPicture = "mywd_hall";
    specs[2].pScript = "mywd_talk";
    CScene* pScene = TableScene("mywd_intro", specs);
    Open(pScene);
    EXPECT_EQ(views->horizontalHeaderItem(0)->text(), "no");
    EXPECT_EQ(views->horizontalHeaderItem(3)->text(), "script");
    const std::vector<Texts> rows = Rows();
    ASSERT_EQ(rows.size(), 12u);
    // The message column holds the first ten characters, so "First view message" becomes "First
    // view". The script column shows only "x" or "-", not the script's id.
    EXPECT_EQ(rows[0], (Texts{"1.", "-", "First view", "-"}));
    EXPECT_EQ(rows[1], (Texts{"2.", "mywd_hall", "b", "-"}));
    EXPECT_EQ(rows[2], (Texts{"3.", "-", "c", "x"}));
    EXPECT_EQ(rows[11][0], "12.");

    // Row 0 is shown first: it cannot move up.
    EXPECT_EQ(views->GetCurSel(), 0);
    EXPECT_EQ(dlg->m_pShownView, pScene->GetView(0));
    EXPECT_TRUE(Enabled(kDeleteViewButton));
    EXPECT_FALSE(Enabled(kMoveUpButton));
    EXPECT_TRUE(Enabled(kMoveDownButton));
    // The last of the twelve rows is the mirror case: it can move up but not down.
    views->SetCurSel(11);
    EXPECT_TRUE(Enabled(kMoveUpButton));
    EXPECT_FALSE(Enabled(kMoveDownButton));

    views->SetCurSel(8);
    // Taken before the click, because afterwards the same index names a different view.
    CSceneView* pNinth = dlg->m_pShownView;
    Button(kMoveDownButton)->click();
    EXPECT_EQ(pScene->GetView(9), pNinth);
    EXPECT_EQ(views->GetCurSel(), 9);
    // Numbers belong to the rows, not to the views: the view shown as "9." at index 8 becomes
    // "10." at index 9, and the selection goes with it.
    EXPECT_EQ(Rows()[9], (Texts{"10.", "-", "ninth", "-"}));

    views->SetCurSel(1);
    CSceneView* pSecond = dlg->m_pShownView;
    Button(kMoveUpButton)->click();
    EXPECT_EQ(pScene->GetView(0), pSecond);
    EXPECT_EQ(Rows()[0], (Texts{"1.", "mywd_hall", "b", "-"}));
    // The view has arrived at row 0, so the move buttons must have been updated by the move itself
    // and not just by a new selection.
    EXPECT_FALSE(Enabled(kMoveUpButton));
    EXPECT_TRUE(responder.Texts().empty());
}

// Deletes, edits and adds views in one session, each change being visible in the scene
// immediately, and then cancels to get both original views back.
TEST_F(SceneDlgTest, ViewChangesTakeEffectAtOnceAndCancelPutsThemBack)
{
    CScene* pScene = TableScene("mywd_intro", {{nullptr, "one", nullptr}, {nullptr, "two", nullptr}});
    Open(pScene);
    // Unlike the view changes, the id waits for OK, so this text must never reach the scene.
    Ctl<CEditBox>(dlg.get(), kIdEdit)->setText("mywd_renamed");

    // The queued No serves the first click only. The second click finds nothing queued, and the
    // deletion goes ahead.
    responder.QueueAnswer(platform::MessageButton::No);
    Button(kDeleteViewButton)->click();
    EXPECT_EQ(responder.Texts(), Texts{"Are you sure you want to delete this view?"});
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(pScene->GetViewCount(), 2);
    Button(kDeleteViewButton)->click();
    ASSERT_EQ(pScene->GetViewCount(), 1);
    EXPECT_STREQ(pScene->GetView(0)->GetMessage(), "two");
    // The view that followed takes the row.
    EXPECT_EQ(dlg->m_pShownView, pScene->GetView(0));
    EXPECT_EQ(Rows(), (std::vector<Texts>{{"1.", "-", "two", "-"}}));

    // The message is cleaned up like the title: inner runs of spaces shrink to one, the inner line
    // break becomes \r, and trailing blanks and line breaks go. The row then shows the first ten
    // characters, "A long mes".
    Ctl<QPlainTextEdit>(dlg.get(), kMessageEdit)->setPlainText("A  long   message\nthat wraps \n\n");
    EXPECT_STREQ(pScene->GetView(0)->GetMessage(), "A long message\rthat wraps");
    EXPECT_EQ(Rows()[0][2], "A long mes");

    // A new view is appended at the end and shown at once, with an empty message box.
    Button(kNewViewButton)->click();
    ASSERT_EQ(pScene->GetViewCount(), 2);
    EXPECT_EQ(dlg->m_pShownView, pScene->GetView(1));
    EXPECT_EQ(views->GetCurSel(), 1);
    EXPECT_TRUE(Ctl<QPlainTextEdit>(dlg.get(), kMessageEdit)->toPlainText().isEmpty());
    EXPECT_EQ(Rows()[1], (Texts{"2.", "-", "", "-"}));

    // Cancelling has to undo three kinds of change together: the deleted "one" returns, "two"
    // regains its old message, and the added view disappears.
    dlg->reject();
    ASSERT_EQ(pScene->GetViewCount(), 2);
    EXPECT_STREQ(pScene->GetView(0)->GetMessage(), "one");
    EXPECT_STREQ(pScene->GetView(1)->GetMessage(), "two");
    EXPECT_STREQ(pScene->GetId().GetName(), "mywd_intro");

    // Deleting the last view leaves no row selected and the view controls off.
    Open(pScene);
    // Row 1 is the last of two, so no view follows to take its place, unlike the deletion of row 0
    // above.
    views->SetCurSel(1);
    Button(kDeleteViewButton)->click();
    EXPECT_EQ(views->GetCurSel(), -1);
    EXPECT_EQ(dlg->m_pShownView, nullptr);
    for (int nId : {kDeleteViewButton, kSetButton, kRemoveButton, kSelectButton, kFinalizeButton,
                    kMessageEdit, kScriptComboId, kScriptNewButtonId})
        EXPECT_FALSE(Enabled(nId)) << nId;
}

// Follows one uploaded picture from pending to finalized, back to pending, and finally to deletion
// along with its view.
TEST_F(SceneDlgTest, UploadedPictureHoldsItsViewUntilFinalized)
{
    CScene* pScene = TableScene("mywd_intro", {{nullptr, "one", nullptr}, {nullptr, "two", nullptr}});
    Open(pScene);
    CSceneView* pFirst = pScene->GetView(0);
    // Both uploads are refused, one for being 700 wide where 640 is the limit, the other at 8x8,
    // and the view must still have no picture afterwards.
    UploadThrough(Button(kSetButton), "big", 700, 100, false);
    EXPECT_EQ(responder.Texts().back(), "The picture mustn't be larger than 640x480.");
    UploadThrough(Button(kSetButton), "tiny", 8, 8, false);
    EXPECT_EQ(pFirst->GetPictureId(), nullptr);
    // Taken after the two refusals, so that since() returns just the messages that come later. It
    // reads the responder again on each call.
    const size_t nStart = responder.Texts().size();
    const auto since = [this, nStart]
    {
        const Texts texts = responder.Texts();
        return Texts(texts.begin() + static_cast<std::ptrdiff_t>(nStart), texts.end());
    };

    // The accepted upload gets its id from the world prefix and the given name. It is attached to
    // the view at once but counts as pending until it is finalized.
    UploadThrough(Button(kSetButton), "hall", 32, 20, true);
    ASSERT_STREQ(pFirst->GetPictureId(), "mywd_hall");
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kPictureIdEdit)->text(), "mywd_hall");
    EXPECT_TRUE(Ctl<CEditBox>(dlg.get(), kInfoEdit)->text().endsWith("32x20"));
    EXPECT_TRUE(Ctl<CPictureCtrl>(dlg.get(), kPreview)->HasPicture());
    EXPECT_EQ(Rows()[0][1], "mywd_hall");
    EXPECT_TRUE(Enabled(kRemoveButton));
    EXPECT_TRUE(Enabled(kFinalizeButton));
    EXPECT_EQ(Button(kFinalizeButton)->text(), "Finalize");

    // Leaving the view is refused with one message, and the list selection is put back to row 0 so
    // that it agrees with the view still shown.
    views->SetCurSel(1);
    EXPECT_EQ(since(), Texts{"The picture must be finalized or deleted."});
    EXPECT_EQ(views->GetCurSel(), 0);
    EXPECT_EQ(dlg->m_pShownView, pFirst);
    // Replacing a pending picture is refused too, by upload as well as by selection, with a
    // slightly different text.
    Button(kSetButton)->click();
    Button(kSelectButton)->click();
    EXPECT_EQ(since(), (Texts{"The picture must be finalized or deleted.",
                              "The current picture must be finalized or deleted.",
                              "The current picture must be finalized or deleted."}));

    Finalize();
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(Button(kFinalizeButton)->text(), "Unfinalize");
    EXPECT_FALSE(Enabled(kRemoveButton));
    // Finalizing is what registers the picture for scenes, and it also changes the kind of data
    // kept in the catalogue.
    ASSERT_EQ(Scenes().GetPictures().GetCount(), 1);
    EXPECT_STREQ(Scenes().GetPictures().GetAt(0)->GetId().GetName(), "mywd_hall");
    EXPECT_NE(PictureBlobTypeOf(game()->m_PictureCatalog.FindPicture("mywd_hall")->m_pData), kPictureKindPal);

    views->SetCurSel(1);
    EXPECT_EQ(dlg->m_pShownView, pScene->GetView(1));
    // Still the three messages from before: once the picture is finalized, the selection changes
    // without complaint.
    EXPECT_EQ(since().size(), 3u);

    // Unfinalizing gives the upload back and the picture is no longer a scene picture.
    views->SetCurSel(0);
    // Qt ignores click() on a disabled button, so the checks after the click also show that this
    // call left the button enabled.
    dlg->UpdatePictureButtons();
    Button(kFinalizeButton)->click();
    EXPECT_FALSE(dlg->m_bFinalized);
    EXPECT_EQ(Scenes().GetPictures().GetCount(), 0);
    EXPECT_EQ(PictureBlobTypeOf(game()->m_PictureCatalog.FindPicture("mywd_hall")->m_pData), kPictureKindPal);

    // Deleting the view with its pending picture deletes the picture too.
    Button(kDeleteViewButton)->click();
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture("mywd_hall"), nullptr);
    EXPECT_EQ(pScene->GetViewCount(), 1);
}

// Moving a view is not leaving it: the pending state and its buttons must survive each move, while
// selecting another row or adding a view stays refused.
TEST_F(SceneDlgTest, PendingPictureStaysPendingWhenItsViewMovesAndHoldsAgainstANewView)
{
    CScene* pScene = TableScene(
        "mywd_intro", {{nullptr, "one", nullptr}, {nullptr, "two", nullptr}, {nullptr, "three", nullptr}});
    Open(pScene);
    views->SetCurSel(1);
    CSceneView* pSecond = pScene->GetView(1);
    UploadThrough(Button(kSetButton), "hall", 32, 20, true);
    ASSERT_STREQ(pSecond->GetPictureId(), "mywd_hall");
    const size_t nStart = responder.Texts().size();

    // The view starts at row 1 and goes to 0, back to 1, and then to 2, the last row.
    for (const int nButton : {kMoveUpButton, kMoveDownButton, kMoveDownButton})
    {
        Button(nButton)->click();
        EXPECT_EQ(dlg->m_pShownView, pSecond) << nButton;
        EXPECT_FALSE(dlg->m_bFinalized) << nButton;
        EXPECT_EQ(Button(kFinalizeButton)->text(), "Finalize") << nButton;
        EXPECT_TRUE(Enabled(kFinalizeButton)) << nButton;
        EXPECT_TRUE(Enabled(kRemoveButton)) << nButton;
    }
    EXPECT_EQ(pScene->GetView(2), pSecond);
    EXPECT_EQ(views->GetCurSel(), 2);
    EXPECT_TRUE(Enabled(kMoveUpButton));
    EXPECT_FALSE(Enabled(kMoveDownButton));
    EXPECT_EQ(responder.Texts().size(), nStart);

    // Leaving it is still refused, whether by the list or by a new view.
    views->SetCurSel(0);
    Button(kNewViewButton)->click();
    const Texts said = responder.Texts();
    // One message for the refused selection and one for the refused new view. Neither attempt may
    // add a view or change the selection.
    EXPECT_EQ(
        Texts(said.begin() + static_cast<std::ptrdiff_t>(nStart), said.end()),
        (Texts{"The picture must be finalized or deleted.", "The picture must be finalized or deleted."}));
    EXPECT_EQ(pScene->GetViewCount(), 3);
    EXPECT_EQ(dlg->m_pShownView, pSecond);
    EXPECT_EQ(views->GetCurSel(), 2);

    // With the picture finalized, the same button works, and the fourth view is added and shown.
    Finalize();
    Button(kNewViewButton)->click();
    EXPECT_EQ(pScene->GetViewCount(), 4);
    EXPECT_EQ(dlg->m_pShownView, pScene->GetView(3));
}

// Remove has two meanings. For a finalized picture it clears the view's reference without asking;
// for a pending one it asks first and then deletes the picture itself.
TEST_F(SceneDlgTest, RemoveDropsAFinalizedReferenceButDeletesAPendingPicture)
{
    const std::string shared = ScenePicture("forest");
    CScene* pScene = TableScene("mywd_intro", {{shared.c_str(), "one", nullptr}, {nullptr, "two", nullptr}});
    Open(pScene);
    // The picture is already registered for scenes, so the view opens as finalized.
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_TRUE(Enabled(kRemoveButton));
    EXPECT_FALSE(Enabled(kFinalizeButton));
    Button(kRemoveButton)->click();
    EXPECT_EQ(pScene->GetView(0)->GetPictureId(), nullptr);
    // Other views may use a scene picture, so it stays in the catalogue and in the scene table.
    EXPECT_NE(game()->m_PictureCatalog.FindPicture(shared.c_str()), nullptr);
    EXPECT_EQ(Scenes().GetPictures().GetCount(), 1);
    EXPECT_EQ(Rows()[0][1], "-");
    EXPECT_TRUE(responder.Texts().empty());

    // Select takes a scene picture as finalized; Remove stays off until another view is shown.
    worldfiles_testing::WhenModal<CScenePictureDlg>(
        [](CScenePictureDlg* pChooser)
        {
            EXPECT_EQ(pChooser->windowTitle(), " Velmoran Editor - Scene picture select");
            // Accepting without touching the combo box takes the preselected entry, which is the
            // only scene picture here.
            pChooser->accept();
        });
    Button(kSelectButton)->click();
    EXPECT_EQ(pScene->GetView(0)->GetPictureId(), shared);
    EXPECT_FALSE(Enabled(kRemoveButton));
    EXPECT_EQ(Button(kFinalizeButton)->text(), "Unfinalize");
    // Going to the other view and back shows the first one afresh, which switches Remove on again.
    views->SetCurSel(1);
    views->SetCurSel(0);
    EXPECT_TRUE(Enabled(kRemoveButton));

    views->SetCurSel(1);
    UploadThrough(Button(kSetButton), "cave", 64, 64, true);
    // The No keeps the pending picture. The second click has no queued answer, and the deletion
    // goes through.
    responder.QueueAnswer(platform::MessageButton::No);
    Button(kRemoveButton)->click();
    EXPECT_EQ(responder.Texts(), Texts{"Are you sure you want to delete this picture?"});
    EXPECT_STREQ(pScene->GetView(1)->GetPictureId(), "mywd_cave");
    Button(kRemoveButton)->click();
    EXPECT_EQ(pScene->GetView(1)->GetPictureId(), nullptr);
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture("mywd_cave"), nullptr);
    EXPECT_TRUE(Ctl<CEditBox>(dlg.get(), kPictureIdEdit)->text().isEmpty());
    // With nothing pending the view can be left.
    views->SetCurSel(0);
    EXPECT_EQ(dlg->m_pShownView, pScene->GetView(0));
}

// Unfinalizing normally goes back to the kept upload. Without one, the dialog can only offer to
// delete the picture, and does so only after asking.
TEST_F(SceneDlgTest, UnfinalizingAPictureWithoutItsUploadDeletesIt)
{
    const std::string lost = ScenePicture("ruins");
    CPicture* pPicture = game()->m_PictureCatalog.FindPicture(lost.c_str());
    ASSERT_NE(pPicture, nullptr);
    // Takes the upload away from a stored picture. Pointer and size are cleared along with the
    // memory, so the picture is left with no upload and not with a dangling one.
    std::free(pPicture->m_pRawCopy);
    pPicture->m_pRawCopy = nullptr;
    pPicture->m_nRawCopySize = 0;
    CScene* pScene = TableScene("mywd_intro", {{nullptr, "one", nullptr}});
    Open(pScene);
    worldfiles_testing::WhenModal<CScenePictureDlg>([](CScenePictureDlg* pChooser) { pChooser->accept(); });
    Button(kSelectButton)->click();
    ASSERT_EQ(Button(kFinalizeButton)->text(), "Unfinalize");

    // Refusing must leave both the finalized state and the view's reference as they were.
    responder.QueueAnswer(platform::MessageButton::No);
    Button(kFinalizeButton)->click();
    EXPECT_TRUE(dlg->m_bFinalized);
    EXPECT_EQ(pScene->GetView(0)->GetPictureId(), lost);
    Button(kFinalizeButton)->click();
    EXPECT_EQ(responder.Texts().back(),
              "The picture(s) cannot be unfinalized.They must be deleted, so you can upload them again. This "
              "process will also delete all the palettes you may have. Proceed?");
    EXPECT_FALSE(dlg->m_bFinalized);
    // Agreeing removes the picture from three places: the view, the catalogue and the scene table.
    // The row and the button then have to follow.
    EXPECT_EQ(pScene->GetView(0)->GetPictureId(), nullptr);
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture(lost.c_str()), nullptr);
    EXPECT_EQ(Scenes().GetPictures().GetCount(), 0);
    EXPECT_EQ(Rows()[0][1], "-");
    EXPECT_FALSE(Enabled(kFinalizeButton));
}

TEST_F(SceneDlgTest, ScriptChoiceOfAViewIsStoredAtOnce)
{
    // Only the scripts of kind 7 are to be offered. The one of kind 5 lies between them, so the
    // combo box ends up with three entries: " none" and the two of kind 7.
    for (auto [pId, nKind] :
         {std::pair{"mywd_sceneA", 7}, std::pair{"mywd_door", 5}, std::pair{"mywd_sceneB", 7}})
    {
        CScript* pScript = new CScript;
        pScript->GetId().SetName(pId);
        pScript->m_nKind = static_cast<uint8_t>(nKind);
        game()->m_scripts.Add(pScript);
    }
    CScene* pScene = TableScene("mywd_intro", {{nullptr, "one", "mywd_sceneB"}, {nullptr, "two", nullptr}});
    Open(pScene);
    QComboBox* pScripts = Ctl<QComboBox>(dlg.get(), kScriptComboId);
    EXPECT_EQ(pScripts->count(), 3);
    EXPECT_LT(pScripts->findText("mywd_door"), 0);
    EXPECT_EQ(pScripts->currentText(), "mywd_sceneB");
    EXPECT_TRUE(Enabled(kScriptEditButtonId));

    // The second view has no script, so there is nothing to edit, but a new one can still be made.
    views->SetCurSel(1);
    EXPECT_EQ(pScripts->currentText(), " none");
    EXPECT_FALSE(Enabled(kScriptEditButtonId));
    EXPECT_TRUE(Enabled(kScriptNewButtonId));
    // Refilling the combo box for another view must not write " none" into the view just left.
    EXPECT_STREQ(pScene->GetView(0)->GetScriptId(), "mywd_sceneB");
    pScripts->setCurrentIndex(pScripts->findText("mywd_sceneA"));
    EXPECT_STREQ(pScene->GetView(1)->GetScriptId(), "mywd_sceneA");
    EXPECT_EQ(Rows()[1][3], "x");
    EXPECT_TRUE(Enabled(kScriptCloneButtonId));
    // The entry " none", with its leading space, is stored as a null id and not as text.
    pScripts->setCurrentIndex(pScripts->findText(" none"));
    EXPECT_EQ(pScene->GetView(1)->GetScriptId(), nullptr);
    EXPECT_EQ(Rows()[1][3], "-");
}

// The prefix "base_" marks a scene from a world other than the "mywd_" one being edited. It can be
// browsed, but neither opening, editing nor OK may change it.
TEST_F(SceneDlgTest, SceneOfAnotherWorldIsReadOnlyAndNeverWritten)
{
    CScene* pScene = TableScene("base_intro", {{"base_hall", "one", "base_talk"}, {nullptr, "two", nullptr}});
    pScene->SetMusicId("bmus_gone");
    pScene->SetTitle("Old");
    Open(pScene);
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdEdit)->text(), "base_intro");
    for (int nId :
         {kIdEdit, kTitleEdit, kMusicCombo, kNewViewButton, kDeleteViewButton, kMoveUpButton, kMoveDownButton,
          kSetButton, kRemoveButton, kSelectButton, kFinalizeButton, kMessageEdit, kPictureIdEdit, kInfoEdit,
          kScriptComboId, kScriptEditButtonId, kScriptNewButtonId, kScriptCloneButtonId})
        EXPECT_FALSE(Enabled(nId)) << nId;
    // The list stays on, so each view can still be looked at.
    EXPECT_TRUE(Enabled(kViewList));
    views->SetCurSel(1);
    EXPECT_EQ(dlg->m_pShownView, pScene->GetView(1));
    // Setting text from code works on a disabled box and still raises its change signal, so this
    // tests that the handler itself leaves the scene alone.
    Ctl<QPlainTextEdit>(dlg.get(), kMessageEdit)->setPlainText("changed");
    Button(1)->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
    // In a scene of the edited world this unknown music would have been dropped on opening; here
    // it has to stay.
    EXPECT_STREQ(pScene->GetMusicId(), "bmus_gone");
    EXPECT_STREQ(pScene->GetTitle(), "Old");
    EXPECT_STREQ(pScene->GetView(1)->GetMessage(), "two");
    EXPECT_STREQ(pScene->GetView(0)->GetScriptId(), "base_talk");
    EXPECT_STREQ(pScene->GetId().GetName(), "base_intro");
}

// With no scene pictures, "none" is the single entry and the choice is empty. Once there are
// pictures, "none" is gone and the first one is chosen from the start.
TEST_F(SceneDlgTest, PictureChooserOffersTheScenePicturesOfAllWorlds)
{
    CScenePictureDlg empty(frame.get());
    empty.OnInitDialog();
    QComboBox* pCombo = Ctl<QComboBox>(&empty, kChooserCombo);
    ASSERT_EQ(pCombo->count(), 1);
    EXPECT_EQ(pCombo->itemText(0), "none");
    EXPECT_TRUE(empty.m_strChosen.empty());

    const std::string first = ScenePicture("moon");
    // Registered for scenes but never stored in the catalogue, so it can be chosen although its
    // preview stays empty.
    CScenePicture* pOther = new CScenePicture;
    pOther->GetId().SetName("base_sun");
    Scenes().AddPicture(pOther);
    CScenePictureDlg chooser(frame.get());
    chooser.OnInitDialog();
    pCombo = Ctl<QComboBox>(&chooser, kChooserCombo);
    ASSERT_EQ(pCombo->count(), 2);
    EXPECT_EQ(pCombo->itemText(1), "base_sun");
    EXPECT_EQ(chooser.m_strChosen, first);
    EXPECT_TRUE(Ctl<CPictureCtrl>(&chooser, kPreview)->HasPicture());
    pCombo->setCurrentIndex(1);
    EXPECT_EQ(chooser.m_strChosen, "base_sun");
    EXPECT_FALSE(Ctl<CPictureCtrl>(&chooser, kPreview)->HasPicture());
}

// Takes the manager through one long session in which each step builds on the one before: deleting
// an unused picture, freeing a used one, adding and deleting scenes, then widening the filter.
TEST_F(SceneDlgTest, ManagerListsScenesAndTheirPictures)
{
    const std::string used = ScenePicture("gate");
    const std::string spare = ScenePicture("well");
    CScene* pScene = TableScene("mywd_intro", {{used.c_str(), "one", nullptr}, {nullptr, "two", nullptr}});
    TableScene("base_legend", {});
    manager = std::make_unique<CManageScenesDlg>(frame.get());
    manager->OnInitDialog();
    EXPECT_EQ(manager->windowTitle(), "Velmoran Editor - Manage scenes");
    QComboBox* pFilter = Ctl<QComboBox>(manager.get(), 1095);
    // The filter must offer the worlds (bres) and (base) but not (bsnd) or (bmus). Only the end of
    // each entry is compared, so the text before the code does not matter.
    for (const char* pWorld : {"(bres)", "(base)"})
        EXPECT_GE(pFilter->findText(pWorld, Qt::MatchEndsWith), 0) << pWorld;
    for (const char* pWorld : {"(bsnd)", "(bmus)"})
        EXPECT_LT(pFilter->findText(pWorld, Qt::MatchEndsWith), 0) << pWorld;

    CXListCtrl* pList = Ctl<CXListCtrl>(manager.get(), kSceneList);
    CXListCtrl* pPictures = Ctl<CXListCtrl>(manager.get(), kPictureList);
    QPushButton* pDeletePicture = Ctl<QPushButton>(manager.get(), kDeletePictureButton);
    // The list starts with the edited world's scenes, so "base_legend" is absent until the filter
    // changes.
    ASSERT_EQ(pList->GetItemCount(), 1);
    EXPECT_EQ(pList->GetItemText(0, 0), "mywd_intro");
    EXPECT_EQ(pList->GetItemText(0, 1), "2");
    EXPECT_EQ(pList->horizontalHeaderItem(1)->text(), "viewnum");
    ASSERT_EQ(pPictures->GetItemCount(), 2);
    EXPECT_EQ(pPictures->GetCurSel(), -1);
    // The second column counts the views using each picture: "gate" has one and "well" none. Only
    // a picture with a count of 0 can be deleted, and that happens without a question.
    EXPECT_EQ(pPictures->GetItemText(0, 1), "1");
    EXPECT_EQ(pPictures->GetItemText(1, 1), "0");
    EXPECT_FALSE(pDeletePicture->isEnabled());
    pPictures->SetCurSel(0);
    EXPECT_FALSE(pDeletePicture->isEnabled());
    pPictures->SetCurSel(1);
    ASSERT_TRUE(pDeletePicture->isEnabled());
    pDeletePicture->click();
    EXPECT_EQ(pPictures->GetItemCount(), 1);
    EXPECT_EQ(game()->m_PictureCatalog.FindPicture(spare.c_str()), nullptr);
    EXPECT_TRUE(responder.Texts().empty());

    // The view gives up its picture in the scene dialog; the picture can then go.
    worldfiles_testing::WhenModal<CSceneDlg>(
        [](CSceneDlg* pDialog)
        {
            pDialog->GetDlgItem<QPushButton>(kRemoveButton)->click();
            pDialog->GetDlgItem<QPushButton>(1)->click();
        });
    // No row was selected by the test, so the manager must have selected the scene on its own for
    // Edit to reach it.
    Ctl<QPushButton>(manager.get(), kEditButton)->click();
    EXPECT_EQ(pScene->GetView(0)->GetPictureId(), nullptr);
    // Counts the uses again after the edit, which brings "gate" from 1 down to 0 and makes it
    // deletable.
    manager->FillPictures();
    EXPECT_EQ(pPictures->GetItemText(0, 1), "0");
    pPictures->SetCurSel(0);
    EXPECT_TRUE(pDeletePicture->isEnabled());

    // A new scene enters the table only through OK.
    const int nScenes = Scenes().GetScenes().GetCount();
    worldfiles_testing::WhenModal<CSceneDlg>([](CSceneDlg* pDialog) { pDialog->reject(); });
    Ctl<QPushButton>(manager.get(), kAddButton)->click();
    EXPECT_EQ(Scenes().GetScenes().GetCount(), nScenes);
    worldfiles_testing::WhenModal<CSceneDlg>(
        [](CSceneDlg* pDialog)
        {
            // OK refuses the bare prefix, so the new scene needs a full id before it can be
            // accepted.
            pDialog->GetDlgItem<CEditBox>(kIdEdit)->setText("mywd_outro");
            pDialog->accept();
        });
    Ctl<QPushButton>(manager.get(), kAddButton)->click();
    ASSERT_EQ(Scenes().GetScenes().GetCount(), nScenes + 1);
    EXPECT_EQ(testing_support::ListRowTexts(pList), (Texts{"mywd_intro", "mywd_outro"}));

    pList->SetCurSel(0);
    Ctl<QPushButton>(manager.get(), kDeleteButton)->click();
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to remove this scene?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(testing_support::ListRowTexts(pList), Texts{"mywd_outro"});
    // Deleting a scene does not delete the picture that one of its views once used.
    EXPECT_NE(game()->m_PictureCatalog.FindPicture(used.c_str()), nullptr);

    // Another world's scenes and pictures are listed but not deleted from here.
    pFilter->setCurrentIndex(0);
    // The two rows are "base_legend" and the remaining "mywd_outro".
    EXPECT_EQ(pList->GetItemCount(), 2);
    pList->SetCurSel(0);
    // Edit stays available for a foreign scene, since the scene dialog shows such a scene
    // read-only.
    EXPECT_TRUE(Ctl<QPushButton>(manager.get(), kEditButton)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(manager.get(), kDeleteButton)->isEnabled());
}

} // namespace
