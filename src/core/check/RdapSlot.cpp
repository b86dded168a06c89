#include "core/check/RdapSlot.h"

#include "core/check/RdapAnswer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

RdapSlot::RdapSlot(QNetworkAccessManager *network, const QString &server, QObject *parent)
    : QuerySlot(parent), m_network(network), m_server(server) {}

void RdapSlot::open(const QString &name) {
    ask(m_network, name);
}

void RdapSlot::openOnNewConnection(const QString &name) {
    ask(m_freshNetwork ? m_freshNetwork : m_network, name);
}

void RdapSlot::ask(QNetworkAccessManager *network, const QString &name) {
    close();
    m_name = name;
    m_body.clear();
    m_tooLong = false;
    QNetworkRequest request{QUrl(rdapQueryUrl(m_server, name))};
    request.setRawHeader("Accept", "application/rdap+json, application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setDecompressedSafetyCheckThreshold(kMaxBody);
    m_reply = network->get(request);
    // Qt holds no more than this unread; the rest waits in the socket.
    m_reply->setReadBufferSize(kMaxBody);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &RdapSlot::onHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &RdapSlot::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &RdapSlot::onFinished);
    emit queryStarted(name);
}

void RdapSlot::close() {
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_body.clear();
}

void RdapSlot::onHeaders() {
    if (!m_reply || m_tooLong)
        return;
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > kMaxBody) {
        m_tooLong = true;
        m_reply->abort(); // finished() follows
    }
}

void RdapSlot::onReadyRead() {
    if (m_reply && !readBody(m_reply))
        m_reply->abort(); // finished() follows
}

bool RdapSlot::readBody(QNetworkReply *reply) {
    if (m_tooLong)
        return false;
    // What is readable is the inflated body, so a small compressed answer
    // that inflates without end is caught here too.
    m_body += reply->read(kMaxBody + 1 - m_body.size());
    if (m_body.size() <= kMaxBody)
        return true;
    m_tooLong = true;
    m_body.clear();
    return false;
}

void RdapSlot::onFinished() {
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const int retryAfter = retryAfterSeconds(reply->rawHeader("Retry-After"));
    readBody(reply); // the last piece
    // Qt inflates a compressed body in large steps, and refuses one that
    // inflates past kMaxBody far beyond what it was sent as (a bomb).
    if (reply->error() == QNetworkReply::UnknownContentError &&
        !reply->rawHeader("Content-Encoding").isEmpty()) {
        m_tooLong = true;
        m_body.clear();
    }
    const QByteArray body = m_body;
    m_body.clear();
    NoVerdictReason::Kind why = NoVerdictReason::Kind::AnswerTooLong;
    if (!m_tooLong) {
        const Verdict verdict =
            rdapVerdict(status, reply->rawHeader("Content-Type"), body, m_name, &why);
        if (verdict != Verdict::None) {
            emit answered(m_name, verdict == Verdict::Free);
            return;
        }
    }
    using Kind = NoVerdictReason::Kind;
    // The reasons rdapVerdict tells apart travel as such; any other answer
    // is its HTTP status, and no answer the connection's failure.
    NoVerdictReason reason(Kind::HttpStatus, status);
    if (m_tooLong || why == Kind::NotRdapAnswer || why == Kind::AnswerOfOtherName)
        reason.kind = why;
    else if (status == 0)
        reason.kind = reply->error() == QNetworkReply::ConnectionRefusedError ? Kind::ConnectionRefused
                      : reply->error() == QNetworkReply::HostNotFoundError    ? Kind::HostNotFound
                                                                              : Kind::ConnectionFailed;
    emit noVerdict(m_name, reason, retryAfter);
}
