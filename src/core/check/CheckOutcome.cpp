/*
 * Gives the word that names what decided an outcome, and the list of every such word with its
 * caption; the same three constants feed both, so the words and captions agree.
 */
#include "core/check/CheckOutcome.h"

#include "core/check/ChannelKinds.h"

namespace {

const char *const kDns = "dns";
const char *const kZone = "zone";
const char *const kHistory = "history";

} // namespace

QString decidedByWord(const CheckOutcome &outcome) {
    switch (outcome.decidedBy) {
    case DecidedBy::Channel:
        // An outcome decided by a channel but with no channel set gets an empty word.
        return outcome.channel ? QLatin1String(outcome.channel->word) : QString();
    case DecidedBy::Dns:
        return QLatin1String(kDns);
    case DecidedBy::Zone:
        return QLatin1String(kZone);
    case DecidedBy::History:
        break;
    }
    // History, and any value outside the listed cases, gives "history".
    return QLatin1String(kHistory);
}

const QVector<DecidedByWord> &decidedByWords() {
    // Made once: the history table looks its captions up for every cell.
    static const QVector<DecidedByWord> words = [] {
        QVector<DecidedByWord> all;
        for (const ChannelKind &kind : channelKinds())
            all.append({QLatin1String(kind.word), QLatin1String(kind.name)});
        // After the channels, in channelKinds() order; zone and history use their own word as
        // their caption.
        all.append({QLatin1String(kDns), QStringLiteral("DNS")});
        all.append({QLatin1String(kZone), QLatin1String(kZone)});
        all.append({QLatin1String(kHistory), QLatin1String(kHistory)});
        return all;
    }();
    return words;
}
