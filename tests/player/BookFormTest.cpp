/*
 * Opens the book reader over a recording parent form and checks its page buttons, its keys, a
 * message shown on top of it and a new layout while it is open. Open sets the mode and the text
 * before showing the reader as the parent's modal form. Keys are given to the parent, which passes
 * them to the reader, and a message box over the reader takes them first. A command the reader
 * doesn't settle itself ends up in m_parent.commands, so an empty record means that nothing went
 * further down.
 */
#include "tests/player/ItemActionFixture.h"
#include "tests/support/FormTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::ItemActionFixture;

namespace
{

// The effect is the reverse of the names: kForwardKey turns to the previous page and kBackKey to
// the next one.
constexpr uint16_t kForwardKey = 1000;
constexpr uint16_t kBackKey = 1002;
constexpr uint16_t kUseKey = 3006;

// The form below the reader: records the commands the reader passes up.
using RecordingParent = testing_support::CommandRecordingParent<uint16_t>;

class BookReader : public ItemActionFixture
{
protected:
    void SetUp() override
    {
        ItemActionFixture::SetUp();
        m_parent.Attach(&m_game);
        m_reader.Attach(&m_game);
    }
    void Open(uint32_t nMode, const char* pTitle, const char* pText)
    {
        m_reader.SetMode(nMode);
        m_reader.SetText(pTitle, pText);
        m_parent.ShowModal(&m_reader);
    }
    // 80 sentences of 37 characters make 2960 characters, enough for the three pages the tests
    // below need.
    static std::string LongText()
    {
        std::string text;
        for (int i = 0; i < 80; ++i)
            text += "The river runs under the old bridge. ";
        return text;
    }
    // Pages count from 0, so the last one is Pages() - 1.
    int Page() const { return m_reader.m_text.m_nCurrentPage; }
    int Pages() const { return m_reader.m_text.m_pages.GetCount(); }
    bool Shown(const CGameButton& button) const { return button.IsVisible(); }

    RecordingParent m_parent;
    CBookForm m_reader;
};

} // namespace

TEST_F(BookReader, AOnePageLetterShowsNoPageButtons)
{
    Open(kBookModeLetter, "", "See you soon.");
    EXPECT_EQ(Pages(), 1);
    EXPECT_FALSE(Shown(m_reader.m_previous));
    EXPECT_FALSE(Shown(m_reader.m_next));
    EXPECT_TRUE(Shown(m_reader.m_close));
    // Hidden buttons take no keys.
    m_parent.OnKey(kBackKey);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(m_reader.m_text.m_nBackgroundColor, 0x94D6EFu);
    EXPECT_EQ(m_reader.m_text.m_nHeadingColor, 0x151C34u);
}

TEST_F(BookReader, KeysTurnThePagesWhileTheirButtonsAreEnabled)
{
    Open(kBookModeBook, "River Tales", LongText().c_str());
    const int nPages = Pages();
    ASSERT_GE(nPages, 3);
    EXPECT_STREQ(m_reader.m_text.m_heading.GetString(), "River Tales");
    EXPECT_EQ(m_reader.m_text.m_nHeadingColor, 0xA0DCFAu);
    // With several pages both buttons stay visible and the one without a page to go to is only
    // disabled, while a single page hides them both.
    EXPECT_TRUE(Shown(m_reader.m_previous));
    EXPECT_FALSE(m_reader.m_previous.IsEnabled());
    EXPECT_TRUE(m_reader.m_next.IsEnabled());

    m_parent.OnKey(kForwardKey); // previous is disabled on the first page
    EXPECT_EQ(Page(), 0);
    for (int i = 1; i < nPages; ++i)
    {
        m_parent.OnKey(kBackKey);
        EXPECT_EQ(Page(), i);
    }
    EXPECT_FALSE(m_reader.m_next.IsEnabled());
    EXPECT_TRUE(m_reader.m_previous.IsEnabled());
    // One press more on the last page changes nothing, as the next button is disabled there.
    m_parent.OnKey(kBackKey);
    EXPECT_EQ(Page(), nPages - 1);
    m_parent.OnKey(kForwardKey);
    EXPECT_EQ(Page(), nPages - 2);
    EXPECT_TRUE(m_parent.commands.empty());

    // The use key closes: the reader hands its close command to the form below.
    m_parent.OnKey(kUseKey);
    EXPECT_EQ(m_parent.commands, std::vector<uint16_t>{kBookCommandClose});
}

TEST_F(BookReader, AMessageOverTheReaderClosesWithOkOnTheSamePage)
{
    Open(kBookModeSpellbook, "Tome", LongText().c_str());
    // Leaving page 0 first lets the checks tell a kept page from a reader that started over.
    m_parent.OnKey(kBackKey);
    ASSERT_EQ(Page(), 1);
    m_reader.ShowMessage("You learn the Light spell.");
    ASSERT_EQ(m_reader.m_pModal, &m_reader.m_messageBox);

    ++m_game.m_nTick;
    m_parent.OnKey(kBackKey); // the box takes the keys
    EXPECT_EQ(Page(), 1);
    // The same key that closes the reader now answers the box's OK. No command reaches the parent,
    // so the reader stays open below.
    m_parent.OnKey(kUseKey);
    EXPECT_EQ(m_reader.m_pModal, nullptr);
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(m_parent.commands.empty());
    EXPECT_EQ(m_parent.m_pModal, &m_reader);
}

TEST_F(BookReader, RepositionKeepsTheTextFromTheFirstPage)
{
    const std::string text = LongText();
    Open(kBookModeBook, "River Tales", text.c_str());
    m_parent.OnKey(kBackKey);
    m_parent.OnKey(kBackKey);
    ASSERT_EQ(Page(), 2);
    const int nPages = Pages();
    m_reader.ShowMessage("Hello.");

    // The new layout splits the whole text into pages again from m_body, so the reader goes back
    // from page 2 to page 0. The page count and the open message stay as they were.
    m_reader.Reposition();
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Pages(), nPages);
    EXPECT_STREQ(m_reader.m_text.m_heading.GetString(), "River Tales");
    EXPECT_EQ(std::string(m_reader.m_body.GetString()), text);
    EXPECT_FALSE(m_reader.m_previous.IsEnabled());
    EXPECT_EQ(m_reader.m_pModal, &m_reader.m_messageBox);

    // A new opening leaves nothing of the last book.
    Open(kBookModeLetter, "", "Short.");
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(m_reader.m_nLayoutFormId, kLayoutFormLetter);
    EXPECT_STREQ(m_reader.m_text.m_heading.GetString(), "");
}
