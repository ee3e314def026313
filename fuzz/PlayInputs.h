#pragma once
#include <QPoint>
#include <Qt>

#include <cstdint>
#include <optional>
#include <vector>

class CGame;
class CGameForm;
class CGameHostWnd;
class CGameItemGrid;
class CGameListBox;
class CGameWidget;
class CMainFrame;
class CMainGameScreen;
class QWidget;

// The inputs a user plays with in the editor: the left mouse button on the window that shows the game,
// keys on the main window and the buttons of the dialogs that play opens. Tests and fuzz targets play
// through these, so that they reach what a user reaches and by the same path. Points are points of the
// game's 480 x 320 surface.
namespace play_inputs
{

// The window that shows the game now: the main window's test view, or the host window of an open test
// player dialog or scene window; null when no window shows it.
CGameHostWnd* GameWindow(const CMainFrame& frame);

// The left button pressed, moved while held, or released at the point, as a mouse event on the window
// that shows the game; false when no window shows it or the point lies outside the window (the main
// window's test view shows the left 380 columns of the surface).
bool PressAt(const CMainFrame& frame, QPoint point);
bool MoveTo(const CMainFrame& frame, QPoint point);
bool ReleaseAt(const CMainFrame& frame, QPoint point);
// A press and a release at the point. The release goes to the window that took the press, as the mouse's
// grab sends it, also when the press paused play or ran a dialog meanwhile.
bool Click(const CMainFrame& frame, QPoint point);

// A key pressed on the widget as the keyboard sends it; the main window takes the walk keys W, S, Q, E, A
// and D, Enter (the party to the active cell) and its shortcuts.
void PressKey(QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Clicks the window's button with the control id (its object name); false when the window has no such
// button that is shown and enabled.
bool PressButton(const QWidget& window, int nControlId);

// The forms the game shows, bottom first: the current screen, the play screen's popup over it, and the
// modal child forms of each; the last one takes the input.
std::vector<CGameForm*> ShownForms(const CGame& game);
CGameForm* TopForm(const CGame& game);

// The command a tap on the widget sends: a button's or a bullet item's command, else its layout key.
uint32_t CommandOf(const CGameWidget& widget);
// The visible, enabled widget of the form that sends the command, the one on top first; null when none does.
CGameWidget* FindCommand(const CGameForm& form, uint32_t nCommand);

// Where forms draw what a tap reaches: a widget's centre, the centre of a list's row or of a grid's cell;
// none for a row or a cell that is not on the page shown.
QPoint CentreOf(const CGameWidget& widget);
std::optional<QPoint> RowCentre(const CGameListBox& list, int nRow);
std::optional<QPoint> CellCentre(const CGameItemGrid& grid, int nCell);

// What the play screen's view may show in the cell ahead of the party.
enum class Ahead
{
    Creature,  // a person or a monster
    MapObject, // a chest, a door, a lever, a shelf, anything placed there but the walls
    Pile,      // the items lying on the floor
};

// The middle of where the view's last frame drew the thing in the cell ahead of the party, kept above the
// floor line, where a press uses what is ahead; none when the frame shows no such thing there.
std::optional<QPoint> WhereDrawnAhead(const CMainGameScreen& screen, Ahead thing);
// A point low in the view, below the floor line: a press there shows the pile the party stands on.
QPoint UnderParty(const CMainGameScreen& screen);

} // namespace play_inputs
