#include "core/check/WhoisAnswer.h"

#include "core/names/NameRules.h"

namespace {

// A byte no text answer holds: a control character other than tab, CR, LF.
bool isBinaryByte(char c) {
    return isControlCharacter(QLatin1Char(c)) && c != '\t' && c != '\r' && c != '\n';
}

} // namespace

Verdict whoisVerdict(const QByteArray &answer, const QString &name, NoVerdictReason::Kind *why) {
    using Kind = NoVerdictReason::Kind;
    const QByteArray lower = answer.toLower();
    const QByteArray asked = name.toLatin1().toLower();
    const QByteArray noMatchLine = "no match for \"" + asked + "\".";
    static const QByteArray noMatch("no match for");
    static const QByteArray recordKey("domain name:");

    bool binary = false;
    bool noMatchOfName = false;
    bool noMatchOther = false;
    bool recordOfName = false;
    bool recordOther = false;
    qsizetype start = 0;
    while (start < lower.size()) {
        qsizetype end = lower.indexOf('\n', start);
        if (end < 0)
            end = lower.size();
        const QByteArray line = lower.mid(start, end - start);
        start = end + 1;
        for (const char c : line)
            binary = binary || isBinaryByte(c);
        const QByteArray text = line.trimmed();
        const qsizetype at = text.indexOf(noMatch);
        if (at >= 0) {
            // The phrase once on its line, ending it in the registry's form;
            // an answer gathered over reconnects may say it on two lines.
            if (text.mid(at) == noMatchLine)
                noMatchOfName = true;
            else
                noMatchOther = true; // another name, or not the registry's form
        }
        const qsizetype key = text.indexOf(recordKey);
        if (key == 0) {
            if (text.mid(recordKey.size()).trimmed() == asked)
                recordOfName = true;
            else
                recordOther = true;
        } else if (key > 0) {
            recordOther = true; // record-like text inside a line: never "free" beside it
        }
    }
    const bool saysNoMatch = noMatchOfName || noMatchOther;
    const bool holdsRecord = recordOfName || recordOther;

    Kind kind = Kind::AnswerWithoutVerdict;
    if (answer.isEmpty())
        kind = Kind::ClosedUnanswered;
    else if (binary && (saysNoMatch || holdsRecord))
        kind = Kind::AnswerNotText;
    else if (saysNoMatch && holdsRecord)
        kind = Kind::AnswerContradicts;
    else if (noMatchOther)
        kind = Kind::AnswerOfOtherName;
    else if (noMatchOfName)
        return Verdict::Free;
    else if (recordOfName)
        return Verdict::Taken;
    else if (recordOther)
        kind = Kind::AnswerOfOtherName;
    else if (lower.contains("limit"))
        kind = Kind::QueryLimit; // "WHOIS LIMIT EXCEEDED", "query limit reached", ...
    if (why)
        *why = kind;
    return Verdict::None;
}
