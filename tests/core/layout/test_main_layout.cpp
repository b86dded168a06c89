/*
 * Checks MainLayout::compute, which turns a window width and height in twips into the widths and
 * left edges of five list columns and their buttons, the panel widths and other sizes. It also
 * checks MainLayout::snapped, which lifts a window side that is too small. Every row gives the
 * exact expected numbers, so each result is compared for equality.
 */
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

// In every row, listWidth = (w - 1250) / 5. Columns start at 125 and step by listWidth + 75,
// except for a gap of 300 before Registered and before Saved. The panels are w/4, w/4 and w/2, and
// listHeight is h - 2995.
void TestMainLayout::columnsSpanTheWindow_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("listWidth");
    QTest::addColumn<double>("listHeight");
    // Left edges from left to right: High, Mid, Low, Registered, Saved.
    QTest::addColumn<QList<double>>("lefts");
    QTest::addColumn<double>("websiteWidth");
    QTest::addColumn<QList<double>>("panels");
    // Worked through for the smallest row: (6500 - 1250) / 5 = 1050, and the edges run 125, 1250,
    // 2375, then 2375 + 1050 + 300 = 3725, and 5075.
    QTest::newRow("smallest") << 6500.0 << 6500.0 << 1050.0 << 3505.0
                              << QList<double>{125, 1250, 2375, 3725, 5075} << 1900.0
                              << QList<double>{1625, 1625, 3250};
    QTest::newRow("design size") << 12960.0 << 12345.0 << 2342.0 << 9350.0
                                 << QList<double>{125, 2542, 4959, 7601, 10243} << 4560.0
                                 << QList<double>{3240, 3240, 6480};
    QTest::newRow("vendor button closed up")
        << 8400.0 << 9000.0 << 1430.0 << 6005.0 << QList<double>{125, 1630, 3135, 4865, 6595} << 0.0
        << QList<double>{2100, 2100, 4200};
    QTest::newRow("full HD") << 28800.0 << 16200.0 << 5510.0 << 13205.0
                             << QList<double>{125, 5710, 11295, 17105, 22915} << 20400.0
                             << QList<double>{7200, 7200, 14400};
}

void TestMainLayout::columnsSpanTheWindow() {
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, listWidth);
    QFETCH(double, listHeight);
    QFETCH(QList<double>, lefts);
    QFETCH(double, websiteWidth);
    QFETCH(QList<double>, panels);
    // Every row uses the same third argument, 255. frameWidth is compared as w + 200 for every
    // row.
    const MainLayout l = MainLayout::compute(w, h, 255);
    QCOMPARE(l.listWidth, listWidth);
    QCOMPARE(l.labelWidth, listWidth);
    QCOMPARE(l.listHeight, listHeight);
    QCOMPARE(l.frameWidth, w + 200);
    QCOMPARE(l.websiteWidth, websiteWidth);
    QCOMPARE(QList<double>(l.panelWidths.begin(), l.panelWidths.end()), panels);
    // The columns from left to right.
    for (std::size_t k = 0; k < MainLayout::kColumns; ++k) {
        // Copy buttons share their list's left edge, and clear buttons sit 275 twips to the right
        // of it.
        const qsizetype i = qsizetype(k);
        QCOMPARE(l.listLeft[k], lefts[i]);
        QCOMPARE(l.copyLeft[k], lefts[i]);
        // The last column must end 375 twips short of the window's right side. For example, 10243
        // + 2342 = 12960 - 375.
        QCOMPARE(l.clearLeft[k], lefts[i] + 275);
    }
    // The last column ends 375 twips short of the window's right side.
    QCOMPARE(l.listLeft[4] + l.listWidth, w - 375);
}

// Sides below 6500 snap to 6501, not 6500. A side at 6500 or above is returned unchanged.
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
