#pragma once
#include "engine/base/GameString.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextPanel.h"

#include <cstdint>

// Modes of the reader.
constexpr uint32_t kBookModeBook = 1;
constexpr uint32_t kBookModeSpellbook = 2;
constexpr uint32_t kBookModeLetter = 3; // a letter or a map

// Layout forms of the reader: books and spellbooks, letters and maps.
constexpr int kLayoutFormBook = 31;
constexpr int kLayoutFormLetter = 32;

// Keys and commands of the reader.
constexpr uint16_t kBookKeyFrame = 19;
constexpr uint16_t kBookKeyPage = 302;
constexpr uint16_t kBookKeyText = 40;
constexpr uint16_t kBookCommandPrevious = 303;
constexpr uint16_t kBookCommandNext = 304;
constexpr uint16_t kBookCommandClose = 25;

// Reads a book, a letter, a map or a spellbook page by page over the inventory screen, and shows the
// messages of learning from it over itself. The close command goes to the parent form.
class CBookForm : public CGameForm
{
public:
    CBookForm() = default;
    ~CBookForm() override = default;

    // Keeps title and text and builds again from the first page; an open message is placed again.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;

    // Stores the mode and builds the controls on the first page.
    void SetMode(uint32_t nMode);
    void SetText(const char* pTitle, const char* pText);
    // The text in a message box with "Ok" over the reader.
    void ShowMessage(const char* pText);
    void Setup();
    void UpdatePageButtons();

    CGameTextBox m_messageText;
    CMessageBoxForm m_messageBox;
    CGameFrame m_frame;
    CGamePanel m_pagePicture; // the paper
    CGameTextPanel m_text;    // title and text, paged
    CGameButton m_previous;
    CGameButton m_next;
    CGameButton m_close;
    uint32_t m_nMode = kBookModeBook;
    CGameString m_title; // kept for a rebuild
    CGameString m_body;

private:
    bool IsLetter() const { return m_nMode == kBookModeLetter; }
    bool Place(CGameWidget& widget, int nKey) { return PlaceWidget(widget, m_nLayoutFormId, nKey); }
    void PlaySound(const char* pId);
    void TurnPage(int nStep);
};
