/*
 * Edits a spell type on a working copy: texts, costs, effects, script, and an animation, palette
 * and sound for each of two sides, the movement and the target. The sides run through the same
 * code, with kSideIds giving their controls and spell fields and m_sides their live state. A
 * chosen animation becomes the owner of the side's palette panel; the palette selected there goes
 * into the spell and into the preview. The effects live apart in m_effects, as clones made in
 * OnInitDialog, and return to the working copy in StoreEffects once the base class has accepted
 * the fields.
 */
#include "editor/dialogs/rules/SpellDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/EffectEntryDlg.h"
#include "editor/dialogs/common/EffectEntryList.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/SoundTable.h"
#include "engine/world/SpellAnimTable.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace
{

using namespace spell_dlg;

// The index is the value stored in the spell; 0 has no word and is not offered in the combo boxes.
constexpr const char* kSchoolWords[] = {"", "heal", "protection", "attack", "mind", "undead", "environment"};
constexpr const char* kTargetWords[] = {"", "self", "touch", "target", "line"};
// Upper limit for the frames handed to a palette dialog.
constexpr int kMaxPreviewFrames = 4;
constexpr int kPaletteDlgFrames = 0;

using TextField = char* CSpell::*;

// The controls and fields of one side: while the spell moves, and at or on its target.
struct SideIds
{
    const char* pAnimGroup;
    const char* pSoundGroup;
    int nAnimCombo;
    int nPreview;
    int nPaletteList;
    int nButtons[4]; // Add, Edit, Delete, Clone
    int nSoundCombo;
    int nTest;
    // Pointers to members, so that shared code can reach a side's field in whatever spell is the
    // working copy, as in m_pWork.get()->*ids.pAnim.
    TextField pAnim;
    TextField pPalette;
    TextField pSound;
};

// The order must match kMoveSide and kTargetSide, which index this table. OnPaletteButton also
// counts on the values 0 and 1 when it finds the other side as 1 - nSide.
constexpr SideIds kSideIds[2] = {{"Animation during spell movement",
                                  "Sound during spell movement",
                                  1266,
                                  1277,
                                  1270,
                                  {1271, 1272, 1273, 1284},
                                  1267,
                                  1286,
                                  &CSpell::m_pMoveAnim,
                                  &CSpell::m_pMovePalette,
                                  &CSpell::m_pMoveSound},
                                 {"Animation at/on the target",
                                  "Sound at/on the target",
                                  1265,
                                  1278,
                                  1017,
                                  {1274, 1275, 1276, 1285},
                                  1268,
                                  1287,
                                  &CSpell::m_pTargetAnim,
                                  &CSpell::m_pTargetPalette,
                                  &CSpell::m_pTargetSound}};

// A value outside the table, negative ones included, gives an empty text instead of a read past
// the array.
const char* WordOf(const char* const* pWords, size_t nCount, int nValue)
{
    return nValue >= 0 && static_cast<size_t>(nValue) < nCount ? pWords[nValue] : "";
}

// Starts at 1 to leave out the empty word and stores the index as data, so "heal" selects school
// 1.
void AddWords(QComboBox* pCombo, const char* const* pWords, size_t nCount)
{
    for (size_t i = 1; i < nCount; ++i)
        ComboAddItem(pCombo, pWords[i], uintptr_t(i));
}

// The field owns its text. The old one is freed before the new one is copied, so pText must not
// point into the field itself; null leaves the field empty.
void ReplaceText(char*& pField, const char* pText)
{
    std::free(pField);
    pField = pText ? StrDup(pText) : nullptr;
}

// The animation types a side offers: moving ones for the movement, the others for the target.
bool SideShows(int nSide, uint8_t nType)
{
    // A "move and target" animation is offered on both sides, "move" just for the movement,
    // "target" and "self" just for the target.
    if (nType == kSpellAnimMoveAndTarget)
        return true;
    return nSide == CSpellDlg::kMoveSide ? nType == kSpellAnimMove
                                         : nType == kSpellAnimTarget || nType == kSpellAnimSelf;
}

// A palette id as a preview takes it: none for the base palette.
const char* PreviewPalette(const CPalettePanel& panel)
{
    // The base palette has an empty id, so no selection and the base palette both come out as
    // null.
    const char* pId = panel.GetSelected();
    return pId && *pId ? pId : nullptr;
}

// The cast is unchecked and counts on MakeControl making a CAutoWidthComboBox for Ctl::Combo.
CAutoWidthComboBox* NewCombo(QWidget* pParent, int nId)
{
    return static_cast<CAutoWidthComboBox*>(MakeControl(pParent, {nId, Ctl::Combo, ""}));
}

} // namespace

const char* SpellSchoolWord(int nSchool)
{
    return WordOf(kSchoolWords, std::size(kSchoolWords), nSchool);
}

const char* SpellTargetWord(int nTarget)
{
    return WordOf(kTargetWords, std::size(kTargetWords), nTarget);
}

// A null pSpell opens the dialog for a new spell. The rules name the field that must be filled in
// and the message shown for it.
CSpellDlg::CSpellDlg(QWidget* pParent, const CSpell* pSpell)
    : CRecordEditDlgOf(pParent, g_pMainFrame->m_pGame->m_spells, pSpell, pSpell == nullptr,
                       EditRules{kIdEdit, kNameEdit, nullptr, nullptr, "You need to enter a name."})
{
    setWindowTitle(EditorCaption("Spell type"));
    BuildLayout();
}

void CSpellDlg::BuildLayout()
{
    // Texts, numbers, effects and script on the left; animations and sounds on the right.
    QGridLayout* pColumns = new QGridLayout;
    m_pLayout->addLayout(pColumns);
    QVBoxLayout* pLeft = new QVBoxLayout;
    pColumns->addLayout(pLeft, 0, 0);
    QVBoxLayout* pRight = new QVBoxLayout;
    pColumns->addLayout(pRight, 0, 1);

    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{kIdEdit, Ctl::Text, "id:"}, {kNameEdit, Ctl::Text, "name:"}});
    AddMultiLineRow(this, pForm, kDescriptionEdit, "description:");
    AddRows(pForm, {{kCategoryCombo, Ctl::Combo, "category:"},
                    {kTargetCombo, Ctl::Combo, "target:"},
                    {kPriceEdit, Ctl::Number, "price:"},
                    {kManaBaseEdit, Ctl::Number, "sp base:"},
                    {kManaPerLevelEdit, Ctl::Number, "sp/skill level:"}});
    // For example, sp base 5 with 1.50 per skill level makes 5 + 4 x 1.50 = 11 spell points at
    // skill 4.
    pForm->addRow(MakeStatic(this, "spell points = sp base + skill x sp/skill level"));
    pLeft->addLayout(pForm);
    AddWords(GetDlgItem<QComboBox>(kCategoryCombo), kSchoolWords, std::size(kSchoolWords));
    AddWords(GetDlgItem<QComboBox>(kTargetCombo), kTargetWords, std::size(kTargetWords));

    m_pEntries = new CEffectEntryList(
        this, {kEffectList, kAddEffect, kEditEffect, kDeleteEffect, kCloneEffect}, kUsageSpell);
    CXListCtrl* pEffects = m_pEntries->GetList();
    // Drops whatever columns the shared effect list came with, to make room for the two used here.
    pEffects->setColumnCount(0);
    ListInsertColumn(pEffects, Qt::AlignCenter, "type", 0, 40);
    ListInsertColumn(pEffects, Qt::AlignCenter, "entry", 1, 150);
    QPushButton* pAdd = m_pEntries->GetButton(kAddEffect);
    m_pEntries->GetButton(kDeleteEffect)->setText("Delete");
    // The list's own handler for Add is cut off; otherwise one click would run it as well as
    // OnAddEntry.
    disconnect(pAdd, &QPushButton::clicked, m_pEntries, nullptr);
    connect(pAdd, &QPushButton::clicked, this, &CSpellDlg::OnAddEntry);
    QGroupBox* pEffectGroup = new QGroupBox("Spell effects", this);
    QGridLayout* pEffectGrid = new QGridLayout(pEffectGroup);
    pEffectGrid->addWidget(pEffects, 0, 0, 1, 4);
    // Finds the buttons by counting up, so the four effect ids have to be consecutive in the order
    // Add, Edit, Delete, Clone.
    for (int i = 0; i < 4; ++i)
        pEffectGrid->addWidget(m_pEntries->GetButton(kAddEffect + i), 1, i);
    pLeft->addWidget(pEffectGroup);

    QGroupBox* pScriptGroup = new QGroupBox("Spell script", this);
    QFormLayout* pScriptForm = new QFormLayout(pScriptGroup);
    pScriptForm->addRow("Script:", MakeScriptSelectorRow(this));
    pLeft->addWidget(pScriptGroup);

    for (int nSide : {kMoveSide, kTargetSide})
        pRight->addWidget(BuildSide(nSide));
    for (int nSide : {kMoveSide, kTargetSide})
    {
        const SideIds& ids = kSideIds[nSide];
        QGroupBox* pSound = new QGroupBox(ids.pSoundGroup, this);
        QHBoxLayout* pRow = new QHBoxLayout(pSound);
        m_sides[nSide].pSoundCombo = NewCombo(this, ids.nSoundCombo);
        pRow->addWidget(m_sides[nSide].pSoundCombo, 1);
        QPushButton* pTest = MakeButton(this, "Test", ids.nTest);
        pRow->addWidget(pTest);
        // The side is captured by value, as the loop variable is gone by the time of the click.
        connect(pTest, &QPushButton::clicked, this, [this, nSide] { OnTestSound(nSide); });
        pRight->addWidget(pSound);
    }
    AddOkCancel(this, m_pLayout);
    // Last, when the controls that the bindings name have been made.
    BindFields();
}

// Makes the animation, preview and palette controls of one side and keeps them in m_sides. The
// palette panel itself is set up later, in OnAnimChanged, because it needs an animation as owner.
QWidget* CSpellDlg::BuildSide(int nSide)
{
    const SideIds& ids = kSideIds[nSide];
    Side& side = m_sides[nSide];
    QGroupBox* pGroup = new QGroupBox(ids.pAnimGroup, this);
    QGridLayout* pGrid = new QGridLayout(pGroup);
    side.pAnimCombo = NewCombo(this, ids.nAnimCombo);
    pGrid->addWidget(MakeStatic(this, "effect:"), 0, 0);
    pGrid->addWidget(side.pAnimCombo, 0, 1, 1, 4);
    side.pPreview = new CPictureCtrl(this);
    side.pPreview->setObjectName(QString::number(ids.nPreview));
    side.pPreview->setMinimumSize(96, 96);
    pGrid->addWidget(side.pPreview, 1, 0, 2, 1);
    side.pPaletteList = new CXListCtrl(this, false);
    side.pPaletteList->setObjectName(QString::number(ids.nPaletteList));
    side.pPaletteList->setMinimumSize(220, 90);
    pGrid->addWidget(side.pPaletteList, 1, 1, 1, 4);
    const char* const captions[] = {"Add", "Edit", "Delete", "Clone"};
    for (int i = 0; i < 4; ++i)
    {
        side.pButtons[i] = MakeButton(this, captions[i], ids.nButtons[i]);
        pGrid->addWidget(side.pButtons[i], 2, 1 + i);
        // The button's position is its meaning: index 2 is "Delete" and has to equal
        // kDeletePalette. OnPaletteSelChanged indexes pButtons by the same enum.
        const EPaletteButton button = static_cast<EPaletteButton>(i);
        connect(side.pButtons[i], &QPushButton::clicked, this,
                [this, nSide, button] { OnPaletteButton(nSide, button); });
    }
    // The spell refers to a palette by its id text, so a rename in the panel must be carried into
    // the working copy, or the spell would go on naming the old id.
    side.panel.m_onRenamed = [this](const char* pOldId, const char* pNewId)
    { CPalettePanel::RenamePalette(*m_pWork, pOldId, pNewId); };
    connect(side.pAnimCombo, &QComboBox::currentIndexChanged, this, [this, nSide] { OnAnimChanged(nSide); });
    connect(side.pPaletteList, &CXListCtrl::ItemChanged, this, [this, nSide] { OnPaletteSelChanged(nSide); });
    return pGroup;
}

// Pairs each control with a function that loads it from the working copy and one that stores it
// back. For sounds and animations, loading also fills the list of choices.
void CSpellDlg::BindFields()
{
    CSpell& work = *m_pWork;
    Bind(BindText(kNameEdit, work.m_pName));
    Bind({kDescriptionEdit, [&work](QWidget* p) { ShowEditText(p, work.m_pDescription); },
          [&work](QWidget* p)
          {
              // The working copy owns the text, so the old one is freed first. An emptied field is
              // stored as an empty text and not as null.
              std::free(work.m_pDescription);
              work.m_pDescription = StrDup(ReadEditText(p, TextRead::Clean).c_str());
          }});
    Bind(BindComboData(kCategoryCombo, work.m_nSchool));
    Bind(BindComboData(kTargetCombo, work.m_nTargetMode));
    Bind(BindLong(kPriceEdit, work.m_nPrice));
    Bind(BindLong(kManaBaseEdit, work.m_nManaBase));
    Bind(BindFixed2(kManaPerLevelEdit, work.m_nManaPerLevel));
    for (int nSide : {kMoveSide, kTargetSide})
    {
        const SideIds& ids = kSideIds[nSide];
        Bind({ids.nSoundCombo, [this, nSide](QWidget*) { FillSoundCombo(nSide); },
              [this, nSide](QWidget* p)
              {
                  ReplaceText(m_pWork.get()->*kSideIds[nSide].pSound,
                              ComboGetSelPtr<const char>(static_cast<QComboBox*>(p)));
              }});
        // Stores the animation that the side holds and then its palette. With "none" chosen,
        // side.pAnim is null and the spell's animation field is cleared.
        Bind({ids.nAnimCombo, [this, nSide](QWidget*) { FillAnimCombo(nSide); },
              [this, nSide](QWidget*)
              {
                  const Side& side = m_sides[nSide];
                  ReplaceText(m_pWork.get()->*kSideIds[nSide].pAnim,
                              side.pAnim ? side.pAnim->GetId().GetName() : nullptr);
                  // Without a selected palette this clears the field, unlike OnPaletteSelChanged,
                  // which leaves it alone.
                  ReplaceText(m_pWork.get()->*kSideIds[nSide].pPalette, side.panel.GetSelected());
              }});
    }
    // Loading does nothing, because CScriptSelector::Init has already set up the script choice in
    // OnInitDialog.
    Bind({kScriptComboId, [](QWidget*) {},
          [this](QWidget* p)
          { ReplaceText(m_pWork->m_pScript, ComboGetSelPtr<const char>(static_cast<QComboBox*>(p))); }});
}

bool CSpellDlg::OnInitDialog()
{
    // The sizes have to be final before the previews work out their rectangles and the effect list
    // its column widths.
    adjustSize();
    layout()->activate();
    for (Side& side : m_sides)
        side.pPreview->UpdateRects();
    ListAutoSizeColumns(m_pEntries->GetList());

    CScriptSelector::Init(this, kSpellScriptType, m_pWork->m_pScript);
    // Emptied first, so that a second initialisation does not double the entries. The clones let
    // the effect list be edited without touching the working copy before OK.
    while (m_effects.GetCount() > 0)
        m_effects.Delete(m_effects.GetAt(0));
    for (int i = 0; i < m_pWork->GetEffectCount(); ++i)
        m_effects.Add(m_pWork->GetEffect(i)->Clone());

    // Fills the fields, the sounds and the animations with their palettes.
    CRecordEditDlg::OnInitDialog();

    // The read-only state is set before the list gets the entries to show.
    m_pEntries->SetReadOnly(m_bForeign);
    m_pEntries->Attach(&m_effects);
    if (m_bForeign)
    {
        for (int nId : {kScriptEditButtonId, kScriptNewButtonId, kScriptCloneButtonId})
            GetDlgItem(nId)->setEnabled(false);
    }
    GetDlgItem(kIdEdit)->setFocus();
    return true;
}

// Lists "none" and the animations whose type suits the side, then selects the one the spell names.
// The signals stay blocked meanwhile, as each clear and insert could otherwise set up the palette
// panel anew.
void CSpellDlg::FillAnimCombo(int nSide)
{
    CAutoWidthComboBox* pCombo = m_sides[nSide].pAnimCombo;
    {
        const QSignalBlocker quiet(pCombo);
        pCombo->clear();
        ComboAddItem(pCombo, "none", uintptr_t{0});
        const CSpellAnimTable& anims = m_pGame->m_spellAnims;
        for (int i = 0; i < anims.GetCount(); ++i)
        {
            const CSpellAnim* pAnim = anims.GetAt(i);
            if (pAnim && SideShows(nSide, pAnim->m_nType))
                ComboAddItem(pCombo, pAnim->GetId().GetName(), pAnim);
        }
        const char* pId = m_pWork.get()->*kSideIds[nSide].pAnim;
        // Matches the whole id with its letter case. An animation that is gone or whose type does
        // not suit this side gives -1, which the next step turns into row 0, "none".
        const int nFound =
            pId ? pCombo->findText(QString::fromLatin1(pId), Qt::MatchFixedString | Qt::MatchCaseSensitive)
                : -1;
        pCombo->setCurrentIndex(std::max(nFound, 0));
    }
    // One direct call stands in for the signals blocked above, and it is also needed when the row
    // number did not change.
    OnAnimChanged(nSide);
}

// Offers "(none)" and the game's wave sounds, each with its id as both text and data. Gaps in the
// sound array are skipped.
void CSpellDlg::FillSoundCombo(int nSide)
{
    CAutoWidthComboBox* pCombo = m_sides[nSide].pSoundCombo;
    const QSignalBlocker quiet(pCombo);
    pCombo->clear();
    ComboAddItem(pCombo, "(none)", uintptr_t{0});
    const CGameArray<CWavSound>& sounds = m_pGame->m_sounds.GetWavSounds();
    for (int i = 0; i < sounds.GetCount(); ++i)
        if (const CWavSound* pSound = sounds.GetAt(i))
            ComboAddItem(pCombo, pSound->GetId().GetName(), pSound->GetId().GetName());
    // A reference, because the field is rewritten below from the combo box, so that the working
    // copy holds the choice that is shown.
    char*& pField = m_pWork.get()->*kSideIds[nSide].pSound;
    if (pField)
        ComboSelectByText(pCombo, pField);
    else
        pCombo->setCurrentIndex(0);
    // A record of another world is shown as it is; it is never stored.
    if (!m_bForeign)
        ReplaceText(pField, ComboGetSelPtr<const char>(pCombo));
}

// Makes the chosen animation the owner of the side's palette panel. It runs after each change of
// the combo box and at the end of FillAnimCombo.
void CSpellDlg::OnAnimChanged(int nSide)
{
    Side& side = m_sides[nSide];
    const SideIds& ids = kSideIds[nSide];
    // Null for "none", whose data word is 0; later steps test for it.
    side.pAnim = ComboGetSelPtr<CSpellAnim>(side.pAnimCombo);
    // The panel takes the new owner with its list set up afresh.
    side.pPaletteList->setColumnCount(0);
    side.panel.Init(this, side.pPaletteList, side.pButtons[0], side.pButtons[1], side.pButtons[2],
                    side.pButtons[3], side.pAnim, CPalettePanel::kSpell);
    // Asks for the palette the spell already names; a missing one is passed as an empty id.
    side.panel.Fill(TextOrEmpty(m_pWork.get()->*ids.pPalette));
    OnPaletteSelChanged(nSide);
}

// Takes the selected palette into the working copy and updates the previews and buttons. It does
// nothing while the panel marks itself as busy, so states in the middle of a panel's work are not
// stored.
void CSpellDlg::OnPaletteSelChanged(int nSide)
{
    Side& side = m_sides[nSide];
    if (side.panel.m_bBusy)
        return;
    const char* pId = side.panel.GetSelected();
    // No selection leaves the stored palette as it was, so that clearing the list does not lose
    // it.
    if (pId && !m_bForeign)
        ReplaceText(m_pWork.get()->*kSideIds[nSide].pPalette, pId);
    ShowPreviews();
    const bool bRow = side.pPaletteList->GetCurSel() >= 0;
    // Add needs a list with at least one row; Edit, Delete and Clone need a selected row.
    side.pButtons[kNewPalette]->setEnabled(!m_bForeign && side.pPaletteList->GetItemCount() > 0);
    for (EPaletteButton button : {kEditPalette, kDeletePalette, kClonePalette})
        side.pButtons[button]->setEnabled(!m_bForeign && bRow);
}

void CSpellDlg::ShowPreviews()
{
    for (int nSide : {kMoveSide, kTargetSide})
    {
        const Side& side = m_sides[nSide];
        const CSpellAnim* pAnim = side.pAnim;
        // Zero frames also stands for no animation, so the tests on nFrames below keep the null
        // pointer from being followed.
        const int nFrames = pAnim ? pAnim->GetFrameCount() : 0;
        // The target shows where a moving animation arrives: its second frame.
        const bool bSecond = nSide == kTargetSide && nFrames > 1 && pAnim->m_nType == kSpellAnimMoveAndTarget;
        // With two frames, a "move and target" animation shows frame 0 for the movement and frame
        // 1 for the target; with a single frame both sides show frame 0. Without frames the
        // picture name is null.
        side.pPreview->SetPictureByName(nFrames > 0 ? pAnim->GetFrame(bSecond ? 1 : 0) : nullptr,
                                        PreviewPalette(side.panel));
        side.pPreview->update();
    }
}

// Passes the button on to the side's panel and then brings both sides up to date. Palettes belong
// to the animation and not to the spell, so a change made here can concern the other side too.
void CSpellDlg::OnPaletteButton(int nSide, EPaletteButton button)
{
    Side& side = m_sides[nSide];
    if (m_bForeign || !side.pAnim)
        return;
    if (button == kNewPalette || button == kEditPalette)
    {
        const int nFrames = side.pAnim->GetFrameCount();
        // The id given to the panel starts from the first frame's id and gets the world prefix;
        // without frames it starts empty.
        std::string id = nFrames > 0 ? TextOrEmpty(side.pAnim->GetFrame(0)) : "";
        ApplyWorldPrefix(id);
        // The movement side of a "move and target" animation uses just its first frame. In the
        // other cases up to four are passed: six frames give min(6, 4) = 4.
        const bool bFirstOnly = nSide == kMoveSide && side.pAnim->m_nType == kSpellAnimMoveAndTarget;
        CStrArray frames(4);
        for (int i = 0; i < std::min(nFrames, bFirstOnly ? 1 : kMaxPreviewFrames); ++i)
            frames.Add(StrDup(side.pAnim->GetFrame(i)));
        if (button == kNewPalette)
            side.panel.OnNew(id.c_str(), frames, false, kPaletteDlgFrames);
        else
            side.panel.OnModify(id.c_str(), frames, false, kPaletteDlgFrames);
    }
    else if (button == kDeletePalette)
        side.panel.OnDelete();
    else
        side.panel.OnClone();
    // Both sides may show the same animation: the other list goes before its rows point to a palette id
    // that the panel has freed.
    const int nOther = 1 - nSide;
    m_sides[nOther].panel.Fill(TextOrEmpty(m_pWork.get()->*kSideIds[nOther].pPalette));
    // The side in use and the refilled one each store their selection again and set their buttons
    // to match.
    OnPaletteSelChanged(nSide);
    OnPaletteSelChanged(nOther);
}

void CSpellDlg::OnTestSound(int nSide)
{
    PlaySelectedSound(m_sides[nSide].pSoundCombo);
}

// Replaces the effect list's own Add: the new effect starts with the once mode and the kind
// kEffectRestoreHp, and joins m_effects after OK.
void CSpellDlg::OnAddEntry()
{
    if (m_bForeign)
        return;
    // Held by the unique_ptr, so that a cancel frees the new effect.
    std::unique_ptr<CEffect> pEffect((new CEffect)->InitForUsage(kUsageSpell));
    pEffect->m_nMode = kEffectModeOnce;
    pEffect->m_nKind = kEffectRestoreHp;
    CEffectEntryDlg dlg(this, pEffect.get(), kUsageSpell);
    dlg.m_caption = "New entry";
    if (dlg.exec() != QDialog::Accepted)
        return;
    pEffect->CopyFrom(*dlg.m_pWork);
    // The array takes over the effect, so the unique_ptr must let go of it. The plain pointer then
    // tells FillEntries which entry to select.
    CEffect* pAdded = pEffect.release();
    m_effects.Add(pAdded);
    m_pEntries->FillEntries(pAdded);
}

bool CSpellDlg::CheckFields()
{
    // Reads the text with the same cleaning as the binding, so the check sees what would be stored
    // and not the raw input.
    if (!ReadEditText(GetDlgItem(kDescriptionEdit), TextRead::Clean).empty())
        return true;
    ShowPlainMessage("You need to enter a description.", GetDlgItem(kDescriptionEdit));
    return false;
}

// Replaces the working copy's effects as a whole instead of looking for differences. It adds
// clones, so the dialog's list and the spell each own their effects.
void CSpellDlg::StoreEffects()
{
    // Takes out the first effect until none is left, so no index has to be kept in step with the
    // shrinking list.
    while (m_pWork->GetEffectCount() > 0)
        m_pWork->RemoveEffect(m_pWork->GetEffect(0));
    for (int i = 0; i < m_effects.GetCount(); ++i)
        m_pWork->AddEffect(m_effects.GetAt(i)->Clone());
}

void CSpellDlg::accept()
{
    // The base class goes first, as it may refuse the input and keep the dialog open; the result
    // then is not Accepted and the effects stay unstored. Storing them afterwards is early enough,
    // because exec returns to the opener only when this method has ended.
    CRecordEditDlg::accept();
    if (result() == QDialog::Accepted && !m_bForeign)
        StoreEffects();
}
