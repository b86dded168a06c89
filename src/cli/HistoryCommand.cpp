/*
 * Prints a working folder's history database as verdict lines, newest record first.
 * runHistoryCommand parses the options into a HistoryFilter and a line format, then opens the
 * database read-only. It builds one SELECT from HistoryQuery's columns, the filter's WHERE clause
 * with its bound values and a descending order on the record time. It writes the CSV header (if
 * any), then one line per row. Every failure, from bad usage to an unreadable database, prints a
 * message on `err` and returns 2.
 */
#include "HistoryCommand.h"

#include "VerdictFormat.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/HistoryQuery.h"
#include "core/results/Classification.h"
#include "core/util/WorkingFolder.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QSqlError>

namespace {

constexpr int kUsage = 2;

// Prints the message after the program's prefix and hands back 2, so callers can end with `return
// fail(...)`.
int fail(FILE *err, const QString &message) {
    std::fprintf(err, "tarvello-check: %s\n", qPrintable(message));
    return kUsage;
}

// "2026-12-01" (the start of that day, local time) or an ISO date and time.
qint64 sinceFromText(const QString &text) {
    // A bare date is tried first and read as the start of that day in local time. Only if that
    // fails is the text read as an ISO date and time. -1 means neither parsed, and the caller
    // turns it into a usage error.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return date.startOfDay().toMSecsSinceEpoch();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    return time.isValid() ? time.toMSecsSinceEpoch() : -1;
}

// Free records get the profile label of freeListFor(name), and taken ones get no profile.
// Unchecked ones leave the switch and get a line with their stored reason. withReasons is always
// true here, so CSV lines match the header that has a reason field.
QByteArray lineOf(VerdictFormat format, const HistoryRecord &r) {
    switch (r.verdict) {
    case HistoryRecord::Verdict::Free:
        return verdictLine(format, r.name, true, profileLabel(freeListFor(r.name)), true);
    case HistoryRecord::Verdict::Taken:
        return verdictLine(format, r.name, false, QString(), true);
    case HistoryRecord::Verdict::Unchecked:
        break;
    }
    return uncheckedLine(format, r.name, r.reason);
}

} // namespace

int runHistoryCommand(const QStringList &arguments, FILE *out, FILE *err) {
    QCommandLineParser parser;
    const QCommandLineOption free(QStringLiteral("free"), QStringLiteral("Free names only."));
    const QCommandLineOption taken(QStringLiteral("taken"), QStringLiteral("Taken names only."));
    const QCommandLineOption unchecked(QStringLiteral("unchecked"),
                                       QStringLiteral("Names without a verdict only."));
    const QCommandLineOption since(QStringLiteral("since"),
                                   QStringLiteral("Records of DATE (YYYY-MM-DD) or later."),
                                   QStringLiteral("date"));
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("tsv, csv or jsonl."),
                                    QStringLiteral("format"), QStringLiteral("tsv"));
    const QCommandLineOption workdir(QStringLiteral("workdir"),
                                     QStringLiteral("The working folder."), QStringLiteral("dir"));
    parser.addOptions({free, taken, unchecked, since, format, workdir});
    // QCommandLineParser::parse treats the first element it gets as the program name, so after
    // mid(1) both the program and the word "history" are skipped.
    if (!parser.parse(arguments.mid(1)))
        return fail(err, QStringLiteral("history: ") + parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(err, QStringLiteral("history takes no FILE"));

    HistoryFilter filter;
    int verdicts = 0;
    // Each flag that is set overwrites filter.verdict and is counted. With none set, the filter
    // keeps its default verdict; more than one is refused below.
    for (const auto &[option, word] : {std::pair{&free, "free"}, std::pair{&taken, "taken"},
                                       std::pair{&unchecked, "unchecked"}}) {
        if (parser.isSet(*option)) {
            filter.verdict = QLatin1String(word);
            ++verdicts;
        }
    }
    if (verdicts > 1)
        return fail(err, QStringLiteral("history: give one of --free, --taken, --unchecked"));
    if (parser.isSet(since)) {
        filter.since = sinceFromText(parser.value(since));
        if (filter.since < 0)
            return fail(err, QStringLiteral("--since needs a date (YYYY-MM-DD), not '%1'")
                                 .arg(parser.value(since)));
    }
    VerdictFormat lineFormat = VerdictFormat::Tsv;
    // When --format is absent, the option's default "tsv" is returned. parseVerdictFormat ignores
    // letter case, so "CSV" is accepted too.
    if (!parseVerdictFormat(parser.value(format), &lineFormat))
        return fail(
            err,
            QStringLiteral("--format needs tsv, csv or jsonl, not '%1'").arg(parser.value(format)));
    const QString dir = parser.isSet(workdir) ? parser.value(workdir) : WorkingFolder::locate();

    HistoryDatabase db;
    // The database is opened read-only. If it is missing or unreadable, the command ends with the
    // database's own error text.
    if (!db.open(HistoryDatabase::pathIn(dir), HistoryDatabase::Mode::Read))
        return fail(err, db.error());
    // whereClause appends its conditions and pushes the values to bind into `values`, which
    // HistoryQuery::run then uses. Ordering on At descending gives the newest records first.
    QVariantList values;
    const QString sql = QStringLiteral("SELECT ") + HistoryQuery::selectedColumns() +
                        QStringLiteral(" FROM history") + filter.whereClause(&values) +
                        HistoryQuery::orderClause(HistoryColumn::At, Qt::DescendingOrder);
    QSqlQuery query(db.db());
    // Rows are read once from start to end, so the query need not keep earlier rows.
    query.setForwardOnly(true);
    if (!HistoryQuery::run(&query, sql, values))
        return fail(err, QStringLiteral("cannot read %1: %2")
                             .arg(QDir::toNativeSeparators(db.path()), query.lastError().text()));
    // Non-empty only for CSV, which gets the header with the reason field.
    const QByteArray header = verdictHeader(lineFormat, true);
    std::fwrite(header.constData(), 1, size_t(header.size()), out);
    while (query.next()) {
        const QByteArray line = lineOf(lineFormat, HistoryQuery::recordAt(query));
        std::fwrite(line.constData(), 1, size_t(line.size()), out);
    }
    std::fflush(out);
    return 0;
}
