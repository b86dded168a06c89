/*
 * Moves each submitted name through a queue, an NS query on one c-ares channel and a signal.
 * submit() queues the name, and startLookups() moves names into m_lookups while the pacing window
 * has room, then sends their queries. Socket notifiers and the resolver timer call process(),
 * which lets c-ares read its sockets and run its timeouts. onAnswer() only records an Ended entry;
 * handleEnded() passes it to finishLookup() once m_processing is back to zero, so the pacing and
 * the signals are dealt with outside c-ares calls. expire() sends on, by its own timer, the names
 * that waited or ran past the timeout.
 */
#include "core/check/DnsPrefilter.h"

#include "core/check/DnsAnswer.h"

#include <QSocketNotifier>
#include <ares.h>
#include <mutex>

namespace {

// The DNS class IN and record type NS, in the numeric form ares_query takes.
constexpr int kClassIn = 1;
constexpr int kTypeNs = 2;

// The argument of one lookup's callback.
struct Request {
    // Made with new for each query and deleted by onAnswer; it carries a key rather than a pointer
    // to the Lookup, because clear() may already have dropped the lookup when the callback comes.
    DnsPrefilter *prefilter;
    quint64 key;
};

// Drops every trailing dot and lowercases, so "Example.COM." and "example.com" both become
// "example.com".
QString bare(QString name) {
    while (name.endsWith(u'.'))
        name.chop(1);
    return name.toLower();
}

// Answer means the resolver responded, even without records. Failure means it is struggling.
// Neither covers the rest, such as a malformed name, which the pacing counts as abandoned.
enum class Outcome { Answer, Failure, Neither };

// What a lookup's status tells about the resolver, for the pacing.
Outcome outcomeOf(int status) {
    switch (status) {
    case ARES_SUCCESS:
    case ARES_ENODATA:
    case ARES_ENOTFOUND:
        return Outcome::Answer;
    case ARES_ESERVFAIL:
    case ARES_EREFUSED:
    case ARES_ETIMEOUT:
    case ARES_ECONNREFUSED:
        return Outcome::Failure;
    default:
        return Outcome::Neither;
    }
}

// What a lookup that went wrong tells the pacing.
NoVerdictReason causeOf(int status) {
    using Kind = NoVerdictReason::Kind;
    // Only the failure statuses reach this switch, and ARES_ETIMEOUT falls to the default.
    // expire() also calls it with ARES_ETIMEOUT, so both timeout paths give NoAnswerInTime.
    switch (status) {
    case ARES_ESERVFAIL:
        return NoVerdictReason(Kind::AnswerWithoutVerdict);
    case ARES_EREFUSED:
        return NoVerdictReason(Kind::ConnectionRefused);
    case ARES_ECONNREFUSED:
        return NoVerdictReason(Kind::ConnectionFailed);
    default:
        return NoVerdictReason(Kind::NoAnswerInTime);
    }
}

} // namespace

DnsPrefilter::DnsPrefilter(QObject *parent) : QObject(parent), m_pacing(QStringLiteral("DNS")) {
    m_pacing.setResolver(true);
    // c-ares wants its library initialised once per process, however many prefilters are made.
    static std::once_flag libraryReady;
    std::call_once(libraryReady, [] { ares_library_init(ARES_LIB_INIT_ALL); });
    m_clock.start();
    m_pacing.setCap(m_cap);
    connect(&m_expiry, &QTimer::timeout, this, &DnsPrefilter::expire);
    m_resolverTimer.setSingleShot(true);
    // With no socket given, ares_process_fd only runs the channel's timeouts.
    connect(&m_resolverTimer, &QTimer::timeout, this,
            [this] { process(ARES_SOCKET_BAD, ARES_SOCKET_BAD); });
    connect(&m_pacing, &ChannelPacing::resumed, this, &DnsPrefilter::startLookups);
}

// The lookups are dropped before the channel, so no signal is emitted and no pacing end is
// reported. Each query's callback then ends with ARES_EDESTRUCTION, and onAnswer ignores it.
DnsPrefilter::~DnsPrefilter() {
    m_queue.clear();
    m_lookups.clear();
    destroyChannel();
}

void DnsPrefilter::setServers(const QString &servers) {
    if (servers == m_servers)
        return;
    m_servers = servers;
    // The channel is only dropped while no lookup is in flight, because dropping it would end
    // those lookups. Otherwise the current channel is kept.
    if (m_lookups.isEmpty())
        destroyChannel(); // made again, with these servers, by the next lookup
}

void DnsPrefilter::setCap(int cap) {
    // Zero or a negative cap becomes 1, so at least one lookup can run.
    m_cap = qMax(1, cap);
    m_pacing.setCap(m_cap);
}

void DnsPrefilter::setTimeout(int ms) {
    m_timeoutMs = qMax(1, ms);
    // The timeout is also the channel's per-try timeout (see ensureChannel), so the channel is
    // rebuilt to pick it up.
    if (m_lookups.isEmpty())
        destroyChannel();
}

// Any one matching owner is enough, and an empty list gives false; for "example.com", the owner
// "EXAMPLE.com." matches while "com." does not.
bool DnsPrefilter::isDelegated(const QString &name, const QStringList &nsOwners) {
    const QString wanted = bare(name);
    for (const QString &owner : nsOwners) {
        if (bare(owner) == wanted)
            return true;
    }
    return false;
}

bool DnsPrefilter::ensureChannel() {
    if (m_channel)
        return true;
    // A failed setup is not retried on every submit; destroyChannel() clears the flag, so only a
    // new timeout or new servers try again.
    if (m_channelFailed)
        return false;
    ares_options options = {};
    // One try per resolver, each as long as a lookup may take: the lookup's
    // own timeout sends the name on anyway. A truncated answer is kept as it
    // is (and then sends the name on), never asked again over TCP.
    options.flags = ARES_FLAG_IGNTC | ARES_FLAG_NOSEARCH;
    options.timeout = m_timeoutMs;
    options.tries = 1;
    // A lambda without captures converts to the plain function pointer c-ares wants; `this`
    // arrives as `data`.
    options.sock_state_cb = [](void *data, ares_socket_t fd, int readable, int writable) {
        onSocketState(data, int(fd), readable, writable);
    };
    options.sock_state_cb_data = this;
    // The mask tells c-ares which fields of `options` to read; with ARES_OPT_TIMEOUTMS, `timeout`
    // is read as milliseconds.
    const int mask = ARES_OPT_FLAGS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_SOCK_STATE_CB;
    ares_channel channel = nullptr;
    if (ares_init_options(&channel, &options, mask) != ARES_SUCCESS) {
        m_channelFailed = true;
        return false;
    }
    // Empty servers leave the channel with the system's resolver configuration.
    if (!m_servers.isEmpty() &&
        ares_set_servers_ports_csv(channel, m_servers.toLatin1().constData()) != ARES_SUCCESS) {
        ares_destroy(channel);
        m_channelFailed = true;
        return false;
    }
    m_channel = channel;
    return true;
}

void DnsPrefilter::destroyChannel() {
    m_channelFailed = false;
    if (!m_channel)
        return;
    ares_channel channel = m_channel;
    m_channel = nullptr;
    // While c-ares destroys the channel, its callbacks and socket-state calls run; the raised
    // count keeps startLookups() and handleEnded() from acting during that call.
    ++m_processing;
    ares_destroy(channel); // the callbacks of its lookups end with ARES_EDESTRUCTION
    --m_processing;
    m_ended.clear();
    m_resolverTimer.stop();
    // Unlike in watchSocket(), deleting the notifiers is possible here because the c-ares call is
    // over.
    for (const Watch &watch : std::as_const(m_watches)) {
        delete watch.read;
        delete watch.write;
    }
    m_watches.clear();
}

void DnsPrefilter::submit(qint64 id, const QString &name) {
    // `since` starts the queue wait that expire() measures against the timeout.
    m_queue.push_back({id, name, m_clock.elapsed()});
    startLookups();
    if (!m_expiry.isActive())
        m_expiry.start(qMax(1, m_timeoutMs / 4));
}

bool DnsPrefilter::withdraw(qint64 id) {
    // Only the first entry with this id is dropped, in case an id was submitted twice.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->id == id) {
            m_queue.erase(it);
            return true;
        }
    }
    for (auto it = m_lookups.begin(); it != m_lookups.end(); ++it) {
        // A withdrawn lookup stays in m_lookups and still counts toward inFlight() until its query
        // ends; only its result is ignored.
        if (it.value().id == id && !it.value().told) {
            it.value().told = true; // ends by itself, within the timeout
            return true;
        }
    }
    return false;
}

void DnsPrefilter::clear() {
    m_queue.clear();
    for (const Lookup &lookup : std::as_const(m_lookups)) {
        // Lookups that expire() already reported to the pacing are not reported twice.
        if (!lookup.paced)
            m_pacing.endAbandoned(lookup.token);
    }
    m_lookups.clear();
    if (m_channel) {
        ++m_processing;
        // Cancelled queries call back with ARES_ECANCELLED, which onAnswer ignores; their keys are
        // already gone from m_lookups anyway.
        ares_cancel(m_channel); // the callbacks find no lookup of theirs
        --m_processing;
        m_ended.clear();
        // With no query left, ares_timeout reports none and the timer stops.
        rearmResolverTimer();
    }
    m_expiry.stop();
}

void DnsPrefilter::startLookups() {
    if (m_processing > 0)
        return; // again once the resolver's call is over
    if (m_lookups.isEmpty() && m_channel == nullptr && !ensureChannel()) {
        // No resolver to ask (no usable configuration): the names go on at
        // their timeout, as with a silent resolver.
        return;
    }
    bool started = false;
    // Told lookups still take room in the window: with allowed() at 8 and 5 in flight, 3 names
    // start.
    while (!m_queue.empty() && m_channel && !m_pacing.isPaused() &&
           inFlight() < m_pacing.allowed()) {
        const Waiting next = m_queue.front();
        m_queue.pop_front();
        // Keys only grow, so a late callback of a cleared lookup can never match a newer one.
        const quint64 key = m_nextKey++;
        Lookup lookup;
        lookup.id = next.id;
        lookup.name = next.name;
        lookup.started = m_clock.elapsed();
        lookup.token = m_pacing.begin();
        m_lookups.insert(key, lookup);
        // ares_query may call onAnswer before it returns, for example on a malformed name; that
        // end is handled by handleEnded() below.
        ++m_processing;
        ares_query(m_channel, next.name.toLatin1().constData(), kClassIn, kTypeNs, &onAnswer,
                   new Request{this, key});
        --m_processing;
        started = true;
    }
    if (started)
        rearmResolverTimer();
    handleEnded();
}

void DnsPrefilter::process(int readFd, int writeFd) {
    if (!m_channel)
        return;
    ++m_processing;
    // Called by a read notifier, a write notifier, or the resolver timer with no socket.
    ares_process_fd(m_channel, readFd, writeFd);
    --m_processing;
    rearmResolverTimer();
    // Ended lookups are handled first, then their freed room in the window is refilled.
    handleEnded();
    startLookups();
}

void DnsPrefilter::rearmResolverTimer() {
    if (!m_channel) {
        m_resolverTimer.stop();
        return;
    }
    timeval tv = {};
    // With a null maximum, ares_timeout returns null when the channel has no pending query.
    if (!ares_timeout(m_channel, nullptr, &tv)) {
        m_resolverTimer.stop();
        return;
    }
    // Microseconds are rounded up: 1 s and 400 µs gives 1001 ms. The bound keeps a zero wait at 1
    // ms and caps long waits at one minute.
    const qint64 ms = qint64(tv.tv_sec) * 1000 + (tv.tv_usec + 999) / 1000;
    m_resolverTimer.start(int(qBound(qint64(1), ms, qint64(60000))));
}

void DnsPrefilter::onAnswer(void *arg, int status, int, unsigned char *answer, int length) {
    auto *request = static_cast<Request *>(arg);
    DnsPrefilter *self = request->prefilter;
    const quint64 key = request->key;
    // The request is freed on every status, also on destruction and cancellation.
    delete request;
    if (status == ARES_EDESTRUCTION || status == ARES_ECANCELLED)
        return;
    // Told outside the resolver's call: a handler of the signals may start or
    // end lookups.
    self->m_ended.append({key, status,
                          answer && length > 0
                              ? QByteArray(reinterpret_cast<const char *>(answer), length)
                              : QByteArray()});
}

void DnsPrefilter::handleEnded() {
    // m_processing is checked on each pass, and entries added while earlier ones are handled are
    // taken in the same loop.
    while (m_processing == 0 && !m_ended.isEmpty()) {
        const Ended ended = m_ended.takeFirst();
        finishLookup(ended);
    }
}

void DnsPrefilter::finishLookup(const Ended &ended) {
    const auto found = m_lookups.find(ended.key);
    // A key that is no longer in m_lookups belongs to a lookup that clear() dropped.
    if (found == m_lookups.end())
        return;
    const Lookup lookup = found.value();
    m_lookups.erase(found);
    const Outcome outcome = outcomeOf(ended.status);
    if (!lookup.paced) {
        if (outcome == Outcome::Answer)
            m_pacing.endWithVerdict(lookup.token);
        else if (outcome == Outcome::Failure)
            m_pacing.endWithoutVerdict(lookup.token, causeOf(ended.status));
        else
            m_pacing.endAbandoned(lookup.token);
    }
    if (lookup.told)
        return;
    bool delegatedName = false;
    // NXDOMAIN and NODATA end here as answers for the pacing, but they give toRegistry().
    if (ended.status == ARES_SUCCESS) {
        const DnsAnswer answer = DnsAnswer::read(ended.answer);
        // Only a whole answer without error counts; a truncated one may be
        // missing the records that matter.
        delegatedName = answer.rcode == 0 && !answer.truncated && answer.complete &&
                        isDelegated(lookup.name, answer.nsOwners);
    }
    if (delegatedName) {
        ++m_delegated;
        emit delegated(lookup.id, lookup.name);
    } else {
        emit toRegistry(lookup.id, lookup.name);
    }
}

void DnsPrefilter::expire() {
    const qint64 now = m_clock.elapsed();
    QVector<Waiting> late;
    for (auto it = m_lookups.begin(); it != m_lookups.end(); ++it) {
        Lookup &lookup = it.value();
        // A lookup past its time stays in m_lookups until the resolver ends it, so it keeps using
        // room in the window.
        if (now - lookup.started < m_timeoutMs)
            continue;
        if (!lookup.paced) {
            // The resolver keeps the lookup until its own timeout; for the
            // pacing it has failed now.
            lookup.paced = true;
            m_pacing.endWithoutVerdict(lookup.token, causeOf(ARES_ETIMEOUT));
        }
        if (!lookup.told) {
            lookup.told = true;
            // Only the id and name of `late` are used, so `since` is left at 0.
            late.append({lookup.id, lookup.name, 0});
        }
    }
    // The queue is in submit order, so the first name that has not waited long enough ends the
    // scan.
    while (!m_queue.empty() && now - m_queue.front().since >= m_timeoutMs) {
        late.append(m_queue.front());
        m_queue.pop_front();
    }
    if (m_queue.empty() && m_lookups.isEmpty())
        m_expiry.stop();
    // The signals wait until both scans are over, so their handlers cannot change m_lookups or
    // m_queue mid-loop.
    for (const Waiting &w : std::as_const(late))
        emit toRegistry(w.id, w.name);
    startLookups();
}

// Static trampoline from the c-ares socket-state callback to this object.
void DnsPrefilter::onSocketState(void *data, int fd, int readable, int writable) {
    static_cast<DnsPrefilter *>(data)->watchSocket(fd, readable != 0, writable != 0);
}

void DnsPrefilter::watchSocket(int fd, bool readable, bool writable) {
    // operator[] adds an empty Watch on a socket's first report.
    Watch &watch = m_watches[fd];
    // A closed socket's notifiers are only disabled, never deleted here: this
    // runs inside the resolver's call, maybe from a notifier's own signal. The
    // resolver's next socket with the same number takes them up again.
    const auto ensure = [this, fd](QSocketNotifier *&notifier, QSocketNotifier::Type type) {
        if (notifier)
            return;
        notifier = new QSocketNotifier(fd, type, this);
        notifier->setEnabled(false);
        if (type == QSocketNotifier::Read)
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, fd] { process(fd, ARES_SOCKET_BAD); });
        else
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, fd] { process(ARES_SOCKET_BAD, fd); });
    };
    if (readable)
        ensure(watch.read, QSocketNotifier::Read);
    if (writable)
        ensure(watch.write, QSocketNotifier::Write);
    // A socket reported neither readable nor writable, as on close, gets both notifiers disabled.
    if (watch.read)
        watch.read->setEnabled(readable);
    if (watch.write)
        watch.write->setEnabled(writable);
}
