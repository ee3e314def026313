/*
 * Lets a dialog pick a shared script of one type from a combo box and edit, create or clone
 * scripts in the game's script table. FillScriptCombo and PromptNewScript do the work on the list
 * and the table, and CScriptSelector ties them to an owner's controls. Init comes first, since it
 * finds the controls by id and connects them. After an accepted edit, a new script or a clone, the
 * combo box is filled again with that script selected, and UpdateButtons then adjusts the buttons.
 */
#include "editor/dialogs/common/ScriptSelector.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/story/ScriptDlg.h"
#include "engine/game/Game.h"
#include "engine/world/ScriptTable.h"
#include "platform/MessageBox.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <initializer_list>

void FillScriptCombo(QComboBox* pCombo, CGame* pGame, uint8_t nScriptType, const char* pSelectId)
{
    // Clearing and adding would otherwise fire currentIndexChanged over a half-filled list.
    // Callers therefore update whatever depends on the selection themselves afterwards.
    const QSignalBlocker quiet(pCombo);
    // Read before clear, which resets the current index to -1.
    const int nRemembered = pCombo->currentIndex();
    pCombo->clear();
    ComboAddItem(pCombo, " none", uintptr_t{0});
    const CScript* pNoted = nullptr;
    const CScriptTable& scripts = pGame->m_scripts;
    for (int i = 0; i < scripts.GetCount(); ++i)
    {
        const CScript* pScript = scripts.GetAt(i);
        if (pScript->m_nKind != nScriptType)
            continue;
        ComboAddItem(pCombo, pScript->GetId().GetName(), pScript->GetId().GetName());
        if (pSelectId && pScript->GetId().NameEquals(pSelectId))
            pNoted = pScript;
    }
    // The match is selected by its text once the list is complete, as rows can still shift while a
    // sorted combo box is being filled. Without a match the row number is restored: 3 stays 3, and
    // -1 becomes 0.
    if (pNoted)
        ComboSelectByText(pCombo, pNoted->GetId().GetName());
    else
        pCombo->setCurrentIndex(nRemembered < 0 ? 0 : nRemembered);
}

CScript* PromptNewScript(QWidget* pOwner, CGame* pGame, uint8_t nScriptType, const CScript* pSource)
{
    CIdDlg prompt(pOwner);
    prompt.m_caption = pSource ? "Clone script" : "New script";
    prompt.m_label = "Script ID";
    // A clone starts with its source's id, which is already taken, so accepting it unchanged leads
    // to the message below and another prompt. The name check keeps a null pointer out of the
    // string.
    prompt.m_id = pSource && pSource->GetId().GetName() ? pSource->GetId().GetName() : "";
    CScript* pTried = nullptr;
    // Puts a trial script under the typed id into the table. m_tryUndo takes the same one out
    // again through pTried, so the two must run as a pair, this one first.
    prompt.m_tryApply = [&](const std::string& id)
    {
        pTried = pSource ? pSource->Clone() : new CScript;
        pTried->GetId().SetName(id.c_str());
        pGame->m_scripts.Add(pTried);
    };
    prompt.m_tryUndo = [&] { pGame->m_scripts.Remove(pTried); };
    // The same prompt object is run again after a duplicate, and only an unused id or a cancel
    // ends the loop.
    for (;;)
    {
        if (prompt.exec() != QDialog::Accepted)
            return nullptr;
        if (!pGame->m_scripts.FindById(prompt.m_id.c_str()))
            break;
        platform::MessageBox("Another script with the same ID already exists.", "Velmoran Editor",
                             platform::MessageKind::Stop);
    }
    CScript* pScript = pSource ? pSource->Clone() : new CScript;
    pScript->GetId().SetName(prompt.m_id.c_str());
    // Set for clones as well, because FillScriptCombo lists a script only under its own type.
    pScript->m_nKind = nScriptType;
    // A result of 0 means the table did not take the script, so it is deleted here; callers get
    // null as they do after a cancel.
    if (pGame->m_scripts.Add(pScript) == 0)
    {
        delete pScript;
        return nullptr;
    }
    return pScript;
}

CAutoWidthComboBox* MakeScriptCombo(QWidget* pOwner)
{
    CAutoWidthComboBox* pCombo = new CAutoWidthComboBox(true, pOwner);
    pCombo->setObjectName(QString::number(kScriptComboId));
    return pCombo;
}

QBoxLayout* MakeScriptSelectorRow(QWidget* pOwner)
{
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(MakeScriptCombo(pOwner), 1);
    pRow->addWidget(MakeButton(pOwner, "Edit", kScriptEditButtonId));
    pRow->addWidget(MakeButton(pOwner, "New", kScriptNewButtonId));
    pRow->addWidget(MakeButton(pOwner, "Clone", kScriptCloneButtonId));
    return pRow;
}

void CScriptSelector::Init(CEditorDlg* pOwner, uint8_t nScriptType, const char* pSelectId)
{
    m_pOwner = pOwner;
    m_scriptType = nScriptType;
    m_combo = pOwner->GetDlgItem<CAutoWidthComboBox>(kScriptComboId);
    m_btnEdit = pOwner->GetDlgItem<QPushButton>(kScriptEditButtonId);
    m_btnNew = pOwner->GetDlgItem<QPushButton>(kScriptNewButtonId);
    m_btnClone = pOwner->GetDlgItem<QPushButton>(kScriptCloneButtonId);
    // Connected before the first Fill, which blocks the combo box's signals and calls
    // UpdateButtons itself.
    QObject::connect(m_combo, &QComboBox::currentIndexChanged, pOwner, [this] { UpdateButtons(); });
    QObject::connect(m_btnEdit, &QPushButton::clicked, pOwner, [this] { OnEdit(); });
    QObject::connect(m_btnNew, &QPushButton::clicked, pOwner, [this] { OnNew(); });
    QObject::connect(m_btnClone, &QPushButton::clicked, pOwner, [this] { OnClone(); });
    Fill(pSelectId);
}

void CScriptSelector::Fill(const char* pSelectId)
{
    FillScriptCombo(m_combo, m_pOwner->m_pGame, m_scriptType, pSelectId);
    UpdateButtons();
}

void CScriptSelector::UpdateButtons()
{
    // The data word is 0 for " none". New is left alone because it needs no selected script.
    const bool bScript = ComboGetSelData(m_combo) != 0;
    m_btnEdit->setEnabled(bScript);
    m_btnClone->setEnabled(bScript);
}

CScript* CScriptSelector::OnEdit()
{
    CScript* pScript =
        m_pOwner->m_pGame->m_scripts.FindById(reinterpret_cast<const char*>(ComboGetSelData(m_combo)));
    if (!pScript)
        return nullptr;
    CScriptDlg dlg(m_pOwner, pScript);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // The dialog's working copy reaches the shared script only after OK; a cancel returns before
    // this.
    pScript->CopyFrom(*dlg.m_pWork);
    // The id is read after the copy, so the refilled list shows and selects the script under the
    // id it has now.
    Fill(pScript->GetId().GetName());
    return pScript;
}

CScript* CScriptSelector::OnNew()
{
    CScript* pScript = PromptNewScript(m_pOwner, m_pOwner->m_pGame, m_scriptType, nullptr);
    // After a null result the combo box keeps its entries and selection.
    if (pScript)
        Fill(pScript->GetId().GetName());
    return pScript;
}

CScript* CScriptSelector::OnClone()
{
    const CScript* pSource =
        m_pOwner->m_pGame->m_scripts.FindById(reinterpret_cast<const char*>(ComboGetSelData(m_combo)));
    if (!pSource)
        return nullptr;
    CScript* pScript = PromptNewScript(m_pOwner, m_pOwner->m_pGame, m_scriptType, pSource);
    if (pScript)
        Fill(pScript->GetId().GetName());
    return pScript;
}

void CScriptSelector::Disable()
{
    EnableAll(false);
}

void CScriptSelector::Enable()
{
    EnableAll(true);
}

void CScriptSelector::EnableAll(bool bEnable)
{
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_btnEdit, m_btnNew, m_btnClone, m_combo})
        pControl->setEnabled(bEnable);
    // Emptying a list with a selected entry fires currentIndexChanged, so UpdateButtons sets Edit
    // and Clone once more after the loop. The next Fill then starts from index -1 and, without a
    // matching id, selects row 0.
    m_combo->clear();
}
