#pragma once

#include "core/check/CheckRun.h"
#include "core/check/RunOptions.h"
#include "core/check/WhoisEndpoint.h"

#include <QObject>
#include <QString>
#include <functional>

class PageExtractor;
class ResultLists;

// The page watcher's check queue: a check run (CheckRun) over the growing
// queue the extraction writes (BrowserSearch.txt), filing its verdicts in the
// shared result lists. The names are taken in the order queued, over a
// single connection unless the options say otherwise; the run has everything
// a check run has (RDAP, both channels, the DNS pre-filter, attempts,
// confirmation of free answers, the zone index, and the pacing of the main
// window's runs when given their pacing book). A name out of attempts, or one the
// registry's rules refuse, goes to the unchecked file with its reason.
//
// The run starts when the first names are queued and waits at the queue's
// end for more. A run that stops by itself (no server can be reached) has
// sent what it held to the unchecked file; the next names queued start a new
// one.
class WatcherQueue : public QObject {
    Q_OBJECT
public:
    // Open connections per server, unless setOptions() says otherwise.
    static constexpr int kConnections = 1;
    // How often reading WhoisHost is tried again when it names no endpoint,
    // before the names queued are given up.
    static constexpr int kArgumentRetries = 3;

    // Reads the entries `extractor` has queued; files verdicts in `results`.
    WatcherQueue(const PageExtractor *extractor, ResultLists *results, QObject *parent = nullptr);

    void setTickInterval(int ms);
    // Where queries go over WHOIS, read when a run starts.
    void setEndpointSource(std::function<WhoisEndpoint()> source);
    void setEndpoint(const WhoisEndpoint &endpoint);
    // How the run asks; by default over WHOIS, kConnections connection, no
    // DNS pre-filter, no canaries. Taken by the next run started.
    void setOptions(const RunOptions &options) { m_options = options; }
    const RunOptions &options() const { return m_options; }
    // The pacing book shared with the main window's run, so the two never
    // push a server harder together than one would alone.
    void setPacingBook(std::shared_ptr<PacingBook> book) { m_run.setPacingBook(std::move(book)); }
    // The zones folder whose indexes a run with `useZone` consults first.
    void setZoneFolder(const QString &folder) { m_run.setZoneFolder(folder); }

    // Where names that end without a verdict are appended ("" for nowhere):
    // names that cannot be sent or ran out of attempts, and at finish() every
    // name still queued.
    void setUncheckedPath(const QString &path) { m_run.setUncheckedPath(path); }

    // Turns the DNS pre-filter on (asking `servers`, "ADDRESS[:PORT],...", or
    // the system's resolvers when empty) or off (the default).
    void setDnsPrefilter(bool on, const QString &servers = QString(), int timeoutMs = 2000);
    // Names filed as taken by DNS, without a registry query.
    qint64 dnsDecided() const { return m_dnsDecided + m_run.totals().dns; }

    // Names decided so far are checked again when queued again (the
    // extraction forgot its seen names).
    void forgetDecidedNames() { m_run.forgetDecidedNames(); }

    // CheckNext: the extraction has queued names; the run takes them.
    void checkNext();

    // Ends the queue (the window closes): the queries under way are dropped
    // and every name queued but not yet decided goes to the unchecked file.
    void finish();

    // TakenCount: queued entries finished so far (filed, unchecked or no
    // entry at all): the index (from 0) of the first one not yet finished.
    qint32 takenCount() const;
    // CurrentName: the name last sent to a registry.
    QString currentName() const { return m_currentName; }
    // Some queued entry is being checked.
    bool isQuerying() const;
    const CheckRun &run() const { return m_run; }
    // The run itself, for the services that follow it (the history).
    CheckRun *checkRun() { return &m_run; }

signals:
    // The query of `name` has started.
    void queryStarted(const QString &name);
    // A verdict was filed; `freeTotal` is HighCount + MidCount + LowCount.
    void filedFree(const QString &name, int freeTotal);
    void filedTaken(const QString &name, int registeredCount);
    // An entry ended without a verdict, for `reason` (the unchecked file's).
    void unchecked(const QString &entry, const QString &reason);

private:
    bool startRun();
    void onVerdict(const QString &name, bool free);

    const PageExtractor *m_extractor;
    ResultLists *m_results;
    CheckRun m_run;
    RunOptions m_options;
    std::function<WhoisEndpoint()> m_endpointSource;
    int m_tickMs = 1000;
    qint32 m_finished = 0;   // entries the runs before this one finished
    qint64 m_dnsDecided = 0; // by the runs before this one
    QString m_currentName;
};
