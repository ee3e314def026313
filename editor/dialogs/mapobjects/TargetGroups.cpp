/*
 * Edits three properties of a map object: its target and movement, the direction of a stair, and
 * the way an arriving player is turned. In each group Create builds the controls, Fill loads them
 * from the current object, and the change handlers write straight into that object, so Fill has to
 * cope with its own writes being reported as edits. The target group is the involved one: target,
 * question and a hole's movement share a single text joined with "#", and m_stored keeps that text
 * as loaded so that untouched fields give it back unchanged. The other two groups just move a few
 * bits between a combo and the state word or lock byte.
 */
#include "editor/dialogs/mapobjects/TargetGroups.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <string>

namespace
{

constexpr int kTargetLabelCtl = 1512;
constexpr int kTargetCtl = 1513;
constexpr int kCheckCtl = 1514;
constexpr int kQuestionLabelCtl = 1515;
constexpr int kQuestionCtl = 1516;
// AddCombo creates the label under this id and Create then looks it up by the same id, so both
// uses must agree.
constexpr int kAnimLabelCtl = 1517;
constexpr int kAnimCtl = 1376;
constexpr int kStairDirectionCtl = 1468;
constexpr int kArrivalCtl = 1570;

// Three bits hold 0 to 7, exactly the eight entries of kMoveAnims; a ninth movement would need a
// wider field.
constexpr int kMoveAnimWidth = 3;       // state word bits 0-2
// This is also the lowest bit of the movement value. The target group hides its movement combo for
// stairs, so the two controls do not compete for the bit there.
constexpr int kStairDirectionWidth = 1; // state word bit 0
constexpr int kArrivalWidth = 3;        // lock byte bits 0-2

// The numbers are the values kept in the object's state word. Rows may change order, but a changed
// number gives stored objects another movement.
constexpr GroupChoice kMoveAnims[] = {{0, "simple"},     {1, "teleport"},    {2, "hole"},
                                      {3, "fall"},       {4, "ladder down"}, {5, "ladder up"},
                                      {6, "stair down"}, {7, "stair up"}};
// A hole moves the party by its kind: it drops through, or, with a "#" in its target, falls (and asks the
// question, when one is given, before).
constexpr GroupChoice kHoleMoves[] = {{kMoveHole, "hole"}, {kMoveFall, "fall"}};
constexpr GroupChoice kStairDirections[] = {{0, "up"}, {1, "down"}};
// The field could hold 0 to 7, but just 0 to 4 have a meaning here.
constexpr GroupChoice kArrivals[] = {{0, "don't change direction"},
                                     {1, "change direction to north"},
                                     {2, "change direction to east"},
                                     {3, "change direction to south"},
                                     {4, "change direction to west"}};

// Kinds whose movement is fixed by the kind.
bool HasFixedMovement(const CMapObjectType* pType)
{
    // Without a type the kind counts as 0.
    const int nKind = pType ? pType->m_nKind : 0;
    return nKind == kKindTeleport || nKind == kKindStair;
}

bool IsHole(const CMapObjectType* pType)
{
    return pType && pType->m_nKind == kKindHole;
}

bool HasHash(const std::string& text)
{
    // Any "#" counts, even one with nothing after it, because the bare sign is what tells a
    // falling hole from a plain one.
    return text.find('#') != std::string::npos;
}

} // namespace

// Target.

QWidget* CTargetGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    m_pTargetLabel = AddLabel("Target:", kTargetLabelCtl);
    m_pTarget = static_cast<CEditBox*>(MakeControl(pWidget, {kTargetCtl, Ctl::Text, ""}));
    DeclareText(m_pTarget, "Target");
    m_pCheck = MakeButton(pWidget, "Check", kCheckCtl);
    auto* pTargetRow = new QHBoxLayout;
    pTargetRow->addWidget(m_pTarget, 1);
    pTargetRow->addWidget(m_pCheck);
    m_pForm->addRow(m_pTargetLabel, pTargetRow);
    m_pQuestionLabel = AddLabel("Question:", kQuestionLabelCtl);
    m_pQuestion = static_cast<CEditBox*>(MakeControl(pWidget, {kQuestionCtl, Ctl::Text, ""}));
    DeclareText(m_pQuestion, "Question");
    m_pForm->addRow(m_pQuestionLabel, m_pQuestion);
    m_pAnim = AddCombo(kAnimCtl, "Anim:", kAnimLabelCtl);
    // AddCombo returns the combo alone, so its label is fetched by id; Fill needs it to hide or
    // disable label and combo together.
    m_pAnimLabel = pDlg->GetDlgItem<QLabel>(kAnimLabelCtl);
    const bool bObject = Object() != nullptr;
    for (QLabel* pLabel : {m_pTargetLabel, m_pQuestionLabel, m_pAnimLabel})
        pLabel->setEnabled(bObject);
    // Like the edit fields' change notifications, a text set by Fill counts as a change.
    QObject::connect(m_pTarget, &QLineEdit::textChanged, pWidget, [this] { OnTargetChange(); });
    // pWidget is the context of these connections, so Qt drops them when that widget is destroyed.
    QObject::connect(m_pQuestion, &QLineEdit::textChanged, pWidget, [this] { OnTargetChange(); });
    QObject::connect(m_pCheck, &QPushButton::clicked, pWidget, [this] { OnCheckTarget(); });
    OnUserChoice(m_pAnim, [this] { OnMoveAnimChange(); });
    return pWidget;
}

// Loads the boxes while their change signals are live. If the boxes held "A" and "Q" and the new
// object stores "B", setting the target first writes "B#Q" into the object; emptying the question
// then matches m_stored and writes "B" again. That works because m_stored and m_bFall are set
// before either box is touched.
void CTargetGroup::Fill()
{
    CMapObject* pObject = Object();
    m_pTargetLabel->setEnabled(pObject != nullptr);
    m_pQuestionLabel->setEnabled(pObject != nullptr);
    if (!pObject)
    {
        // Clearing may fire OnTargetChange too, which returns at once without an object.
        m_pTarget->clear();
        m_pQuestion->clear();
        for (QWidget* pControl : {static_cast<QWidget*>(m_pTarget), static_cast<QWidget*>(m_pQuestion),
                                  static_cast<QWidget*>(m_pCheck), static_cast<QWidget*>(m_pAnimLabel),
                                  static_cast<QWidget*>(m_pAnim)})
            pControl->setEnabled(false);
        if (IsHole(m_pContext->pType))
            FillChoices(m_pAnim, kHoleMoves, kMoveHole);
        else
            FillChoices(m_pAnim, kMoveAnims, 0);
    }
    else
    {
        // What is stored now is what Ok writes back, unless the designer changes what it means.
        m_stored = TextOrEmpty(pObject->GetTarget());
        // Taken from the whole text, since a "#" with an empty question is lost once the text is
        // split into two boxes.
        m_bFall = HasHash(m_stored);
        CGameString target;
        CGameString question;
        CMapObjectType::SplitTarget(m_stored.c_str(), target, question);
        m_pTarget->SetText(TextOrEmpty(target.GetString()));
        m_pTarget->setEnabled(true);
        m_pQuestion->SetText(TextOrEmpty(question.GetString()));
        m_pQuestion->setEnabled(true);
        m_pCheck->setEnabled(!m_pTarget->text().isEmpty());
    }
    // Teleports and stairs take their movement from their kind, so the choice is hidden for them
    // whether or not there is an object.
    const bool bFixed = HasFixedMovement(m_pContext->pType);
    m_pAnimLabel->setVisible(!bFixed);
    m_pAnim->setVisible(!bFixed);
    // Has to come after both boxes are filled, because ShowHoleMove reads the question from its
    // box.
    if (pObject && IsHole(m_pContext->pType))
    {
        m_pAnimLabel->setEnabled(true);
        ShowHoleMove();
    }
    else if (pObject && !bFixed)
    {
        m_pAnimLabel->setEnabled(true);
        FillChoices(m_pAnim, kMoveAnims, GetBits(pObject->m_nState, 0, kMoveAnimWidth));
        m_pAnim->setEnabled(true);
    }
}

// A stored "A" shows "hole", "A#" shows "fall" with the combo open, and "A#Sure?" shows "fall"
// with the combo locked. Emptying the question unlocks the combo and brings back m_bFall, which is
// still true in the last case because the loaded text had a "#".
void CTargetGroup::ShowHoleMove()
{
    // A question needs the "#", so a hole that asks always falls.
    const bool bAsks = !m_pQuestion->GetWindowText().empty();
    FillChoices(m_pAnim, kHoleMoves, m_bFall || bAsks ? kMoveFall : kMoveHole);
    m_pAnim->setEnabled(!bAsks);
}

// Rebuilds the object's target text from both boxes and, for a hole, m_bFall. It runs on edits of
// either box and is called by OnMoveAnimChange, so the joined text is made in one place.
void CTargetGroup::OnTargetChange()
{
    CMapObject* pObject = Object();
    if (!pObject)
        return;
    const std::string target = m_pTarget->GetWindowText();
    m_pCheck->setEnabled(!target.empty());
    const std::string question = m_pQuestion->GetWindowText();
    const bool bHole = IsHole(m_pContext->pType);
    if (bHole)
        ShowHoleMove();
    // The "#" asks the question before the move, and makes a hole fall.
    const bool bHash = !question.empty() || (bHole && m_bFall);
    // m_stored is split again here so that the boxes are compared with the same two parts Fill put
    // into them.
    CGameString storedTarget;
    CGameString storedQuestion;
    CMapObjectType::SplitTarget(m_stored.c_str(), storedTarget, storedQuestion);
    // Fields that say what the stored text says keep it as it is: a "#" the fields cannot show (an empty
    // question of a stair or teleport, a "#" without a target) stays, and Ok without a change writes
    // nothing new.
    const bool bSame = target == TextOrEmpty(storedTarget.GetString()) &&
                       question == TextOrEmpty(storedQuestion.GetString()) &&
                       (!bHole || bHash == HasHash(m_stored));
    // For a stair storing "A#", the untouched boxes "A" and "" count as the same and "A#" stays.
    // For a hole storing "A#" that is switched to "hole", bHash is false while the stored text has
    // a "#", so the text is joined anew without it.
    if (bSame)
        pObject->SetTarget(m_stored.c_str());
    else
    {
        CGameString joined;
        // Null means no question part at all, while an empty question still asks for the "#", as a
        // hole that falls without asking needs.
        CMapObjectType::JoinTarget(target.c_str(), bHash ? question.c_str() : nullptr, joined);
        pObject->SetTarget(joined.GetString());
    }
    MapChanged();
}

// Looks up what the box says now in the game's current world. Both the object and the map it lies
// on must be found for a positive answer.
void CTargetGroup::OnCheckTarget()
{
    CWorld* pWorld = m_pDlg->m_pGame->m_pCurrentWorld;
    const std::string target = m_pTarget->GetWindowText();
    CMapArea* pMap = nullptr;
    if (pWorld && !target.empty() && pWorld->FindMapObject(target.c_str(), pMap) && pMap)
        platform::MessageBox("Object found. Map: " + std::string(TextOrEmpty(pMap->GetId().GetName())),
                             "Velmoran Editor", platform::MessageKind::Information);
    else
        platform::MessageBox("Object not found.", "Velmoran Editor", platform::MessageKind::Stop);
}

void CTargetGroup::OnMoveAnimChange()
{
    CMapObject* pObject = Object();
    if (!pObject)
        return;
    // A hole keeps its movement in the "#" of the target text and not in the state word, so the
    // choice is passed on through m_bFall.
    if (IsHole(m_pContext->pType))
    {
        m_bFall = SelectedValue(m_pAnim) == kMoveFall;
        OnTargetChange();
        return;
    }
    SetBits(pObject->m_nState, 0, kMoveAnimWidth, SelectedValue(m_pAnim));
}

// Stair direction.

QWidget* CStairDirectionGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    m_pDirection = AddCombo(kStairDirectionCtl, "Direction:");
    OnUserChoice(m_pDirection, [this] { OnStairDirectionChange(); });
    return pWidget;
}

// Without an object the combo shows "up", the entry for 0, and is disabled.
void CStairDirectionGroup::Fill()
{
    CMapObject* pObject = Object();
    FillChoices(m_pDirection, kStairDirections,
                pObject ? GetBits(pObject->m_nState, 0, kStairDirectionWidth) : 0);
    m_pDirection->setEnabled(pObject != nullptr);
}

void CStairDirectionGroup::OnStairDirectionChange()
{
    if (CMapObject* pObject = Object())
        SetBits(pObject->m_nState, 0, kStairDirectionWidth, SelectedValue(m_pDirection));
    MapChanged();
}

// Arrival direction.

QWidget* CArrivalGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    m_pArrival = AddCombo(kArrivalCtl, "When the player arrives here...");
    OnUserChoice(m_pArrival, [this] { OnArrivalChange(); });
    return pWidget;
}

void CArrivalGroup::Fill()
{
    const bool bObject = Object() != nullptr;
    // LockByte is read only when there is an object; otherwise the combo shows the entry for 0.
    FillChoices(m_pArrival, kArrivals, bObject ? GetBits(LockByte(), 0, kArrivalWidth) : 0);
    m_pArrival->setEnabled(bObject);
}

void CArrivalGroup::OnArrivalChange()
{
    if (!Object())
        return;
    // Replaces bits 0 to 2 of the lock byte; the width keeps the bits above them out of the
    // change.
    SetBits(LockByte(), 0, kArrivalWidth, SelectedValue(m_pArrival));
    MapChanged();
}
