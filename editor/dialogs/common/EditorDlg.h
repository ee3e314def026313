#pragma once
#include <QDialog>
#include <QString>

#include <string>

class CGame;
class QComboBox;
class QShowEvent;

// Base of every editor dialog that edits or picks world data. Keeps the parent window and the game,
// and shows the dialog and its controls in the main window's colours, read each time it shows.
class CEditorDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CEditorDlg(QWidget* pParent);

    // Fills the controls from the dialog's data; exec() calls it first, tests call it directly.
    virtual bool OnInitDialog();
    int exec() override;

    // Background and text colours of the dialog and its controls from the main window's current
    // colours; a disabled list keeps the text colour on the disabled background.
    void ApplyEditorColors();

    // The control with the id as objectName; null when there is none of that class.
    template <class T = QWidget> T* GetDlgItem(int nId) const { return findChild<T*>(QString::number(nId)); }

    // A Test button beside a sound combo: plays the selected wav sound at full volume; nothing for
    // "(none)".
    void PlaySelectedSound(const QComboBox* pSoundCombo) const;

    QWidget* m_pParent; // not owned
    CGame* m_pGame;     // the main window's game; not owned

protected:
    void showEvent(QShowEvent* pEvent) override;
};

// "Velmoran Editor - " followed by the text.
QString EditorCaption(const std::string& text);
// A plain message (OK button, no icon) with the editor's caption; the focus goes to the control when one
// is given.
void ShowPlainMessage(const std::string& text, QWidget* pFocus = nullptr);
