/*
 * Asks a modal question whose result code is the answer itself. The constructor composes the text
 * and creates one button for each entry of kButtons, and OnInitDialog puts the text into the
 * label. Each button ends the dialog with its own kOverwrite value.
 */
#include "editor/dialogs/world/OverwriteDlg.h"

#include "editor/dialogs/common/DialogLayout.h"
#include "engine/world/ExportPackage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr int kTextId = 1480;

struct AnswerButton
{
    const char* pCaption;
    int nAnswer; // also the button's id
};
constexpr AnswerButton kButtons[] = {{"Yes", kOverwriteYes},
                                     {"Yes to All", kOverwriteYesToAll},
                                     {"No", kOverwriteNo},
                                     {"No to All", kOverwriteNoToAll},
                                     {"Cancel", kOverwriteCancel}};

} // namespace

COverwriteDlg::COverwriteDlg(QWidget* pParent, const char* pKindName, const char* pId)
    : CEditorDlg(pParent), m_text(std::string("The ") + (pKindName ? pKindName : "") + " \"" +
                                  (pId ? pId : "") + "\" exists. Overwrite?")
{
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(MakeStatic(this, "", kTextId));
    QHBoxLayout* pRow = new QHBoxLayout;
    for (const AnswerButton& button : kButtons)
    {
        QPushButton* pButton = MakeButton(this, button.pCaption, button.nAnswer);
        // An auto-default button would take over Enter as soon as it got the focus; switched off,
        // Enter stays with "Yes".
        pButton->setAutoDefault(false);
        pButton->setDefault(button.nAnswer == kOverwriteYes);
        connect(pButton, &QPushButton::clicked, this, [this, nAnswer = button.nAnswer] { done(nAnswer); });
        pRow->addWidget(pButton);
    }
    pLayout->addLayout(pRow);
}

bool COverwriteDlg::OnInitDialog()
{
    setWindowTitle(EditorCaption("Import"));
    GetDlgItem<QLabel>(kTextId)->setText(QString::fromLatin1(m_text));
    return true;
}

// Qt calls this for Escape and for closing the window. The base version would end with
// QDialog::Rejected instead of the cancel answer.
void COverwriteDlg::reject()
{
    done(kOverwriteCancel);
}
