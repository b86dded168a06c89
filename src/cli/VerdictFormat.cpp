#include "VerdictFormat.h"

namespace {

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
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\u00";
            out += QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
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

QByteArray verdictHeader(VerdictFormat format) {
    return format == VerdictFormat::Csv ? QByteArray("name,verdict,profile\r\n") : QByteArray();
}

QByteArray verdictLine(VerdictFormat format, const QString &name, bool free,
                       const QString &profile) {
    const QByteArray verdict = free ? "free" : "taken";
    switch (format) {
    case VerdictFormat::Tsv:
        return name.toLatin1() + '\t' + verdict + '\t' +
               (free ? profile.toLatin1() : QByteArray("-")) + '\n';
    case VerdictFormat::Csv:
        return csvField(name.toLatin1()) + ',' + verdict + ',' +
               (free ? profile.toLatin1() : QByteArray()) + "\r\n";
    case VerdictFormat::Jsonl:
        return "{\"name\":" + jsonString(name) + ",\"verdict\":\"" + verdict +
               "\",\"profile\":" + (free ? jsonString(profile) : QByteArray("null")) + "}\n";
    }
    return QByteArray();
}
