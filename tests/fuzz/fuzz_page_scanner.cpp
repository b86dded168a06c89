// The page scanner: every name it records has an accepted ending, no markup,
// is new ignoring letter case; the same page scanned again gives no name.
#include "FuzzSupport.h"
#include "core/watcher/DomainScanner.h"

namespace {

bool acceptedEnding(const QString &name) {
    static const QStringList endings = {
        QStringLiteral("com"), QStringLiteral("Com"), QStringLiteral("COM"),
        QStringLiteral("net"), QStringLiteral("Net"), QStringLiteral("NET"),
        QStringLiteral("org"), QStringLiteral("Org"), QStringLiteral("ORG")};
    return endings.contains(name.mid(name.indexOf(u'.') + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString page = fuzzText(data, size);
    DomainScanner scanner;
    const DomainScanner::Page first = scanner.scanPage(page);
    QStringList seen;
    for (const QString &name : first.names) {
        FUZZ_CHECK(acceptedEnding(name));
        FUZZ_CHECK(!name.contains(u'<') && !name.contains(u'>') && !name.contains(u'/'));
        FUZZ_CHECK(!name.contains(QLatin1String("mailto:"), Qt::CaseInsensitive));
        for (const QString &before : seen)
            FUZZ_CHECK(before.compare(name, Qt::CaseInsensitive) != 0);
        seen << name;
    }
    QString seenText;
    for (const QString &name : first.names)
        seenText += name + QStringLiteral("\r\n");
    FUZZ_CHECK(scanner.seenNames() == seenText);
    FUZZ_CHECK(scanner.scanPage(page).names.isEmpty());
    return 0;
}
