/*
 * Runs one extraction per loaded page. The scanner supplies frames and new names; frames are
 * resolved and announced, and names join the pending list before a single append to the queue
 * file. The queued count and the pending list change only together, after a successful append.
 */
#include "core/watcher/PageExtractor.h"

#include "core/util/FileHelpers.h"

PageExtractor::PageExtractor(const QString &queuePath, QObject *parent)
    : QObject(parent), m_queuePath(queuePath) {}

QUrl frameAddress(const QUrl &pageAddress, const QString &source) {
    // A relative source against an empty page address stays relative and has no host, so it is
    // rejected.
    const QUrl url = pageAddress.resolved(QUrl(source.trimmed()));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QStringList PageExtractor::extractPageDomains(const QString &html, const QUrl &pageAddress) {
    const DomainScanner::Page page = m_scanner.scanPage(html);
    for (const QString &source : page.frames) {
        const QUrl address = frameAddress(pageAddress, source);
        if (!address.isEmpty())
            emit frameFound(address.toString());
    }
    m_pending += page.names;
    // With nothing pending, the append is just "\r\n", the empty line that ends every extraction.
    if (appendToFile(m_queuePath, joinCrLf(m_pending) + "\r\n")) {
        m_queuedCount += qint32(m_pending.size());
        m_pending.clear();
    }
    emit extractionEnded();
    return page.names;
}

void PageExtractor::forgetSeenNames() {
    // Pending names are recorded again as seen, so finding them anew does not add them to the
    // queue a second time.
    m_scanner.forgetSeenNames(m_pending);
}
