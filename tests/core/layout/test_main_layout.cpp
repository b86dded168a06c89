#include "core/layout/MainLayout.h"
#include "support/TestMain.h"

class TestMainLayout : public QObject {
    Q_OBJECT
private slots:
    void columnsSpanTheWindow_data();
    void columnsSpanTheWindow();
    void smallSidesSnap_data();
    void smallSidesSnap();
};

void TestMainLayout::columnsSpanTheWindow_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("websiteWidth");
    QTest::newRow("smallest") << 6500.0 << 6500.0 << 1900.0;
    QTest::newRow("design size") << 12960.0 << 12345.0 << 4560.0;
    QTest::newRow("vendor button closed up") << 8400.0 << 9000.0 << 0.0;
    QTest::newRow("fractional pitch") << 12347.0 << 7001.0 << 3947.0;
    QTest::newRow("full HD") << 28800.0 << 16200.0 << 20400.0;
}

void TestMainLayout::columnsSpanTheWindow() {
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, websiteWidth);
    const double status = 255;
    const MainLayout l = MainLayout::compute(w, h, status);
    QCOMPARE(l.listWidth, w / 5 - 250);
    QCOMPARE(l.frameWidth, w + 200);
    QCOMPARE(l.websiteWidth, websiteWidth);
    QCOMPARE(l.panelWidths[0], w / 4);
    QCOMPARE(l.panelWidths[1], w / 4);
    QCOMPARE(l.panelWidths[2], w / 2);
    QCOMPARE(l.listHeight, h - 1740 - status - 1000);
    // Left to right High, Mid, Low, Registered, Saved.
    QCOMPARE(l.listLeft[0], 125.0);
    const double gaps[] = {75, 75, 300, 300};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(l.listLeft[i + 1] - (l.listLeft[i] + l.listWidth), gaps[i]);
    QCOMPARE(l.listLeft[4] + l.listWidth, w - 375);
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(l.copyLeft[k], l.listLeft[k]);
        QCOMPARE(l.clearLeft[k], l.listLeft[k] + 250 + 25);
    }
    QCOMPARE(l.labelWidth, l.listWidth);
}

void TestMainLayout::smallSidesSnap_data() {
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("snapped");
    QTest::newRow("far below") << 3000.0 << 6501.0;
    QTest::newRow("just below") << 6499.0 << 6501.0;
    QTest::newRow("at the minimum") << 6500.0 << 6500.0;
    QTest::newRow("above") << 9000.0 << 9000.0;
}

void TestMainLayout::smallSidesSnap() {
    QFETCH(double, side);
    QFETCH(double, snapped);
    QCOMPARE(MainLayout::snapped(side), snapped);
}

TARVELLO_TEST_MAIN(TestMainLayout)
#include "test_main_layout.moc"
