#pragma once

#include <QByteArray>
#include <QDateTime>

// The texts the simulated registry sends, in the registry's layout (CR LF line ends, the
// queried name upper-cased). `name` is the query as received, without its line end.
namespace WhoisSimAnswers {

QByteArray notFound(const QByteArray &name, const QDateTime &databaseUpdate);
QByteArray record(const QByteArray &name, quint32 nameHash, const QDateTime &databaseUpdate);
QByteArray throttleNotice();
QByteArray floodChunk();          // 16 KiB of filler lines, never containing "No match for"
QByteArray garbage(quint32 seed); // random binary bytes, never containing "No match for"

} // namespace WhoisSimAnswers
