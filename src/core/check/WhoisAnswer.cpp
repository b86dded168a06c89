#include "core/check/WhoisAnswer.h"

Verdict whoisVerdict(const QByteArray &answer) {
    const QByteArray lower = answer.toLower();
    if (lower.contains("no match for"))
        return Verdict::Free;
    if (lower.contains("domain name:"))
        return Verdict::Taken;
    return Verdict::None;
}
