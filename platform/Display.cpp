#include "platform/Display.h"

namespace platform {

std::unique_ptr<Display> Display::Create(DisplayTarget* target, DisplayParameters& parameters)
{
    if (!target || parameters.width <= 0 || parameters.height <= 0)
        return nullptr;
    if (parameters.swapEffect == 0)
        parameters.swapEffect = 1;
    // Rotation is done by the engine into the back buffer; the display itself never rotates.
    parameters.orientation = 0;
    return std::unique_ptr<Display>(new Display(target, parameters.width, parameters.height));
}

Display::Display(DisplayTarget* target, int width, int height)
    : m_target(target), m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, 0)
{
}

bool Display::Swap(int /*flags*/)
{
    m_target->ShowFrame(m_pixels.data(), m_width, m_height);
    return true;
}

}  // namespace platform
