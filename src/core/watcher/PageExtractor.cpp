#include "core/watcher/PageExtractor.h"

#include "core/util/FileHelpers.h"

PageExtractor::PageExtractor(const QString &queuePath, QObject *parent)
    : QObject(parent), m_queuePath(queuePath) {}

QStringList PageExtractor::extractPageDomains(const QString &html) {
    const DomainScanner::Page page = m_scanner.scanPage(html);
    for (const QString &address : page.frames)
        emit frameFound(address);
    m_pending += page.names;
    if (appendToFile(m_queuePath, joinCrLf(m_pending) + "\r\n")) {
        m_queuedCount += qint32(m_pending.size());
        m_pending.clear();
    }
    emit extractionEnded();
    return page.names;
}

void PageExtractor::forgetSeenNames() {
    m_scanner.forgetSeenNames(m_pending);
}
