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
    QNetworkRequest request{QUrl(rdapQueryUrl(m_server, name))};
    request.setRawHeader("Accept", "application/rdap+json, application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    m_reply = network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &RdapSlot::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kMaxBody && m_reply)
            m_reply->abort(); // an answer this long is no domain object
    });
    emit queryStarted(name);
}

void RdapSlot::close() {
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void RdapSlot::onFinished() {
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->bytesAvailable() <= kMaxBody ? reply->readAll() : QByteArray();
    const Verdict verdict = rdapVerdict(status, body, m_name);
    if (verdict != Verdict::None) {
        emit answered(m_name, verdict == Verdict::Free);
        return;
    }
    QString cause;
    if (status == 429)
        cause = QStringLiteral("server sends 429");
    else if (status == 0)
        cause = reply->error() == QNetworkReply::ConnectionRefusedError
                    ? QStringLiteral("server refuses")
                : reply->error() == QNetworkReply::HostNotFoundError
                    ? QStringLiteral("server not found")
                    : QStringLiteral("connection fails");
    else
        cause = QStringLiteral("server answers %1 without a verdict").arg(status);
    emit noVerdict(m_name, cause, retryAfterSeconds(reply->rawHeader("Retry-After")));
}
