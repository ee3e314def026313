#pragma once
#include "tests/editor/MapEditFixture.h"
#include "tests/support/DialogControls.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace testing_support
{

// The map editing fixture with its world renamed "abcd" and the floor type of new surface maps.
class SurfaceMapsFixture : public MapEditFixture
{
protected:
    void SetUp() override
    {
        MapEditFixture::SetUp();
        m_pWorld->SetId("abcd");
        m_pSeaFloor = AddType(kKindTexture, "bres_water", "Water");
    }

    // Runs the command; the step gets the modal dialog it opens, which must be of class T.
    template <class T>
    void RunWithDialog(const std::function<void()>& command, const std::function<void(T*)>& step)
    {
        bool bSeen = false;
        // A timer of this call only, so that it never answers a dialog of a later test.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout,
                         [&]
                         {
                             auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                             ASSERT_NE(pModal, nullptr);
                             if (auto* pDlg = qobject_cast<T*>(pModal))
                             {
                                 bSeen = true;
                                 step(pDlg);
                             }
                             if (pModal->isVisible())
                                 pModal->reject();
                         });
        timer.start(0);
        command();
        EXPECT_TRUE(bSeen);
    }

    // The ids of the world's surface maps in the world's order.
    std::vector<std::string> SurfaceMapIds() const
    {
        std::vector<std::string> ids;
        for (int i = 0; i < m_pWorld->GetMapCount(); ++i)
        {
            const CMapArea* pMap = m_pWorld->GetMapAt(i);
            if (pMap->IsSurface())
                ids.emplace_back(pMap->GetId().GetName());
        }
        return ids;
    }

    static void ChooseText(QComboBox* pCombo, const char* pText)
    {
        const int nIndex = pCombo->findText(pText);
        ASSERT_GE(nIndex, 0) << pText;
        pCombo->setCurrentIndex(nIndex);
    }

    CMapObjectType* m_pSeaFloor = nullptr;
};

} // namespace testing_support
