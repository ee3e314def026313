/*
 * Exercises platform::MessageBox behind its three kinds of handler: the scripted responder used by
 * tests, the built-in default that prints to stderr, and the Qt dialog. The same free function is
 * called throughout, and the handler installed at that moment decides the answer. That handler
 * outlives a single call, so the responder and the Qt fixture each put the default back when they
 * end. The Qt tests need a running QApplication and press the buttons from a timer, because the
 * call does not return until the box is closed.
 */
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"
#include "tests/support/MessageBoxResponder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::MessageBox;
using platform::MessageButton;
using platform::MessageKind;
using testing_support::MessageBoxResponder;

TEST(MessageBox, ResponderRecordsEachMessageAndAnswersFromItsQueue)
{
    MessageBoxResponder responder;
    // One queued answer serves the first call and is then used up. The later question falls back
    // to Yes, while the Stop and Information messages get Ok.
    responder.QueueAnswer(MessageButton::No);
    EXPECT_EQ(MessageBox("Save changes?", "Velmoran Editor", MessageKind::Question), MessageButton::No);
    EXPECT_EQ(MessageBox("Cannot open file.", "Error", MessageKind::Stop), MessageButton::Ok);
    EXPECT_EQ(MessageBox("Delete it?", "Confirm", MessageKind::Question), MessageButton::Yes);
    EXPECT_EQ(MessageBox("World saved.", "", MessageKind::Information), MessageButton::Ok);

    struct Want
    {
        const char* text;
        const char* caption;
        MessageKind kind;
    };
    const std::vector<Want> want{{"Save changes?", "Velmoran Editor", MessageKind::Question},
                                 {"Cannot open file.", "Error", MessageKind::Stop},
                                 {"Delete it?", "Confirm", MessageKind::Question},
                                 {"World saved.", "", MessageKind::Information}};
    // Asserted, not just expected, because the loop below indexes the recorded messages by the
    // size of the wanted list.
    ASSERT_EQ(responder.Messages().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ(responder.Messages()[i].text, want[i].text) << i;
        EXPECT_EQ(responder.Messages()[i].caption, want[i].caption) << i;
        EXPECT_EQ(responder.Messages()[i].kind, want[i].kind) << i;
    }
    EXPECT_EQ(responder.Texts(),
              (std::vector<std::string>{"Save changes?", "Cannot open file.", "Delete it?", "World saved."}));
}

TEST(MessageBox, ResponderRestoresTheDefaultWhenItGoes)
{
    {
        // The inner block ends the responder's life between the two calls. The same question tells
        // the handlers apart: the responder says Yes, the default says No.
        MessageBoxResponder responder;
        EXPECT_EQ(MessageBox("Go on?", "", MessageKind::Question), MessageButton::Yes);
    }
    EXPECT_EQ(MessageBox("Go on?", "", MessageKind::Question), MessageButton::No);
}

TEST(MessageBox, DefaultAnswersOkOrNoForAQuestion)
{
    // Capture has to begin before the first message and runs until GetCapturedStderr. The checks
    // in between are EXPECTs, which do not leave the test early, so the capture is always ended.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox("Bad record.", "Error", MessageKind::Stop), MessageButton::Ok);
    EXPECT_EQ(MessageBox("Done.", "Info", MessageKind::Information), MessageButton::Ok);
    // Without a user to ask, the default declines: No where that is the negative choice, and
    // Cancel where the box offers it, so nothing is overwritten, deleted or saved unasked.
    EXPECT_EQ(MessageBox("Overwrite?", "Question", MessageKind::Question), MessageButton::No);
    EXPECT_EQ(MessageBox("Delete?", "Question", MessageKind::YesNo), MessageButton::No);
    EXPECT_EQ(MessageBox("Save?", "Question", MessageKind::YesNoCancel), MessageButton::Cancel);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Bad record."), std::string::npos);
    EXPECT_NE(printed.find("Overwrite?"), std::string::npos);
}

namespace
{

// Copies of the box's properties, taken while it is visible so that a test can check them after
// MessageBox has returned.
struct ShownBox
{
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
};

// Installs the Qt message box for one test and restores the default afterwards.
class QtMessageBoxTest : public testing::Test
{
protected:
    void SetUp() override { platform::InstallQtMessageBox(); }
    // An empty handler selects the default. If the Qt one stayed installed, a later test's message
    // would open a dialog and wait for a click.
    void TearDown() override { platform::SetMessageBoxHandler({}); }

    // Shows the message; once the box is up, records it and presses its button `press`.
    MessageButton ShowAndPress(std::string_view text, std::string_view caption, MessageKind kind,
                               QMessageBox::StandardButton press)
    {
        // The timer must be started before MessageBox blocks; its ticks are then delivered by the
        // event loop that the open dialog runs. The lambda may capture by reference because this
        // frame lives until the box has closed.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout,
                         [&]
                         {
                             for (QWidget* widget : QApplication::topLevelWidgets())
                             {
                                 auto* box = qobject_cast<QMessageBox*>(widget);
                                 // Other top-level widgets, and a box that is not on screen yet,
                                 // are passed over; the next tick, 10 ms later, looks again.
                                 if (!box || !box->isVisible())
                                     continue;
                                 // Stopped before the click, so that no later tick can handle the
                                 // same box twice.
                                 poll.stop();
                                 m_shown = {box->text(), box->windowTitle(), box->icon(),
                                            box->standardButtons(), box->textFormat()};
                                 // button() gives null when the box lacks that standard button.
                                 // Closing with the result Cancel then stands for a user who
                                 // dismisses the box without choosing.
                                 if (QAbstractButton* button = box->button(press))
                                     button->click();
                                 else
                                     box->done(QMessageBox::Cancel);
                                 return;
                             }
                         });
        poll.start();
        return MessageBox(text, caption, kind);
    }

    ShownBox m_shown;
};

} // namespace

TEST_F(QtMessageBoxTest, StopInformationAndPlainShowTheirIconWithOk)
{
    EXPECT_EQ(ShowAndPress("Cannot open file.", "Error", MessageKind::Stop, QMessageBox::Ok),
              MessageButton::Ok);
    EXPECT_EQ(m_shown.text, "Cannot open file.");
    EXPECT_EQ(m_shown.caption, "Error");
    EXPECT_EQ(m_shown.icon, QMessageBox::Critical);
    EXPECT_EQ(m_shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    EXPECT_EQ(ShowAndPress("World saved.", "Velmoran Editor", MessageKind::Information, QMessageBox::Ok),
              MessageButton::Ok);
    EXPECT_EQ(m_shown.icon, QMessageBox::Information);
    EXPECT_EQ(m_shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // Plain differs from Information in having no icon; the Ok button and the answer are the same.
    EXPECT_EQ(ShowAndPress("The world needs a newer editor version.", "", MessageKind::Plain, QMessageBox::Ok),
              MessageButton::Ok);
    EXPECT_EQ(m_shown.icon, QMessageBox::NoIcon);
    EXPECT_EQ(m_shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST_F(QtMessageBoxTest, QuestionAnswersTheButtonPressed)
{
    EXPECT_EQ(ShowAndPress("Save changes?", "Velmoran Editor", MessageKind::Question, QMessageBox::Yes),
              MessageButton::Yes);
    EXPECT_EQ(m_shown.icon, QMessageBox::Question);
    EXPECT_EQ(m_shown.buttons, QMessageBox::Yes | QMessageBox::No);

    EXPECT_EQ(ShowAndPress("Save changes?", "Velmoran Editor", MessageKind::Question, QMessageBox::No),
              MessageButton::No);
    // A Question box has no Cancel button, so ShowAndPress takes its done(Cancel) branch.
    // Dismissing a yes-or-no question has to count as No.
    EXPECT_EQ(ShowAndPress("Save changes?", "Velmoran Editor", MessageKind::Question, QMessageBox::Cancel),
              MessageButton::No);
}

TEST_F(QtMessageBoxTest, QuestionsWithoutIconAnswerTheButtonPressed)
{
    EXPECT_EQ(ShowAndPress("Delete?", "Velmoran Editor", MessageKind::YesNo, QMessageBox::Yes),
              MessageButton::Yes);
    EXPECT_EQ(m_shown.icon, QMessageBox::NoIcon);
    EXPECT_EQ(m_shown.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(ShowAndPress("Delete?", "Velmoran Editor", MessageKind::YesNo, QMessageBox::Cancel),
              MessageButton::No);

    EXPECT_EQ(ShowAndPress("Save?", "Velmoran Editor", MessageKind::YesNoCancel, QMessageBox::No),
              MessageButton::No);
    EXPECT_EQ(m_shown.icon, QMessageBox::NoIcon);
    EXPECT_EQ(m_shown.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Here Cancel is a real button and is clicked, and the answer stays distinct from No, unlike
    // in the two-button boxes above.
    EXPECT_EQ(ShowAndPress("Save?", "Velmoran Editor", MessageKind::YesNoCancel, QMessageBox::Cancel),
              MessageButton::Cancel);
}

TEST_F(QtMessageBoxTest, ShowsEngineTextAsLatin1PlainText)
{
    // The bytes E9 and C4 are Latin-1 for é and Ä and would be malformed as UTF-8 here. Each hex
    // escape ends because the next character, a space or an "r", is no hex digit; a letter from a
    // to f would be drawn into it.
    ShowAndPress("Caf\xe9 <b>Nr. 5</b>", "\xc4rger", MessageKind::Information, QMessageBox::Ok);
    EXPECT_EQ(m_shown.text, QString::fromUtf8("Café <b>Nr. 5</b>"));
    EXPECT_EQ(m_shown.caption, QString::fromUtf8("Ärger"));
    // Under Qt::AutoText the <b> tags could be taken for rich text and vanish from view. PlainText
    // keeps them as characters.
    EXPECT_EQ(m_shown.format, Qt::PlainText);
}
