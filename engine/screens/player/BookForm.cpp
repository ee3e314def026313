/*
 * Shows a titled text page by page as a book, spellbook or letter. SetMode comes first: it stores
 * the mode and runs Setup, which picks layout, paper, colours and opening sound from it. SetText
 * then keeps its own copy of title and text, hands them to the text panel and sets the page
 * buttons from the resulting page count. Page commands move the panel's current page through
 * TurnPage, while the close command is passed to the parent. Reposition repeats Setup and SetText
 * from the kept strings.
 */
#include "engine/screens/player/BookForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"

namespace
{

constexpr int kSoundVolume = 10;
constexpr uint16_t kFrameSet3090 = 3090;
constexpr uint16_t kPaperBook = 3030;
constexpr uint16_t kPaperSpellbook = 3039;
constexpr uint16_t kPaperLetter = 3015;
constexpr uint16_t kPreviousPictures = 3330;
constexpr uint16_t kNextPictures = 3332;
constexpr uint16_t kClosePictures = 3347;
// The forward key turns back a page, the back key forward.
constexpr uint16_t kKeyForward = 1000;
constexpr uint16_t kKeyBack = 1002;
constexpr uint16_t kKeyUse = 3006;

constexpr uint32_t kInkColour = 0x151C34;
constexpr uint32_t kBookHeadingColour = 0xA0DCFA;
constexpr uint32_t kLetterPaperColour = 0x94D6EF;
constexpr uint32_t kBookPaperColour = 0x5A8A87;
constexpr uint32_t kSpecialHeadingColour = 0xFFFFFF;
constexpr int kTextMargin = 2;

// Null without a game, so Setup can run unattached.
CPicture* const* Pictures(const CGame* pGame, uint16_t nRecord)
{
    return pGame ? pGame->FindInterfaceSlots(nRecord) : nullptr;
}

} // namespace

void CBookForm::PlaySound(const char* pId)
{
    if (m_pGame)
        m_pGame->m_sounds.PlaySound(pId, kSoundVolume);
}

void CBookForm::SetMode(uint32_t nMode)
{
    m_messageBox.Attach(m_pGame);
    // The mode has to be stored before Setup, which reads it throughout.
    m_nMode = nMode;
    Setup();
    ResetInputTick();
}

void CBookForm::Setup()
{
    RemoveAllControls();
    // Place looks widgets up under the form id, so the id must be set before the first Place.
    SetFormId(IsLetter() ? kLayoutFormLetter : kLayoutFormBook);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    if (Place(m_frame, kBookKeyFrame))
        m_frame.SetFrame(CFramePieces{Pictures(m_pGame, kFrameSet3090)}, 0, 0, kFrameSidesAll);

    PlaySound(IsLetter() ? "bsnd_letteropenclose" : "bsnd_bookopen");
    if (Place(m_pagePicture, kBookKeyPage))
    {
        // Any mode other than spellbook or letter gets the book paper.
        const uint16_t nPaper =
            m_nMode == kBookModeSpellbook ? kPaperSpellbook : (IsLetter() ? kPaperLetter : kPaperBook);
        m_pagePicture.SetFrame(Pictures(m_pGame, nPaper));
        m_pagePicture.m_bTransparent = 1;
    }

    // The panel does not fill its background: the paper shows through.
    Place(m_text, kBookKeyText);
    m_text.Setup(2, IsLetter() ? kInkColour : kBookHeadingColour, 1, kInkColour,
                 IsLetter() ? kLetterPaperColour : kBookPaperColour, 0, kTextMargin, kTextMargin,
                 kSpecialHeadingColour, kSpecialHeadingColour);

    if (Place(m_previous, kBookCommandPrevious))
    {
        m_previous.SetPictureSet(Pictures(m_pGame, kPreviousPictures), kBookCommandPrevious, kKeyForward, 1);
        m_previous.m_bKeyed = 1;
    }
    if (Place(m_next, kBookCommandNext))
    {
        m_next.SetPictureSet(Pictures(m_pGame, kNextPictures), kBookCommandNext, kKeyBack, 1);
        m_next.m_bKeyed = 1;
    }
    if (Place(m_close, kBookCommandClose))
    {
        m_close.SetPictureSet(Pictures(m_pGame, kClosePictures), kBookCommandClose, kKeyUse, 1);
        m_close.m_bCommandOnPress = 0;
    }
    // The panel is reused for the next text, so the page reached in the last one must not carry
    // over.
    m_text.m_nCurrentPage = 0;
    m_bReady = 1;
}

// Needs the panel placed by Setup, because the text is divided into pages for it.
void CBookForm::SetText(const char* pTitle, const char* pText)
{
    // Copies first: Reposition hands the form's own strings back.
    CGameString title(TextOrEmpty(pTitle));
    CGameString body(TextOrEmpty(pText));
    m_title.Assign(title.GetString());
    m_body.Assign(body.GetString());
    m_text.SetText(m_title.GetString(), m_body.GetString(), 0, 0);
    // Comes after the panel has its text, since the buttons depend on the new page count.
    UpdatePageButtons();
    Invalidate();
    ResetInputTick();
}

// The leading :: reaches the free function; without it the name would find this method, which
// takes one argument.
void CBookForm::ShowMessage(const char* pText)
{
    ::ShowMessage(m_pGame, pText, kMessageOk, &m_messageText, &m_messageBox, this);
}

void CBookForm::UpdatePageButtons()
{
    const int nPages = m_text.m_pages.GetCount();
    const int nPage = m_text.m_nCurrentPage;
    // A text of one page, or of none, needs no buttons.
    if (nPage == 0 && nPages <= 1)
    {
        m_previous.Hide();
        m_next.Hide();
        return;
    }
    m_previous.Show(1);
    m_next.Show(1);
    // Pages count from 0: of three pages, page 0 enables only next, page 1 both, and page 2 only
    // previous, because 2 + 1 < 3 is false.
    m_previous.Enable(nPage > 0);
    m_next.Enable(nPage + 1 < nPages);
    m_previous.Invalidate();
    m_next.Invalidate();
}

// nStep is -1 or 1. A step past either end keeps the page: from page 0, -1 gives -1 and is not
// stored.
void CBookForm::TurnPage(int nStep)
{
    PlaySound("bsnd_bookpage");
    const int nPage = m_text.m_nCurrentPage + nStep;
    if (nPage >= 0 && nPage < m_text.m_pages.GetCount())
        m_text.m_nCurrentPage = nPage;
    m_text.Invalidate();
    Invalidate();
    UpdatePageButtons();
}

int CBookForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kMessageOk:
        EndModal();
        Invalidate();
        // The message box reaches past the reader: the screen under it is drawn again at once, the reader
        // over it.
        if (m_pParent)
        {
            m_pParent->Invalidate();
            m_pParent->Draw();
        }
        break;
    case kBookCommandClose:
        PlaySound(IsLetter() ? "bsnd_letteropenclose" : "bsnd_bookclose");
        // The reader does not close itself; the parent form decides what happens on this command.
        if (m_pParent)
            m_pParent->OnCommand(kBookCommandClose);
        break;
    case kBookCommandPrevious:
        TurnPage(-1);
        break;
    case kBookCommandNext:
        TurnPage(1);
        break;
    default:
        break;
    }
    return 0;
}

void CBookForm::Reposition()
{
    const CGameString title(m_title.GetString());
    const CGameString body(m_body.GetString());
    Setup();
    // Setup leaves the rebuilt panel at page 0 and does not fill it, so the text is set again.
    SetText(title.GetString(), body.GetString());
    // Placed after the reader, and only while the message is open.
    if (m_pModal == &m_messageBox)
        m_messageBox.Reposition();
}
