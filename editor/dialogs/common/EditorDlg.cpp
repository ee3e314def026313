/*
 * Gives the editor's dialogs a common start-up, colouring and sound preview. exec() runs the
 * virtual OnInitDialog and then Qt's own exec, and a show event recolours the dialog before Qt
 * handles it. The game pointer is taken once, in the constructor, and is null without a main
 * window, so code that uses it has to check it.
 */
#include "editor/dialogs/common/EditorDlg.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/game/Game.h"
#include "engine/world/SoundTable.h"
#include "platform/MessageBox.h"

#include <QAbstractItemView>
#include <QPalette>

namespace
{

constexpr int kTestSoundVolume = 10;

QColor ColorOf(uint32_t crRgb)
{
    return QColor(QRgb(crRgb));
}

} // namespace

CEditorDlg::CEditorDlg(QWidget* pParent)
    : QDialog(pParent), m_pParent(pParent), m_pGame(g_pMainFrame ? g_pMainFrame->m_pGame.get() : nullptr)
{
}

bool CEditorDlg::OnInitDialog()
{
    return true;
}

void CEditorDlg::PlaySelectedSound(const QComboBox* pSoundCombo) const
{
    if (const char* pId = ComboGetSelPtr<const char>(pSoundCombo); pId && m_pGame)
        m_pGame->m_sounds.PlayWavSound(pId, kTestSoundVolume);
}

int CEditorDlg::exec()
{
    // Called here and not in the constructor, where a virtual call would not reach a derived
    // class's override. The result is not used.
    OnInitDialog();
    return QDialog::exec();
}

void CEditorDlg::ApplyEditorColors()
{
    if (!g_pMainFrame)
        return;
    const QColor back = ColorOf(g_pMainFrame->m_crBack);
    const QColor disabledBack = ColorOf(g_pMainFrame->m_crDisabledBack);
    const QColor text = ColorOf(g_pMainFrame->m_crText);
    const QColor disabledText = ColorOf(g_pMainFrame->m_crDisabledText);

    QPalette colors = palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        colors.setColor(role, back);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    {
        // Active and Inactive get the same colour, so the text does not change when the window
        // loses focus.
        colors.setColor(QPalette::Active, role, text);
        colors.setColor(QPalette::Inactive, role, text);
        colors.setColor(QPalette::Disabled, role, disabledText);
    }
    setAutoFillBackground(true);
    setPalette(colors);

    // Lists get their own palette after the dialog's, so that a disabled list differs from the
    // other disabled controls.
    QPalette listColors = colors;
    listColors.setColor(QPalette::Disabled, QPalette::Base, disabledBack);
    listColors.setColor(QPalette::Disabled, QPalette::Text, text);
    for (QAbstractItemView* pList : findChildren<QAbstractItemView*>())
        pList->setPalette(listColors);
}

void CEditorDlg::showEvent(QShowEvent* pEvent)
{
    ApplyEditorColors();
    QDialog::showEvent(pEvent);
}

QString EditorCaption(const std::string& text)
{
    return "Velmoran Editor - " + QString::fromLatin1(text);
}

void ShowPlainMessage(const std::string& text, QWidget* pFocus)
{
    platform::MessageBox(text, "Velmoran Editor", platform::MessageKind::Plain);
    if (pFocus)
        pFocus->setFocus();
}
