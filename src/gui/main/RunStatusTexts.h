#pragma once

#include "core/check/CheckTotals.h"
#include "core/check/RunProgress.h"
#include "core/results/Classification.h"
#include "core/session/RunSummary.h"

#include <QString>

// The main window's words for a check run: its status panels, its column
// captions and the summary shown when a run ends, made from what the run
// and the result lists tell.

// Panel 2: "Open: 25, taken by DNS: 3", or "Open: Closing connections..."
// once no entry is left to hand out.
QString openConnectionsText(const RunProgress &progress);
// Panel 3 when a query goes out: "connecting(4): - Search String: name.com".
QString queryStartedText(int slot, const QString &query);
// Panel 3 when a server's pacing changes: how it slowed the run down (named
// when the run asks `channelCount` > 1 servers) and the rate it allows; ""
// when there is nothing to say.
QString pacingText(const ChannelPacing::State &state, int channelCount);
// A column's caption: "High Profile (3)" for a list that counted 3 names,
// the bare caption for one that counted none.
QString listCaption(ResultList list, int counted);
// Panel 3 when a run has stopped, until the next one starts: the totals,
// where names without a verdict went, and where Start goes on (`startNumber`,
// after the names the stop kept open).
QString runSummaryText(const RunSummary &summary, const QString &startNumber);
