#include "core/zone/DroppedFilter.h"

bool DroppedFilter::accepts(const QString &name) const {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString label = dot < 0 ? name : name.left(dot);
    if (label.size() < minLength || label.size() > maxLength)
        return false;
    for (const QChar c : label) {
        if (!digits && c.isDigit())
            return false;
        if (!hyphens && c == QLatin1Char('-'))
            return false;
    }
    return !pattern.isValid() || pattern.pattern().isEmpty() || pattern.match(label).hasMatch();
}

std::optional<QRegularExpression> DroppedFilter::wildcard(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(text.toLower()),
                              QRegularExpression::CaseInsensitiveOption);
}
