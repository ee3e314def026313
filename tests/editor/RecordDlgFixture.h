#pragma once
#include "engine/base/NamedRef.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/DialogControls.h"

#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

namespace worldfiles_testing
{

// An edit dialog of TDlg in the world "mywd": opened on a record, then OK pressed with a typed id.
template <class TDlg> class RecordDlgFixture : public MyWorldFixture
{
protected:
    using Texts = std::vector<std::string>;

    template <class TRecord> void Open(const TRecord* pRecord)
    {
        dlg = std::make_unique<TDlg>(frame.get(), pRecord);
        dlg->OnInitDialog();
    }

    // A built-in record's id as if the record were the open world's own: "base_x" becomes "mywd_x".
    static void MoveIntoTheWorld(CNamedRef& id)
    {
        const std::string text = id.GetName();
        id.SetName(("mywd_" + text.substr(5)).c_str());
    }

    // Types the id into box 1060 and presses OK; the messages shown meanwhile.
    Texts Accept(const char* pId)
    {
        testing_support::Ctl<QLineEdit>(dlg.get(), 1060)->setText(pId);
        const size_t nBefore = responder.Texts().size();
        dlg->accept();
        const Texts all = responder.Texts();
        return Texts(all.begin() + static_cast<long>(nBefore), all.end());
    }

    void TearDown() override
    {
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    std::unique_ptr<TDlg> dlg;
};

} // namespace worldfiles_testing
