/*
 * Tests the settings dialog against the settings store and the user-scope INI file behind it. init
 * clears that file before each test. The private helpers read the file directly, bypassing the
 * store, so checks see what is really on disk. The tests cover how stored values and defaults are
 * shown, the refusal of bad input, writing only the changed rows on OK, and restoring every shown
 * row to its default.
 */
#include "core/check/RunOptions.h"
#include "core/util/SettingsStore.h"
#include "gui/dialogs/SettingsDialog.h"
#include "support/TestMain.h"
#include "support/WindowTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

class TestSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showsTheStoreAndTheDefaults();
    void refusesBadValues_data();
    void refusesBadValues();
    void writesWhatItShows();
    void restoresDefaults();

private:
    // Reads the key under the "Settings/" group of the INI file; an absent key gives an empty
    // string, which isStored tells apart from a stored empty value.
    static QString stored(const char *key) {
        QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvello"),
                      QStringLiteral("Tarvello"));
        return ini.value(QStringLiteral("Settings/") + QLatin1String(key)).toString();
    }
    static bool isStored(const char *key) {
        QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvello"),
                      QStringLiteral("Tarvello"));
        return ini.contains(QStringLiteral("Settings/") + QLatin1String(key));
    }
    // Looks up the dialog's button box with an empty object name and returns its OK button.
    static QPushButton *okButton(SettingsDialog *dialog) {
        return child<QDialogButtonBox>(dialog, "")->button(QDialogButtonBox::Ok);
    }
};

// Runs before each test function, so values written by one test never reach the next.
void TestSettingsDialog::init() {
    QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvello"),
                  QStringLiteral("Tarvello"));
    ini.clear();
}

// Rows that have a stored value show it; other rows show their table default. Each row's default
// is also shown in its own label.
void TestSettingsDialog::showsTheStoreAndTheDefaults() {
    SettingsStore settings;
    settings.setValue(Setting::Connections, QStringLiteral("40"));
    settings.setValue(Setting::CheckVia, QStringLiteral("Both"));
    settings.setValue(Setting::Backup, QStringLiteral("0"));
    SettingsDialog dialog(&settings);
    QCOMPARE(child<QLineEdit>(&dialog, "Connections")->text(), QStringLiteral("40"));
    QCOMPARE(child<QLabel>(&dialog, "ConnectionsDefault")->text(), QStringLiteral("default: 25"));
    // The stored "Both" is shown in lower case as "both".
    QCOMPARE(child<QComboBox>(&dialog, "CheckVia")->currentText(), QStringLiteral("both"));
    QVERIFY(!child<QCheckBox>(&dialog, "backup")->isChecked());
    QCOMPARE(child<QLabel>(&dialog, "backupDefault")->text(), QStringLiteral("default: on"));
    QCOMPARE(dialog.shownValue(Setting::ReuseTakenDays), QStringLiteral("30"));
    QCOMPARE(child<QLabel>(&dialog, "ReuseTakenDaysDefault")->text(),
             QStringLiteral("default: 30"));
    QCOMPARE(dialog.shownValue(Setting::WhoisHost), QStringLiteral("whois.verisign-grs.com"));
    // Values the program keeps for itself are no rows.
    QVERIFY(!dialog.findChild<QLineEdit *>("FullWordNum"));
    QVERIFY(!dialog.findChild<QLineEdit *>("OpenEntries"));
    QVERIFY(okButton(&dialog)->isEnabled());
}

// Each row pairs a field, a bad text and the reason shown. The ranges are: port 1 to 65535 (so
// 65536 fails), connections and attempts 1 to 100, reuse days 0 to 3650. The DNS field takes only
// IP addresses, and the RDAP field only http or https.
void TestSettingsDialog::refusesBadValues_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("server with a blank")
        << "WhoisHost"
        << "whois example.net"
        << "Not saved: needs a host name or address, with an optional :port (1 to 65535).";
    QTest::newRow("server port out of range")
        << "WhoisHost"
        << "127.0.0.1:65536"
        << "Not saved: needs a host name or address, with an optional :port (1 to 65535).";
    QTest::newRow("connections 0") << "Connections"
                                   << "0"
                                   << "Not saved: needs a whole number from 1 to 100.";
    QTest::newRow("attempts 101") << "Attempts"
                                  << "101"
                                  << "Not saved: needs a whole number from 1 to 100.";
    QTest::newRow("reuse days text") << "ReuseTakenDays"
                                     << "a month"
                                     << "Not saved: needs a whole number from 0 to 3650.";
    QTest::newRow("dns host name")
        << "DnsServer"
        << "dns.example.net"
        << "Not saved: needs IP addresses, comma-separated, each with an optional :port.";
    QTest::newRow("rdap ftp") << "RdapServer"
                              << "ftp://rdap.example.net/"
                              << "Not saved: needs an http:// or https:// address.";
}

// A bad value is told as it is typed, keeps OK off, and is never written:
// the file keeps what it held.
void TestSettingsDialog::refusesBadValues() {
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    SettingsStore settings;
    // Attempts is stored as 5 and synced first, so the test can show that refusing the dialog
    // leaves the file unchanged.
    settings.setValue(Setting::Attempts, QStringLiteral("5"));
    settings.sync();
    SettingsDialog dialog(&settings);
    dialog.show();
    auto *edit = child<QLineEdit>(&dialog, row.toLatin1());
    auto *why = child<QLabel>(&dialog, (row + "Reason").toLatin1());
    QVERIFY(why->isHidden());
    // Selecting all the text first makes the typed text replace the field's whole content.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(why->text(), reason);
    QVERIFY(!why->isHidden());
    QVERIFY(!okButton(&dialog)->isEnabled());
    // Calling accept() while a row is bad leaves the dialog rejected.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    settings.sync();
    QCOMPARE(stored("Attempts"), QStringLiteral("5"));
    // The bad row must not be written, unless it is Attempts itself, which already held the value
    // 5 from setup.
    QVERIFY(!isStored(row.toLatin1()) || row == QLatin1String("Attempts"));
    // Mended (its default), the reason goes and OK comes back.
    for (const SettingInfo &info : settingsTable()) {
        // Setting the row back to its table default hides the reason and turns OK back on.
        if (info.name == row)
            edit->setText(info.defaultValue);
    }
    QVERIFY(why->isHidden());
    QVERIFY(okButton(&dialog)->isEnabled());
}

// OK writes each changed row under its key, in the file a hand edits, and
// the engine reads it back; rows left alone stay out of the file.
void TestSettingsDialog::writesWhatItShows() {
    {
        // The dialog lives in an inner scope, so it is destroyed before the file is read.
        SettingsStore settings;
        SettingsDialog dialog(&settings);
        dialog.show();
        // The surrounding spaces are trimmed when the value is written.
        child<QLineEdit>(&dialog, "WhoisHost")->setText(QStringLiteral(" 127.0.0.1:4343 "));
        child<QLineEdit>(&dialog, "Connections")->setText(QStringLiteral("10"));
        child<QComboBox>(&dialog, "CheckVia")->setCurrentText(QStringLiteral("rdap"));
        child<QCheckBox>(&dialog, "ConfirmFree")->setChecked(false);
        child<QLineEdit>(&dialog, "ReuseTakenDays")->setText(QStringLiteral("0"));
        child<QLineEdit>(&dialog, "DnsServer")->setText(QStringLiteral("192.0.2.1:5353"));
        QVERIFY(okButton(&dialog)->isEnabled());
        QTest::mouseClick(okButton(&dialog), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(stored("WhoisHost"), QStringLiteral("127.0.0.1:4343"));
    QCOMPARE(stored("Connections"), QStringLiteral("10"));
    QCOMPARE(stored("CheckVia"), QStringLiteral("rdap"));
    QCOMPARE(stored("ConfirmFree"), QStringLiteral("0"));
    QCOMPARE(stored("ReuseTakenDays"), QStringLiteral("0"));
    // Attempts and backup were never touched, so they stay out of the file.
    QVERIFY(!isStored("Attempts"));
    QVERIFY(!isStored("backup"));
    // A fresh store reads the file again, and RunOptions turns the text values into typed ones:
    // "rdap" becomes Via::Rdap.
    SettingsStore again;
    const RunOptions options = RunOptions::fromSettings(again);
    QCOMPARE(options.connections, 10);
    QCOMPARE(options.via, RunOptions::Via::Rdap);
    QVERIFY(!options.confirmFree);
    QCOMPARE(options.dnsServer, QStringLiteral("192.0.2.1:5353"));
    QCOMPARE(again.whoisHost(), QStringLiteral("127.0.0.1:4343"));
}

// The file starts with a bad host and two values that differ from their defaults.
void TestSettingsDialog::restoresDefaults() {
    SettingsStore settings;
    settings.setValue(Setting::Connections, QStringLiteral("40"));
    settings.setValue(Setting::WhoisHost, QStringLiteral("bad host"));
    settings.setValue(Setting::DnsPrefilter, QStringLiteral("0"));
    SettingsDialog dialog(&settings);
    dialog.show();
    // A value in the file the program would not read is shown with why.
    QVERIFY(!child<QLabel>(&dialog, "WhoisHostReason")->isHidden());
    // Restoring sets every row that is not of the Kept kind to its table default, which also
    // clears the bad host's reason.
    QTest::mouseClick(child<QPushButton>(&dialog, "restoreDefaults"), Qt::LeftButton);
    for (const SettingInfo &info : settingsTable()) {
        if (info.kind != SettingKind::Kept)
            QCOMPARE(dialog.shownValue(info.key), info.defaultValue);
    }
    QVERIFY(child<QLabel>(&dialog, "WhoisHostReason")->isHidden());
    QVERIFY(okButton(&dialog)->isEnabled());
    dialog.accept();
    settings.sync();
    // Rows changed by the restore count as changed, so their defaults are written out: 40 becomes
    // 25, and 0 becomes 1.
    QCOMPARE(stored("Connections"), QStringLiteral("25"));
    QCOMPARE(stored("WhoisHost"), QStringLiteral("whois.verisign-grs.com"));
    QCOMPARE(stored("DnsPrefilter"), QStringLiteral("1"));
}

TARVELLO_TEST_MAIN_WITH(QApplication, TestSettingsDialog)
#include "test_settings_dialog.moc"
