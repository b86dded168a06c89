/*
 * Implements the verdict rules described in the header. Every lookup and every stored entry passes
 * through key(), so the lists, the canary check and the hash all see the same normalised name.
 * Loading a file feeds each line through add(), the same path that addTaken and addFree use.
 */
#include "WhoisSimVerdict.h"

#include <QFile>

bool WhoisSimVerdict::isFree(const QString &name) const {
    const QString k = key(name);
    if (m_taken.contains(k))
        return false;
    if (m_free.contains(k))
        return true;
    if (k == QLatin1String("verisign.com") || k == QLatin1String("verisign.net"))
        return false;
    if (m_function)
        return m_function(name);
    // With the default 50, a name whose hash % 100 is 37 is free and one at 50 is taken; a
    // percentage of 0 makes every such name taken.
    return hash(name) % 100 < quint32(m_freePercent);
}

quint32 WhoisSimVerdict::hash(const QString &name) {
    // FNV-1a offset basis, then one xor and multiply by the prime for each byte.
    quint32 h = 2166136261u;
    for (const char c : key(name).toLatin1()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

void WhoisSimVerdict::add(QSet<QString> &set, const QString &name) {
    const QString k = key(name);
    // A name that is blank after trimming adds nothing.
    if (k.isEmpty())
        return;
    set.insert(k);
    if (!k.contains(u'.'))
        set.insert(k + QStringLiteral(".com"));
}

bool WhoisSimVerdict::load(const QString &path, QSet<QString> &set, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            add(set, line);
    }
    return true;
}
