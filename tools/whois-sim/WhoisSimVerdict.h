#pragma once

#include <QSet>
#include <QString>

#include <functional>

// Decides whether the simulated registry reports a name as free. Names compare
// case-insensitively after trimming; in this order:
//  1. a name on the taken list is taken;
//  2. a name on the free list is free;
//  3. the check engine's default canaries (verisign.com, verisign.net: names
//     certainly registered) are taken, so a run never takes the simulator
//     for a lying server;
//  4. the verdict function, when set, decides;
//  5. otherwise the name is free when hash(name) % 100 < the free percentage (default 50),
//     hash being FNV-1a 32-bit of the lower-cased Latin-1 bytes. The rule never changes
//     between runs, so a name always gets the same verdict.
// List entries without a dot also cover NAME.com ("google" covers "google.com").
class WhoisSimVerdict {
public:
    void setFreePercent(int percent) { m_freePercent = qBound(0, percent, 100); }
    int freePercent() const { return m_freePercent; }
    void addTaken(const QString &name) { add(m_taken, name); }
    void addFree(const QString &name) { add(m_free, name); }
    // One name a line; blank lines and lines starting with '#' are skipped.
    bool loadTaken(const QString &path, QString *error) { return load(path, m_taken, error); }
    bool loadFree(const QString &path, QString *error) { return load(path, m_free, error); }
    void setFunction(std::function<bool(const QString &)> isFree) { m_function = isFree; }

    bool isFree(const QString &name) const;
    static quint32 hash(const QString &name);

private:
    static QString key(const QString &name) { return name.trimmed().toLower(); }
    static void add(QSet<QString> &set, const QString &name);
    static bool load(const QString &path, QSet<QString> &set, QString *error);

    int m_freePercent = 50;
    QSet<QString> m_taken;
    QSet<QString> m_free;
    std::function<bool(const QString &)> m_function;
};
