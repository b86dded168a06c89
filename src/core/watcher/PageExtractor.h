#pragma once

#include "core/watcher/DomainScanner.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// The page watcher's extraction: scans each loaded page for new names
// (DomainScanner) and queues them in the queue file, BrowserSearch.txt in the
// working folder.
//
// Each extraction appends its new names, one per line in the order found, and
// then one empty line (alone when it found nothing), so the last name written
// is never the file's last line. The count of queued names grows only once the
// names are in the file: the queue never reads an entry that is counted but
// not yet written. Names that could not be written stay pending and go out
// with the next extraction.
//
// The extraction works on the page text in memory; two extractions never share
// a scratch file.
class PageExtractor : public QObject {
    Q_OBJECT
public:
    explicit PageExtractor(const QString &queuePath, QObject *parent = nullptr);

    QString queuePath() const { return m_queuePath; }

    // ExtractPageDomains: scans the page's HTML, reports the frames to follow
    // (frameAddress() of each frame tag's address, the page being at
    // `pageAddress`), appends the new names to the queue file, then reports
    // the end of the extraction. Returns the names recorded.
    QStringList extractPageDomains(const QString &html, const QUrl &pageAddress = QUrl());

    // SeenNames: every name recorded since the start or since the seen names
    // were last forgotten, each followed by CR LF.
    QString seenNames() const { return m_scanner.seenNames(); }
    // PendingNames: names recorded but not yet in the queue file.
    QStringList pendingNames() const { return m_pending; }
    // QueuedCount: names written to the queue file since the start. Never
    // decreases.
    qint32 queuedCount() const { return m_queuedCount; }

    // Names found from now on are queued again even if they were seen before.
    // Names still pending stay pending (they are queued once, as recorded).
    void forgetSeenNames();

signals:
    // A frame page should be loaded (in the second browser): its absolute
    // http or https address.
    void frameFound(const QString &address);
    // An extraction has ended, whether or not its names could be written.
    void extractionEnded();

private:
    QString m_queuePath;
    DomainScanner m_scanner;
    QStringList m_pending;
    qint32 m_queuedCount = 0;
};

// The address a frame is loaded from: the frame tag's `source` resolved
// against the address of the page holding it. Only web pages are followed:
// an empty QUrl unless the result is an http or https address.
QUrl frameAddress(const QUrl &pageAddress, const QString &source);
