#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Presents an RGB565 back buffer in a window (the display target).
namespace platform {

enum class PenAction
{
    Down,
    Move,
    Up,
};

// A window that shows a display's pixels and turns mouse input into pen input
// in surface coordinates.
class DisplayTarget
{
public:
    using PenHandler = std::function<void(int x, int y, PenAction action)>;

    virtual ~DisplayTarget() = default;

    // Shows width x height RGB565 pixels, rows packed one after the other.
    virtual void ShowFrame(const uint16_t* pixels, int width, int height) = 0;

    // The handler receives pen input; an empty handler drops it.
    void SetPenHandler(PenHandler handler) { m_penHandler = std::move(handler); }

protected:
    void SendPen(int x, int y, PenAction action)
    {
        if (m_penHandler)
            m_penHandler(x, y, action);
    }

private:
    PenHandler m_penHandler;
};

// What a display is created with. The display writes back the values it really uses.
struct DisplayParameters
{
    int width = 0;
    int height = 0;
    int orientation = 0;  // 0 normal, 1 left, 2 right
    int swapEffect = 1;   // 0 is taken as 1
};

class Display
{
public:
    // A display for the target; null when the target is null or the size is not positive.
    static std::unique_ptr<Display> Create(DisplayTarget* target, DisplayParameters& parameters);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The back buffer: Height() rows of Width() RGB565 pixels packed one after the other.
    uint16_t* BackBuffer() { return m_pixels.data(); }

    // Presents the whole back buffer in the target; true when it was shown.
    bool Swap(int flags);

private:
    Display(DisplayTarget* target, int width, int height);

    DisplayTarget* m_target;
    int m_width;
    int m_height;
    std::vector<uint16_t> m_pixels;
};

}  // namespace platform
