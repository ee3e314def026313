#pragma once
#include <cstdint>

class CGame;
class CGameFont;
class CGameForm;
class CSurface;
struct CLayoutItem;

// Bits of a widget's state flags.
constexpr uint16_t kWidgetPressed = 0x01; // drawn pressed; one widget of the game at a time
constexpr uint16_t kWidgetDirty = 0x02;   // repainted at the next draw of its form
constexpr uint16_t kWidgetEnabled = 0x04;
constexpr uint16_t kWidgetChecked = 0x08; // latched down
constexpr uint16_t kWidgetShown = 0x10;
constexpr uint16_t kWidgetPlaced = 0x20; // has a position
// The flags a widget placed from a layout item starts with: dirty, enabled, shown and placed.
constexpr uint16_t kWidgetLaidOut = kWidgetDirty | kWidgetEnabled | kWidgetShown | kWidgetPlaced;

// Bits of a widget's input mask: the events its form offers it.
constexpr uint8_t kWidgetInputKeys = 1;
constexpr uint8_t kWidgetInputPen = 2;
constexpr uint8_t kWidgetInputTimer = 4;

// One control on the display surface. Handlers answer with a command id for the owning form (0 nothing).
// Only visible widgets (shown and placed) are drawn and get input.
class CGameWidget
{
public:
    CGameWidget() = default;
    // A widget that goes while pressed takes itself out of the game's pressed-widget record.
    virtual ~CGameWidget();
    CGameWidget(const CGameWidget&) = delete;
    CGameWidget& operator=(const CGameWidget&) = delete;

    // Stores the owning form and takes the game, font and surface of the form's game.
    virtual void Attach(CGameForm* pForm);
    virtual uint16_t OnKey(uint16_t) { return 0; }
    // Pen events: press (down 1, move 0), drag (1, 1), release (0, 0).
    virtual uint16_t OnPen(int, int, int, int) { return 0; }
    virtual uint16_t OnTimer(uint32_t) { return 0; }
    // Paints the widget at its rectangle.
    virtual void Draw() {}

    // The item's key and rectangle moved by the form's origin, with exactly the flags kWidgetLaidOut;
    // null leaves the widget with no flags at all (not placed, not shown, not enabled).
    void SetLayout(const CLayoutItem* pItem);
    void SetRect(int x, int y, int w, int h);
    void SetPosition(int x, int y);
    void SetPlaced() { m_nState |= kWidgetPlaced; }
    bool IsPlaced() const { return (m_nState & kWidgetPlaced) != 0; }
    void Enable(int bEnable);
    void Disable() { Enable(0); }
    bool IsEnabled() const { return (m_nState & kWidgetEnabled) != 0; }
    void Invalidate() { m_nState |= kWidgetDirty; }
    void Validate() { m_nState &= static_cast<uint16_t>(~kWidgetDirty); }
    bool NeedsRedraw() const { return (m_nState & kWidgetDirty) != 0; }
    void SetChecked(int bChecked);
    void Uncheck() { SetChecked(0); }
    bool IsChecked() const { return (m_nState & kWidgetChecked) != 0; }
    // Showing repaints the widget; hiding repaints the whole owning form over the place it leaves.
    void Show(int bShow);
    void Hide() { Show(0); }
    bool IsVisible() const
    {
        return (m_nState & (kWidgetShown | kWidgetPlaced)) == (kWidgetShown | kWidgetPlaced);
    }
    // Pressing releases the game's pressed widget first and records this one; unpressing leaves the
    // game's record alone until Release.
    void SetPressed(int bPressed);
    void Release();
    bool IsPressed() const { return (m_nState & kWidgetPressed) != 0; }
    uint8_t WantsInput(uint8_t nMask) const { return m_nInputMask & nMask; }
    // The point lies in the widget's rectangle.
    bool Contains(int x, int y) const
    {
        return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
    }

    CGameForm* m_pForm = nullptr; // the owning form; null before Attach
    uint16_t m_nId = 0;           // the key of the layout item it was placed from
    uint16_t m_nX = 0;            // display-surface pixels, not relative to the form
    uint16_t m_nY = 0;
    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
    uint16_t m_nState = 0;    // kWidget... flags
    uint8_t m_nInputMask = 0; // kWidgetInput... bits, set by each concrete widget
    CGame* m_pGame = nullptr;
    CGameFont* m_pFont = nullptr;
    CSurface* m_pSurface = nullptr;
};
