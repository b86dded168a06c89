/*
 * Builds the byte lines tarvello-check prints: tsv, csv and jsonl lines for free and taken names,
 * and for entries without a verdict. Each line function switches on the format. csvField quotes
 * CSV fields only when needed, and jsonString turns a name read as 8-bit text into an escaped
 * UTF-8 JSON string.
 */
#include "VerdictFormat.h"

#include "core/names/NameRules.h"

namespace {

// Quotes only a field holding a comma, a quote or a line-end character, and doubles the quotes
// inside it: a"b becomes "a""b".
QByteArray csvField(const QByteArray &field) {
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') &&
        !field.contains('\n'))
        return field;
    QByteArray quoted = field;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// A JSON string (UTF-8) for a name read as 8-bit text.
QByteArray jsonString(const QString &text) {
    QByteArray out = "\"";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (isControlCharacter(c)) {
            out += "\\u00";
            out += QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            // Each character holds one byte value of the 8-bit name, so a byte above 0x7F becomes
            // two UTF-8 bytes.
            out += QString(c).toUtf8();
        }
    }
    return out + '"';
}

} // namespace

bool parseVerdictFormat(const QString &text, VerdictFormat *format) {
    const QString lower = text.toLower();
    if (lower == QLatin1String("tsv"))
        *format = VerdictFormat::Tsv;
    else if (lower == QLatin1String("csv"))
        *format = VerdictFormat::Csv;
    else if (lower == QLatin1String("jsonl"))
        *format = VerdictFormat::Jsonl;
    else
        return false;
    return true;
}

QByteArray verdictHeader(VerdictFormat format, bool withReasons) {
    if (format != VerdictFormat::Csv)
        return QByteArray();
    return withReasons ? QByteArray("name,verdict,profile,reason,unicode\r\n")
                       : QByteArray("name,verdict,profile,unicode\r\n");
}

QByteArray verdictLine(VerdictFormat format, const QString &name, bool free, const QString &profile,
                       bool withReasons, bool disagreed) {
    const QByteArray verdict = free ? "free" : "taken";
    switch (format) {
    case VerdictFormat::Tsv:
        return name.toLatin1() + '\t' + verdict + '\t' +
               (free ? profile.toLatin1() : QByteArray("-")) + '\n';
    case VerdictFormat::Csv:
        return csvField(name.toLatin1()) + ',' + verdict + ',' +
               (free ? profile.toLatin1() : QByteArray()) + (withReasons ? "," : "") + ',' +
               csvField(unicodeName(name).toUtf8()) + "\r\n";
    case VerdictFormat::Jsonl:
        // Only jsonl shows the disagreement; tsv ignores both withReasons and disagreed.
        return "{\"name\":" + jsonString(name) + ",\"verdict\":\"" + verdict +
               "\",\"profile\":" + (free ? jsonString(profile) : QByteArray("null")) +
               (disagreed ? QByteArray(",\"disagreed\":true") : QByteArray()) +
               ",\"unicode\":" + jsonString(unicodeName(name)) + "}\n";
    }
    return QByteArray();
}

QByteArray uncheckedLine(VerdictFormat format, const QString &entry, const QString &reason) {
    switch (format) {
    case VerdictFormat::Tsv: {
        QByteArray field = entry.toUtf8();
        for (char &c : field) {
            // Each byte of the UTF-8 text is tested as a Latin-1 character. Control bytes become
            // '?', so a tab or line end in the entry cannot split the tab-separated line.
            if (isControlCharacter(QLatin1Char(c)))
                c = '?';
        }
        return field + "\tunchecked\t-\t" + reason.toLatin1() + '\n';
    }
    case VerdictFormat::Csv:
        return csvField(entry.toUtf8()) + ",unchecked,," + csvField(reason.toLatin1()) + ",\r\n";
    case VerdictFormat::Jsonl:
        return "{\"name\":" + jsonString(entry) +
               ",\"verdict\":null,\"profile\":null,\"reason\":" + jsonString(reason) +
               ",\"unicode\":null}\n";
    }
    return QByteArray();
}
