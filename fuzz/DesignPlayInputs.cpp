#include "fuzz/DesignPlayInputs.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "editor/SceneHostDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/cards/CardGameScreen.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/screens/player/AlchemyForm.h"
#include "engine/screens/player/BookForm.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/screens/player/ShopScreen.h"
#include "engine/screens/player/SmithRepairForm.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/screens/player/TrainingForm.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/ItemGrid.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "fuzz/DesignDump.h"
#include "fuzz/PlayInputs.h"
#include "platform/Clock.h"
#include "tools/kit/Kit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

namespace fuzz
{

namespace
{

// What a step's first byte chooses.
enum Kind : uint8_t
{
    kGo,         // the party to a place of the route table, and what is there pressed
    kCommand,    // a tap on the widget of the form shown that sends the command (bytes b and c)
    kWidget,     // a tap on a widget of the form shown, by its place among them
    kRow,        // a tap on a row of a list or a cell of a grid shown, now and then a second one
    kDrag,       // a press on one widget, row or cell, a move and the release on another
    kPoint,      // a press and release at a point of the window that shows the game
    kMainWindow, // a walk key on the main window, or its hit or spell button
    kDialog,     // a button or field of the test player dialog
    kKindCount
};

constexpr uint32_t kTickMs = 50;
constexpr int kFacingNorth = 0;
constexpr int kFacingWest = 90;
constexpr int kFacingSouth = 180;
constexpr int kFacingEast = 270;
// A player waits this many ticks for the play screen to take a key or a press.
constexpr int kReadyTicks = 8;
constexpr int kTurnTicks = 12;
// Event loop rounds that a talk the press asked for may take to open its dialog.
constexpr int kTalkStartEvents = 100;
// The ticks a dialog runs before the first step in it, as a player looks first.
constexpr int kDialogStartTicks = 2;

// The main window's test buttons and the Test menu's "Player".
constexpr int kHitButtonId = 1509;
constexpr int kSpellButtonId = 1510;
constexpr int kTestPlayerMenuId = 32835;
constexpr int kOkId = 1;

// Byte d of a point that is no tap: the user waits.
constexpr uint8_t kOnlyWait = 0xFF;

// Where the party stands to reach the thing a route goes to.
enum class Target
{
    None,      // the place alone: a step of its own walks on from there
    Creature,  // the person or monster ahead
    MapObject, // the lever, door, chest, shelf or tapestry ahead
    Floor,     // the pile under the party
};

struct Route
{
    const char* pName;
    const char* pMapId;
    // A creature of this type on the map, or any creature for "": the party stands beside it, facing it.
    const char* pCreatureType;
    int x;
    int y;
    int nFacing;
    Target target;
};

constexpr const char* kKeep = "demo_keep";
constexpr const char* kCellar = "demo_cellar";
constexpr const char* kTown = "demo_s0201";

constexpr Route kRoutes[] = {
    {"the lever", kKeep, nullptr, 12, 10, kFacingNorth, Target::MapObject},
    {"the keeper", kKeep, "demo_keeper", 0, 0, 0, Target::Creature},
    {"the sword", kKeep, nullptr, 12, 13, kFacingEast, Target::Floor},
    {"the loaf", kKeep, nullptr, 14, 12, kFacingEast, Target::Floor},
    {"the keep door", kKeep, nullptr, 14, 12, kFacingEast, Target::MapObject},
    {"the keep chest", kKeep, nullptr, 23, 14, kFacingSouth, Target::MapObject},
    {"the cyclops", kKeep, "base_cyclops", 0, 0, 0, Target::Creature},
    {"the stairs", kKeep, nullptr, 10, 12, kFacingWest, Target::None},
    {"the lockpick chest", kCellar, nullptr, 12, 3, kFacingNorth, Target::MapObject},
    {"the cellar door", kCellar, nullptr, 15, 12, kFacingEast, Target::MapObject},
    {"the potion chest", kCellar, nullptr, 20, 15, kFacingSouth, Target::MapObject},
    {"the tapestry", kCellar, nullptr, 22, 12, kFacingEast, Target::MapObject},
    {"the gambler", kTown, kit::kDemoGamblerId, 0, 0, 0, Target::Creature},
    {"the trainer", kTown, kit::kDemoTrainerId, 0, 0, 0, Target::Creature},
    {"the smith", kTown, kit::kDemoSmithId, 0, 0, 0, Target::Creature},
    {"the enchanter", kTown, kit::kDemoEnchanterId, 0, 0, 0, Target::Creature},
    {"the book shelf", kTown, nullptr, 8, 5, kFacingNorth, Target::MapObject},
    {"the tool shelf", kTown, nullptr, 6, 5, kFacingNorth, Target::MapObject},
    {"a townsman", kTown, "", 0, 0, 0, Target::Creature},
};

// The routes by name, for the seeds.
uint8_t RouteTo(const char* pName)
{
    for (size_t i = 0; i < std::size(kRoutes); ++i)
        if (std::string(kRoutes[i].pName) == pName)
            return static_cast<uint8_t>(i);
    std::abort();
}

// The cell beside a creature where the party stands, by side: south, west, north and east of it.
struct Side
{
    int dx;
    int dy;
    int nFacing;
};
constexpr Side kSides[] = {
    {0, 1, kFacingNorth}, {-1, 0, kFacingEast}, {0, -1, kFacingSouth}, {1, 0, kFacingWest}};

// The list kinds of the test player dialog that a step adds to or removes from.
constexpr int kTestPlayerLists[] = {test_player_dlg::kListItems, test_player_dlg::kListSpells,
                                    test_player_dlg::kListAbilities, test_player_dlg::kListDiseases};

std::string ClassName(const std::type_info& type)
{
    int nStatus = 0;
    char* pName = abi::__cxa_demangle(type.name(), nullptr, nullptr, &nStatus);
    std::string name = nStatus == 0 && pName ? pName : type.name();
    std::free(pName);
    return name;
}

bool IsOpen(const QPointer<QDialog>& pDlg)
{
    return pDlg && pDlg->isVisible();
}

// A dialog in which play goes on: a talk or an item list, or a scene.
bool HostsPlay(QDialog* pDlg)
{
    if (auto* pPlayer = qobject_cast<CTestPlayerDlg*>(pDlg))
        return !pPlayer->m_bSettings;
    return qobject_cast<CSceneHostDlg*>(pDlg) != nullptr;
}

// Makes the row of the dialog's list current, as a click on it does; false when the list has no rows.
bool ChooseListRow(QDialog* pDlg, int nListId, int nRow)
{
    auto* pList = pDlg->findChild<CXListCtrl*>(QString::number(nListId));
    if (!pList || pList->GetItemCount() == 0)
        return false;
    pList->SetCurSel(nRow % pList->GetItemCount());
    return true;
}

// Watches, while it lives, for a modal dialog that comes up, and hands each new one over once. Each level
// of dialogs needs a watch of its own: a timer does not fire again while its own handler runs.
class DialogWatch
{
public:
    explicit DialogWatch(std::function<void(QDialog*)> onDialog) : m_onDialog(std::move(onDialog))
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

private:
    void Poll()
    {
        auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pDlg && pDlg->isVisible())
            m_onDialog(pDlg);
    }

    std::function<void(QDialog*)> m_onDialog;
    QTimer m_timer;
};

} // namespace

// A place of the window that a tap reaches, and what is drawn there.
struct Spot
{
    QPoint at;
    std::string what;
};

class PlayInputSteps::Player
{
public:
    Player(CMainFrame& frame, PlayInputHooks hooks) : m_frame(frame), m_hooks(std::move(hooks)) {}

    void Run(const DialogStepBytes& bytes);

private:
    // A dialog that play runs in, with the timers that tick it, which the steps fire themselves.
    struct Session
    {
        QPointer<QDialog> pDlg;
        std::vector<QPointer<QTimer>> timers;
    };

    CGame* Game() const { return m_frame.m_pGame.get(); }
    CMainGameScreen* Screen() const { return Game() ? Game()->GetMainGameScreen() : nullptr; }
    void Note(const std::string& text) { m_hooks.note(text); }

    void Tick();
    void Ticks(int nCount);
    void TickUntilStill();
    void WaitUntilReady();
    // The forms shown, counted, so that a run shows which it reached.
    void CountShown();

    void OnDialog(QDialog* pDlg);
    void RunSession(QDialog* pDlg);
    void EndDialog(QDialog* pDlg);
    bool IsTakenInDialog(const DialogStepBytes& bytes) const;

    void Go(const DialogStepBytes& bytes);
    bool StandBeside(const CMapArea& map, const Route& route, const DialogStepBytes& bytes, Side& stand,
                     int& x, int& y);
    bool IsFree(const CMapArea& map, int x, int y) const;
    void TurnTo(int nFacing);
    void PressTarget(const Route& route);

    void TapWidget(const CGameWidget& widget, const std::string& what);
    void TapAt(QPoint point, const std::string& what);
    std::vector<CGameWidget*> ShownWidgets() const;
    std::vector<Spot> RowsAndCells() const;
    void Command(const DialogStepBytes& bytes);
    void Widget(const DialogStepBytes& bytes);
    void Row(const DialogStepBytes& bytes);
    void Drag(const DialogStepBytes& bytes);
    void Point(const DialogStepBytes& bytes);
    void MainWindow(const DialogStepBytes& bytes);
    void DialogControls(const DialogStepBytes& bytes);
    void ListButton(QDialog* pDlg, const DialogStepBytes& bytes, bool bAdd);
    void TypeField(QDialog* pDlg, const DialogStepBytes& bytes);

    CMainFrame& m_frame;
    PlayInputHooks m_hooks;
    std::vector<Session> m_sessions;          // the dialogs play runs in, the innermost last
    std::vector<QPointer<QDialog>> m_handled; // the dialogs handed over
    // What the next dialog that is no play's gets: the one a step opens with a button.
    std::function<void(QDialog*)> m_answer;
};

void PlayInputSteps::Player::Tick()
{
    if (m_sessions.empty())
        return m_hooks.tick();
    // The dialog's own timers, as they fire on the game's tick.
    platform::AdvanceVirtualClock(kTickMs);
    for (const QPointer<QTimer>& pTimer : m_sessions.back().timers)
        if (pTimer)
            QMetaObject::invokeMethod(pTimer, "timeout");
    QApplication::processEvents();
}

void PlayInputSteps::Player::Ticks(int nCount)
{
    for (int i = 0; i < nCount; ++i)
        Tick();
}

void PlayInputSteps::Player::TickUntilStill()
{
    for (int i = 0; i < kTurnTicks; ++i)
    {
        Tick();
        const CMainGameScreen* pScreen = Screen();
        if (!pScreen || (!pScreen->m_moving && !pScreen->m_turning))
            return;
    }
}

// A key or a press that comes while the play screen is busy is dropped: a player waits for it, a while.
void PlayInputSteps::Player::WaitUntilReady()
{
    for (int i = 0; i < kReadyTicks && Screen() && Game()->m_pCurrentScreen == Screen() &&
                    !Screen()->m_popupForm && Screen()->IsBusy();
         ++i)
        Tick();
}

void PlayInputSteps::Player::CountShown()
{
    const CGame* pGame = Game();
    if (!pGame)
        return;
    std::string shown;
    for (const CGameForm* pForm : play_inputs::ShownForms(*pGame))
    {
        std::string name = ClassName(typeid(*pForm));
        if (const auto* pInventory = dynamic_cast<const CInventoryScreen*>(pForm))
            name += " page " + std::to_string(pInventory->m_nPage);
        CountStep("play input shows " + name);
        shown += (shown.empty() ? "" : " > ") + name;
    }
    if (!shown.empty())
        Note("shows " + shown);
}

// A dialog that came up while a step of this kind runs: play's own runs the steps that follow; another one
// gets the answer that the step planned for it, or is closed as a user closes it.
void PlayInputSteps::Player::OnDialog(QDialog* pDlg)
{
    std::erase_if(m_handled, [](const QPointer<QDialog>& pHandled) { return pHandled.isNull(); });
    const std::string name = pDlg->metaObject()->className();
    if (std::find(m_handled.begin(), m_handled.end(), pDlg) != m_handled.end())
    {
        // One that plays runs its steps meanwhile; one that stays up after its answer would wait for ever.
        if (std::none_of(m_sessions.begin(), m_sessions.end(),
                         [pDlg](const Session& session) { return session.pDlg == pDlg; }))
        {
            Note(name + " closed by force");
            pDlg->QDialog::done(QDialog::Rejected);
        }
        return;
    }
    m_handled.emplace_back(pDlg);
    if (m_answer)
    {
        const std::function<void(QDialog*)> answer = std::move(m_answer);
        m_answer = nullptr;
        CountStep("play input dialog " + name);
        answer(pDlg);
        return;
    }
    if (HostsPlay(pDlg))
        return RunSession(pDlg);
    EndDialog(pDlg);
}

void PlayInputSteps::Player::RunSession(QDialog* pDlg)
{
    const QPointer<QDialog> pGuard(pDlg);
    const std::string name = pDlg->metaObject()->className();
    Note("in " + name);
    CountStep("play input dialog " + name);
    Session session{pGuard, {}};
    for (QTimer* pTimer : pDlg->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
    {
        if (!pTimer->isActive())
            continue;
        pTimer->stop();
        session.timers.emplace_back(pTimer);
    }
    m_sessions.push_back(session);
    {
        const DialogWatch nested([this](QDialog* pNested) { OnDialog(pNested); });
        Ticks(kDialogStartTicks);
        CountShown();
        while (IsOpen(pGuard) &&
               m_hooks.runNextIf([this](const DialogStepBytes& bytes) { return IsTakenInDialog(bytes); }))
        {
        }
        if (IsOpen(pGuard))
            EndDialog(pGuard);
    }
    m_sessions.pop_back();
}

// As a user leaves it: the test player dialog with an Ok, another with Esc.
void PlayInputSteps::Player::EndDialog(QDialog* pDlg)
{
    const QPointer<QDialog> pGuard(pDlg);
    const bool bPlayer = qobject_cast<CTestPlayerDlg*>(pDlg) != nullptr;
    Note(bPlayer ? "Ok" : "Esc");
    if (!bPlayer)
        play_inputs::PressKey(pDlg, Qt::Key_Escape);
    else if (!play_inputs::PressButton(*pDlg, test_player_dlg::kUpperOkId))
        play_inputs::PressButton(*pDlg, test_player_dlg::kLowerOkId);
    if (IsOpen(pGuard))
    {
        Note(std::string(pDlg->metaObject()->className()) + " closed by force");
        pDlg->QDialog::done(QDialog::Rejected);
    }
}

// What a user does in a dialog that plays: anything but walking the party or the main window's buttons.
bool PlayInputSteps::Player::IsTakenInDialog(const DialogStepBytes& bytes) const
{
    const uint8_t nKind = bytes.a % kKindCount;
    return nKind != kGo && nKind != kMainWindow;
}

void PlayInputSteps::Player::Run(const DialogStepBytes& bytes)
{
    // A step outside every dialog watches for the ones it opens; one in a dialog has its dialog's watch.
    std::optional<DialogWatch> watch;
    if (m_sessions.empty())
        watch.emplace([this](QDialog* pDlg) { OnDialog(pDlg); });
    switch (bytes.a % kKindCount)
    {
    case kGo:
        Go(bytes);
        break;
    case kCommand:
        Command(bytes);
        break;
    case kWidget:
        Widget(bytes);
        break;
    case kRow:
        Row(bytes);
        break;
    case kDrag:
        Drag(bytes);
        break;
    case kPoint:
        Point(bytes);
        break;
    case kMainWindow:
        MainWindow(bytes);
        break;
    case kDialog:
        DialogControls(bytes);
        break;
    default:
        break;
    }
    // A talk that the step asked for starts once the event that asked is over.
    for (int i = 0; i < kTalkStartEvents && m_frame.m_bTalkPending; ++i)
        QApplication::processEvents();
    Ticks(bytes.e % 4 + 1);
    CountShown();
}

// ---------------------------------------------------------------------------------------------------------
// The party to a place, as the designer puts it there: the map in the map list, the position in the map
// view, Enter; then the keys that turn it, and a press where the view draws what is ahead.

bool PlayInputSteps::Player::IsFree(const CMapArea& map, int x, int y) const
{
    const CMapCell* pCell = map.GetCell(x, y);
    return pCell && !map.BlocksMovement(pCell) && !pCell->m_nMonster1 && !pCell->m_nMonster2 &&
           !map.IsWallAt(1, x, y);
}

bool PlayInputSteps::Player::StandBeside(const CMapArea& map, const Route& route,
                                         const DialogStepBytes& bytes, Side& stand, int& x, int& y)
{
    std::vector<const CMonsterInstance*> creatures;
    for (int i = 0; i < map.m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
        const bool bType = !*route.pCreatureType ||
                           (pMonster->m_pType && NameOf(pMonster->m_pType->GetId()) == route.pCreatureType);
        if (bType && pMonster->m_nHp > 0 && pMonster->m_nX < map.GetWidth() &&
            pMonster->m_nY < map.GetHeight())
            creatures.push_back(pMonster);
    }
    if (creatures.empty())
    {
        Note(std::string("no ") + route.pName);
        return false;
    }
    const CMonsterInstance* pCreature = creatures[bytes.c % creatures.size()];
    stand = kSides[bytes.d % std::size(kSides)];
    x = pCreature->m_nX + stand.dx;
    y = pCreature->m_nY + stand.dy;
    return true;
}

void PlayInputSteps::Player::Go(const DialogStepBytes& bytes)
{
    const Route& route = kRoutes[bytes.b % std::size(kRoutes)];
    CMapArea* pMap = m_frame.m_pWorld ? m_frame.m_pWorld->FindMap(route.pMapId) : nullptr;
    if (!pMap || !Screen())
        return Note(std::string("no map for ") + route.pName);
    Side stand{0, 0, route.nFacing};
    int x = route.x;
    int y = route.y;
    if (route.pCreatureType && !StandBeside(*pMap, route, bytes, stand, x, y))
        return;
    if (!IsFree(*pMap, x, y))
        return Note(std::string("no room before ") + route.pName);
    Note(std::string("to ") + route.pName);
    CountStep(std::string("play input to ") + route.pName);
    if (m_frame.m_pMap != pMap)
        m_frame.SetActiveMap(pMap, false);
    m_frame.SetActivePosition(x, y);
    play_inputs::PressKey(&m_frame, Qt::Key_Return);
    Tick();
    TurnTo(stand.nFacing);
    if (route.target != Target::None)
        PressTarget(route);
}

// Q turns the party left, by 90 degrees, E right.
void PlayInputSteps::Player::TurnTo(int nFacing)
{
    for (int i = 0; i < 3 && Screen(); ++i)
    {
        const int nTurn = ((nFacing - Screen()->m_facing) % 360 + 360) % 360;
        if (nTurn == 0)
            return;
        WaitUntilReady();
        play_inputs::PressKey(&m_frame, nTurn == kFacingEast ? Qt::Key_E : Qt::Key_Q);
        TickUntilStill();
    }
}

void PlayInputSteps::Player::PressTarget(const Route& route)
{
    WaitUntilReady();
    const CMainGameScreen* pScreen = Screen();
    if (!pScreen)
        return;
    std::optional<QPoint> at;
    if (route.target == Target::Floor)
        at = play_inputs::UnderParty(*pScreen);
    else
        at = play_inputs::WhereDrawnAhead(*pScreen, route.target == Target::Creature
                                                        ? play_inputs::Ahead::Creature
                                                        : play_inputs::Ahead::MapObject);
    if (!at)
    {
        CountStep(std::string("play input finds no ") + route.pName);
        return Note(std::string("sees no ") + route.pName);
    }
    TapAt(*at, route.pName);
}

// ---------------------------------------------------------------------------------------------------------
// Taps on what the window that shows the game shows.

void PlayInputSteps::Player::TapAt(QPoint point, const std::string& what)
{
    const std::string where = std::to_string(point.x()) + "," + std::to_string(point.y());
    if (!play_inputs::Click(m_frame, point))
        return Note("no window shows " + what + " at " + where);
    Note("taps " + what + " at " + where);
}

void PlayInputSteps::Player::TapWidget(const CGameWidget& widget, const std::string& what)
{
    TapAt(play_inputs::CentreOf(widget), what);
}

std::vector<CGameWidget*> PlayInputSteps::Player::ShownWidgets() const
{
    std::vector<CGameWidget*> widgets;
    const CGameForm* pForm = Game() ? play_inputs::TopForm(*Game()) : nullptr;
    for (int i = 0; pForm && i < pForm->m_controls.GetCount(); ++i)
    {
        CGameWidget* pWidget = pForm->m_controls.GetAt(i);
        if (pWidget && pWidget->IsVisible() && pWidget->IsEnabled())
            widgets.push_back(pWidget);
    }
    return widgets;
}

// The middles of the rows and cells that the lists and grids of the form shown show on their pages.
std::vector<Spot> PlayInputSteps::Player::RowsAndCells() const
{
    std::vector<Spot> spots;
    for (const CGameWidget* pWidget : ShownWidgets())
    {
        if (const auto* pList = dynamic_cast<const CGameListBox*>(pWidget))
        {
            for (int i = pList->m_nFirstShown; i < pList->m_items.GetCount(); ++i)
                if (const std::optional<QPoint> at = play_inputs::RowCentre(*pList, i))
                    spots.push_back({*at, "row " + std::string(pList->m_items.GetAt(i)->m_Text.GetString())});
        }
        else if (const auto* pGrid = dynamic_cast<const CGameItemGrid*>(pWidget))
        {
            for (int i = pGrid->m_nFirstShown; i < pGrid->m_cells.GetCount(); ++i)
            {
                const CItemType* pType = pGrid->m_cells.GetAt(i)->m_pType;
                if (const std::optional<QPoint> at = play_inputs::CellCentre(*pGrid, i))
                    spots.push_back({*at, "cell " + (pType ? NameOf(pType->GetId()) : std::string("-"))});
            }
        }
    }
    return spots;
}

void PlayInputSteps::Player::Command(const DialogStepBytes& bytes)
{
    const uint32_t nCommand = bytes.b | bytes.c << 8;
    const CGameForm* pForm = Game() ? play_inputs::TopForm(*Game()) : nullptr;
    CGameWidget* pWidget = pForm ? play_inputs::FindCommand(*pForm, nCommand) : nullptr;
    if (!pWidget)
    {
        std::string offered = "no button sends " + std::to_string(nCommand) + ", only";
        for (const CGameWidget* pShown : ShownWidgets())
            offered.append(" ").append(std::to_string(play_inputs::CommandOf(*pShown)));
        return Note(offered);
    }
    TapWidget(*pWidget, "command " + std::to_string(nCommand));
}

void PlayInputSteps::Player::Widget(const DialogStepBytes& bytes)
{
    const std::vector<CGameWidget*> widgets = ShownWidgets();
    if (widgets.empty())
        return Note("no widget");
    const CGameWidget& widget = *widgets[(bytes.b | bytes.c << 8) % widgets.size()];
    TapWidget(widget, "widget " + std::to_string(widget.m_nId));
}

void PlayInputSteps::Player::Row(const DialogStepBytes& bytes)
{
    const std::vector<Spot> spots = RowsAndCells();
    if (spots.empty())
        return Note("no row or cell");
    const Spot& spot = spots[(bytes.b | bytes.c << 8) % spots.size()];
    TapAt(spot.at, spot.what);
    // Twice for a double tap, which uses an item of a grid.
    if (bytes.d & 1)
    {
        Tick();
        TapAt(spot.at, spot.what);
    }
}

void PlayInputSteps::Player::Drag(const DialogStepBytes& bytes)
{
    std::vector<Spot> spots = RowsAndCells();
    for (const CGameWidget* pWidget : ShownWidgets())
        spots.push_back({play_inputs::CentreOf(*pWidget), "widget " + std::to_string(pWidget->m_nId)});
    if (spots.empty())
        return Note("nothing to drag");
    const Spot& from = spots[bytes.b % spots.size()];
    const Spot& to = spots[bytes.c % spots.size()];
    Note("drags " + from.what + " to " + to.what);
    if (!play_inputs::PressAt(m_frame, from.at))
        return Note("outside the window");
    Tick();
    play_inputs::MoveTo(m_frame, (from.at + to.at) / 2);
    play_inputs::MoveTo(m_frame, to.at);
    Tick();
    play_inputs::ReleaseAt(m_frame, to.at);
}

void PlayInputSteps::Player::Point(const DialogStepBytes& bytes)
{
    if (bytes.d == kOnlyWait)
        return Note("waits");
    const CGameHostWnd* pWindow = play_inputs::GameWindow(m_frame);
    if (!pWindow)
        return Note("no window shows the game");
    TapAt(QPoint(bytes.b * pWindow->width() / 256, bytes.c * pWindow->height() / 256), "point");
}

void PlayInputSteps::Player::MainWindow(const DialogStepBytes& bytes)
{
    static constexpr int kKeys[] = {Qt::Key_W, Qt::Key_S, Qt::Key_Q, Qt::Key_E, Qt::Key_A, Qt::Key_D};
    static constexpr const char* kKeyNames[] = {"W", "S", "Q", "E", "A", "D"};
    const size_t nChoice = bytes.b % (std::size(kKeys) + 2);
    WaitUntilReady();
    if (nChoice < std::size(kKeys))
    {
        Note(std::string("key ") + kKeyNames[nChoice]);
        play_inputs::PressKey(&m_frame, kKeys[nChoice]);
        return TickUntilStill();
    }
    const bool bHit = nChoice == std::size(kKeys);
    Note(bHit ? "hit button" : "spell button");
    if (!play_inputs::PressButton(m_frame, bHit ? kHitButtonId : kSpellButtonId))
        Note("not offered");
}

// ---------------------------------------------------------------------------------------------------------
// The test player dialog: in a talk or an item list its Oks, Meet Again, its list's Add and Remove and its
// fields; outside one, the Test menu's "Player" for its fields.

void PlayInputSteps::Player::DialogControls(const DialogStepBytes& bytes)
{
    namespace tp = test_player_dlg;
    if (m_sessions.empty())
    {
        m_answer = [this, bytes](QDialog* pDlg)
        {
            TypeField(pDlg, bytes);
            EndDialog(pDlg);
        };
        QAction* pPlayer = m_frame.FindMenuItem(kTestPlayerMenuId);
        Note("Test > Player");
        if (pPlayer && pPlayer->isEnabled())
            pPlayer->trigger();
        m_answer = nullptr;
        return;
    }
    QDialog* pDlg = m_sessions.back().pDlg;
    if (!qobject_cast<CTestPlayerDlg*>(pDlg))
        return EndDialog(pDlg);
    switch (bytes.c % 6)
    {
    case 0:
        Note("upper Ok");
        play_inputs::PressButton(*pDlg, tp::kUpperOkId);
        break;
    case 1:
        Note("lower Ok");
        play_inputs::PressButton(*pDlg, tp::kLowerOkId);
        break;
    case 2:
        Note("Meet Again");
        play_inputs::PressButton(*pDlg, tp::kMeetAgainId);
        break;
    case 3:
    case 4:
        ListButton(pDlg, bytes, bytes.c % 6 == 3);
        break;
    default:
        TypeField(pDlg, bytes);
        break;
    }
}

// The list of the kind, a row, then Add, whose dialog gets a row and Ok, or Remove.
void PlayInputSteps::Player::ListButton(QDialog* pDlg, const DialogStepBytes& bytes, bool bAdd)
{
    namespace tp = test_player_dlg;
    const int nKind = kTestPlayerLists[bytes.d % std::size(kTestPlayerLists)];
    if (auto* pKinds = pDlg->findChild<QComboBox*>(QString::number(tp::kListKindId)))
    {
        if (const int nIndex = pKinds->findData(nKind); nIndex >= 0)
        {
            pKinds->setCurrentIndex(nIndex);
            emit pKinds->activated(nIndex);
        }
    }
    ChooseListRow(pDlg, tp::kListId, bytes.d >> 2);
    Note(std::string(bAdd ? "adds to" : "removes from") + " list " + std::to_string(nKind));
    m_answer = [this, bytes](QDialog* pAdd)
    {
        auto* pList = pAdd->findChild<CXListCtrl*>();
        if (pList && pList->GetItemCount() > 0)
        {
            pList->SetCurSel(bytes.b % pList->GetItemCount());
            Note("chooses row " + std::to_string(bytes.b % pList->GetItemCount()));
        }
        if (!play_inputs::PressButton(*pAdd, kOkId))
            EndDialog(pAdd);
    };
    if (!play_inputs::PressButton(*pDlg, bAdd ? tp::kAddId : tp::kRemoveId))
        Note("not offered");
    m_answer = nullptr;
}

// A field of the party that byte d names, typed with byte b: its hit points, gold in hundreds, a skill or an
// attribute.
void PlayInputSteps::Player::TypeField(QDialog* pDlg, const DialogStepBytes& bytes)
{
    namespace tp = test_player_dlg;
    const int nWhich = bytes.d >> 2;
    int nId = tp::kHpId;
    int nValue = bytes.b;
    std::string what = "hit points";
    switch (bytes.d % 4)
    {
    case 1:
        nId = tp::kGoldId;
        nValue = bytes.b * 100;
        what = "gold";
        break;
    case 2:
        nId = tp::kFirstSkillId + nWhich % kSkillCount;
        nValue = bytes.b % (tp::kFieldMaxSkill + 1);
        what = "skill " + std::to_string(nWhich % kSkillCount + 1);
        break;
    case 3:
        nId = tp::kAttributeIds[nWhich % std::size(tp::kAttributeIds)];
        nValue = bytes.b % (tp::kFieldMaxAttribute + 1);
        what = "attribute " + std::to_string(nWhich % std::size(tp::kAttributeIds) + 1);
        break;
    default:
        break;
    }
    auto* pEdit = pDlg->findChild<QLineEdit*>(QString::number(nId));
    if (!pEdit || !pEdit->isEnabled())
        return Note("no field for " + what);
    Note(what + " " + std::to_string(nValue));
    pEdit->setText(QString::number(nValue));
    emit pEdit->textEdited(pEdit->text());
}

PlayInputSteps::PlayInputSteps(CMainFrame& frame, PlayInputHooks hooks)
    : m_pPlayer(std::make_unique<Player>(frame, std::move(hooks)))
{
}

PlayInputSteps::~PlayInputSteps() = default;

void PlayInputSteps::Run(const DialogStepBytes& bytes)
{
    m_pPlayer->Run(bytes);
}

// ---------------------------------------------------------------------------------------------------------
// The seeds' runs: each goes to a place and works through the screens found there.

namespace
{

using Steps = std::vector<DialogStepBytes>;

constexpr uint8_t kShortWait = 1; // byte e: two ticks after the step
constexpr uint8_t kLongWait = 3;  // four

DialogStepBytes GoTo(const char* pRoute, uint8_t nSide = 0)
{
    return {kGo, RouteTo(pRoute), 0, nSide, kShortWait};
}

DialogStepBytes Press(uint32_t nCommand, uint8_t nWait = kShortWait)
{
    return {kCommand, static_cast<uint8_t>(nCommand & 0xFF), static_cast<uint8_t>(nCommand >> 8), 0, nWait};
}

DialogStepBytes TapRow(uint8_t nRow, bool bTwice = false)
{
    return {kRow, nRow, 0, static_cast<uint8_t>(bTwice ? 1 : 0), kShortWait};
}

DialogStepBytes Wait()
{
    return {kPoint, 0, 0, kOnlyWait, kLongWait};
}

DialogStepBytes Key(uint8_t nChoice)
{
    return {kMainWindow, nChoice, 0, 0, kShortWait};
}

// The field of the test player dialog (hit points, gold, a skill or an attribute; which of them) typed.
enum Field : uint8_t
{
    kHitPoints,
    kGold,
    kSkill,
    kAttribute
};
DialogStepBytes Type(Field field, uint8_t nValue, uint8_t nWhich = 0)
{
    return {kDialog, nValue, 5, static_cast<uint8_t>(field | nWhich << 2), kShortWait};
}

// Commands of the screens that the constants of their headers do not name.
constexpr uint16_t kInventoryTake = 306;
constexpr uint16_t kInventoryDrop = 307;
constexpr uint16_t kInventoryAction = 309;
constexpr uint16_t kInventoryDollOn = 321;
constexpr uint16_t kInventoryDescriptionOn = 323;
constexpr uint16_t kInventoryTabs[] = {326, 327, 328, 325}; // status, quests, spells, items
constexpr uint16_t kEnchantOk = 25;
constexpr uint16_t kEnchantBack = 26;
constexpr uint16_t kEnchantAdd = 281;
constexpr uint8_t kSpellButton = 7;
constexpr uint8_t kDisarmSkill = 19;
constexpr uint8_t kSpellList = 1; // of the test player dialog's lists
constexpr uint16_t kSpellBookCast = 218;
// The items on the tool shelf, their kinds, and how many kinds a run uses: a run keeps within the target's
// steps.
constexpr int kToolShelfItems = 9;
constexpr uint8_t kToolShelfKinds = 8;
constexpr uint8_t kGoodsUsedInARun = 3;
constexpr uint8_t kWalkKey = 0;

// Steps added at the end one by one: a range insert of a list here draws a false overflow warning from the
// optimiser.
void Append(Steps& steps, std::initializer_list<DialogStepBytes> more)
{
    for (const DialogStepBytes& step : more)
        steps.push_back(step);
}

} // namespace

std::vector<PlayInputRoute> PlayInputRoutes()
{
    using CS = CConversationScreen;
    std::vector<PlayInputRoute> routes;
    // The keeper's talk, a topic and his shop.
    routes.push_back({"the keeper's shop",
                      {GoTo("the keeper"), Press(CS::kCmdTopic), Press(CS::kCmdBuySell), TapRow(0),
                       Press(kShopKeyBuy), Press(kShopKeyExit), Press(CS::kCmdGoodbye)}});
    // The lever, the door it opens, the pile under the party and the chest behind the cyclops.
    routes.push_back(
        {"the keep chest",
         {GoTo("the lever"), Press(kMessageOk), GoTo("the loaf"), TapRow(0), Press(kInventoryTake),
          GoTo("the keep chest"), TapRow(0), Press(kInventoryTake), TapRow(0), Press(kInventoryTake)}});
    // The lockpicks, and the cellar's trapped door disarmed and picked.
    Steps cellar = {Type(kSkill, 100, kDisarmSkill - 1),
                    Type(kSkill, 100, kLockpickSkill - 1),
                    GoTo("the lockpick chest"),
                    TapRow(0),
                    Press(kInventoryTake),
                    TapRow(0),
                    Press(kInventoryTake),
                    GoTo("the cellar door"),
                    Press(kMessageDisarm),
                    Wait(),
                    Press(kMessageOk),
                    GoTo("the cellar door"),
                    Press(kMessagePick)};
    for (int i = 0; i < 4; ++i)
        cellar.push_back(Press(kLockPickPick, kLongWait));
    cellar.push_back(Press(kMessageOk));
    routes.push_back({"the cellar door", cellar});
    // The potions and the tapestry's scene.
    routes.push_back({"the tapestry",
                      {GoTo("the potion chest"),
                       TapRow(0),
                       Press(kInventoryTake),
                       GoTo("the tapestry"),
                       Wait(),
                       Wait(),
                       {kPoint, 128, 128, 0, kLongWait},
                       Wait(),
                       {kPoint, 128, 128, 0, kLongWait}}});
    // The card player: a bet and a round of cards.
    Steps cards = {Type(kGold, 10),
                   GoTo("the gambler"),
                   Press(kNpcCommandCards),
                   Press(kCardSetupMax),
                   Press(kCardSetupPlay, kLongWait),
                   Wait(),
                   Wait()};
    for (const uint16_t nCard : {kCardKeyPlayerHand[0], kCardKeyPlayerHand[1]})
        Append(cards, {Press(nCard), Press(nCard), Wait(), Wait()});
    Append(cards,
           {Press(kCardKeyGiveUp), Press(kMessageYes), Wait(), Press(kMessageOk), Press(kNpcCommandLeave)});
    routes.push_back({"the card game", cards});
    // The trainer, the smith and the enchanter.
    routes.push_back(
        {"the trainer and the smith",
         {Type(kGold, 20), GoTo("the trainer"), Press(CS::kCmdTraining), Press(kTrainingCommandTrain),
          Press(kTrainingCommandClose), Press(CS::kCmdGoodbye), GoTo("the smith"), Press(CS::kCmdRepair),
          Press(kSmithCommandClose), Press(CS::kCmdGoodbye)}});
    routes.push_back({"the enchanter",
                      {GoTo("the sword"), TapRow(0), Press(kInventoryTake), GoTo("the enchanter"),
                       Press(CS::kCmdEnchant), Press(kEnchantOk), Press(kEnchantAdd), Press(kEnchantBack),
                       Press(kEnchantBack), Press(kEnchantItemClosed), Press(CS::kCmdGoodbye)}});
    // The tool shelf's goods taken, the player's pages, and the forms its goods open, a few in each run.
    Steps tools = {GoTo("the tool shelf")};
    for (int i = 0; i < kToolShelfItems; ++i)
        Append(tools, {TapRow(0), Press(kInventoryTake)});
    tools.push_back(Press(kInventoryDrop));
    Steps pages = tools;
    for (const uint16_t nTab : kInventoryTabs)
        pages.push_back(Press(nTab));
    Append(pages, {Press(kInventoryDollOn), Press(kInventoryDescriptionOn)});
    routes.push_back({"the player's pages", pages});
    for (uint8_t nFirst = 0; nFirst < kToolShelfKinds; nFirst += kGoodsUsedInARun)
    {
        Steps used = tools;
        for (uint8_t nCell = nFirst; nCell < nFirst + kGoodsUsedInARun; ++nCell)
            Append(used, {TapRow(nCell), Press(kInventoryAction), Press(kMessageOk), Press(kBookCommandClose),
                          Press(kAlchemyBack)});
        routes.push_back({"the tools " + std::to_string(nFirst / kGoodsUsedInARun + 1), used});
    }
    // The book shelf, a spell added in the test player dialog there and cast from the spell book that the
    // side panel's button opens, a walk down the stairs.
    routes.push_back({"the spell book",
                      {GoTo("the book shelf"),
                       TapRow(0),
                       TapRow(1, true),
                       Press(kBookCommandClose),
                       {kDialog, 0, 3, kSpellList, kShortWait},
                       {kDialog, 0, 0, 0, kShortWait},
                       Key(kSpellButton),
                       TapRow(0),
                       Press(kSpellBookCast),
                       Press(kSpellBookClose),
                       GoTo("the stairs"),
                       Key(kWalkKey),
                       Wait()}});
    return routes;
}

} // namespace fuzz
