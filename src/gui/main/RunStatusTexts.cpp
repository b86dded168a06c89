/*
 * Builds the plain-text strings the main window shows for a check run. Each function is stateless:
 * it reads a snapshot (progress, a server's pacing state, a result list with its count, or the
 * end-of-run summary) and adds optional clauses only when their flag is set or their count is
 * above zero.
 */
#include "gui/main/RunStatusTexts.h"

#include <QFileInfo>

QString openConnectionsText(const RunProgress &progress) {
    // Once closing, the in-flight count is left out and only the closing message shows.
    QString text = progress.closing() ? QStringLiteral("Open: Closing connections...")
                                      : QStringLiteral("Open: %1").arg(progress.inFlight);
    if (progress.dnsPrefilter)
        text += QStringLiteral(", taken by DNS: %1").arg(progress.takenByDns);
    if (progress.zoneIndex)
        text += QStringLiteral(", taken by zone: %1").arg(progress.takenByZone);
    return text;
}

QString queryStartedText(int slot, const QString &query) {
    return QStringLiteral("connecting(%1): - Search String: %2").arg(slot).arg(query);
}

QString pacingText(const ChannelPacing::State &state, int channelCount) {
    QString text;
    if (state.slowed())
        text = channelCount > 1 ? state.server + QLatin1String(": ") + state.text() : state.text();
    const QString rate = state.rateText();
    if (!rate.isEmpty())
        text = text.isEmpty() ? rate : text + QLatin1String("; ") + rate;
    return text;
}

QString listCaption(ResultList list, int counted) {
    return counted > 0 ? baseCaption(list) + QStringLiteral(" (") + QString::number(counted) +
                             QLatin1Char(')')
                       : baseCaption(list);
}

QString runSummaryText(const RunSummary &summary, const QString &startNumber) {
    const CheckTotals &t = summary.totals;
    // The first count is free, taken and unchecked together, e.g. 5 free, 3 taken and 2 unchecked
    // give "Checked 10: 5 free, 3 taken".
    QString text = QStringLiteral("Checked %1: %2 free, %3 taken")
                       .arg(t.free + t.taken + t.unchecked)
                       .arg(t.free)
                       .arg(t.taken);
    if (t.dns > 0)
        text += QStringLiteral(" (%1 by DNS)").arg(t.dns);
    if (t.disagreed > 0)
        text += QStringLiteral(", answers disagreed: %1 (filed taken)").arg(t.disagreed);
    if (t.zone > 0)
        text += QStringLiteral(" (%1 by zone)").arg(t.zone);
    if (t.unchecked > 0)
        text += QStringLiteral(", ") + t.withoutVerdictText() + QStringLiteral("; listed in ") +
                QFileInfo(summary.uncheckedPath).fileName();
    if (t.repeats > 0)
        text += QStringLiteral(", %1 repeated (asked once)").arg(t.repeats);
    // `endOfList` picks the wording, but both branches name the same `startNumber` the caller
    // passes in.
    text += summary.endOfList
                ? QStringLiteral(". The whole list is done; Start checks it again from "
                                 "entry %1.")
                      .arg(startNumber)
                : QStringLiteral(". Start goes on at entry %1.").arg(startNumber);
    if (summary.keptOpen > 0)
        text += QStringLiteral(" It first asks the %1 names that were being asked when the run "
                               "stopped.")
                    .arg(summary.keptOpen);
    return text;
}
