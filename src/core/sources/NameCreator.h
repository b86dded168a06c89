#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The domain name creator's rules: names made from a base word and the
// prefix/suffix words, and the word file "Appends.txt" that keeps those words.

// Which names to make (the creator's check boxes).
struct CreatorOptions {
    bool com = true;      // ".COM"
    bool net = true;      // ".NET"
    bool prefixes = true; // word before the base word
    bool suffixes = true; // word after the base word
    bool hyphens = true;  // also the forms with a hyphen between word and base word
    bool bare = true;     // the base word itself, first
};

// The prefix and suffix words a new user starts with (a new Appends.txt).
extern const QStringList kStarterAppendWords;

// A line of the word file that is a word: neither empty nor a single space.
bool isAppendWord(const QString &line);

// Appends to `out` the names one word gives, in this order: prefix .com,
// prefix .net, hyphenated prefix .com, .net, suffix .com, .net, hyphenated
// suffix .com, .net, leaving out what the options exclude. Spaces disappear
// from the names; letter case stays as typed; only the endings are lower case.
void appendCreatedNames(QStringList &out, const QString &base, const QString &word,
                        const CreatorOptions &options);
// The names of every word in turn (words that are no word by isAppendWord are
// passed over).
QStringList createDomainNames(const QString &base, const QStringList &words,
                              const CreatorOptions &options);

// The word file. Lines end at CR LF or a lone CR; the file is 8-bit text.
class AppendsFile {
public:
    explicit AppendsFile(const QString &path) : m_path(path) {}

    // The words, in file order (empty when the file cannot be read).
    QStringList loadWords() const;
    // Appends `text` as one line (no test: an empty text adds an empty line).
    bool addWord(const QString &text) const;
    // Removes every line equal to `word` (letter case counts); the other lines
    // stay in order, with doubled line breaks closed up once. A file that exists
    // but cannot be read is left alone: returns false then.
    bool removeWord(const QString &word) const;

private:
    QString m_path;
};
