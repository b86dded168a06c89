#pragma once

#include "core/check/NoVerdictReason.h"

#include <QString>
#include <QVector>

struct ChannelKind;

// What decided a name's verdict.
enum class DecidedBy {
    Channel, // a registry's answer, over one of the channelKinds()
    Dns,     // the DNS pre-filter found the name delegated
    Zone,    // an imported zone index holds the name
    History, // the history found it taken not long ago
};

// How one entry of a run ended: with a verdict, or without one and why.
struct CheckOutcome {
    enum class Result { Free, Taken, NoVerdict };

    QString entry; // as read (empty for names the run asked by itself)
    QString name;  // the name as queried, ASCII form; empty when never sent
    Result result = Result::NoVerdict;
    DecidedBy decidedBy = DecidedBy::Channel; // with a verdict
    const ChannelKind *channel = nullptr;     // that answered, with DecidedBy::Channel
    QString server;                           // that answered, "" for DNS, zone, history
    NoVerdictReason reason;                   // without a verdict
    bool disagreed = false;                   // taken after a first answer said free

    bool hasVerdict() const { return result != Result::NoVerdict; }
    bool isFree() const { return result == Result::Free; }
};

// What decided, as the history stores it and the outputs show it: a
// channel's word ("whois", "rdap"), "dns", "zone" or "history".
QString decidedByWord(const CheckOutcome &outcome);

// Every word decidedByWord() gives, with its caption ("WHOIS", "DNS",
// "zone"), the channels first.
struct DecidedByWord {
    QString word;
    QString caption;
};
const QVector<DecidedByWord> &decidedByWords();
