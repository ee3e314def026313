#include "fuzz/DesignPlaySupport.h"

#include "fuzz/DesignDialogSteps.h"
#include "fuzz/DesignPlayFiles.h"
#include "fuzz/DesignPlayInputs.h"
#include "fuzz/DesignPlayReferences.h"
#include "fuzz/PlayInputs.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/RecordTable.h"
#include "engine/world/World.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <utility>

namespace fuzz
{

namespace
{

// Every step has its parameter bytes whatever it is, so that the run alone reads the same steps as the run
// with play.
constexpr size_t kStepBytes = kDesignPlayStepBytes;
constexpr size_t kMaxSteps = 600;

enum Op : uint8_t
{
    // Editor commands, in both runs.
    kOpPlaceMonster,
    kOpPlaceObject,
    kOpClear,
    kOpRowDelete,
    kOpCopy,
    kOpPaste,
    kOpUndo,
    kOpProperties,
    kOpRecords,
    kOpNewMap,
    kOpDeleteMap,
    kOpHostileAtEdge,
    // Play, in the run with play only.
    kOpKeys,
    kOpTicks,
    kOpMoveParty,
    kOpFight,
    kOpKill,
    kOpPickLock,
    kOpTakeItems,
    kOpDropItem,
    kOpSummon,
    kOpLeadAcross,
    // Later additions, so that a kept input keeps its steps: an editor command, then play.
    kOpHostileAtWestEdge,
    kOpReset,
    kOpLeadWest,
    // A step of the party with a monster placed around it as it goes: play, then an editor command that
    // both runs make on the same position.
    kOpStepAndPlace,
    // Dialogs: a record manager, any dialog of the main window and the map list, editor commands; Test >
    // Player's lists, play.
    kOpRecordManager,
    kOpDialog,
    kOpMapList,
    kOpTestPlayer,
    // A record dialog's palette panel, an editor command.
    kOpPalettePanel,
    // The file pickers answered (fuzz/DesignPlayFiles.h): an import, or a record dialog's pictures or sound.
    kOpFiles,
    // Play by the user's own inputs (fuzz/DesignPlayInputs.h).
    kOpPlayInput,
    kOpCount
};
static_assert(kOpCount == kDesignPlayOpCount);

constexpr const char* kOpNames[kOpCount] = {"place monster",
                                            "place object",
                                            "clear",
                                            "row delete",
                                            "copy",
                                            "paste",
                                            "undo",
                                            "properties",
                                            "records",
                                            "new map",
                                            "delete map",
                                            "hostile at edge",
                                            "keys",
                                            "ticks",
                                            "move party",
                                            "fight",
                                            "kill",
                                            "pick lock",
                                            "take items",
                                            "drop item",
                                            "summon",
                                            "lead across",
                                            "hostile at west edge",
                                            "test reset",
                                            "lead west",
                                            "step and place",
                                            "record manager",
                                            "dialog",
                                            "map list",
                                            "test player",
                                            "palette panel",
                                            "files",
                                            "play input"};

bool IsPlay(uint8_t nOp)
{
    return nOp >= kOpKeys && nOp != kOpHostileAtWestEdge && nOp != kOpStepAndPlace &&
           nOp != kOpRecordManager && nOp != kOpDialog && nOp != kOpMapList && nOp != kOpPalettePanel &&
           nOp != kOpFiles;
}

// How often a designer who edits while the party plays does each.
// The palette panel, the file steps and play by inputs come in seeds of their own only, so that the mix of
// the others stays as it was.
constexpr std::array<int, kOpCount> kOpWeights = {8, 10, 6, 5, 5, 6, 8, 5, 3, 1, 1, 3, 12, 5, 6, 4, 2,
                                                  3, 3,  2, 2, 4, 3, 2, 4, 6, 6, 6, 2, 3,  0, 0, 0};

constexpr uint32_t kClockStart = 1000000;
constexpr uint32_t kTickMs = 50; // the window's tick
constexpr uint32_t kPlaySeed = 2026;
constexpr int kSurfaceWindowOffset = 7;
constexpr int kMaxStepTicks = 12;
// A step takes four ticks: a placement during one comes from the key's tick to the one after its end.
constexpr int kPlacementTicks = 6;
// The townsfolk's walks keep the play screen busy all the time: a key waits a few ticks only, unless it
// leads a monster.
constexpr int kMaxReadyTicks = 4;
// Choices of PressKey.
constexpr uint8_t kForwardKey = 0;
constexpr uint8_t kAttackKey = 6;
// The main window's test button that strikes.
constexpr int kHitButtonId = 1509;
constexpr int kFacingNorth = 0;
constexpr int kFacingWest = 90;
constexpr int kFacingSouth = 180;
constexpr int kFacingEast = 270;
// A map keeps at most this many monsters; summons stop short of it.
constexpr int kMaxSummonedMonsters = 240;
// How long a dialog that a step answers may stay up before it is closed by force.
constexpr int kModalGiveUpMs = 2000;

constexpr const char* kDemoWorldFile = "VelmoranDemo.pdb";
constexpr const char* kFirstSurfaceMap = "demo_s0101";
constexpr const char* kSecondSurfaceMap = "demo_s0201";

// Control ids of the dialogs that the steps use.
constexpr int kOkId = 1;
constexpr int kItemListAdd = 1028;
constexpr int kItemListRemove = 1030;
constexpr int kItemListClone = 1037;
constexpr int kItemTypeClassId = 1089;
constexpr int kItemTypeSubtypeId = 1090;
constexpr int kItemTypeListId = 1083;
constexpr int kItemTypeDeleteId = 1098;
constexpr int kItemTypeCloneId = 1099;
constexpr int kMonsterBaseTypeId = 1062;
constexpr int kMonsterTypeListId = 1012;
constexpr int kMonsterTypeDeleteId = 1015;
constexpr int kMonsterTypeCloneId = 1016;
// The property combos a step may change: lock and trap levels, open method, trap type and aggression.
constexpr int kPropertyCombos[] = {1388, 1397, 1382, 1398, 1586, 1579, 1580};

// The window's timer goes on while a message is up: the run with play ticks while each is shown.
std::function<void()>& TickWhileShown()
{
    static std::function<void()> tick;
    return tick;
}

struct Step
{
    uint8_t nOp;
    uint8_t a, b, c, d, e;
};

std::vector<Step> DecodeSteps(const uint8_t* pData, size_t nSize)
{
    std::vector<Step> steps;
    for (size_t i = 0; i < nSize && steps.size() < kMaxSteps; i += kStepBytes)
    {
        uint8_t bytes[kStepBytes] = {};
        std::copy(pData + i, pData + std::min(nSize, i + kStepBytes), bytes);
        steps.push_back(
            {static_cast<uint8_t>(bytes[0] % kOpCount), bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]});
    }
    return steps;
}

template <class T> T PickFrom(const std::vector<T>& list, int n)
{
    return list[static_cast<size_t>(n) % list.size()];
}

// ---------------------------------------------------------------------------------------------------------
// Modal dialogs. A step that opens a dialog queues what a user does in it; the answers run from a polling
// timer inside the dialog's own loop, so that a click that opens another dialog is posted and that dialog's
// loop runs too. A dialog that no answer expects (play's item lists, talks and scenes) is closed as a user
// would close it; one that will not close is closed by force after a while.

class ModalAnswers
{
public:
    using Answer = std::function<void(QDialog*)>;
    using Noter = std::function<void(const std::string&)>;

    // What the answers do and the dialogs they close go to note, as remarks on the step.
    explicit ModalAnswers(Noter note) : m_note(std::move(note))
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    }

    // Answers for the dialogs of the next step, in the order they come up.
    void Expect(const char* pClass, Answer answer) { m_answers.push_back({pClass, std::move(answer)}); }
    void Start()
    {
        m_pLast = nullptr;
        m_timer.start();
    }
    // After the step: answers that no dialog took are dropped and noted.
    void Stop()
    {
        m_timer.stop();
        for (const auto& [className, answer] : m_answers)
            m_note("no " + className + " came up");
        m_answers.clear();
    }

    static void Post(QDialog* pDlg, int nId)
    {
        if (auto* pButton = pDlg->findChild<QPushButton*>(QString::number(nId)))
            QTimer::singleShot(0, pButton, &QPushButton::click);
    }

private:
    void Poll()
    {
        auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDlg || m_bAnswering)
            return;
        const std::string className = pDlg->metaObject()->className();
        if (pDlg != m_pLast)
        {
            m_pLast = pDlg;
            m_shown.start();
        }
        else if (m_shown.elapsed() > kModalGiveUpMs)
        {
            m_note(className + " closed by force");
            CountLateClose();
            pDlg->QDialog::done(QDialog::Rejected);
            m_pLast = nullptr;
            return;
        }
        m_bAnswering = true;
        if (!m_answers.empty() && m_answers.front().first == className)
        {
            Answer answer = std::move(m_answers.front().second);
            m_answers.erase(m_answers.begin());
            answer(pDlg);
        }
        else if (std::none_of(m_answers.begin(), m_answers.end(),
                              [&](const auto& entry) { return entry.first == className; }))
            CloseAsUser(pDlg, className);
        m_bAnswering = false;
    }

    // What play opens: the test player dialog's upper Ok, or Esc.
    void CloseAsUser(QDialog* pDlg, const std::string& className)
    {
        if (pDlg->property("designPlayClosing").toBool())
            return;
        pDlg->setProperty("designPlayClosing", true);
        m_note("closed " + className);
        if (qobject_cast<CTestPlayerDlg*>(pDlg))
            Post(pDlg, test_player_dlg::kUpperOkId);
        else
            QTimer::singleShot(0, pDlg, &QDialog::reject);
    }

    Noter m_note;
    std::vector<std::pair<std::string, Answer>> m_answers;
    QTimer m_timer;
    QDialog* m_pLast = nullptr;
    QElapsedTimer m_shown;
    bool m_bAnswering = false;
};

// A position of a map that the steps come back to: where the loaded design has things, and where earlier
// steps placed them. Both runs keep the same list.
struct Mark
{
    std::string mapId;
    int x;
    int y;
};

struct Place
{
    CMapArea* pMap = nullptr;
    int x = 0;
    int y = 0;
    int nLevel = 1;
    int nSide = -1;
};

// Chooses the entry of a dialog's combo with the data word, as the user does.
void SelectComboData(QDialog* pDlg, int nId, uintptr_t nData)
{
    if (auto* pCombo = pDlg->findChild<QComboBox*>(QString::number(nId)))
        ComboSelectByData(pCombo, nData);
}

// Makes the list's row of the record current, as the user clicks it; false when the list does not show it.
bool SelectRowOf(CXListCtrl* pList, const void* pRecord)
{
    const auto nData = reinterpret_cast<uintptr_t>(pRecord);
    ListSelectByData(pList, nData);
    return ListGetSelData(pList, 0) == nData;
}

// One run of the steps on a copy of the demo world.
class DesignRun
{
public:
    DesignRun(CMainFrame& frame, bool bPlay, std::set<size_t>& undoResets, std::map<size_t, Mark>& stepPlaces,
              DesignPlayOutcome& outcome)
        : m_frame(frame), m_bPlay(bPlay), m_undoResets(undoResets), m_stepPlaces(stepPlaces),
          m_outcome(outcome), m_modals([this](const std::string& text) { Note(text); }), m_checks(frame),
          m_playInputs(frame, {[this] { Tick(); }, [this](const std::string& text) { Note(text); },
                               [this](const auto& take) { return RunNextPlayInput(take); }})
    {
    }

    // False when the world did not load or a step left the editor without a map.
    bool Run(const std::string& path, const std::vector<Step>& steps);

private:
    // The next step, when it is play by inputs that take() accepts: the steps that play in a dialog.
    bool RunNextPlayInput(const std::function<bool(const DialogStepBytes&)>& take);

    CGame& Game() const { return *m_frame.m_pGame; }
    CMainGameScreen* Screen() const { return Game().GetMainGameScreen(); }
    CWorld* World() const { return m_frame.m_pWorld; }

    void Log(const std::string& text)
    {
        if (m_bPlay)
            m_outcome.steps.push_back(text);
    }
    void Note(const std::string& text)
    {
        if (m_bPlay && !m_outcome.steps.empty())
            m_outcome.steps.back() += "; " + text;
    }
    // Notes the first engine debug halt; the run goes on, so that the worlds are compared too.
    void CheckHalt(const std::string& when)
    {
        if (DebugHaltCount() == 0 || !m_outcome.halt.empty())
            return;
        m_outcome.halt =
            std::string(m_bPlay ? "run with play, " : "run alone, ") + when + ": " + DebugHaltLastMessage();
        Note("engine debug halt: " + std::string(DebugHaltLastMessage()));
    }

    void MarkDesign();
    Place Decode(const Step& step) const;
    std::string Describe(const Place& place) const;
    void GoTo(const Place& place);
    void AddMark(const Place& place);

    void ApplyEditor(const Step& step);
    void ApplyPlay(const Step& step);
    void PlaceMonster(const Step& step, CMonsterType* pType, const Place& place);
    void PutMonster(CMonsterType* pType, const Place& place);
    void PlaceObject(const Step& step);
    void RowDelete(const Step& step);
    void DeleteOnPosition(const Step& step);
    void Properties(const Step& step);
    void AnswerProperties(QDialog* pDlg, const Step& step);
    void ChangeRecords(const Step& step);
    void DeleteMap(const Step& step);
    void HostileAtEdge(const Step& step, bool bWest);
    void StepAndPlace(const Step& step);
    void DialogStep(const Step& step);

    std::vector<CMonsterType*> MonsterTypes(const std::function<bool(const CMonsterType&)>& pick) const;
    std::vector<CItemType*> ItemTypes(const std::function<bool(const CItemType&)>& pick) const;
    std::vector<CMapObjectType*> PlaceableTypes() const;
    std::vector<CItemType*> WorldItemTypes(bool bUnused) const;
    std::vector<CMonsterType*> WorldMonsterTypes(bool bUnused) const;

    // Play.
    void Tick();
    void CheckPartyCell();
    void TickUntilStill();
    void TickUntilReady(int nMaxTicks);
    void AnswerPopups();
    void PressKey(uint8_t nChoice, int nReadyTicks = kMaxReadyTicks);
    bool IsFree(int x, int y) const;
    bool MovePartyTo(int x, int y);
    void Fight(const Step& step);
    void Kill(const Step& step);
    void PickLock(const Step& step);
    void TakeItems(const Step& step);
    void DropItem(const Step& step);
    void Summon(const Step& step);
    void LeadAcross(const Step& step, bool bWest);

    CMainFrame& m_frame;
    bool m_bPlay;
    std::set<size_t>& m_undoResets;
    std::map<size_t, Mark>& m_stepPlaces; // where the run with play placed in its steps and places
    DesignPlayOutcome& m_outcome;
    ModalAnswers m_modals;
    DesignStepChecks m_checks;
    PlayInputSteps m_playInputs;
    // Runs a step of the input; false when it left the editor without a world or a map.
    std::function<bool(size_t)> m_runStep;
    const std::vector<Step>* m_pSteps = nullptr;
    size_t m_nNext = 0;      // the step that runs next
    bool m_bStopped = false; // a step that play by inputs ran left the editor without a world or a map
    std::vector<Mark> m_marks;
    std::string m_lastMapId; // the map of the last edit
    size_t m_nStep = 0;      // the step that runs
    // A tick while a message is up, which is no tick of play.
    bool m_bMessageTick = false;
};

void DesignRun::MarkDesign()
{
    m_marks.clear();
    for (const CMapArea* pMap : SortedMaps(*World()))
    {
        const std::string mapId = NameOf(pMap->GetId());
        for (int y = 0; pMap->m_pCells && y < pMap->GetHeight(); ++y)
        {
            for (int x = 0; x < pMap->GetWidth(); ++x)
            {
                const CMapCell& cell = *pMap->GetCell(x, y);
                const CMapCellHigh& high = *pMap->GetHighCell(x, y);
                bool bThings =
                    cell.m_nBlockObject || cell.m_nItemPile || cell.m_nMonster1 || high.m_nBlockObject;
                for (int nSide = 0; nSide < 4; ++nSide)
                    bThings = bThings || cell.m_faceObjects[nSide] || high.m_faceObjects[nSide];
                if (bThings)
                    m_marks.push_back({mapId, x, y});
            }
        }
    }
}

Place DesignRun::Decode(const Step& step) const
{
    // The designer mostly stays on the map of the last edit, where the undo history goes on.
    CMapArea* pLast = World()->FindMap(m_lastMapId.c_str());
    const bool bStay = pLast && (step.a & 0x40);
    Place place;
    std::vector<Mark> marks = m_marks;
    if (bStay)
        std::erase_if(marks, [&](const Mark& mark) { return mark.mapId != m_lastMapId; });
    if ((step.a & 0x80) && !marks.empty())
    {
        const Mark mark = PickFrom(marks, step.b | step.c << 8);
        place.pMap = World()->FindMap(mark.mapId.c_str());
        place.x = mark.x;
        place.y = mark.y;
    }
    if (!place.pMap)
    {
        place.pMap = bStay || (step.a & 0x20) ? pLast : nullptr;
        if (!place.pMap)
            place.pMap = PickFrom(SortedMaps(*World()), step.a);
        place.x = step.b % std::max(1, static_cast<int>(place.pMap->GetWidth()));
        place.y = step.c % std::max(1, static_cast<int>(place.pMap->GetHeight()));
    }
    place.nLevel = (step.d & 0x0C) == 0x0C ? 2 : 1;
    place.nSide = (step.d & 0x10) ? step.d & 3 : -1;
    return place;
}

std::string DesignRun::Describe(const Place& place) const
{
    return NameOf(place.pMap->GetId()) + " (" + std::to_string(place.x) + "," + std::to_string(place.y) +
           ") level " + std::to_string(place.nLevel) + " side " + std::to_string(m_frame.m_nActiveWallSide);
}

// The designer picks the map in the map list, the level by its button and the position in the map view;
// a side, with a shift-click, only on a wall block.
void DesignRun::GoTo(const Place& place)
{
    m_lastMapId = NameOf(place.pMap->GetId());
    if (m_frame.m_pMap != place.pMap)
        m_frame.SetActiveMap(place.pMap, false);
    if (place.nLevel != m_frame.m_nActiveLevel)
    {
        if (place.nLevel == 1)
            m_frame.OnLevel1();
        else
            m_frame.OnLevel2();
    }
    m_frame.SetActivePosition(place.x, place.y);
    const CMapObjectType* pBlock = nullptr;
    if (m_frame.m_pActiveBaseCell)
        pBlock = m_frame.m_pActiveBaseCell->m_pBlock;
    else if (m_frame.m_pActiveHighCell)
        pBlock = m_frame.m_pActiveHighCell->m_pBlock;
    m_frame.m_nActiveWallSide = pBlock && (pBlock->m_nTypeFlags & kTypeFlagWall) ? place.nSide : -1;
    m_frame.UpdatePositionInfo();
}

void DesignRun::AddMark(const Place& place)
{
    m_marks.push_back({NameOf(place.pMap->GetId()), place.x, place.y});
}

std::vector<CMonsterType*> DesignRun::MonsterTypes(const std::function<bool(const CMonsterType&)>& pick) const
{
    const CMonsterTypeTable& table = Game().m_MonsterTypeTable;
    std::vector<CMonsterType*> types;
    for (int i = 0; i < table.GetMonsterTypeCount(); ++i)
    {
        CMonsterType* pType = table.GetMonsterTypeAt(i);
        const CBaseMonsterType* pBase = pType ? table.FindBaseMonsterType(pType->GetBaseTypeId()) : nullptr;
        // A monster is drawn from its base type's pictures.
        if (pBase && pBase->GetSlotCount() > 0 && pick(*pType))
            types.push_back(pType);
    }
    SortById(types);
    return types;
}

std::vector<CItemType*> DesignRun::ItemTypes(const std::function<bool(const CItemType&)>& pick) const
{
    const CItemTypeTable& table = Game().m_ItemTypeTable;
    std::vector<CItemType*> types;
    for (int i = 0; i < table.GetItemTypeCount(); ++i)
        if (CItemType* pType = table.GetItemTypeAt(i); pType && pick(*pType))
            types.push_back(pType);
    SortById(types);
    return types;
}

std::vector<CMapObjectType*> DesignRun::PlaceableTypes() const
{
    constexpr int kFamilyDefaultFloor = 1;
    constexpr int kFamilyCeiling = 2;
    const CMapObjectTypes& table = Game().m_MapObjectTypes;
    std::vector<CMapObjectType*> types;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        CMapObjectType* pType = table.GetAt(i);
        const int nFamily = pType ? m_frame.GetKindFamily(pType->m_nKind) : 0;
        if (nFamily != 0 && nFamily != kFamilyDefaultFloor && nFamily != kFamilyCeiling &&
            pType->GetPictureKilobytes(&Game()) > 0)
            types.push_back(pType);
    }
    SortById(types);
    return types;
}

void DesignRun::PlaceMonster(const Step& step, CMonsterType* pType, const Place& place)
{
    GoTo(place);
    Log(std::string(kOpNames[step.nOp]) + " " + NameOf(pType->GetId()) + " on " + Describe(place));
    PutMonster(pType, place);
}

void DesignRun::PutMonster(CMonsterType* pType, const Place& place)
{
    m_frame.SelectMonsterType(pType);
    m_frame.PlaceSelectedType();
    AddMark(place);
}

void DesignRun::PlaceObject(const Step& step)
{
    const std::vector<CMapObjectType*> types = PlaceableTypes();
    const Place place = Decode(step);
    GoTo(place);
    if (types.empty())
        return Log("place object: no type");
    CMapObjectType* pType = PickFrom(types, step.e | (step.d >> 5) << 8);
    Log("place object " + NameOf(pType->GetId()) + " on " + Describe(place));
    m_frame.SelectTypeOfPart(pType, nullptr, nullptr, -1);
    m_frame.PlaceSelectedType();
    AddMark(place);
}

// Delete on the position, the key pressed in the map view; with Shift (e odd) nothing is asked, else the
// questions about the monster, the objects and the items are answered Yes.
void DesignRun::DeleteOnPosition(const Step& step)
{
    play_inputs::PressKey(&m_frame.m_mapView, Qt::Key_Delete,
                          step.e & 1 ? Qt::ShiftModifier : Qt::NoModifier);
}

// A Del of a position row, called as its button calls it: the button is enabled by what the panel shows,
// which is what play left on the position, while the command is the designer's on the position.
void DesignRun::RowDelete(const Step& step)
{
    const Place place = Decode(step);
    GoTo(place);
    const std::function<void()> rows[] = {
        [this] { m_frame.OnFloorDelete(); },  [this] { m_frame.OnRoadDelete(); },
        [this] { m_frame.OnBlockDelete(); },  [this] { m_frame.OnExtraDelete(); },
        [this] { m_frame.OnWallDelete(0); },  [this] { m_frame.OnWallDelete(1); },
        [this] { m_frame.OnWallDelete(2); },  [this] { m_frame.OnWallDelete(3); },
        [this] { m_frame.OnMonsterDelete(); }};
    const int nRow = step.e % static_cast<int>(std::size(rows));
    Log("row delete " + std::to_string(nRow) + " on " + Describe(place));
    rows[nRow]();
}

// The dialog's preview ticks the game on a wall-clock timer: it stops, so that both runs play the same.
void DesignRun::AnswerProperties(QDialog* pDlg, const Step& step)
{
    auto* pProperties = static_cast<CMapObjectPropertiesDlg*>(pDlg);
    if (pProperties->m_pTimer)
        pProperties->m_pTimer->stop();
    const int nAction = (step.e >> 1) % 4;
    if (nAction == 0)
    {
        // A property combo of the kind: a level, a method, an aggression.
        std::vector<QComboBox*> combos;
        for (int nId : kPropertyCombos)
        {
            auto* pCombo = pDlg->findChild<QComboBox*>(QString::number(nId));
            if (pCombo && pCombo->isEnabled() && pCombo->count() > 1)
                combos.push_back(pCombo);
        }
        if (!combos.empty())
        {
            QComboBox* pCombo = PickFrom(combos, step.e >> 3);
            const int nIndex = (step.d >> 5) % pCombo->count();
            Note("combo " + pCombo->objectName().toStdString() + " to " + std::to_string(nIndex));
            pCombo->setCurrentIndex(nIndex);
            emit pCombo->activated(nIndex);
        }
        ModalAnswers::Post(pDlg, kOkId);
        return;
    }
    const int nButton = nAction == 1 ? kItemListClone : nAction == 2 ? kItemListRemove : kItemListAdd;
    auto* pButton = pDlg->findChild<QPushButton*>(QString::number(nButton));
    if (!pButton || !pButton->isEnabled())
    {
        ModalAnswers::Post(pDlg, kOkId);
        return;
    }
    Note("item list " + pButton->text().toStdString());
    if (nButton == kItemListAdd)
    {
        // An entry of a named item type that the design holds; a random one would hand play items of
        // types that a record step could delete.
        const std::vector<CItemType*> types =
            ItemTypes([](const CItemType& type) { return type.GetId().HasPrefix(kBaseWorldPrefix); });
        CItemType* pChosen = types.empty() ? nullptr : PickFrom(types, step.d);
        m_modals.Expect(
            "CSelectItemTypeDlg",
            [this, pChosen](QDialog* pSelect)
            {
                auto* pList = pSelect->findChild<CXListCtrl*>(QString::number(select_item_type_dlg::kListId));
                bool bChosen = false;
                if (pChosen && pList)
                {
                    SelectComboData(pSelect, select_item_type_dlg::kClassId, pChosen->m_nCategory);
                    SelectComboData(pSelect, select_item_type_dlg::kSubclassId, pChosen->m_nSubtype);
                    bChosen = SelectRowOf(pList, pChosen);
                }
                Note(bChosen ? "added " + NameOf(pChosen->GetId()) : std::string("nothing to add"));
                if (bChosen)
                    ModalAnswers::Post(pSelect, kOkId);
                else
                    QTimer::singleShot(0, pSelect, &QDialog::reject);
            });
    }
    m_modals.Expect("CMapObjectPropertiesDlg", [](QDialog* pAgain) { ModalAnswers::Post(pAgain, kOkId); });
    QTimer::singleShot(0, pButton, &QPushButton::click);
}

void DesignRun::Properties(const Step& step)
{
    const Place place = Decode(step);
    GoTo(place);
    const bool bMonster = step.e & 1;
    Log(std::string("properties of the ") + (bMonster ? "monster" : "position") + " on " + Describe(place));
    m_modals.Expect("CMapObjectPropertiesDlg", [this, step](QDialog* pDlg) { AnswerProperties(pDlg, step); });
    if (bMonster)
        m_frame.OnMonsterEdit();
    else
        m_frame.EditPlacedObject(m_frame.m_nActiveWallSide);
}

// The item types of the world; with bUnused only those that no pile of the design names.
std::vector<CItemType*> DesignRun::WorldItemTypes(bool bUnused) const
{
    std::set<std::string> named;
    for (const CMapArea* pMap : SortedMaps(*World()))
    {
        for (int i = 0; bUnused && i < pMap->m_ItemPiles.GetCount(); ++i)
        {
            const CItemPile* pPile = pMap->m_ItemPiles.GetAt(i);
            for (int j = 0; j < pPile->GetEntryCount(); ++j)
                if (const char* pTypeId = pPile->GetEntry(j)->GetItemType())
                    named.insert(pTypeId);
        }
    }
    return ItemTypes([&](const CItemType& type)
                     { return type.GetId().IsInWorld(World()) && !named.count(NameOf(type.GetId())); });
}

// The monster types of the world; with bUnused only those that no monster of the design has (play
// summons only base types).
std::vector<CMonsterType*> DesignRun::WorldMonsterTypes(bool bUnused) const
{
    std::set<const CMonsterType*> used;
    for (const CMapArea* pMap : SortedMaps(*World()))
        for (int i = 0; bUnused && i < pMap->m_Monsters.GetCount(); ++i)
            used.insert(pMap->m_Monsters.GetAt(i)->m_pType);
    return MonsterTypes([&](const CMonsterType& type)
                        { return type.GetId().IsInWorld(World()) && !used.count(&type); });
}

// In a record manager: the filter combos on the record and its row, then Clone, or Delete (answered Yes),
// and Ok. A record is deleted only while the design does not use it; a clone is used by nothing.
void DesignRun::ChangeRecords(const Step& step)
{
    const bool bItem = step.e & 1;
    const bool bClone = step.e & 2;
    const std::vector<CItemType*> items = bItem ? WorldItemTypes(!bClone) : std::vector<CItemType*>();
    const std::vector<CMonsterType*> monsters =
        bItem ? std::vector<CMonsterType*>() : WorldMonsterTypes(!bClone);
    const std::string what =
        std::string(bClone ? "clone " : "delete ") + (bItem ? "item" : "monster") + " type";
    if (items.empty() && monsters.empty())
        return Log(what + ": none");
    const void* pRecord = nullptr;
    std::function<void(QDialog*)> filter;
    if (bItem)
    {
        CItemType* pType = PickFrom(items, step.b);
        pRecord = pType;
        Log(what + " " + NameOf(pType->GetId()));
        filter = [pType](QDialog* pDlg)
        {
            SelectComboData(pDlg, kItemTypeClassId, pType->m_nCategory);
            SelectComboData(pDlg, kItemTypeSubtypeId, pType->m_nSubtype);
        };
    }
    else
    {
        CMonsterType* pType = PickFrom(monsters, step.b);
        pRecord = pType;
        Log(what + " " + NameOf(pType->GetId()));
        const CBaseMonsterType* pBase = Game().m_MonsterTypeTable.FindBaseMonsterType(pType->GetBaseTypeId());
        filter = [pBase](QDialog* pDlg)
        { SelectComboData(pDlg, kMonsterBaseTypeId, reinterpret_cast<uintptr_t>(pBase)); };
    }
    const int nListId = bItem ? kItemTypeListId : kMonsterTypeListId;
    const int nButtonId = bItem ? (bClone ? kItemTypeCloneId : kItemTypeDeleteId)
                                : (bClone ? kMonsterTypeCloneId : kMonsterTypeDeleteId);
    m_modals.Expect(bItem ? "CManageItemTypesDlg" : "CManageMonsterTypesDlg",
                    [this, filter, pRecord, nListId, nButtonId](QDialog* pDlg)
                    {
                        filter(pDlg);
                        auto* pList = pDlg->findChild<CXListCtrl*>(QString::number(nListId));
                        auto* pButton = pDlg->findChild<QPushButton*>(QString::number(nButtonId));
                        if (!pList || !SelectRowOf(pList, pRecord) || !pButton || !pButton->isEnabled())
                            Note("not offered");
                        else
                            pButton->click();
                        QTimer::singleShot(0, pDlg, &QDialog::accept);
                    });
    if (bItem)
        m_frame.OnManageItemTypes();
    else
        m_frame.OnManageMonsterTypes();
}

void DesignRun::DeleteMap(const Step& step)
{
    std::vector<CMapArea*> maps;
    for (CMapArea* pMap : SortedMaps(*World()))
        if (!pMap->IsSurface())
            maps.push_back(pMap);
    // The demo's own maps go rarely; the new ones often.
    std::erase_if(maps, [&](const CMapArea* pMap)
                  { return step.c % 8 != 0 && NameOf(pMap->GetId()).find("newmap") == std::string::npos; });
    if (maps.empty())
        return Log("delete map: none");
    CMapArea* pMap = PickFrom(maps, step.b);
    Log("delete map " + NameOf(pMap->GetId()));
    if (m_frame.m_pMap != pMap)
        m_frame.SetActiveMap(pMap, false);
    m_frame.OnMapDelete();
    std::erase_if(m_marks, [&](const Mark& mark) { return !World()->FindMap(mark.mapId.c_str()); });
}

// A hostile monster a step or two from the border between the first surface map and its eastern
// neighbour, on the first map's east edge or the neighbour's west edge, where the party can lead it across.
void DesignRun::HostileAtEdge(const Step& step, bool bWest)
{
    const std::vector<CMonsterType*> types =
        MonsterTypes([](const CMonsterType& type) { return type.IsAggressive() && !type.IsCityNpc(); });
    Place place;
    place.pMap = World()->FindMap(bWest ? kSecondSurfaceMap : kFirstSurfaceMap);
    if (!place.pMap || types.empty())
        return Log(std::string(kOpNames[step.nOp]) + ": no map or type");
    place.x = bWest ? step.b % 2 : kSurfaceMapSize - 1 - step.b % 2;
    place.y = step.c % kSurfaceMapSize;
    PlaceMonster(step, PickFrom(types, step.e), place);
}

// With play, a walk key and a few ticks, then a monster on the party's map position or one around it; the
// run alone places it on the same position.
void DesignRun::StepAndPlace(const Step& step)
{
    static constexpr int kStepKeys[] = {Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D};
    const std::vector<CMonsterType*> types = MonsterTypes([](const CMonsterType&) { return true; });
    Log(kOpNames[step.nOp]);
    if (m_bPlay && Screen() && World()->GetCurrentMap() == m_frame.m_pMap)
    {
        CPlayer* pPlayer = Game().GetPlayer();
        pPlayer->SetHp(pPlayer->GetMaxHp(), 0);
        const int nUndo = m_frame.m_undoStack.GetCount();
        TickUntilReady(kMaxReadyTicks);
        const int x = Screen()->GetMapX() + step.c % 3 - 1;
        const int y = Screen()->GetMapY() + step.c / 3 % 3 - 1;
        play_inputs::PressKey(&m_frame, kStepKeys[step.a % std::size(kStepKeys)]);
        const int nTicks = step.b % kPlacementTicks;
        Note("key " + std::to_string(step.a % std::size(kStepKeys)) + ", " + std::to_string(nTicks) +
             " ticks");
        for (int i = 0; i < nTicks; ++i)
            Tick();
        if (m_frame.m_undoStack.GetCount() < nUndo)
            m_undoResets.insert(m_nStep);
        // The step may have taken the party, and the editor, to another map.
        if (m_frame.m_pMap && m_frame.m_pMap->GetCell(x, y) && World()->GetCurrentMap() == m_frame.m_pMap)
            m_stepPlaces[m_nStep] = {NameOf(m_frame.m_pMap->GetId()), x, y};
    }
    else if (m_undoResets.count(m_nStep))
        m_frame.ClearUndo();
    const auto found = m_stepPlaces.find(m_nStep);
    if (found == m_stepPlaces.end() || types.empty())
        return Note("no place");
    Place place;
    place.pMap = World()->FindMap(found->second.mapId.c_str());
    place.x = found->second.x;
    place.y = found->second.y;
    if (!place.pMap)
        return Note("no map " + found->second.mapId);
    GoTo(place);
    CMonsterType* pType = PickFrom(types, step.e | (step.d >> 5) << 8);
    Note("places " + NameOf(pType->GetId()) + " on " + Describe(place));
    PutMonster(pType, place);
    if (m_bPlay)
        TickUntilStill();
}

// The dialog steps (fuzz/DesignDialogSteps.h); one of the main window's dialogs works on the position and
// the type that the designer chose first.
void DesignRun::DialogStep(const Step& step)
{
    Log(kOpNames[step.nOp]);
    const DialogStepBytes bytes = {step.a, step.b, step.c, step.d, step.e};
    const StepNoter note = [this](const std::string& text) { Note(text); };
    if (step.nOp == kOpRecordManager)
        RunRecordStep(m_frame, bytes, note);
    else if (step.nOp == kOpPalettePanel)
        RunPalettePanelStep(m_frame, bytes, note);
    else if (step.nOp == kOpMapList)
        RunMapListStep(m_frame, bytes, note);
    else if (step.nOp == kOpFiles)
        RunFilesStep(m_frame, bytes, note);
    else
    {
        GoTo(Decode(step));
        const std::vector<CMapObjectType*> types = PlaceableTypes();
        const std::vector<CMonsterType*> monsters = MonsterTypes([](const CMonsterType&) { return true; });
        if ((step.d & 0x80) && !monsters.empty())
            m_frame.SelectMonsterType(PickFrom(monsters, step.e));
        else if (!types.empty())
            m_frame.SelectTypeOfPart(PickFrom(types, step.e), nullptr, nullptr, -1);
        RunDialogStep(m_frame, bytes, note);
    }
    if (World())
        std::erase_if(m_marks, [&](const Mark& mark) { return !World()->FindMap(mark.mapId.c_str()); });
}

void DesignRun::ApplyEditor(const Step& step)
{
    switch (step.nOp)
    {
    case kOpPlaceMonster:
    {
        const std::vector<CMonsterType*> types = MonsterTypes([](const CMonsterType&) { return true; });
        if (types.empty())
            return Log("place monster: no type");
        PlaceMonster(step, PickFrom(types, step.e | (step.d >> 5) << 8), Decode(step));
        break;
    }
    case kOpPlaceObject:
        PlaceObject(step);
        break;
    case kOpClear:
    case kOpCopy:
    case kOpPaste:
    {
        const Place place = Decode(step);
        GoTo(place);
        Log(std::string(kOpNames[step.nOp]) + " on " + Describe(place));
        if (step.nOp == kOpClear)
            DeleteOnPosition(step);
        else if (step.nOp == kOpCopy)
            m_frame.OnCopy();
        else
            m_frame.OnPaste();
        break;
    }
    case kOpRowDelete:
        RowDelete(step);
        break;
    case kOpUndo:
        Log("undo of " + std::to_string(m_frame.m_undoStack.GetCount()));
        m_frame.OnUndo();
        break;
    case kOpProperties:
        Properties(step);
        break;
    case kOpRecords:
        ChangeRecords(step);
        break;
    case kOpNewMap:
        Log("new map");
        m_frame.OnMapNew();
        break;
    case kOpDeleteMap:
        DeleteMap(step);
        break;
    case kOpHostileAtEdge:
    case kOpHostileAtWestEdge:
        HostileAtEdge(step, step.nOp == kOpHostileAtWestEdge);
        break;
    case kOpStepAndPlace:
        StepAndPlace(step);
        break;
    case kOpRecordManager:
    case kOpDialog:
    case kOpMapList:
    case kOpPalettePanel:
    case kOpFiles:
        DialogStep(step);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Play: the window's tick on the virtual clock, the main window's keys and the game's own steps.

void DesignRun::Tick()
{
    platform::AdvanceVirtualClock(kTickMs);
    m_frame.OnTimer(0);
    QApplication::processEvents();
    CheckPartyCell();
}

// No creature shares the party's cell or the one its step goes into: neither the window's cell nor a
// monster of the map that the window shows there.
void DesignRun::CheckPartyCell()
{
    CMainGameScreen* pScreen = Screen();
    if (!m_bPlay || m_bMessageTick || !pScreen || !m_outcome.partyCell.empty())
        return;
    std::string shared;
    for (int y = pScreen->m_playerY - 1; y <= pScreen->m_playerY + 1 && shared.empty(); ++y)
    {
        for (int x = pScreen->m_playerX - 1; x <= pScreen->m_playerX + 1 && shared.empty(); ++x)
        {
            const CMapCell* pCell = pScreen->IsPartyCell(x, y) ? pScreen->GetCell(x, y) : nullptr;
            if (!pCell)
                continue;
            const std::string where = std::to_string(x) + "," + std::to_string(y);
            for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
            {
                const CMonsterInstance* pMonster = nId ? pScreen->FindMonsterAt(x, y, nId) : nullptr;
                if (nId && shared.empty())
                    shared = (pMonster ? DescribeMonster(*pScreen->GetMapAt(x, y), *pMonster)
                                       : "creature " + std::to_string(nId)) +
                             " on the party's window cell " + where;
            }
            // A monster that a script made is on no map cell until the window takes it in.
            const CMapArea* pMap = pScreen->GetMapAt(x, y);
            for (int i = 0; pMap && i < pMap->m_Monsters.GetCount() && shared.empty(); ++i)
            {
                const CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
                const CMapCell* pMapCell = pMap->GetCell(pMonster->m_nX, pMonster->m_nY);
                int wx = 0;
                int wy = 0;
                if (pMapCell &&
                    (pMapCell->m_nMonster1 == pMonster->m_nId || pMapCell->m_nMonster2 == pMonster->m_nId) &&
                    pScreen->MapToWindow(pMap, pMonster->m_nX, pMonster->m_nY, wx, wy) && wx == x && wy == y)
                    shared = DescribeMonster(*pMap, *pMonster) + " on the party's map cell, window " + where;
            }
        }
    }
    if (shared.empty())
        return;
    shared += " (the party at " + std::to_string(pScreen->m_playerX) + "," +
              std::to_string(pScreen->m_playerY) +
              (pScreen->m_moving
                   ? ", stepping " + std::to_string(pScreen->m_stepX) + "," + std::to_string(pScreen->m_stepY)
                   : std::string()) +
              ")";
    m_outcome.partyCell = "step " + std::to_string(m_nStep) + ": " + shared;
    Note(shared);
}

void DesignRun::TickUntilStill()
{
    for (int i = 0; i < kMaxStepTicks; ++i)
    {
        Tick();
        const CMainGameScreen* pScreen = Screen();
        if (!pScreen || (!pScreen->m_moving && !pScreen->m_turning))
            return;
    }
}

// A key that comes while the play screen is busy (a step, the creatures' turns, a message) is dropped: a
// player waits for it, for a while.
void DesignRun::TickUntilReady(int nMaxTicks)
{
    for (int i = 0; i < nMaxTicks && Screen() && Screen()->IsBusy(); ++i)
    {
        AnswerPopups();
        Tick();
    }
}

// Play's messages close with the use key once they have been up for a tick.
void DesignRun::AnswerPopups()
{
    for (int i = 0; i < 3 && Screen() && Screen()->m_popupForm; ++i)
    {
        Tick();
        m_frame.SendTestKey(kKeyUse);
        Tick();
    }
}

// The main window's walk keys W, S, Q, E, A and D, its hit button, and the game's use key.
void DesignRun::PressKey(uint8_t nChoice, int nReadyTicks)
{
    static constexpr int kMoveKeys[] = {Qt::Key_W, Qt::Key_S, Qt::Key_Q, Qt::Key_E, Qt::Key_A, Qt::Key_D};
    static constexpr const char* kKeyNames[] = {"W", "S", "Q", "E", "A", "D", "attack", "use"};
    const int nKey = nChoice % std::size(kKeyNames);
    Note(kKeyNames[nKey]);
    TickUntilReady(nReadyTicks);
    // The use key has no control of the main window of its own.
    if (nKey < static_cast<int>(std::size(kMoveKeys)))
        play_inputs::PressKey(&m_frame, kMoveKeys[nKey]);
    else if (nKey == kAttackKey)
        play_inputs::PressButton(m_frame, kHitButtonId);
    else
        m_frame.SendTestKey(kKeyUse);
    TickUntilStill();
}

// A map position of the party's map where the party may stand: a floor without a wall or a creature.
bool DesignRun::IsFree(int x, int y) const
{
    const CMapArea* pMap = m_frame.m_pMap;
    const CMapCell* pCell = pMap ? pMap->GetCell(x, y) : nullptr;
    return pCell && !pMap->BlocksMovement(pCell) && !pCell->m_nMonster1 && !pCell->m_nMonster2 &&
           !pMap->IsWallAt(1, x, y);
}

// Moves the test party as the designer does: the position in the map view, then Enter.
bool DesignRun::MovePartyTo(int x, int y)
{
    if (!IsFree(x, y))
        return false;
    m_frame.SetActivePosition(x, y);
    m_frame.MoveTestPartyHere();
    Note("party to " + std::to_string(x) + "," + std::to_string(y));
    return true;
}

void DesignRun::Fight(const Step& step)
{
    const CMapArea* pMap = m_frame.m_pMap;
    if (!pMap || pMap->m_Monsters.GetCount() == 0)
        return;
    const CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(step.b % pMap->m_Monsters.GetCount());
    if (pMonster->m_nX >= pMap->GetWidth() || pMonster->m_nY >= pMap->GetHeight())
        return;
    static constexpr int kSteps[4][3] = {
        {0, 1, kFacingNorth}, {1, 0, kFacingWest}, {0, -1, kFacingSouth}, {-1, 0, kFacingEast}};
    for (int i = 0; i < 4; ++i)
    {
        const auto& side = kSteps[(i + step.c) % 4];
        const int x = pMonster->m_nX + side[0];
        const int y = pMonster->m_nY + side[1];
        if (!MovePartyTo(x, y))
            continue;
        const int nOffset = pMap->IsSurface() ? kSurfaceWindowOffset : 0;
        m_frame.PutTestParty(x + nOffset, y + nOffset, side[2]);
        for (int nBlow = 0; nBlow < step.d % 4 + 1; ++nBlow)
            PressKey(kAttackKey);
        return;
    }
}

// A blow kills the monster: its object goes off and the play screen takes it away.
void DesignRun::Kill(const Step& step)
{
    CMapArea* pMap = m_frame.m_pMap;
    if (!pMap || pMap->IsSurface() || pMap->m_Monsters.GetCount() == 0 || !Screen())
        return;
    CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(step.b % pMap->m_Monsters.GetCount());
    if (pMonster->m_nX >= pMap->GetWidth() || pMonster->m_nY >= pMap->GetHeight())
        return;
    Note("kills " + DescribeMonster(*pMap, *pMonster));
    pMonster->m_nHp = 0;
    if (CMapObject* pObject = pMap->FindMapObject(pMonster->m_nLinkedObject))
        pObject->m_nFlags |= kObjectOff;
    Screen()->RemoveKilledCreature(pMap, pMonster->m_nId, pMonster->m_nX, pMonster->m_nY);
}

// A lockpick that succeeds takes the lock off the object.
void DesignRun::PickLock(const Step& step)
{
    CMapArea* pMap = m_frame.m_pMap;
    std::vector<CMapObject*> locked;
    for (int i = 0; pMap && i < pMap->m_MapObjects.GetCount(); ++i)
        if (pMap->m_MapObjects.GetAt(i)->m_nState & kLockLevelBits)
            locked.push_back(pMap->m_MapObjects.GetAt(i));
    if (locked.empty())
        return;
    CMapObject* pObject = PickFrom(locked, step.b);
    Note("picks " + NameOf(*pObject));
    pObject->m_nState &= static_cast<uint16_t>(~kLockLevelBits);
}

// The items of a pile or container go to the backpack, as the item list's Take all does.
void DesignRun::TakeItems(const Step& step)
{
    CMapArea* pMap = m_frame.m_pMap;
    std::vector<CItemPile*> piles;
    for (int i = 0; pMap && i < pMap->m_ItemPiles.GetCount(); ++i)
        if (pMap->m_ItemPiles.GetAt(i)->GetItemCount() > 0)
            piles.push_back(pMap->m_ItemPiles.GetAt(i));
    if (piles.empty())
        return;
    CItemPile* pPile = PickFrom(piles, step.b);
    Note("takes " + std::to_string(pPile->GetItemCount()) + " items");
    Game().GetPlayer()->m_backpack.MoveItemsFrom(pPile);
}

// An item of the backpack that the player does not wear goes onto the party's cell.
void DesignRun::DropItem(const Step& step)
{
    CPlayer* pPlayer = Game().GetPlayer();
    CItemPile& backpack = pPlayer->m_backpack;
    std::vector<CItem*> loose;
    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        CItem* pItem = backpack.GetItem(i);
        if (std::find(std::begin(pPlayer->m_pEquipment), std::end(pPlayer->m_pEquipment), pItem) ==
            std::end(pPlayer->m_pEquipment))
            loose.push_back(pItem);
    }
    if (loose.empty() || !Screen())
        return;
    CItemPile* pPile = Screen()->CreateItemPileAt(Screen()->m_playerX, Screen()->m_playerY);
    if (!pPile)
        return;
    CItem* pItem = PickFrom(loose, step.b);
    Note("drops " + (pItem->m_pType ? NameOf(pItem->m_pType->GetId()) : std::string("-")));
    backpack.DetachItem(pItem);
    pPile->AddItem(pItem);
}

// A script's createmonster next to the party: a base world's monster, made during play.
void DesignRun::Summon(const Step& step)
{
    CMapArea* pMap = m_frame.m_pMap;
    const std::vector<CMonsterType*> types =
        MonsterTypes([](const CMonsterType& type)
                     { return type.GetId().HasPrefix(kBaseWorldPrefix) && !type.IsCityNpc(); });
    if (!pMap || !Screen() || types.empty() || pMap->m_Monsters.GetCount() >= kMaxSummonedMonsters)
        return;
    const int nOffset = pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    const int x = Screen()->m_playerX - nOffset + (step.c % 3) - 1;
    const int y = Screen()->m_playerY - nOffset + (step.d % 3) - 1;
    if (!IsFree(x, y) || (x == Screen()->m_playerX - nOffset && y == Screen()->m_playerY - nOffset))
        return;
    CMonsterType* pType = PickFrom(types, step.b);
    Note("summons " + NameOf(pType->GetId()) + " at " + std::to_string(x) + "," + std::to_string(y));
    pMap->CreateSpawnedMonster(pType, x, y);
}

// Eastward: the party walks east over the first surface map's border, or stands on the neighbour's west
// edge; westward the other way round. Then it strikes into the air a few times: the creatures take their
// turns as the party acts, and the hostile ones near the border follow it.
void DesignRun::LeadAcross(const Step& step, bool bWest)
{
    const CMapArea* pMap = m_frame.m_pMap;
    if (!pMap || !Screen())
        return;
    const std::string mapId = NameOf(pMap->GetId());
    const std::string fromId = bWest ? kSecondSurfaceMap : kFirstSurfaceMap;
    const std::string toId = bWest ? kFirstSurfaceMap : kSecondSurfaceMap;
    const int nEdgeX = bWest ? 0 : kSurfaceMapSize - 1;
    const int nInsideX = bWest ? kSurfaceMapSize - 2 - step.d % 2 : 1 + step.d % 2;
    const int y = step.b % kSurfaceMapSize;
    if (mapId == fromId)
    {
        if (!MovePartyTo(nEdgeX, y))
            return;
        m_frame.PutTestParty(nEdgeX + kSurfaceWindowOffset, y + kSurfaceWindowOffset,
                             bWest ? kFacingWest : kFacingEast);
        // Over the border and a step or two on, so that a follower has to cross too.
        for (int i = 0; i < 2 + step.d % 2; ++i)
            PressKey(kForwardKey, kMaxStepTicks);
    }
    else if (mapId != toId || !MovePartyTo(nInsideX, y))
        return;
    Note("on " + NameOf(m_frame.m_pMap->GetId()));
    CMapArea* pFrom = World()->FindMap(fromId.c_str());
    CMapArea* pTo = World()->FindMap(toId.c_str());
    std::set<const CMonsterInstance*> before;
    for (int i = 0; pFrom && i < pFrom->m_Monsters.GetCount(); ++i)
        before.insert(pFrom->m_Monsters.GetAt(i));
    for (int i = 0; i < 3 + step.c % 6; ++i)
        PressKey(kAttackKey, kMaxStepTicks);
    int nCrossed = 0;
    for (int i = 0; pTo && i < pTo->m_Monsters.GetCount(); ++i)
        nCrossed += static_cast<int>(before.count(pTo->m_Monsters.GetAt(i)));
    if (nCrossed > 0)
        Note(std::to_string(nCrossed) + " crossed");
}

void DesignRun::ApplyPlay(const Step& step)
{
    Log(kOpNames[step.nOp]);
    // The designer keeps the party alive, as the test player dialog lets him.
    CPlayer* pPlayer = Game().GetPlayer();
    pPlayer->SetHp(pPlayer->GetMaxHp(), 0);
    switch (step.nOp)
    {
    case kOpKeys:
        for (uint8_t nKey : {step.a, step.b, step.c, step.d})
            PressKey(nKey);
        break;
    case kOpTicks:
        for (int i = 0; i <= step.b % 8; ++i)
            Tick();
        break;
    case kOpMoveParty:
        if (const CMapArea* pMap = m_frame.m_pMap)
            MovePartyTo(step.b % pMap->GetWidth(), step.c % pMap->GetHeight());
        break;
    case kOpFight:
        Fight(step);
        break;
    case kOpKill:
        Kill(step);
        break;
    case kOpPickLock:
        PickLock(step);
        break;
    case kOpTakeItems:
        TakeItems(step);
        break;
    case kOpDropItem:
        DropItem(step);
        break;
    case kOpSummon:
        Summon(step);
        break;
    case kOpLeadAcross:
    case kOpLeadWest:
        LeadAcross(step, step.nOp == kOpLeadWest);
        break;
    case kOpReset:
        m_frame.OnTestReset();
        break;
    case kOpTestPlayer:
        RunTestPlayerStep(m_frame, {step.a, step.b, step.c, step.d, step.e},
                          [this](const std::string& text) { Note(text); });
        break;
    case kOpPlayInput:
        // The popups that it opens stay: the user answers them by his own taps.
        return m_playInputs.Run({step.a, step.b, step.c, step.d, step.e});
    default:
        break;
    }
    AnswerPopups();
}

bool DesignRun::Run(const std::string& path, const std::vector<Step>& steps)
{
    // The window's own timer would tick on the wall clock; the steps tick it themselves.
    m_frame.m_pTimer->stop();
    platform::SetVirtualClock(kClockStart);
    if (!m_frame.LoadWorld(QString::fromStdString(path)) || !m_frame.m_pMap)
    {
        m_outcome.halt = "the demo world does not load from " + path;
        return false;
    }
    Game().m_pRandom->Seed(kPlaySeed);
    CheckHalt("loading");
    m_checks.Start();
    MarkDesign();
    if (m_bPlay)
    {
        TickWhileShown() = [this]
        {
            if (m_bMessageTick)
                return;
            m_bMessageTick = true;
            Tick();
            m_bMessageTick = false;
        };
    }
    // Every step runs here, also one that a step of play by inputs runs in a dialog it opened.
    m_runStep = [this, &steps](size_t i)
    {
        const Step& step = steps[i];
        m_nStep = i;
        CountStep(kOpNames[step.nOp]);
        // The dialog steps answer every dialog themselves.
        const bool bDialogs = step.nOp >= kOpRecordManager;
        if (!bDialogs)
            m_modals.Start();
        if (IsPlay(step.nOp))
        {
            if (m_bPlay)
            {
                const int nUndo = m_frame.m_undoStack.GetCount();
                ApplyPlay(step);
                // Play that took the party to another map took the editor there, which ends the undo
                // history; the run alone ends it at the same step.
                if (m_frame.m_undoStack.GetCount() < nUndo)
                    m_undoResets.insert(i);
            }
            else if (m_undoResets.count(i))
                m_frame.ClearUndo();
        }
        else
        {
            // A command that draws from a generator draws the same in both runs.
            std::srand(static_cast<unsigned>(i + 1));
            Game().m_pRandom->Seed(static_cast<uint32_t>(kPlaySeed + i));
            ApplyEditor(step);
        }
        if (!bDialogs)
            m_modals.Stop();
        const std::string when = "step " + std::to_string(i) + " (" + kOpNames[step.nOp] + ")";
        CheckHalt(when);
        if (!World() || !m_frame.m_pMap)
        {
            m_outcome.halt = "step " + std::to_string(i) + " left the editor without a world or map";
            return false;
        }
        if (m_outcome.check.empty())
        {
            const std::string fault = m_checks.Check(m_bPlay);
            if (!fault.empty())
            {
                m_outcome.check =
                    std::string(m_bPlay ? "run with play, " : "run alone, ") + when + ": " + fault;
                Note(fault);
            }
        }
        return true;
    };
    m_pSteps = &steps;
    for (m_nNext = 0; m_nNext < steps.size();)
    {
        if (!m_runStep(m_nNext++) || m_bStopped)
            return false;
    }
    return true;
}

bool DesignRun::RunNextPlayInput(const std::function<bool(const DialogStepBytes&)>& take)
{
    if (m_bStopped || !m_pSteps || m_nNext >= m_pSteps->size())
        return false;
    const Step& step = (*m_pSteps)[m_nNext];
    if (step.nOp != kOpPlayInput || !take({step.a, step.b, step.c, step.d, step.e}))
        return false;
    m_bStopped = !m_runStep(m_nNext++);
    return !m_bStopped;
}

} // namespace

DesignPlayOutcome RunDesignPlay(CMainFrame& frame, const std::string& dataFolder, const uint8_t* pData,
                                size_t nSize)
{
    namespace fs = std::filesystem;
    DesignPlayOutcome outcome;
    platform::SetMessageBoxHandler(
        [&frame](std::string_view, std::string_view, platform::MessageKind kind)
        {
            // The map view paints while a message is up.
            frame.m_mapView.grab();
            if (TickWhileShown())
                TickWhileShown()();
            const bool bQuestion = kind == platform::MessageKind::Question ||
                                   kind == platform::MessageKind::YesNo ||
                                   kind == platform::MessageKind::YesNoCancel;
            return bQuestion ? platform::MessageButton::Yes : platform::MessageButton::Ok;
        });
    MakeSampleFiles(frame, dataFolder);
    DebugHaltReset();
    const std::vector<Step> steps = DecodeSteps(pData, nSize);
    const fs::path demo = fs::path(dataFolder) / kDemoWorldFile;
    std::set<size_t> undoResets;
    std::map<size_t, Mark> stepPlaces;
    // With play first: the run alone ends the undo history where play's map changes ended it.
    for (const bool bPlay : {true, false})
    {
        const fs::path path = fs::path(dataFolder) / (bPlay ? "DesignPlayed.pdb" : "DesignAlone.pdb");
        if (frame.m_pWorld)
            frame.CloseWorld();
        std::error_code error;
        fs::copy_file(demo, path, fs::copy_options::overwrite_existing, error);
        DesignRun run(frame, bPlay, undoResets, stepPlaces, outcome);
        CountSteps(bPlay);
        const uint64_t nLateCloses = LateCloseCount();
        const bool bDone = run.Run(path.string(), steps);
        if (LateCloseCount() != nLateCloses)
            outcome.late +=
                std::string(outcome.late.empty() ? "" : ", ") + (bPlay ? "run with play" : "run alone");
        TickWhileShown() = nullptr;
        if (bDone && frame.SaveWorld())
        {
            (bPlay ? outcome.filePlayed : outcome.fileAlone) = ReadSavedFile(path.string());
            if (!bPlay)
                outcome.mapRecords = MapRecords(*frame.m_pWorld);
            // The run alone is reset too: what the designer sets as an object's or a monster's current
            // state (in the properties dialog) is where play starts, and Test > Reset takes it back to the
            // default in both runs.
            frame.OnTestReset();
            (bPlay ? outcome.reset : outcome.alone) = DumpWorld(*frame.m_pWorld, *frame.m_pGame);
            const DanglingReferences dangling = FindDangling(*frame.m_pGame);
            frame.CloseWorld();
            if (frame.LoadWorld(QString::fromStdString(path.string())))
            {
                (bPlay ? outcome.savedPlayed : outcome.savedAlone) =
                    DumpWorld(*frame.m_pWorld, *frame.m_pGame);
                const std::string references = ReloadedReferenceDifference(dangling, *frame.m_pGame);
                if (!references.empty() && outcome.check.empty())
                    outcome.check = std::string(bPlay ? "run with play, " : "run alone, ") + references;
                // The world loaded back saves again to the same bytes.
                const Bytes& saved = bPlay ? outcome.filePlayed : outcome.fileAlone;
                const MapRecordList maps = MapRecords(*frame.m_pWorld);
                const std::string again =
                    frame.SaveWorld() ? DescribeFileDifference(saved, ReadSavedFile(path.string()), maps)
                                      : std::string("the world loaded back does not save");
                if (!again.empty() && outcome.resaved.empty())
                    outcome.resaved = std::string(bPlay ? "run with play: " : "run alone: ") + again;
            }
        }
        if (frame.m_pWorld)
            frame.CloseWorld();
        if (!bDone)
            break;
    }
    platform::StopVirtualClock();
    platform::SetMessageBoxHandler({});
    CountSteps(true);
    WriteStepCounts();
    return outcome;
}

std::string SavedFileDifference(const DesignPlayOutcome& outcome)
{
    const std::string difference =
        DescribeFileDifference(outcome.fileAlone, outcome.filePlayed, outcome.mapRecords);
    if (difference.empty())
        return difference;
    const std::string loaded = DescribeDifference(outcome.savedAlone, outcome.savedPlayed);
    return difference + (loaded.empty() ? "the worlds loaded from them show no difference\n"
                                        : "the worlds loaded from them: " + loaded);
}

std::string StepLog(const DesignPlayOutcome& outcome)
{
    std::string log;
    for (size_t i = 0; i < outcome.steps.size(); ++i)
        log += std::to_string(i) + " " + outcome.steps[i] + "\n";
    return log;
}

namespace
{

Bytes MakeInput(uint32_t nSeed, int nSteps, const std::array<int, kOpCount>& weights);
// The steps of play by inputs.
Bytes PlayInputInput(const std::vector<DialogStepBytes>& steps);

// The weights of the operations named, 0 for the others.
std::array<int, kOpCount> WeightsOf(std::initializer_list<std::pair<Op, int>> named)
{
    std::array<int, kOpCount> weights{};
    for (const auto& [nOp, nWeight] : named)
        weights[nOp] = nWeight;
    return weights;
}

} // namespace

Bytes MakeDesignPlayInput(uint32_t nSeed, int nSteps)
{
    return MakeInput(nSeed, nSteps, kOpWeights);
}

Bytes MakeDialogStepsInput(uint32_t nSeed, int nSteps)
{
    // The dialog steps among a few placements, walks and ticks.
    return MakeInput(nSeed, nSteps,
                     WeightsOf({{kOpPlaceMonster, 1},
                                {kOpPlaceObject, 1},
                                {kOpKeys, 2},
                                {kOpTicks, 1},
                                {kOpRecordManager, 4},
                                {kOpDialog, 4},
                                {kOpMapList, 1},
                                {kOpTestPlayer, 2},
                                {kOpPalettePanel, 3}}));
}

Bytes MakeFileStepsInput(uint32_t nSeed, int nSteps)
{
    // The file steps among a few placements, walks, ticks and dialogs.
    return MakeInput(
        nSeed, nSteps,
        WeightsOf({{kOpPlaceMonster, 1}, {kOpKeys, 2}, {kOpTicks, 1}, {kOpDialog, 1}, {kOpFiles, 5}}));
}

Bytes MakeRenameDeleteInput(uint32_t nSeed, int nSteps)
{
    Bytes bytes;
    int nStep = 0;
    for (const DialogStepBytes& step : RenameAndDeleteSteps(nSeed, nSteps))
    {
        const uint8_t steps[] = {kOpRecordManager, step.a, step.b, step.c, step.d, step.e};
        bytes.insert(bytes.end(), std::begin(steps), std::end(steps));
        if (++nStep % 4 == 0)
            bytes.insert(bytes.end(), {kOpTicks, 2, 0, 0, 0, 0});
    }
    return bytes;
}

Bytes MakeDeleteInput(uint32_t nSeed, int nSteps)
{
    std::mt19937 generator(nSeed);
    const auto draw = [&generator] { return static_cast<uint8_t>(generator()); };
    Bytes bytes;
    for (const DialogStepBytes& step : DeleteSteps(nSeed, nSteps))
    {
        bytes.insert(bytes.end(), {kOpRecordManager, step.a, step.b, step.c, step.d, step.e});
        // A position of the design that holds things (a with 0x80 picks among them), its base level whole.
        bytes.insert(bytes.end(), {kOpClear, static_cast<uint8_t>(0x80 | draw()), draw(), draw(), 0, draw()});
        bytes.insert(bytes.end(), {kOpKeys, draw(), draw(), draw(), draw(), draw()});
    }
    return bytes;
}

std::vector<Bytes> MakePlayInputInputs()
{
    std::vector<Bytes> inputs;
    for (const PlayInputRoute& route : PlayInputRoutes())
        inputs.push_back(PlayInputInput(route.steps));
    return inputs;
}

Bytes MakePlayInputInput(const std::string& routeName)
{
    for (const PlayInputRoute& route : PlayInputRoutes())
        if (route.name == routeName)
            return PlayInputInput(route.steps);
    return {};
}

Bytes MakeTestPlayerStepsInput()
{
    Bytes bytes;
    for (uint8_t nList = 0; nList < kTestPlayerListCount; ++nList)
        for (const bool bAdd : {true, false})
        {
            const uint8_t steps[] = {
                kOpTestPlayer, nList, static_cast<uint8_t>(bAdd), 0, 0, 0, kOpTicks, 3, 0, 0, 0, 0};
            bytes.insert(bytes.end(), std::begin(steps), std::end(steps));
        }
    return bytes;
}

namespace
{

Bytes MakeInput(uint32_t nSeed, int nSteps, const std::array<int, kOpCount>& weights)
{
    std::mt19937 generator(nSeed);
    int nTotal = 0;
    for (int nWeight : weights)
        nTotal += nWeight;
    Bytes bytes;
    for (int i = 0; i < nSteps; ++i)
    {
        int nPick = static_cast<int>(generator() % static_cast<unsigned>(nTotal));
        uint8_t nOp = 0;
        while (nPick >= weights[nOp])
            nPick -= weights[nOp++];
        // A monster put near the border is led across it at once, the party on the row beside it.
        const bool bEdge = nOp == kOpHostileAtEdge || nOp == kOpHostileAtWestEdge;
        const uint8_t nLead = nOp == kOpHostileAtEdge ? kOpLeadAcross : kOpLeadWest;
        for (int r = 0; r < (bEdge ? 2 : 1); ++r)
        {
            const size_t nStart = bytes.size();
            bytes.push_back(r ? nLead : nOp);
            for (size_t j = 1; j < kStepBytes; ++j)
                bytes.push_back(static_cast<uint8_t>(generator()));
            if (r)
                bytes[nStart + 2] =
                    static_cast<uint8_t>(bytes[nStart + 3 - kStepBytes] % kSurfaceMapSize + 1);
        }
    }
    return bytes;
}

Bytes PlayInputInput(const std::vector<DialogStepBytes>& steps)
{
    Bytes bytes;
    for (const DialogStepBytes& step : steps)
        bytes.insert(bytes.end(), {kOpPlayInput, step.a, step.b, step.c, step.d, step.e});
    return bytes;
}

} // namespace

} // namespace fuzz
