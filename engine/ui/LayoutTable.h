#pragma once
#include <cstdint>

// Layout form ids and item keys that more than one class asks for.
constexpr int kLayoutFormMainGame = 43;
constexpr int kLayoutKeyView = 550; // the first-person view rectangle of forms 43, 49, 51 and 52

// One widget rectangle of a form's layout, handed out in place inside the layout record. x and y are
// relative to the form's origin.
struct CLayoutItem
{
    uint16_t m_nKey;
    uint16_t m_nX;
    uint16_t m_nY;
    uint16_t m_nWidth;
    uint16_t m_nHeight;
};
static_assert(sizeof(CLayoutItem) == 10, "a layout item is five 16-bit numbers");
