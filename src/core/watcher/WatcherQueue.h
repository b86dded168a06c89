#pragma once

#include "core/lists/CandidateList.h"
#include "core/lists/UncheckedFile.h"
#include "core/check/WhoisEndpoint.h"

#include <QObject>
#include <QString>
#include <functional>

class PageExtractor;
class QTimer;
class ResultLists;
class WhoisConnection;

// The page watcher's check queue: takes the names the extraction has queued,
// one at a time and in order, queries each over a single WHOIS connection and
// files the verdict in the shared result lists.
//
// Waiting: the idle timer asks for the next entry every tick. Querying: the
// timeout timer counts ticks; at the fifth the connection is dropped and the
// same name is queried again. Each verdict and each skipped entry moves on to
// the next entry; a timeout does not. A checkNext() that comes while a query
// is under way starts that query over.
//
// An entry is skipped without a connection when, after cleaning, it holds
// neither ".com" nor ".net", or cannot go out as a query (a control character,
// longer than a domain name can be). An answer that says nothing about the name
// (empty, a query-limit notice, garbage) is no verdict: the timeout queries the
// name again, as a check run's slot does.
class WatcherQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutTicks = 5;
    // How often reading WhoisHost is tried again when it names no endpoint,
    // before the name is skipped.
    static constexpr int kArgumentRetries = 3;

    // Reads the entries `extractor` has queued; files verdicts in `results`.
    // The idle timer starts running at once.
    WatcherQueue(const PageExtractor *extractor, ResultLists *results, QObject *parent = nullptr);

    void setTickInterval(int ms);
    // Where each query goes, read when the query starts.
    void setEndpointSource(std::function<WhoisEndpoint()> source);
    void setEndpoint(const WhoisEndpoint &endpoint);

    // Where names that end without a verdict are appended ("" for nowhere):
    // names that cannot be sent, and at finish() every name still queued.
    void setUncheckedPath(const QString &path) { m_uncheckedFile.setPath(path); }

    // CheckNext: takes the next queued entry, or waits for one.
    void checkNext();

    // Ends the queue (the window closes): the query under way is dropped and
    // every name queued but not yet answered goes to the unchecked file.
    void finish();

    // TakenCount: entries taken so far, the index (from 0) of the next one.
    qint32 takenCount() const { return m_takenCount; }
    // CurrentName: the name under query, cleaned.
    QString currentName() const { return m_currentName; }
    QByteArray answerText() const;
    int timeoutTicks() const { return m_timeoutTicks; }
    bool isQuerying() const;

signals:
    // The query of `name` has started (connecting).
    void queryStarted(const QString &name);
    // A verdict was filed; `freeTotal` is HighCount + MidCount + LowCount.
    void filedFree(const QString &name, int freeTotal);
    void filedTaken(const QString &name, int registeredCount);
    // An entry was taken without a query.
    void skipped(const QString &entry);

private:
    // CheckName: false when the entry was skipped.
    bool checkName(const QString &entry);
    bool startQuery();
    void skip(const QString &entry);
    void onClosedByServer();
    void onTimeoutTick();
    void fileVerdict(bool free);

    const PageExtractor *m_extractor;
    ResultLists *m_results;
    CandidateList m_queue;
    WhoisConnection *m_connection;
    QTimer *m_idleTimer;    // Timer1
    QTimer *m_timeoutTimer; // timTimeout
    std::function<WhoisEndpoint()> m_endpointSource;
    UncheckedFile m_uncheckedFile;
    qint32 m_takenCount = 0;
    QString m_currentName;
    int m_timeoutTicks = 0;
};
