#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

// A WHOIS server for tests that replays fixed answers, such as real registry
// answers from the fixtures: connection n gets reply n of its list (the last
// reply serves every later connection), written once the query line is in,
// then the connection is closed or, if the reply says so, kept open. "{QUERY}"
// in a reply becomes the query line's name in capitals, as the registry
// writes it.
// For the simulated registry (verdicts by name, faults, throttling) use
// WhoisSimServer.
class FakeWhoisServer : public QTcpServer {
public:
    struct Reply {
        QByteArray bytes;
        bool close = true;
    };

    explicit FakeWhoisServer(const QByteArray &answer = QByteArray());
    explicit FakeWhoisServer(const QList<Reply> &replies);

    // Writes each reply one byte at a time, flushing after each.
    void setOneBytePieces(bool pieces) { m_pieces = pieces; }

    int connections() const { return m_connections; }
    QList<QByteArray> queries() const { return m_queries; } // exact lines, CR LF included
    QByteArray lastQuery() const { return m_queries.value(m_queries.size() - 1); }

    // A saved registry answer of the fixtures' whois/ folder.
    static QByteArray fixture(const char *name);

private:
    void serve();

    QList<Reply> m_replies;
    bool m_pieces = false;
    int m_connections = 0;
    QList<QByteArray> m_queries;
};
