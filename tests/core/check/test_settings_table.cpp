/*
 * Holds the settings table to the rest of the engine. Each row's place matches its key, and the
 * defaults equal those of a default-built RunOptions and pass settingRefusal. SettingsStore writes
 * its keys into an INI file under a Settings section, with showHelp kept apart and read through
 * readFor. A data table pins down the refusal text settingRefusal gives for good and bad inputs of
 * several keys.
 */
#include "core/check/RunOptions.h"
#include "core/check/SettingChecks.h"
#include "core/util/Branding.h"
#include "core/util/SettingsStore.h"
#include "support/TestMain.h"

#include <QSet>
#include <QSettings>

class TestSettingsTable : public QObject {
    Q_OBJECT
private slots:
    void tableRowsMatchTheirKeys();
    void defaultsAreTheEngines();
    void defaultsAreAcceptedValues();
    void keysStayInTheirFiles();
    void refusals_data();
    void refusals();
};

// Each row sits at its key's place, names no key twice, and a key shown for
// editing has a caption and, for a number, a range holding its default.
void TestSettingsTable::tableRowsMatchTheirKeys() {
    QSet<QString> names;
    const QVector<SettingInfo> &table = settingsTable();
    for (int i = 0; i < table.size(); ++i) {
        const SettingInfo &row = table.at(i);
        // The row's key equals its index, so settingInfo can look a key up by its enum value;
        // names are compared in lower case, so two names that differ only in case count as the
        // same.
        QCOMPARE(int(row.key), i);
        QVERIFY2(!names.contains(row.name.toLower()), qPrintable(row.name));
        names.insert(row.name.toLower());
        // A caption is present exactly when the row is not Kept.
        QCOMPARE(row.caption.isEmpty(), row.kind == SettingKind::Kept);
    }
    // ShowHelp is the last row, so the table's size follows the enum up to it.
    QCOMPARE(int(Setting::ShowHelp), table.size() - 1);
}

// The engine's typed defaults are the table's: a store with none of the keys
// reads as options made in code.
void TestSettingsTable::defaultsAreTheEngines() {
    // Numbers are compared after toInt; text defaults go through the same parse functions the
    // options use, so a default that does not parse fails the compare.
    const RunOptions code;
    const auto number = [](Setting key) { return settingInfo(key).defaultValue.toInt(); };
    QCOMPARE(number(Setting::Attempts), code.attempts);
    QCOMPARE(number(Setting::Connections), code.connections);
    QCOMPARE(number(Setting::DnsInFlight), code.dnsInFlight);
    QCOMPARE(number(Setting::ZoneMaxAgeDays), code.zoneMaxAgeDays);
    QCOMPARE(number(Setting::WhoisMaxRate), code.whoisMaxRate);
    QCOMPARE(number(Setting::RdapMaxRate), code.rdapMaxRate);
    QCOMPARE(settingInfo(Setting::WhoisMaxRate).highest, RunOptions::kMaxRate);
    QCOMPARE(settingInfo(Setting::DnsInFlight).highest, RunOptions::kMaxDnsInFlight);
    QCOMPARE(settingInfo(Setting::RdapServer).defaultValue, code.rdapServer);
    QCOMPARE(RunOptions::viaFromText(settingInfo(Setting::CheckVia).defaultValue), code.via);
    QCOMPARE(RunOptions::schedulingFromText(settingInfo(Setting::Scheduling).defaultValue),
             code.scheduling);
    QCOMPARE(RunOptions::switchFromText(settingInfo(Setting::DnsPrefilter).defaultValue),
             code.dnsPrefilter);
    QCOMPARE(RunOptions::switchFromText(settingInfo(Setting::ConfirmFree).defaultValue),
             code.confirmFree);
    QCOMPARE(RunOptions::switchFromText(settingInfo(Setting::UseZone).defaultValue), code.useZone);
    // ReuseTakenDays has no RunOptions field checked here, so its default is pinned as text.
    QCOMPARE(settingInfo(Setting::ReuseTakenDays).defaultValue, QStringLiteral("30"));
}

void TestSettingsTable::defaultsAreAcceptedValues() {
    for (const SettingInfo &row : settingsTable()) {
        // Kept rows are skipped; they have no caption and are not offered for editing.
        if (row.kind != SettingKind::Kept)
            QVERIFY2(settingRefusal(row.key, row.defaultValue).isEmpty(), qPrintable(row.name));
    }
}

// The file a hand edits: section [Settings], the keys as earlier versions
// spelled them; showHelp in the file of the version name.
void TestSettingsTable::keysStayInTheirFiles() {
    {
        SettingsStore store;
        // Expects the stored Attempts to be 3, which holds only when the last run reset it at the
        // end of this test.
        QCOMPARE(store.value(Setting::Attempts), QStringLiteral("3"));
        store.setValue(Setting::Attempts, QStringLiteral("7"));
        store.setValue(Setting::Backup, QStringLiteral("0"));
        store.setValue(Setting::ShowHelp, QStringLiteral("0"));
        QVERIFY(store.sync());
    }
    // Opens the store's file directly with QSettings to see the raw key spellings: Attempts
    // capitalised, backup in lower case.
    QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarvello"),
                  QStringLiteral("Tarvello"));
    QCOMPARE(ini.value("Settings/Attempts").toString(), QStringLiteral("7"));
    QCOMPARE(ini.value("Settings/backup").toString(), QStringLiteral("0"));
    QVERIFY(!ini.contains("Settings/showHelp"));
    SettingsStore again;
    // showHelp is missing from the Settings section but readable under the version name, and
    // fromSettings reads back the 7 written above.
    QCOMPARE(again.readFor(versionProductName(), QStringLiteral("showHelp")), QStringLiteral("0"));
    QCOMPARE(RunOptions::fromSettings(again).attempts, 7);
    again.setValue(Setting::Attempts, QStringLiteral("3"));
}

void TestSettingsTable::refusals_data() {
    QTest::addColumn<Setting>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // "" when accepted
    // Builds one row: its name, the key, the input, and the expected refusal, where an empty
    // refusal means the input is accepted.
    const auto row = [](const char *name, Setting key, const char *text, const char *refusal) {
        QTest::newRow(name) << key << QString::fromUtf8(text) << QString::fromUtf8(refusal);
    };
    // The same refusal is given for WhoisHost and GoogleSearchHost; a lone space is refused just
    // like empty text.
    const char *server = "needs a host name or address, with an optional :port (1 to 65535)";
    row("whois host", Setting::WhoisHost, "whois.example.net", "");
    row("whois host:port", Setting::WhoisHost, "127.0.0.1:4343", "");
    row("whois ipv6", Setting::WhoisHost, "[::1]:4343", "");
    row("whois empty", Setting::WhoisHost, "", server);
    row("whois port 0", Setting::WhoisHost, "whois.example.net:0", server);
    row("whois port too big", Setting::WhoisHost, "whois.example.net:70000", server);
    row("whois blank inside", Setting::WhoisHost, "whois example.net", server);
    row("whois url", Setting::WhoisHost, "whois.example.net/x", server);
    row("connections 1", Setting::Connections, "1", "");
    row("connections 100", Setting::Connections, "100", "");
    row("connections 0", Setting::Connections, "0", "needs a whole number from 1 to 100");
    row("connections 101", Setting::Connections, "101", "needs a whole number from 1 to 100");
    row("connections text", Setting::Connections, "many", "needs a whole number from 1 to 100");
    row("attempts 0", Setting::Attempts, "0", "needs a whole number from 1 to 100");
    row("reuse off", Setting::ReuseTakenDays, "0", "");
    row("reuse negative", Setting::ReuseTakenDays, "-1", "needs a whole number from 0 to 3650");
    row("rate 0 learns", Setting::WhoisMaxRate, "0", "");
    row("via both", Setting::CheckVia, "both", "");
    row("via dns", Setting::CheckVia, "dns", "needs one of: whois, rdap, both");
    row("switch on", Setting::ConfirmFree, "1", "");
    row("switch maybe", Setting::ConfirmFree, "maybe", "needs 1 or 0");
    row("rdap https", Setting::RdapServer, "https://rdap.example.net/{tld}/", "");
    row("rdap ftp", Setting::RdapServer, "ftp://rdap.example.net/",
        "needs an http:// or https:// address");
    // An empty DNS server is accepted, while a host name is refused because only IP addresses with
    // an optional port are allowed.
    row("dns system", Setting::DnsServer, "", "");
    row("dns two", Setting::DnsServer, "192.0.2.1, [2001:db8::1]:53", "");
    row("dns name", Setting::DnsServer, "dns.example.net",
        "needs IP addresses, comma-separated, each with an optional :port");
    row("pattern", Setting::WatcherSearchBing, "https://www.bing.com/search?q={query}", "");
    row("pattern without query", Setting::WatcherSearchBing, "https://www.bing.com/",
        "needs {query} where the search text goes");
    row("search host", Setting::GoogleSearchHost, "127.0.0.1:8080", "");
    row("search host empty", Setting::GoogleSearchHost, " ", server);
}

void TestSettingsTable::refusals() {
    QFETCH(Setting, key);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QCOMPARE(settingRefusal(key, text), refusal);
}

TARVELLO_TEST_MAIN(TestSettingsTable)
#include "test_settings_table.moc"
