/*
 * Checks the row that picks a script by id and makes, clones or edits scripts of one kind. The
 * prompts and dialogs it opens are modal, so a test first registers a callback with WhenModal and
 * then starts the action; the callback fills in the dialog and closes it, and the action returns.
 * Results are read from the combo box and from the game's script table, which the row changes
 * directly.
 */
#include "editor/dialogs/common/ScriptSelector.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/story/ScriptDlg.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/ScriptFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace script_testing;
using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

constexpr const char* kSameId = "Another script with the same ID already exists.";

// An owner of a script selector as the item type and NPC type dialogs build one.
class CSelectorOwnerDlg : public CEditorDlg, public CScriptSelector
{
public:
    explicit CSelectorOwnerDlg(QWidget* pParent) : CEditorDlg(pParent)
    {
        QVBoxLayout* pLayout = new QVBoxLayout(this);
        pLayout->addLayout(MakeScriptSelectorRow(this));
        AddOkCancel(this, pLayout);
    }
};

class ScriptSelector : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Added with bell before axe, while the list is expected in order of id. The guard is of
        // another kind and must not be listed.
        AddScript("mywd_bell", kScriptKindItem, kSource);
        AddScript("mywd_axe", kScriptKindItem, nullptr);
        AddScript("mywd_guard", kScriptKindNpc, nullptr);
        m_pDlg = std::make_unique<CSelectorOwnerDlg>(frame.get());
        // The row made in the constructor has no kind and no entries until Init gives it the kind
        // to list and the id to select.
        m_pDlg->Init(m_pDlg.get(), kScriptKindItem, "mywd_bell");
    }

    // The dialog goes before the main window, its parent.
    void TearDown() override
    {
        m_pDlg.reset();
        ScriptFixture::TearDown();
    }

    QComboBox* Combo() { return Ctl<QComboBox>(m_pDlg.get(), kScriptComboId); }

    Texts Entries()
    {
        Texts entries;
        for (int i = 0; i < Combo()->count(); ++i)
            entries.push_back(Combo()->itemText(i).toStdString());
        return entries;
    }

    std::string Chosen()
    {
        // The entry's data is the script's id as a C string, and null for the entry that stands
        // for no script.
        const char* pId = reinterpret_cast<const char*>(ComboGetSelData(Combo()));
        return pId ? pId : "<none>";
    }

    bool IsEnabled(int nId) { return Enabled(m_pDlg.get(), nId); }

    // Answers the next id prompt with the id; the prompt's caption and proposed id go to the strings given.
    void AnswerIdPrompt(const char* pId, std::string* pCaption = nullptr, std::string* pProposed = nullptr)
    {
        // Captures by copy, because this method returns before the prompt opens and its parameters
        // are gone by then. The strings behind the pointers are not copied, so they must live
        // until the prompt has been answered.
        WhenModal<CIdDlg>(
            [=](CIdDlg* pPrompt)
            {
                if (pCaption)
                    *pCaption = pPrompt->windowTitle().toStdString() + "|" +
                                Ctl<QLabel>(pPrompt, 1171)->text().toStdString();
                if (pProposed)
                    *pProposed = Ctl<CEditBox>(pPrompt, 1007)->text().toStdString();
                Ctl<CEditBox>(pPrompt, 1007)->setText(pId);
                // A null id means the prompt is cancelled: button 2 is clicked instead of button
                // 1.
                Ctl<QPushButton>(pPrompt, pId ? 1 : 2)->click();
            });
    }

    std::unique_ptr<CSelectorOwnerDlg> m_pDlg;
};

TEST_F(ScriptSelector, ListsNoneAndTheScriptsOfItsTypeAndSelectsTheId)
{
    EXPECT_EQ(Entries(), (Texts{" none", "mywd_axe", "mywd_bell"}));
    EXPECT_EQ(Chosen(), "mywd_bell");
    EXPECT_TRUE(IsEnabled(kScriptEditButtonId));
    EXPECT_TRUE(IsEnabled(kScriptCloneButtonId));

    Combo()->setCurrentIndex(0);
    EXPECT_EQ(Chosen(), "<none>");
    EXPECT_FALSE(IsEnabled(kScriptEditButtonId));
    EXPECT_FALSE(IsEnabled(kScriptCloneButtonId));
    EXPECT_TRUE(IsEnabled(kScriptNewButtonId));

    Combo()->setCurrentIndex(1);
    // An id that is not in the list leaves the selection alone, so mywd_axe from the line above
    // stays chosen.
    m_pDlg->Fill("mywd_unknown");
    EXPECT_EQ(Chosen(), "mywd_axe");
}

TEST_F(ScriptSelector, NewAsksAgainAfterATakenIdAndSelectsTheNewScript)
{
    std::string caption;
    std::string proposedAgain;
    WhenModal<CIdDlg>(
        [&](CIdDlg* pPrompt)
        {
            caption =
                pPrompt->windowTitle().toStdString() + "|" + Ctl<QLabel>(pPrompt, 1171)->text().toStdString();
            // The answer to the second prompt must be registered before this one is confirmed:
            // mywd_axe is taken, so OnNew shows its message and opens the next prompt before it
            // returns.
            AnswerIdPrompt("mywd_crown", nullptr, &proposedAgain);
            Ctl<CEditBox>(pPrompt, 1007)->setText("mywd_axe");
            Ctl<QPushButton>(pPrompt, 1)->click();
        });
    CScript* pNew = m_pDlg->OnNew();
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(caption, "Velmoran Editor - New script|Script ID:");
    // The second prompt proposes the refused id again, so the designer can correct it instead of
    // starting over.
    EXPECT_EQ(proposedAgain, "mywd_axe");
    EXPECT_EQ(responder.Texts(), Texts{kSameId});
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Stop);
    EXPECT_EQ(game()->m_scripts.FindById("mywd_crown"), pNew);
    EXPECT_EQ(pNew->m_nKind, kScriptKindItem);
    EXPECT_EQ(pNew->GetCode(), nullptr);
    EXPECT_EQ(Entries(), (Texts{" none", "mywd_axe", "mywd_bell", "mywd_crown"}));
    EXPECT_EQ(Chosen(), "mywd_crown");
}

TEST_F(ScriptSelector, CancelledPromptMakesNothing)
{
    const int nScripts = game()->m_scripts.GetCount();
    AnswerIdPrompt(nullptr);
    EXPECT_EQ(m_pDlg->OnNew(), nullptr);
    // The count shows that no script was added to the table and then left there without an id.
    EXPECT_EQ(game()->m_scripts.GetCount(), nScripts);
    EXPECT_EQ(Chosen(), "mywd_bell");
}

TEST_F(ScriptSelector, CloneCopiesTheSelectedScriptAndSelectsTheClone)
{
    std::string caption;
    std::string proposed;
    AnswerIdPrompt("mywd_bell2", &caption, &proposed);
    CScript* pClone = m_pDlg->OnClone();
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(caption, "Velmoran Editor - Clone script|Script ID:");
    // The clone's prompt starts with the source's own id, which is taken, so it has to be changed
    // before Ok can succeed.
    EXPECT_EQ(proposed, "mywd_bell");
    EXPECT_EQ(CodeOf(*pClone), CompileCode(kSource));
    EXPECT_EQ(pClone->m_nKind, kScriptKindItem);
    EXPECT_EQ(Entries(), (Texts{" none", "mywd_axe", "mywd_bell", "mywd_bell2"}));
    EXPECT_EQ(Chosen(), "mywd_bell2");
}

TEST_F(ScriptSelector, EditOpensTheScriptDialogAndKeepsItsResultOnOk)
{
    CScript* pBell = game()->m_scripts.FindById("mywd_bell");
    CItemType* pUser = new CItemType;
    pUser->SetOwner(game());
    pUser->GetId().SetName("mywd_horn");
    // An item type that refers to the script by id, to show that renaming the script also updates
    // those who use it.
    pUser->SetScript("mywd_bell");
    game()->m_ItemTypeTable.AddItemType(pUser);

    std::string shownId;
    WhenModal<CScriptDlg>(
        [&](CScriptDlg* pDlg)
        {
            shownId = Ctl<CEditBox>(pDlg, 1060)->text().toStdString();
            Ctl<CEditBox>(pDlg, 1060)->setText("mywd_gong");
            // First round: the id is changed but the dialog is cancelled, so the script, its id
            // and the selection must stay as they were.
            Ctl<QPushButton>(pDlg, 2)->click();
        });
    // click() comes back after the modal dialog has closed, so shownId is filled and the checks
    // below see the final state.
    Ctl<QPushButton>(m_pDlg.get(), kScriptEditButtonId)->click();
    EXPECT_EQ(shownId, "mywd_bell");
    EXPECT_STREQ(pBell->GetId().GetName(), "mywd_bell");
    EXPECT_EQ(Chosen(), "mywd_bell");

    WhenModal<CScriptDlg>(
        [&](CScriptDlg* pDlg)
        {
            Ctl<CEditBox>(pDlg, 1060)->setText("mywd_gong");
            Ctl<QPushButton>(pDlg, 1)->click();
        });
    Ctl<QPushButton>(m_pDlg.get(), kScriptEditButtonId)->click();
    // The same script object is found under the new id: Ok renames it in place and does not
    // replace it, so pointers to it stay good.
    EXPECT_EQ(game()->m_scripts.FindById("mywd_gong"), pBell);
    EXPECT_EQ(pBell->m_nKind, kScriptKindItem);
    EXPECT_EQ(CodeOf(*pBell), CompileCode(kSource));
    EXPECT_STREQ(pUser->GetScript(), "mywd_gong");
    EXPECT_EQ(Entries(), (Texts{" none", "mywd_axe", "mywd_gong"}));
    EXPECT_EQ(Chosen(), "mywd_gong");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(ScriptSelector, DisableAndEnableEmptyTheComboBox)
{
    m_pDlg->Disable();
    EXPECT_EQ(Combo()->count(), 0);
    for (int nId : {kScriptComboId, kScriptEditButtonId, kScriptNewButtonId, kScriptCloneButtonId})
        EXPECT_FALSE(IsEnabled(nId)) << nId;
    m_pDlg->Enable();
    // Enable gives back the controls but not the entries that Disable removed, so the list stays
    // empty.
    EXPECT_EQ(Combo()->count(), 0);
    // Edit and Clone are enabled here with nothing selected, whereas choosing the entry for no
    // script disables them.
    for (int nId : {kScriptComboId, kScriptEditButtonId, kScriptNewButtonId, kScriptCloneButtonId})
        EXPECT_TRUE(IsEnabled(nId)) << nId;
}

} // namespace
