/*
 * Drives the script dialog and the script manager through their own controls and checks the
 * scripts, the records that name them and the messages shown. ScriptRecords fills the game with
 * item types, npc types, spells and map objects that refer to scripts by id. The fixture ScriptDlg
 * opens the dialog on one script without running it modally, while ManageScripts presses the
 * manager's buttons and answers the modal script dialog that they open. Both fixtures keep the
 * dialog in dlg and destroy it before the base fixture is torn down.
 */
#include "editor/dialogs/story/ScriptDlg.h"
#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/story/ScriptUsers.h"
#include "engine/script/EditorScripts.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "tests/editor/ScriptFixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace script_testing;
using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

constexpr int kIdId = 1060;
constexpr const char* kNeedCompile = "You need to compile/revert the script.";
constexpr const char* kBadId = "The ID must begin with mywd_ and must be longer than 5 characters.";
constexpr const char* kSameId = "Another script with the same ID already exists.";

// Scripts and the records of every kind that can name one.
class ScriptRecords : public ScriptFixture
{
protected:
    // The record goes into the game's table and the test never deletes it; the returned pointer is
    // for looking at the record later. A null script means that the record names none.
    CItemType* AddItemType(const char* pId, const char* pScript)
    {
        CItemType* pType = new CItemType;
        pType->SetOwner(game());
        pType->GetId().SetName(pId);
        pType->SetScript(pScript);
        game()->m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    CNpcType* AddNpcType(const char* pId, const char* pScript)
    {
        CNpcType* pType = new CNpcType;
        pType->GetId().SetName(pId);
        // The record gets a copy of its own instead of a pointer to the test's literal. Null stays
        // null, so a record without a script differs from one with an empty id.
        pType->m_pScriptId = pScript ? StrDup(pScript) : nullptr;
        game()->m_npcTypes.Add(pType);
        return pType;
    }

    CSpell* AddSpell(const char* pId, const char* pScript)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_pScript = pScript ? StrDup(pScript) : nullptr;
        game()->m_spells.Add(pSpell);
        return pSpell;
    }

    // A map object with the script on a map of the current world (a new map unless one is given).
    CMapObject* AddMapObject(const char* pScript, CMapArea* pMap = nullptr)
    {
        // The new map has a fixed id, so a test that wants a second object passes the map of the
        // first instead of adding another mywd_hall.
        if (!pMap)
        {
            pMap = new CMapArea;
            pMap->SetGame(game());
            pMap->m_pWorld = frame->m_pWorld;
            pMap->Create("mywd_hall", "Hall", false);
            frame->m_pWorld->AddMap(pMap);
        }
        // The last argument grows with the number of objects on the map, 1 for the first and 2 for
        // the second, so that two objects are not created with the same arguments.
        CMapObject* pObject = pMap->CreateMapObject(0, 1, 1 + pMap->m_MapObjects.GetCount());
        pObject->SetScript(pScript);
        return pObject;
    }

    // The text of each record kind's script reference.
    static std::string Ref(const char* pScript) { return pScript ? pScript : "<none>"; }

    static std::string Text(const QWidget* pDialog)
    {
        std::string text;
        Ctl<ColorEditWnd>(pDialog, kScriptEditId)->GetText(text);
        return text;
    }
};

// Opens the dialog directly on a script, or on null for a new one. The results are read from
// dlg->m_pWork, the dialog's working script, and from the records.
class ScriptDlg : public ScriptRecords
{
protected:
    void TearDown() override
    {
        // The dialog was built on the frame, so it has to go before the base class tears its
        // fixture down.
        dlg.reset();
        ScriptRecords::TearDown();
    }

    void Open(const CScript* pScript)
    {
        dlg = std::make_unique<CScriptDlg>(frame.get(), pScript);
        // The dialog is not executed here, so the test runs its initialisation itself; the
        // controls are filled after this call. Opening again replaces the former dialog.
        dlg->OnInitDialog();
    }

    void TypeId(const char* pId) { Ctl<CEditBox>(dlg.get(), kIdId)->setText(pId); }
    void TypeScript(const char* pText) { Ctl<ColorEditWnd>(dlg.get(), kScriptEditId)->SetText(pText); }
    void Click(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }
    bool PressOk()
    {
        // The result is set back first, so an Accepted left from an earlier press cannot pass for
        // this one. When OK refuses, the result stays Rejected. Button 1 is OK.
        dlg->setResult(QDialog::Rejected);
        Click(1);
        return dlg->result() == QDialog::Accepted;
    }

    std::unique_ptr<CScriptDlg> dlg;
};

TEST_F(ScriptDlg, ShowsTheIdAndTheSourceOfTheScript)
{
    CScript* pBell = AddScript("mywd_bell", kScriptKindItem, kSource);
    Open(pBell);
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Script");
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdId)->text(), "mywd_bell");
    // The edit control returns the source with one newline more at its end.
    EXPECT_EQ(Text(dlg.get()), std::string(kSource) + "\n");
    EXPECT_EQ(Static(dlg.get(), kScriptStateTextId), "ok");
    EXPECT_EQ(Static(dlg.get(), kScriptSizeLabelId), "Compiled size:");
    EXPECT_EQ(Static(dlg.get(), kScriptSizeTextId), std::to_string(pBell->GetCodeSize()));

    Open(nullptr);
    // A new script starts with the prefix of the current world as its id, without code, and as a
    // map object script.
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdId)->text(), "mywd_");
    EXPECT_EQ(Static(dlg.get(), kScriptStateTextId), "none");
    EXPECT_EQ(dlg->m_pWork->m_nKind, kScriptKindMapObject);
}

TEST_F(ScriptDlg, OkRefusesPendingTextThenTheIdRuleThenATakenId)
{
    struct Case
    {
        bool bCompile;
        const char* pId;
        const char* pMessage; // null: accepted
    };
    // The taken id belongs to an npc script while the new script is of the map object kind, so the
    // check for a taken id reaches across kinds.
    AddScript("mywd_taken", kScriptKindNpc, nullptr);
    const Case cases[] = {
        {false, "base_x", kNeedCompile}, {true, "base_x", kBadId},     {true, "mywd_", kBadId},
        {true, "mywd_taken", kSameId},   {true, "mywd_free", nullptr},
    };
    // The first case breaks two rules at once, text not compiled and a wrong prefix, and gets only
    // the compile message, which fixes the order of the checks. The id mywd_ has the right prefix
    // but just 5 characters, and the rule wants more than 5.
    for (const Case& c : cases)
    {
        // Each case gets a fresh dialog, so neither the text nor the compiled state of the case
        // before carries over.
        Open(nullptr);
        TypeScript("x = 1;\n");
        if (c.bCompile)
            Click(kScriptCompileId);
        TypeId(c.pId);
        // Messages of all the cases pile up in the responder, so each case looks at the growth by
        // one and at the last text.
        const size_t nBefore = responder.Texts().size();
        const bool bAccepted = PressOk();
        EXPECT_EQ(bAccepted, c.pMessage == nullptr) << c.pId;
        if (c.pMessage)
        {
            ASSERT_EQ(responder.Texts().size(), nBefore + 1) << c.pId;
            EXPECT_EQ(responder.Texts().back(), c.pMessage);
            EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);
            // Even where Compile was pressed, the working script has no code after a refusal: the
            // compiled code reaches it only when OK accepts.
            EXPECT_EQ(dlg->m_pWork->GetCode(), nullptr);
            continue;
        }
        EXPECT_STREQ(dlg->m_pWork->GetId().GetName(), "mywd_free");
        EXPECT_EQ(CodeOf(*dlg->m_pWork), CompileCode("x = 1;\n"));
    }
}

TEST_F(ScriptDlg, RevertThenOkKeepsTheEarlierCodeWithItsComments)
{
    CScript* pBell = AddScript("mywd_bell", kScriptKindItem, kSource);
    Open(pBell);
    TypeScript("y = 2;\n");
    // The pending text blocks OK until Revert drops it, and Revert itself asks first. That gives
    // the two messages expected at the end, in this order.
    EXPECT_FALSE(PressOk());
    Click(kScriptRevertId);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(CodeOf(*dlg->m_pWork), CompileCode(kSource));
    // The source text is rebuilt from the code alone, so this fails if the code loses a comment.
    EXPECT_EQ(testing_support::RebuildScript(Engine(), CodeOf(*dlg->m_pWork)), kSource);
    EXPECT_EQ(
        responder.Texts(),
        (Texts{kNeedCompile, "Are you sure you want to revert this script to the last compiled content?"}));
}

// The pane shows another world's script read-only and refuses Compile; OK keeps nothing.
TEST_F(ScriptDlg, AScriptOfAnotherWorldIsReadOnlyAndOkKeepsNothing)
{
    CScript* pBase = AddScript("base_bell", kScriptKindItem, kSource);
    CItemType* pUser = AddItemType("mywd_horn", "base_bell");
    Open(pBase);
    EXPECT_TRUE(dlg->m_bForeign);
    EXPECT_EQ(Ctl<CEditBox>(dlg.get(), kIdId)->text(), "base_bell");
    // The controls are not disabled for a foreign script, so the test can still type and press.
    // What protects the script is that neither the new text nor the new id gets into m_pWork.
    EXPECT_TRUE(Enabled(dlg.get(), kIdId));
    EXPECT_TRUE(Enabled(dlg.get(), kScriptEditId));
    TypeScript("y = 2;\n");
    Click(kScriptCompileId);
    TypeId("mywd_bell");
    EXPECT_FALSE(PressOk());
    EXPECT_STREQ(dlg->m_pWork->GetId().GetName(), "base_bell");
    EXPECT_EQ(CodeOf(*dlg->m_pWork), CompileCode(kSource));
    EXPECT_EQ(CodeOf(*pBase), CompileCode(kSource));
    EXPECT_STREQ(pUser->GetScript(), "base_bell");
    // Compile and OK together give a single message.
    EXPECT_EQ(responder.Texts(), std::vector<std::string>{"You can't modify a script defined in another world."});
}

// Whatever the script's kind, every record and map object that names the old id names the new one.
TEST_F(ScriptDlg, ANewIdIsCarriedToEveryHolderOfTheOldOne)
{
    CMapObject* pObject = AddMapObject("mywd_old");
    CItemType* pItem = AddItemType("mywd_horn", "mywd_old");
    // This item names a different script and must keep it, which catches a rename that touches
    // every holder.
    CItemType* pOtherItem = AddItemType("mywd_drum", "mywd_other");
    CNpcType* pNpc = AddNpcType("mywd_guard", "mywd_old");
    CSpell* pSpell = AddSpell("mywd_bolt", "mywd_old");
    CScript* pScript = AddScript("mywd_old", kScriptKindItem, kSource);
    // The holders are the same in each pass and only the script's kind changes, so a rename
    // limited to the records that fit the kind would fail here.
    for (uint8_t nKind = kScriptKindItem; nKind <= kScriptKindScene; ++nKind)
    {
        pScript->m_nKind = nKind;
        Open(pScript);
        TypeId("mywd_new");
        ASSERT_TRUE(PressOk()) << int(nKind);
        // The dialog takes the script as const and works on m_pWork, so the test gives the script
        // its new id itself.
        pScript->GetId().SetName("mywd_new");
        const std::string kind = ScriptKindName(nKind);
        EXPECT_EQ(Ref(pItem->GetScript()), "mywd_new") << kind;
        EXPECT_EQ(Ref(pNpc->m_pScriptId), "mywd_new") << kind;
        EXPECT_EQ(Ref(pSpell->m_pScript), "mywd_new") << kind;
        EXPECT_EQ(Ref(pObject->GetScript()), "mywd_new") << kind;
        EXPECT_EQ(Ref(pOtherItem->GetScript()), "mywd_other") << kind;
        // Back to the old id for the next kind.
        pScript->GetId().SetName("mywd_old");
        // Without the old id back in each holder, the next pass would find mywd_new already there
        // and succeed even if nothing was carried.
        pItem->SetScript("mywd_old");
        AssignTextField(pNpc->m_pScriptId, "mywd_old");
        AssignTextField(pSpell->m_pScript, "mywd_old");
        pObject->SetScript("mywd_old");
    }
}

// A new script has no earlier id to replace. Records without a script, whether the field is null
// or empty, must not be taken for holders of that missing id.
TEST_F(ScriptDlg, ANewScriptGivesNoRecordItsId)
{
    CItemType* pItem = AddItemType("mywd_horn", nullptr);
    CSpell* pSpell = AddSpell("mywd_bolt", "");
    CMapObject* pObject = AddMapObject(nullptr);
    for (uint8_t nKind : {kScriptKindItem, kScriptKindSpell, kScriptKindMapObject})
    {
        Open(nullptr);
        // The kind is set on the working script, because a new one always opens as a map object
        // script.
        dlg->m_pWork->m_nKind = nKind;
        TypeId(("mywd_fresh" + std::to_string(nKind)).c_str());
        ASSERT_TRUE(PressOk());
    }
    EXPECT_EQ(pItem->GetScript(), nullptr);
    EXPECT_EQ(Ref(pSpell->m_pScript), "");
    EXPECT_EQ(pObject->GetScript(), nullptr);
}

TEST_F(ScriptDlg, TheKindsHaveTheirNames)
{
    // The position in the list is the kind's number. The empty first and last entries check 0 and
    // 8, which lie just outside the named kinds 1 to 7 and give an empty name.
    const Texts names = {"", "item", "monster", "npc", "dialog", "mapobj", "spell", "scene", ""};
    for (uint8_t nKind = 0; nKind < names.size(); ++nKind)
        EXPECT_EQ(ScriptKindName(nKind), names[nKind]) << int(nKind);
}

constexpr int kShowId = 1096;
constexpr int kListId = 1487;
constexpr int kAddId = 1488;
constexpr int kEditId = 1038;
constexpr int kDeleteId = 1041;
constexpr int kCloneId = 1039;
constexpr int kPreviewId = 1489;

// Works the manager through its list, its kind box and its world box. Helpers that press a button
// which opens the script dialog arrange the answer beforehand, because the press returns only
// after that dialog has ended.
class ManageScripts : public ScriptRecords
{
protected:
    void TearDown() override
    {
        dlg.reset();
        ScriptRecords::TearDown();
    }

    void Open()
    {
        dlg = std::make_unique<CManageScriptsDlg>(frame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
        show = Ctl<QComboBox>(dlg.get(), kShowId);
        filter = Ctl<QComboBox>(dlg.get(), 1095);
    }

    // A name that the box does not hold gives index -1, which clears the choice, so the kind must
    // be spelled as the box shows it.
    void Show(const char* pKind) { show->setCurrentIndex(show->findText(pKind)); }
    void ShowWorld(const char* pWorldId)
    {
        const CWorld* pWorld = pWorldId ? game()->m_WorldList.FindWorld(pWorldId) : nullptr;
        // Each entry of the box carries its world's pointer as a number. Null finds the entry with
        // the number 0, which lists the scripts of the worlds together.
        filter->setCurrentIndex(
            filter->findData(QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(pWorld))));
    }
    void Select(const char* pId) { testing_support::SelectListRow(list, pId); }
    Texts Rows() const { return testing_support::ListRowTexts(list); }
    std::string Current() const { return testing_support::ListCurrentText(list); }
    // The columns after the id of the script's row.
    Texts Columns(const char* pId)
    {
        // Reading the columns selects the row, so the call also changes the preview and the state
        // of the buttons.
        Select(pId);
        const int nRow = list->GetCurSel();
        return {list->GetItemText(nRow, 1).toStdString(), list->GetItemText(nRow, 2).toStdString(),
                list->GetItemText(nRow, 3).toStdString()};
    }
    bool IsEnabled(int nId) { return Enabled(dlg.get(), nId); }
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }
    std::string Preview() { return Ctl<QPlainTextEdit>(dlg.get(), kPreviewId)->toPlainText().toStdString(); }

    // The script dialog that the button opens gets the id, compiles the text when one is given, and is
    // ended with Ok.
    void AnswerScriptDlg(int nButton, const char* pId, const char* pText = nullptr)
    {
        // The answer has to be set up before the button is pressed: Press blocks in the modal
        // dialog, and a handler given after it would come too late.
        WhenModal<CScriptDlg>(
            [=](CScriptDlg* pScript)
            {
                Ctl<CEditBox>(pScript, kIdId)->setText(pId);
                if (pText)
                {
                    Ctl<ColorEditWnd>(pScript, kScriptEditId)->SetText(pText);
                    // OK refuses text that is not compiled, so a given text is compiled first.
                    // Without a text the id alone changes and OK needs no compile.
                    Ctl<QPushButton>(pScript, kScriptCompileId)->click();
                }
                Ctl<QPushButton>(pScript, 1)->click();
            });
        Press(nButton);
    }

    std::unique_ptr<CManageScriptsDlg> dlg;
    // These three point into the dialog and are valid only while dlg holds it; Open sets them
    // anew.
    CXListCtrl* list = nullptr;
    QComboBox* show = nullptr;
    QComboBox* filter = nullptr;
};

// A script of the kind with code of the size (not meant to run).
CScript* WithCodeSize(CScript* pScript, uint16_t nSize)
{
    const std::vector<uint8_t> code(nSize, 0);
    pScript->SetCode(code.data(), nSize);
    return pScript;
}

TEST_F(ManageScripts, ListsTheScriptsOfTheShownKindWithSizeAndUsers)
{
    WithCodeSize(AddScript("mywd_a", kScriptKindItem, nullptr), 1023);
    WithCodeSize(AddScript("mywd_b", kScriptKindItem, nullptr), 1024);
    // Sizes below 1024 are shown in bytes and from there in whole KB rounded down: 1023 gives 1023
    // bytes, 1024 gives 1KB, and 2047 / 1024 still gives 1KB.
    WithCodeSize(AddScript("mywd_c", kScriptKindItem, nullptr), 2047);
    AddScript("mywd_npc", kScriptKindNpc, nullptr);
    // This id has the prefix of another world, so the script stays out of the list until
    // ShowWorld(nullptr).
    AddScript("base_item", kScriptKindItem, nullptr);
    AddItemType("mywd_horn", "mywd_a");
    AddItemType("mywd_drum", "mywd_a");
    AddNpcType("mywd_guard", "mywd_npc");
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Scripts");
    Texts kinds;
    for (int i = 0; i < show->count(); ++i)
        kinds.push_back(show->itemText(i).toStdString());
    EXPECT_EQ(kinds, (Texts{"item", "monster", "npc", "dialog", "mapobj", "spell", "scene"}));
    EXPECT_EQ(show->currentText(), "item");
    Texts headings;
    for (int i = 0; i < list->columnCount(); ++i)
        headings.push_back(list->horizontalHeaderItem(i)->text().toStdString());
    EXPECT_EQ(headings, (Texts{"id", "type", "size", "used"}));
    // Stretched to the list from 120, 80, 60 and 60 pixels.
    EXPECT_NEAR(list->columnWidth(0) * 80, list->columnWidth(1) * 120, 120);
    // The products are equal when the widths keep the ratio 120 to 60. The tolerance of 120 allows
    // the size column to be one pixel off after rounding: widths 240 and 121 give 14400 and 14520.
    EXPECT_NEAR(list->columnWidth(0) * 60, list->columnWidth(2) * 120, 120);

    EXPECT_EQ(Rows(), (Texts{"mywd_a", "mywd_b", "mywd_c"}));
    EXPECT_EQ(Columns("mywd_a"), (Texts{"item", "1023 bytes", "2"}));
    EXPECT_EQ(Columns("mywd_b"), (Texts{"item", "1KB", "0"}));
    EXPECT_EQ(Columns("mywd_c"), (Texts{"item", "1KB", "0"}));

    Show("npc");
    EXPECT_EQ(Rows(), Texts{"mywd_npc"});
    EXPECT_EQ(Columns("mywd_npc"), (Texts{"npc", "0 bytes", "1"}));
    ShowWorld(nullptr);
    Show("item");
    EXPECT_EQ(Rows(), (Texts{"base_item", "mywd_a", "mywd_b", "mywd_c"}));
}

TEST_F(ManageScripts, UsersAreCountedByTheShownKind)
{
    AddScript("mywd_dlg", kScriptKindDialog, nullptr);
    AddScript("mywd_obj", kScriptKindMapObject, nullptr);
    AddScript("mywd_zap", kScriptKindSpell, nullptr);
    AddScript("mywd_beast", kScriptKindMonster, nullptr);
    AddMapObject("mywd_obj");
    // The second object goes on the world's first map, so the count of 2 comes from two objects on
    // one map.
    AddMapObject("mywd_obj", frame->m_pWorld->GetMapAt(0));
    AddSpell("mywd_bolt", "mywd_zap");
    // Records of other kinds naming the scripts do not count.
    AddItemType("mywd_horn", "mywd_dlg");
    // An npc type that names a monster script is not a user of it, so the monster row expects 0.
    AddNpcType("mywd_guard", "mywd_beast");
    Open();
    const std::pair<const char*, Texts> shown[] = {
        {"dialog", {"dialog", "0 bytes", "0"}},
        {"mapobj", {"mapobj", "0 bytes", "2"}},
        {"spell", {"spell", "0 bytes", "1"}},
        {"monster", {"monster", "0 bytes", "0"}},
    };
    for (const auto& [pKind, columns] : shown)
    {
        Show(pKind);
        // There is one script of each kind shown, so the first row is the one to compare.
        ASSERT_EQ(list->GetItemCount(), 1) << pKind;
        EXPECT_EQ(Columns(Rows()[0].c_str()), columns) << pKind;
    }
}

TEST_F(ManageScripts, EditAndDeleteNeedTheCurrentWorldAndCloneSwitchesToIt)
{
    AddScript("mywd_a", kScriptKindItem, kSource);
    AddScript("base_b", kScriptKindItem, nullptr);
    Open();
    Select("mywd_a");
    EXPECT_TRUE(IsEnabled(kEditId));
    EXPECT_TRUE(IsEnabled(kDeleteId));
    EXPECT_EQ(Preview(), kSource);

    // With the worlds shown together even mywd_a cannot be edited or deleted: the buttons follow
    // the world chosen in the box, not only the script's own prefix.
    ShowWorld(nullptr);
    for (const char* pId : {"mywd_a", "base_b"})
    {
        Select(pId);
        EXPECT_FALSE(IsEnabled(kEditId)) << pId;
        EXPECT_FALSE(IsEnabled(kDeleteId)) << pId;
        EXPECT_TRUE(IsEnabled(kCloneId)) << pId;
    }
    // The loop ended on base_b, which has no code and so no text to preview. It is also the script
    // that Clone copies next.
    EXPECT_EQ(Preview(), "");
    Press(kCloneId);
    EXPECT_EQ(filter->currentText(), "My world (mywd)");
    // The copy of base_b takes the current world's prefix and a 2 at the end, although mywd_b is
    // free.
    EXPECT_EQ(Current(), "mywd_b2");
    ASSERT_NE(game()->m_scripts.FindById("mywd_b2"), nullptr);
    EXPECT_EQ(game()->m_scripts.FindById("mywd_b2")->m_nKind, kScriptKindItem);

    // Without a selected row only Add has something to do.
    list->SetCurSel(-1);
    EXPECT_FALSE(IsEnabled(kEditId));
    EXPECT_FALSE(IsEnabled(kCloneId));
    EXPECT_EQ(Preview(), "");
    EXPECT_TRUE(IsEnabled(kAddId));
}

TEST_F(ManageScripts, AddGivesTheNewScriptTheShownKindAndSelectsIt)
{
    Open();
    // A script dialog opened for a new script starts with the map object kind, so the spell kind
    // checked below has to come from the manager.
    Show("spell");
    AnswerScriptDlg(kAddId, "mywd_zap", "x = 1;\n");
    const CScript* pZap = game()->m_scripts.FindById("mywd_zap");
    ASSERT_NE(pZap, nullptr);
    EXPECT_EQ(pZap->m_nKind, kScriptKindSpell);
    EXPECT_EQ(CodeOf(*pZap), CompileCode("x = 1;\n"));
    EXPECT_EQ(Rows(), Texts{"mywd_zap"});
    EXPECT_EQ(Current(), "mywd_zap");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(ManageScripts, RenamingAnItemScriptKeepsItsUsers)
{
    AddScript("mywd_a", kScriptKindItem, kSource);
    CItemType* pHorn = AddItemType("mywd_horn", "mywd_a");
    Open();
    Select("mywd_a");
    // No text is given, so only the id changes. The item must follow it, or the used column would
    // fall to 0.
    AnswerScriptDlg(kEditId, "mywd_z");
    EXPECT_STREQ(pHorn->GetScript(), "mywd_z");
    EXPECT_EQ(Rows(), Texts{"mywd_z"});
    EXPECT_EQ(Columns("mywd_z")[2], "1");
}

TEST_F(ManageScripts, DeleteAsksAndLeavesTheReferences)
{
    AddScript("mywd_a", kScriptKindItem, nullptr);
    CItemType* pHorn = AddItemType("mywd_horn", "mywd_a");
    Open();
    Select("mywd_a");
    Press(kDeleteId);
    ASSERT_EQ(responder.Messages().size(), 1u);
    // The question lists the users but does not stop the deletion. The item then names a script
    // that no longer exists.
    EXPECT_EQ(responder.Messages()[0].text, "This script is used:\nby the item type mywd_horn\nThey keep its ID.\n\n"
                                            "Are you sure you want to delete this script?");
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Question);
    EXPECT_EQ(game()->m_scripts.FindById("mywd_a"), nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_STREQ(pHorn->GetScript(), "mywd_a");
}

TEST_F(ManageScripts, MapObjectScriptsAreEditedInTheContextOfTheFirstMap)
{
    // This call is needed for the map it adds. Its object also serves as a decoy: the dialog's
    // context must hold a scratch object and not one placed on the map.
    CMapObject* pPlaced = AddMapObject(nullptr);
    CMapArea* pMap = frame->m_pWorld->GetMapAt(0);
    AddScript("mywd_obj", kScriptKindMapObject, kSource);
    Open();
    Show("mapobj");
    Select("mywd_obj");
    // The editor has a script host of its own, apart from the one that play uses. The reference
    // stays usable after the dialog is gone, so the last check can read it again.
    const CScriptHost& host = EditorScripts(game()).Host();
    const CMapObject* pPlayEntity = game()->m_ScriptHost.m_pEntity;
    const CMapObject* pEntity = nullptr;
    WhenModal<CScriptDlg>(
        [&](CScriptDlg* pScript)
        {
            // The context is checked while the script dialog is open. The pointer is kept to see
            // afterwards which object it was.
            pEntity = host.m_pEntity;
            EXPECT_EQ(host.m_nEventKind, 0);
            EXPECT_EQ(host.m_pMap, pMap);
            EXPECT_EQ(host.m_pCell, pMap->GetCell(0, 0));
            EXPECT_EQ(host.m_pType, game()->m_MapObjectTypes.GetAt(0));
            EXPECT_EQ(host.x, 0);
            EXPECT_EQ(host.y, 0);
            EXPECT_EQ(host.m_nSide, -1);
            EXPECT_EQ(host.m_nLevel, 1);
            EXPECT_EQ(host.m_nMode, 1);
            // Play's context is play's own.
            EXPECT_EQ(game()->m_ScriptHost.m_pEntity, pPlayEntity);
            // Rejecting ends the modal dialog and lets Press return, with the script left as it
            // was.
            pScript->reject();
        });
    Press(kEditId);
    ASSERT_NE(pEntity, nullptr);
    EXPECT_NE(pEntity, pPlaced);
    // The flags are read before dlg.reset(), because the object is gone after it.
    EXPECT_NE(pEntity->m_nFlags & kObjectClassObject, 0);
    // The scratch object goes with the dialog, and the host forgets it.
    dlg.reset();
    EXPECT_EQ(host.m_pEntity, nullptr);
}

TEST_F(ManageScripts, OtherKindsAreEditedWithoutAnObjectAndLeavePlaysContextAlone)
{
    AddScript("mywd_a", kScriptKindItem, kSource);
    Open();
    Select("mywd_a");
    const CScriptHost& host = game()->m_ScriptHost;
    const CMapObject* pBefore = host.m_pEntity;
    // The flag proves that the script dialog did open; otherwise the check inside the handler
    // could be skipped without a failure.
    bool bShown = false;
    WhenModal<CScriptDlg>(
        [&](CScriptDlg* pScript)
        {
            bShown = true;
            EXPECT_EQ(EditorScripts(game()).Host().m_pEntity, nullptr);
            pScript->reject();
        });
    Press(kEditId);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(host.m_pEntity, pBefore);
}

} // namespace
