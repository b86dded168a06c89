// The page scanner: every name it records is a host name by the rules (ASCII
// labels of letters, digits and inner hyphens, 1 to 63 each, two of them, an
// "xn--" label only when valid, an accepted .com or .net ending, no more than
// 253 characters) and new ignoring letter case; the same page scanned again
// gives no name. The page comes as text or, read by its own character set, as
// bytes.
#include "FuzzSupport.h"
#include "core/names/PageText.h"
#include "core/watcher/DomainScanner.h"

#include <QUrl>

namespace {

bool isLabel(const QString &label) {
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-')
        return false;
    for (const QChar c : label) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
              u == u'-'))
            return false;
    }
    return true;
}

bool obeysHostRules(const QString &name) {
    static const QStringList endings = {QStringLiteral("com"), QStringLiteral("Com"),
                                        QStringLiteral("COM"), QStringLiteral("net"),
                                        QStringLiteral("Net"), QStringLiteral("NET")};
    const QStringList labels = name.split(u'.');
    return name.size() <= 253 && labels.size() == 2 && isLabel(labels[0]) &&
           endings.contains(labels[1]) &&
           // The reserved third and fourth hyphens: a valid international name.
           (labels[0].size() < 4 || labels[0].mid(2, 2) != QLatin1String("--") ||
            (labels[0].startsWith(QLatin1String("xn--"), Qt::CaseInsensitive) &&
             QUrl::fromAce(name.toLatin1()) != name));
}

void checkScan(const QString &page) {
    DomainScanner scanner;
    const DomainScanner::Page first = scanner.scanPage(page);
    QStringList seen;
    for (const QString &name : first.names) {
        FUZZ_CHECK(obeysHostRules(name));
        for (const QString &before : seen)
            FUZZ_CHECK(before.compare(name, Qt::CaseInsensitive) != 0);
        seen << name;
    }
    QString seenText;
    for (const QString &name : first.names)
        seenText += name + QStringLiteral("\r\n");
    FUZZ_CHECK(scanner.seenNames() == seenText);
    FUZZ_CHECK(scanner.scanPage(page).names.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    checkScan(fuzzText(data, size));
    checkScan(decodePage(fuzzBytes(data, size)));
    return 0;
}
