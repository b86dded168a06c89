#pragma once

#include "support/TestFiles.h"
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Helpers of the candidate-source tests.

// Result pages as the list builder's tests serve them.

// A page with some text before the count line (as on a real page), the count
// line, then one link per host.
inline QString resultPage(const QString &countLine, const QStringList &hosts) {
    QString page = QStringLiteral("<div class=\"top\"><a href=\"/prefs\">Preferences</a> "
                                  "<span>Web results for your search</span></div><p>") +
                   countLine + QStringLiteral("</p><ol>");
    for (const QString &host : hosts)
        page +=
            QStringLiteral("<li><a href=\"http://%1/index.html\">%1</a> - a page</li>").arg(host);
    return page + QStringLiteral("</ol>");
}

// "www.<prefix>000.com", "www.<prefix>001.com", ...
inline QStringList hostsOf(const QString &prefix, int from, int count) {
    QStringList hosts;
    for (int i = from; i < from + count; ++i)
        hosts << QStringLiteral("www.%1%2.com").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
    return hosts;
}
