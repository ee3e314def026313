/*
 * Builds the kind-specific controls of the dialog from a table. BuildKindControls looks up the
 * fields of m_nTemplate, narrows them by the catalogue flags and the kind, and sets the number of
 * sounds before any sound control is made. It then lays out two columns: a form with check boxes
 * and combos, and a stack of group boxes made by the Build helpers. ConnectKindControls finds the
 * finished controls by id and attaches the handlers, so it has to run after the building. The
 * controls start without the type's values.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/MapObjectTypeDlg.h"
#include "editor/dialogs/mapobjects/MapObjectTypeKindTables.h"
#include "engine/world/MapObjectTypes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

namespace
{

using namespace map_object_type_dlg;
using namespace map_object_type_fields;

// Common to templates 226 and 227, which differ just in how the blocking check box is labelled.
constexpr uint32_t kFieldsBlock = kFieldBlocks | kFieldGrouped | kFieldZoom | kFieldLight |
                                  kFieldMovesPlayer | kFieldPosition | kFieldCorrection | kFieldAnimation |
                                  kFieldAmbientSound;

// Maps a layout number to the set of fields it shows. The bits decide both which controls are
// built and which values are read back from them.
struct TemplateFields
{
    int nTemplate;
    uint32_t nFields;
};

// Some fields share storage in the type: kFieldTeleport and kFieldWallXZ both use kParam4,
// kFieldWallXZ and kFieldSideXY both use kParam5, and kFieldDoor and kFieldCorrection both use
// kParam3. No row combines such a pair, and a new row must not do so either, or one value would
// overwrite the other.
constexpr TemplateFields kTemplateFields[] = {
    {180, kFieldAnimation},
    {215, kFieldDoor | kFieldAnimation | kFieldFrontAnimation | kFieldDoorSounds},
    {216, kFieldWalkSounds},
    {226, kFieldsBlock},
    {227, kFieldsBlock | kFieldUntitledBlocks},
    {235, kFieldBlocks | kFieldGrouped | kFieldCorrection},
    {236, kFieldIngredient | kFieldCorrection},
    {237, kFieldCorrection},
    {238, kFieldCorrection | kFieldTeleport | kFieldAnimation | kFieldAmbientSound},
    {239, kFieldWallXZ},
    {240, kFieldSideXY | kFieldCorrection},
    {241, kFieldWallXZ | kFieldSideView | kFieldLight},
    {242, kFieldAnimation | kFieldFrontAnimation},
    {247, kFieldWallXZ | kFieldCorrection},
    {262,
     kFieldSideXY | kFieldCorrection | kFieldSideView | kFieldLight | kFieldMovesPlayer | kFieldAmbientSound},
    {265, kFieldBlocks | kFieldCorrection},
    {268, kFieldWallXZ | kFieldSideView | kFieldLight | kFieldMovesPlayer | kFieldAmbientSound},
    {271, kFieldPosition | kFieldCorrection | kFieldMovesPlayer},
    {279, kFieldWater | kFieldWalkSounds},
    {282, kFieldAmbientSound},
    {283, kFieldPlainSound | kFieldDayNight | kFieldCorrection},
};

// Fields of a shared layout that a kind leaves alone.
uint32_t UnusedFields(uint8_t nKind)
{
    // The controls for these fields are still built, since m_nFields keeps the bits; they are
    // taken out of m_nUsedFields. An ambient sound, for instance, shows the correction group
    // without counting it as used.
    switch (nKind)
    {
    case kKindBlockAnim:
        return kFieldMovesPlayer | kFieldZoom;
    case kKindAmbientSound:
        return kFieldCorrection;
    case kKindCityWindow:
        return kFieldSideView;
    default:
        return 0;
    }
}

// The index is the stored m_nDefaultMoveMode, for example 2 for "hole". Reordering the names would
// change the meaning of saved types.
constexpr const char* kMoveAnimations[] = {"simple",      "teleport",  "hole",       "fall",
                                           "ladder down", "ladder up", "stair down", "stair up"};

// Both arrays are indexed by the sound number, so a combo and its test button must stand at the
// same position.
constexpr int kSoundCombos[CMapObjectTypeDlg::kMaxSounds] = {kSoundCombo1, kSoundCombo2, kSoundCombo3};
constexpr int kTestButtons[CMapObjectTypeDlg::kMaxSounds] = {kTestSound1, kTestSound2, kTestSound3};

// With 31 steps, 16 is the exact middle, with 15 steps on either side. FillNumberCombo relies on
// that when it marks the centre.
constexpr int kWallSteps = 31;
constexpr int kSideSteps = 16;

// The id becomes the object name as decimal text, so the control carries its number with it. With
// bSorted false the entries are meant to stay in the order they are added.
CAutoWidthComboBox* MakeCombo(QWidget* pParent, int nId, bool bSorted)
{
    CAutoWidthComboBox* pCombo = new CAutoWidthComboBox(bSorted, pParent);
    pCombo->setObjectName(QString::number(nId));
    return pCombo;
}

// The cast requires that MakeControl creates a CEditBox for Ctl::Number; a change there has to be
// matched here.
CEditBox* MakeEdit(QWidget* pParent, int nId)
{
    return static_cast<CEditBox*>(MakeControl(pParent, {nId, Ctl::Number, ""}));
}

// "X:" edit, "Y:" edit, the labels carrying their ids.
QLayout* PositionPair(QWidget* pParent, int nXLabel, int nX, int nYLabel, int nY)
{
    // The row is created without a parent layout, so the caller has to add it to one.
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(MakeStatic(pParent, "X:", nXLabel));
    pRow->addWidget(MakeEdit(pParent, nX));
    pRow->addWidget(MakeStatic(pParent, "Y:", nYLabel));
    pRow->addWidget(MakeEdit(pParent, nY));
    return pRow;
}

// Numbers 1..n with the three marked ones.
void FillNumberCombo(QComboBox* pCombo, int nCount, const char* pFirst, const char* pMiddle,
                     const char* pLast)
{
    // Text and data both start at 1, and the first matching mark wins. For 31 steps the marks fall
    // on 1, 16 and 31. For 16 steps pMiddle is null, so 16 passes the middle test and gets the
    // last mark, as in "16 (closest)".
    for (int n = 1; n <= nCount; ++n)
    {
        QString text = QString::asprintf("%u", n);
        if (n == 1)
            text += pFirst;
        else if (n == 16 && pMiddle)
            text += pMiddle;
        else if (n == nCount && pLast)
            text += pLast;
        ComboAddItem(pCombo, text, uintptr_t(n));
    }
}

} // namespace

// Fixes the field sets first, because the helpers called further down read m_nFields and
// m_nSoundCount. A template without a row in the table leaves m_nFields as it was.
void CMapObjectTypeDlg::BuildKindControls(QBoxLayout* pLayout)
{
    for (const TemplateFields& row : kTemplateFields)
        if (row.nTemplate == m_nTemplate)
            m_nFields = row.nFields;
    // The animation group is dropped when the catalogue does not provide for an additional
    // animation. Template 180 is exempt and keeps its group in either case.
    if (m_nFields & kFieldAnimation && !(m_nCatalogueFlags & kCatAdditionalAnimation) && m_nTemplate != 180)
        m_nFields &= ~kFieldAnimation;
    m_nUsedFields = m_nFields & ~UnusedFields(m_pType->m_nKind);
    // The first match decides, so a layout with walk sounds has three even if another sound field
    // is set too. Without a sound field the count is not changed here.
    if (m_nFields & (kFieldWalkSounds))
        m_nSoundCount = 3;
    else if (m_nFields & kFieldDoorSounds)
        m_nSoundCount = 2;
    else if (m_nFields & (kFieldAmbientSound | kFieldPlainSound))
        m_nSoundCount = 1;

    QHBoxLayout* pColumns = new QHBoxLayout;
    QFormLayout* pForm = new QFormLayout;
    for (const FlagCheck& check : kFlagChecks)
    {
        // Goes by m_nFields and not by the used fields, so a shared layout looks the same for its
        // kinds. The order of the check boxes is that of kFlagChecks.
        if (!(m_nFields & check.nField))
            continue;
        if (check.nId == kBlocksCheck && (m_nFields & kFieldUntitledBlocks))
        {
            QHBoxLayout* pRow = new QHBoxLayout;
            // The check box gets no text of its own, and the caption is a separate label next to
            // it.
            pRow->addWidget(MakeControl(this, {kBlocksCheck, Ctl::Check, ""}));
            pRow->addWidget(MakeStatic(this, check.pText));
            pRow->addStretch(1);
            pForm->addRow(pRow);
        }
        else
            AddControlRows(this, pForm, {{check.nId, Ctl::Check, check.pText}});
    }
    if (m_nFields & kFieldDayNight)
        AddControlRows(
            this, pForm,
            {{kDaySoundCheck, Ctl::Check, "Day sound"}, {kNightSoundCheck, Ctl::Check, "Night sound"}});
    if (m_nFields & kFieldMovesPlayer)
    {
        CAutoWidthComboBox* pMove = MakeCombo(this, kMoveAnimCombo, false);
        // The loop index is stored as data, which is what makes the position in kMoveAnimations
        // the move mode.
        for (uintptr_t i = 0; i < std::size(kMoveAnimations); ++i)
            ComboAddItem(pMove, kMoveAnimations[i], i);
        pForm->addRow("Def move anim:", pMove);
    }
    if (m_nFields & kFieldPosition)
    {
        CAutoWidthComboBox* pPos = MakeCombo(this, kPosCombo, false);
        ComboAddItem(pPos, "floor", kPosFloor);
        // A hole gets no middle entry; FillPositionCombo skips the middle bit for the same kind.
        if (m_pType->m_nKind != kKindHole)
            ComboAddItem(pPos, "middle", kPosMiddle);
        ComboAddItem(pPos, "ceiling", kPosCeiling);
        pForm->addRow("Pos:", pPos);
    }
    // Wall and side layouts share this X combo, so it is created once for either of them.
    if (m_nFields & (kFieldWallXZ | kFieldSideXY))
    {
        CAutoWidthComboBox* pX = MakeCombo(this, kWallXCombo, false);
        FillNumberCombo(pX, kWallSteps, " (left)", " (center)", " (right)");
        pForm->addRow("X:", pX);
    }
    if (m_nFields & kFieldWallXZ)
    {
        CAutoWidthComboBox* pZ = MakeCombo(this, kWallZCombo, false);
        FillNumberCombo(pZ, kWallSteps, " (floor)", " (middle)", " (top)");
        pForm->addRow("Z:", pZ);
    }
    if (m_nFields & kFieldSideXY)
    {
        CAutoWidthComboBox* pY = MakeCombo(this, kSideYCombo, false);
        FillNumberCombo(pY, kSideSteps, " (at wall)", nullptr, " (closest)");
        pForm->addRow("Y:", pY);
    }
    // A plain sound goes into the form column. The test before the group column's sound box
    // excludes this case, so the combos are not created twice.
    if (m_nFields & kFieldPlainSound)
    {
        QWidget* pSound = BuildSoundGroup();
        pForm->addRow(pSound);
    }
    // An empty form is not added to the columns, so no layout takes ownership of it and it has to
    // be deleted here.
    if (pForm->rowCount() > 0)
        pColumns->addLayout(pForm);
    else
        delete pForm;

    QVBoxLayout* pGroups = new QVBoxLayout;
    if (m_nFields & kFieldCorrection)
        pGroups->addWidget(BuildCorrectionGroup());
    if (m_nFields & kFieldIngredient)
    {
        QFormLayout* pIngredient = new QFormLayout;
        // This list is created sorted, unlike the combos whose entry order carries meaning.
        pIngredient->addRow("Attached base item type:", MakeCombo(this, kIngredientCombo, true));
        QGroupBox* pGroup = new QGroupBox("Ingredient", this);
        pGroup->setLayout(pIngredient);
        pGroups->addWidget(pGroup);
    }
    if (m_nFields & kFieldTeleport)
    {
        QFormLayout* pTeleport = new QFormLayout;
        QHBoxLayout* pBottom = new QHBoxLayout;
        pBottom->addWidget(MakeEdit(this, kTeleportBottomEdit));
        pBottom->addWidget(MakeStatic(this, "px"));
        pTeleport->addRow("Bottom of the teleportation anims:", pBottom);
        pTeleport->addRow(MakeStatic(this, "def teleport anim:", 1234),
                          MakeCombo(this, kTeleportAnimCombo, false));
        QGroupBox* pGroup = new QGroupBox("Teleport animation", this);
        pGroup->setLayout(pTeleport);
        pGroups->addWidget(pGroup);
    }
    if (m_nFields & kFieldDoor)
    {
        QHBoxLayout* pInner = new QHBoxLayout;
        pInner->addWidget(MakeStatic(this, "def inner:", 1234));
        pInner->addWidget(MakeCombo(this, kInnerDoorCombo, false), 1);
        QGroupBox* pGroup = new QGroupBox("Def inner door", this);
        pGroup->setObjectName("1232");
        pGroup->setLayout(pInner);
        pGroups->addWidget(pGroup);
    }
    if (m_nFields & kFieldAnimation)
        pGroups->addWidget(BuildAnimationGroup());
    if (m_nSoundCount > 0 && !(m_nFields & kFieldPlainSound))
        pGroups->addWidget(BuildSoundGroup());
    // The stretch factor gives the spare width to the group boxes and leaves the form at its
    // natural size.
    pColumns->addLayout(pGroups, 1);
    pLayout->addLayout(pColumns);
}

// The same number means something different for a shelf, so the caption depends on the kind. Just
// template 247 passes a real id for the label; the others pass 0.
QWidget* CMapObjectTypeDlg::BuildCorrectionGroup()
{
    QGroupBox* pGroup = new QGroupBox("Correction", this);
    QHBoxLayout* pRow = new QHBoxLayout(pGroup);
    const bool bShelf = m_pType->m_nKind == kKindShelf;
    pRow->addWidget(MakeStatic(this,
                               bShelf ? "Bottom of the items inside the shelf:"
                                      : "Difference between the real bottom and the picture height:",
                               m_nTemplate == 247 ? kCorrectionText : 0));
    pRow->addWidget(MakeEdit(this, kCorrectionEdit));
    pRow->addWidget(MakeStatic(this, "px"));
    return pGroup;
}

// Comes in two shapes. A plain layout has one position for the frame, and a front layout has
// labelled X and Y edits, to which a door adds its side and keyhole positions. Edits that are not
// created here read as 0 in the preview.
QWidget* CMapObjectTypeDlg::BuildAnimationGroup()
{
    QGroupBox* pGroup = new QGroupBox("Additional animation", this);
    pGroup->setObjectName("1222");
    QGridLayout* pGrid = new QGridLayout(pGroup);
    const bool bFront = (m_nFields & kFieldFrontAnimation) != 0;
    pGrid->addWidget(MakeStatic(this, bFront ? "front anim:" : "anim:", 1223), 0, 0);
    pGrid->addWidget(MakeCombo(this, kAnimCombo, false), 0, 1);
    if (!bFront)
    {
        pGrid->addWidget(MakeStatic(this, "anim position for the selected frame:", 1224), 1, 0);
        QHBoxLayout* pEdits = new QHBoxLayout;
        pEdits->addWidget(MakeEdit(this, kAnimX));
        pEdits->addWidget(MakeEdit(this, kAnimY));
        pGrid->addLayout(pEdits, 1, 1);
        return pGroup;
    }
    pGrid->addLayout(PositionPair(this, 1225, kAnimX, 1226, kAnimY), 1, 1);
    if (m_nFields & kFieldDoor)
    {
        pGrid->addWidget(MakeStatic(this, "side anim position:", 1224), 2, 0);
        pGrid->addLayout(PositionPair(this, 1228, kSideAnimX, 1229, kSideAnimY), 2, 1);
        pGrid->addWidget(MakeStatic(this, "keyhole/lever position:", 1227), 3, 0);
        pGrid->addLayout(PositionPair(this, 1230, kKeyholeX, 1231, kKeyholeY), 3, 1);
    }
    return pGroup;
}

// Creates one row per sound and records the combos in m_cbSounds, which the filling, storing and
// test code index by the same number.
QWidget* CMapObjectTypeDlg::BuildSoundGroup()
{
    // The lengths must cover the counts set in BuildKindControls: three for walk sounds and two
    // for door sounds. Raising a count without adding a label would read past the end.
    static constexpr const char* kWalkLabels[] = {"Left:", "Right:", "Monster:"};
    static constexpr const char* kDoorLabels[] = {"Open:", "Close:"};
    QFormLayout* pForm = new QFormLayout;
    for (int i = 0; i < m_nSoundCount; ++i)
    {
        m_cbSounds[i] = MakeCombo(this, kSoundCombos[i], true);
        QHBoxLayout* pRow = new QHBoxLayout;
        pRow->addWidget(m_cbSounds[i], 1);
        QPushButton* pTest = MakeButton(this, "Test", kTestButtons[i]);
        pRow->addWidget(pTest);
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended.
        connect(pTest, &QPushButton::clicked, this, [this, i] { OnTestSound(i); });
        const char* pLabel = (m_nFields & kFieldWalkSounds)   ? kWalkLabels[i]
                             : (m_nFields & kFieldDoorSounds) ? kDoorLabels[i]
                                                              : "Sound:";
        pForm->addRow(pLabel, pRow);
    }
    // The plain variant returns a bare widget, because it sits as a row inside the form and needs
    // no frame or title.
    if (m_nFields & kFieldPlainSound)
    {
        QWidget* pPlain = new QWidget(this);
        pPlain->setLayout(pForm);
        return pPlain;
    }
    const char* pTitle = (m_nFields & kFieldWalkSounds)   ? "Walk sound"
                         : (m_nFields & kFieldDoorSounds) ? "Sound"
                                                          : "Map sound (ambient)";
    QGroupBox* pGroup = new QGroupBox(pTitle, this);
    pGroup->setLayout(pForm);
    return pGroup;
}

// Attaches handlers to the controls that this layout has and skips the others. The wall, side and
// teleport animation combos get none here, as their choices are read when the fields are stored.
void CMapObjectTypeDlg::ConnectKindControls()
{
    const auto onCombo = [this](int nId, void (CMapObjectTypeDlg::*handler)())
    {
        if (QComboBox* pCombo = GetDlgItem<QComboBox>(nId))
            connect(pCombo, &QComboBox::currentIndexChanged, this, handler);
    };
    onCombo(kAnimCombo, &CMapObjectTypeDlg::OnAnimationChanged);
    onCombo(kInnerDoorCombo, &CMapObjectTypeDlg::OnInnerDoorChanged);
    onCombo(kIngredientCombo, &CMapObjectTypeDlg::OnIngredientChanged);
    onCombo(kPosCombo, &CMapObjectTypeDlg::OnPositionChanged);
    const auto onEdit = [this](int nId, void (CMapObjectTypeDlg::*handler)())
    {
        if (CEditBox* pEdit = GetEdit(nId))
            connect(pEdit, &QLineEdit::textChanged, this, handler);
    };
    // All six position edits share one handler, since UpdatePreview rereads the coordinates it
    // needs on each change.
    for (int nId : {kAnimX, kAnimY, kSideAnimX, kSideAnimY, kKeyholeX, kKeyholeY})
        onEdit(nId, &CMapObjectTypeDlg::OnOverlayPositionChanged);
    onEdit(kCorrectionEdit, &CMapObjectTypeDlg::OnCorrectionChanged);
    onEdit(kTeleportBottomEdit, &CMapObjectTypeDlg::OnTeleportBottomChanged);
}
