#pragma once
#include "engine/base/GameArray.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CGame;
class CGameFont;
class CPdbFile;
class CPicture;
class CSurface;

// A rectangle of the display surface with an ordered list of widgets: it hands input to them, turns
// their commands into OnCommand, repaints what is dirty and can show another form as its modal child,
// which then takes every event. Handlers answer with a screen id (0 stay).
class CGameForm
{
public:
    CGameForm();
    virtual ~CGameForm() = default;
    CGameForm(const CGameForm&) = delete;
    CGameForm& operator=(const CGameForm&) = delete;

    // Centres again in the form's centring mode and moves every listed widget by the change.
    virtual void Reposition();
    // Stores the game and takes its surface, font and interface database.
    virtual void Attach(CGame* pGame);
    // Repaints what is dirty; with a modal child only the child (after this form when it is dirty).
    virtual void Draw();
    virtual int OnCommand(uint16_t) { return 0; }
    virtual int OnKey(uint16_t nKey);
    virtual int OnPen(int x, int y, int bDown, int bMove);
    virtual int OnTimer(uint32_t nTick);

    // Restarts the input tick, invalidates and drops the modal child without telling it.
    void Reset();
    void Invalidate() { m_nDirty |= 1; }
    void Validate() { m_nDirty &= static_cast<uint8_t>(~1); }
    bool IsInvalid() const { return (m_nDirty & 1) != 0; }
    void InvalidateControls();
    // The origin only; widgets stay where they are.
    void SetPosition(int x, int y);
    void CenterOnScreen();
    // Centres in the main game screen's view rectangle.
    void CenterOnView();
    void ClearBackground() { m_bBackgroundOn = 0; }
    void SetBackgroundPicture(const CPicture* pPicture);
    // Packed 0x00BBGGRR; shown only while no background picture is set.
    void SetBackgroundColor(uint32_t nColor);
    // Appends the widget unless listed, then shows, places, enables and invalidates it. It does not attach.
    void AddControl(CGameWidget* pWidget);
    // Attaches the widget and lays it out by item nKey of form nFormId for the game's device kind; adds it
    // and answers true when the layout has that item, else leaves it unplaced and answers false.
    bool PlaceWidget(CGameWidget& widget, int nFormId, int nKey);
    void RemoveControl(CGameWidget* pWidget);
    void RemoveAllControls();
    // The layout form id and the form's size from the layout table.
    void SetFormId(int nFormId);
    void ResetInputTick();
    // 1 while the game's tick count is still the opening tick.
    int OpenedThisTick() const;
    // Never blocks a pen event.
    int IsPenBlocked(int, int) const { return 0; }
    void DrawControls();
    void ShowModal(CGameForm* pChild);
    // Drops the modal child and restarts the input tick; the form is not invalidated.
    void EndModal();
    // Closes the modal child, and with it the forms below it; this form is left without one, goes back to
    // the state it had before the child opened (OnChildFormClosed) and is repainted.
    void CloseChildForms();
    // The form closes: its child forms close and it lets go of the records it was set up with, so that it
    // shows nothing of them until it is set up again.
    virtual void CloseForm() { CloseChildForms(); }
    // Whether the form is shown over this one now: as its modal child. Screens that show forms over
    // themselves in another way answer for those too.
    virtual bool ShowsForm(const CGameForm& form) const { return m_pModal == &form; }
    // Whether the form is on the game's current screen: that screen itself, or a form it shows.
    bool IsOnCurrentScreen() const;

    uint8_t m_bReady = 0; // set by concrete forms once built; they draw only while it is set
    CGameForm* m_pModal = nullptr;
    CGameForm* m_pParent = nullptr; // the form that shows this one as its modal child
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bCentredOnScreen = 0;          // 1 after CenterOnScreen, 0 after CenterOnView
    uint8_t m_nDirty = 0;                    // bit 0: the whole form is repainted at the next draw
    const CPicture* m_pBackground = nullptr; // tiled over the form; null for the background colour
    uint32_t m_nBackgroundColor = 0;         // packed 0x00BBGGRR
    int32_t m_bBackgroundOn = 1;
    int32_t m_nLayoutFormId = 0;
    CGameArray<CGameWidget> m_controls{4}; // does not own its widgets
    uint32_t m_nOpenTick = 0; // the game's tick count when the form opened or its input was reset
    CGame* m_pGame = nullptr;
    CSurface* m_pSurface = nullptr;
    CGameFont* m_pFont = nullptr;
    CPdbFile* m_pDataDb = nullptr; // the interface database "VelmoranData"

protected:
    // The modal child was closed from outside (CloseChildForms), not by its own command: a form whose state
    // names the child goes back to its state from before the child opened.
    virtual void OnChildFormClosed() {}
};
