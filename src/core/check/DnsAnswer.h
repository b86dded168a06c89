#pragma once

#include <QByteArray>
#include <QStringList>

// What a raw DNS answer (the message as it came off the wire) says about an NS
// question: its response code, whether the server cut it short (TC), and the
// owner names of the NS records in its answer section. Read with bounds: a
// message that breaks off, or a name that points in circles or runs past 255
// bytes, or a label holding a dot (which would read as two labels), ends the
// reading there (`complete` false) with what was read so far.
struct DnsAnswer {
    int rcode = -1; // -1: not even a header
    bool truncated = false;
    bool complete = false;
    QStringList nsOwners; // lower case, no final dot

    static DnsAnswer read(const QByteArray &message);
    // A name in wire form from `at`, following compression pointers; the
    // position after it (in the record, not where a pointer led) goes to
    // `next`. Empty with `next` -1 when the name is malformed.
    static QByteArray readName(const QByteArray &message, int at, int *next);
};
