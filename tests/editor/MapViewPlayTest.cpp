// The map view shows test play as it goes: a creature that walks is drawn where it stands, not where it
// stood.
#include "tests/editor/DesignedWorldFixture.h"
#include "tests/support/PaintRecorder.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace
{

using MapViewPlay = testing_support::DesignedWorldFixture;

TEST_F(MapViewPlay, ACreatureThatWalksIsRepaintedWhereItWasAndWhereItGoes)
{
    testing_support::PaintRecorder recorder(&m_pFrame->m_mapView);
    m_pFrame->resize(1600, 1000);
    m_pFrame->show();
    // The party stands still: a blow at the air lets the cyclops walk up.
    m_pFrame->PutTestParty(kPartyX + 1, kCorridorY, kFacingEast);
    const int nHomeX = Cyclops()->m_nHomeX;
    ASSERT_TRUE(m_pFrame->m_mapView.rect().contains(CellRect(nHomeX, kCorridorY)));
    ASSERT_TRUE(RunUntil([&] { return recorder.m_painted.contains(m_pFrame->m_mapView.rect()); }));
    NextTicks();

    recorder.m_painted = QRegion();
    m_pFrame->SendTestKey(kKeyAttack);
    ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_creatureTurns.GetCount() == 0 && !m_pScreen->IsBusy(); }));
    ASSERT_LT(Cyclops()->m_nX, nHomeX);
    QApplication::processEvents();
    for (int x = Cyclops()->m_nX; x <= nHomeX; ++x)
        EXPECT_TRUE(recorder.m_painted.contains(CellRect(x, kCorridorY))) << x;
}

} // namespace
