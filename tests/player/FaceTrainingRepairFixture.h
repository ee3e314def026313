#pragma once
#include "engine/game/Game.h"
#include "engine/ui/GameForm.h"
#include "tests/support/FormTestHelpers.h"

#include <initializer_list>
#include <string>

// Button pictures in the interface slots of the records, so that picture buttons get a size and take the
// pen; the slots are emptied again at the end, since the pictures belong to the catalogue.
class ButtonPictureSlots
{
public:
    ButtonPictureSlots(CGame& game, std::initializer_list<int> records) : m_game(game)
    {
        testing_support::PutButtonPictures(game, records);
    }
    ~ButtonPictureSlots()
    {
        for (CPicture*& pSlot : m_game.m_apUiPictures)
            pSlot = nullptr;
    }
    ButtonPictureSlots(const ButtonPictureSlots&) = delete;
    ButtonPictureSlots& operator=(const ButtonPictureSlots&) = delete;

private:
    CGame& m_game;
};

// A parent form that records the commands its modal child passes up and answers with a set value.
using RecordingParentForm = testing_support::CommandRecordingParent<uint16_t>;

// A text with its digits turned into the fonts' number glyphs, as the forms show numbers.
inline std::string Glyphs(const char* pText)
{
    return testing_support::NumberGlyphs(pText);
}

// Presses and releases the pen in the middle of the widget.
inline int Tap(CGameForm& form, const CGameWidget& widget)
{
    return testing_support::TapMiddle(form, widget).nRelease;
}
