/*
 * Wires a CheckRun to a HistoryWriter. Each decided outcome becomes a row, and when reuse is on
 * the run gets a lookup that asks the history whether a name was found taken recently.
 */
#include "HistoryRecorder.h"

#include "HistoryWriter.h"
#include "core/check/CheckRun.h"
#include "core/util/SettingsStore.h"

#include <QPointer>

int HistoryRecorder::reuseDays(const SettingsStore &settings) {
    bool ok = false;
    const int days = settings.value(Setting::ReuseTakenDays).toInt(&ok);
    // A missing, non-numeric, zero or negative setting gives 0, which turns reuse off.
    return ok && days > 0 ? days : 0;
}

void HistoryRecorder::attach(CheckRun *run, HistoryWriter *history, int reuseDays,
                             std::function<QString()> source) {
    QObject::connect(
        run, &CheckRun::decided, history, [history, source](const CheckOutcome &outcome) {
            // source() is called for each outcome, so its value may change during a run. The
            // connection has `history` as its context, so it ends when the writer does.
            history->add(HistoryRecord::fromOutcome(outcome, source(), history->now()));
        });
    if (reuseDays <= 0) {
        run->setTakenRecently({});
        return;
    }
    constexpr qint64 kDayMs = 24 * 3600 * 1000;
    run->setTakenRecently(
        [history = QPointer<HistoryWriter>(history), reuseDays](const QString &name) {
            // Through the QPointer, the lookup answers false once the writer is gone. For example,
            // 30 days sets the cutoff at now() minus 2,592,000,000 ms.
            return history && history->takenSince(name, history->now() - reuseDays * kDayMs);
        });
}
