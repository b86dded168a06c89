#pragma once

#include "core/names/NameRules.h"

#include <QRegularExpression>
#include <QString>
#include <optional>

// Which names of a dropped list are worth checking: by the length of the
// name before its first dot, digits, hyphens, and a pattern (a wildcard
// pattern, "*" any run of characters, "?" one, matched against that part).
struct DroppedFilter {
    int minLength = 1;
    int maxLength = int(kLongestLabel);
    bool digits = true;
    bool hyphens = true;
    QRegularExpression pattern; // invalid: any

    bool accepts(const QString &name) const;
    // "*" and "?" wildcards; nullopt for an empty pattern.
    static std::optional<QRegularExpression> wildcard(const QString &text);
};
