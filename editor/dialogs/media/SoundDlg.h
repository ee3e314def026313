#pragma once
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/WorldFilter.h"
#include "engine/base/GameString.h"

#include <initializer_list>
#include <memory>

class CAutoWidthComboBox;
class CEditBox;
class CModBase;
class CModMusic;
class CWavSound;
class CXListCtrl;
class QLabel;
class QPushButton;

// Kinds of sound record.
enum ESoundKind
{
    kSoundWav = 1,
    kSoundModBase = 2,
    kSoundModMusic = 3,
};

// The edit dialog of one sound record: a wav sound, a mod base or a mod music, each on a working copy
// of its own kind (the other two stay null). Browse uploads a file into the working copy and names it
// after the file; Play and Stop play the working copy. The opener copies the working copy after OK.
class CSoundDlg : public CRecordEditDlg
{
    Q_OBJECT

public:
    CSoundDlg(QWidget* pParent, const CWavSound* pSound);
    CSoundDlg(QWidget* pParent, const CModBase* pBase);
    CSoundDlg(QWidget* pParent, const CModMusic* pMusic);
    ~CSoundDlg() override;

    bool OnInitDialog() override;
    void accept() override;
    void reject() override;
    void OnBrowse();
    // Uploads the file at the path as OnBrowse does after its file dialog.
    bool UploadFile(const QString& path);
    void OnPlay();
    void OnStop();
    void UpdateInfo();

    std::unique_ptr<CWavSound> m_pWavWork;
    const CWavSound* m_pWav = nullptr; // edited record, null for a new one
    std::unique_ptr<CModBase> m_pModBaseWork;
    const CModBase* m_pModBase = nullptr;
    std::unique_ptr<CModMusic> m_pModMusicWork;
    const CModMusic* m_pModMusic = nullptr;
    int m_nKind;

protected:
    CNamedRef& GetWorkId() override;
    int GetReferenceKind() const override;
    bool IsIdTaken(const char* pId) const override;
    bool CheckFields() override;
    bool FitsWorld() override;

private:
    CSoundDlg(QWidget* pParent, int nKind, bool bNew);
    bool HasData() const;

    QLabel* m_pInfo;
    QPushButton* m_pPlay;
    QPushButton* m_pStop;
};

// "Select mod base": which mod base a newly uploaded mod music plays with. After OK m_result holds the
// chosen base's id.
class CSelectModBaseDlg : public CEditorDlg
{
    Q_OBJECT

public:
    explicit CSelectModBaseDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void accept() override;

    CGameString m_result;

private:
    CAutoWidthComboBox* m_pCombo;
};

// "Manage sounds": the wav sounds, mod bases and mod musics of the sound table in three lists under one
// world filter. Every change goes into the table at once; every command first stops sounds and music.
class CManageSoundsDlg : public CEditorDlg, public CWorldFilter
{
    Q_OBJECT

public:
    explicit CManageSoundsDlg(QWidget* pParent);

    bool OnInitDialog() override;
    void accept() override;

    void FillWavList(const CWavSound* pSelect);
    void FillModBaseList(const CModBase* pSelect);
    void FillModList(const CModMusic* pSelect);
    void UpdateWavButtons();
    void UpdateModBaseButtons();
    void UpdateModButtons();
    void OnFilterChanged();

    void OnAddWav();
    void OnEditWav();
    void OnDeleteWav();
    void OnPlayWav();
    void OnStopWav();
    void OnAddModBase();
    void OnEditModBase();
    void OnDeleteModBase();
    void OnAddMod();
    void OnEditMod();
    void OnDeleteMod();
    void OnPlayMod();
    void OnStopMod();

private:
    void StopAll();
    QPushButton* Button(int nId) const;
    // Enables the buttons that need a selected row exactly while the list has one, and its Delete while
    // that row is a record of the edited world: another world's sound is never deleted here.
    template <class T>
    void EnableButtons(const CXListCtrl* pList, std::initializer_list<int> ids, int nDeleteId);

    CXListCtrl* m_pWavList;
    CXListCtrl* m_pModBaseList;
    CXListCtrl* m_pModList;
};
