#pragma once

#include "core/check/QuerySlot.h"

#include <QByteArray>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// One RDAP query slot: asks an RDAP service about one name over HTTP(S) (GET
// SERVER/domain/NAME, see rdapQueryUrl) and reports the verdict of the answer
// (rdapVerdict). Redirects are not followed. Time limits are its owner's.
//
// The body is read as it arrives (inflated, when the server compressed it)
// and given up past kMaxBody bytes, as is an answer whose Content-Length
// says more: such an answer is no domain object, and holding it would let one
// server fill the memory.
class RdapSlot : public QuerySlot {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 1 << 20;

    RdapSlot(QNetworkAccessManager *network, const QString &server, QObject *parent = nullptr);

    void setTickInterval(int) override {}
    void open(const QString &name) override;
    // Asks through `freshNetwork` (see setFreshNetwork()), whose connections
    // open() never uses.
    void openOnNewConnection(const QString &name) override;
    void close() override;
    // The network access for openOnNewConnection(); without one it is open().
    void setFreshNetwork(QNetworkAccessManager *network) { m_freshNetwork = network; }
    bool isBusy() const override { return !m_reply.isNull(); }

private:
    void onHeaders();
    void onReadyRead();
    // Adds what `reply` has to the body; false once it is past kMaxBody.
    bool readBody(QNetworkReply *reply);
    void onFinished();
    void ask(QNetworkAccessManager *network, const QString &name);

    QNetworkAccessManager *m_network;
    QNetworkAccessManager *m_freshNetwork = nullptr;
    QString m_server;
    QString m_name;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_tooLong = false;
};
