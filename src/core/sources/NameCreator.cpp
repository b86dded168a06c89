/*
 * Makes domain names from a base word and the prefix/suffix words, and keeps those words in a CR
 * LF text file. createDomainNames() puts the bare base first, then hands each word that passes
 * isAppendWord() to appendCreatedNames(), which builds the joined forms through emitBoth().
 * AppendsFile reads, appends to and rewrites the word file through readLines().
 */
#include "core/sources/NameCreator.h"

#include "core/lists/LineScanner.h"
#include "core/util/FileHelpers.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kCom = QStringLiteral(".com");
const QString kNet = QStringLiteral(".net");

// The name is taken by value, so stripping its spaces leaves the caller's text alone. Each ending
// the options allow adds one name.
void emitBoth(QStringList &out, QString name, const CreatorOptions &options) {
    name.remove(QLatin1Char(' '));
    if (options.com)
        out << name + kCom;
    if (options.net)
        out << name + kNet;
}

// Every line of an 8-bit file, empty ones included. False when the file
// cannot be opened.
bool readLines(const QString &path, QStringList &lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    LineScanner scanner(&file);
    QByteArray line;
    // Lines read before a failure stay in `lines` even when false is returned.
    while (scanner.next(line))
        lines << QString::fromLatin1(line);
    return !scanner.failed();
}

} // namespace

const QStringList kStarterAppendWords = {
    QStringLiteral("my"),  QStringLiteral("get"), QStringLiteral("go"),   QStringLiteral("the"),
    QStringLiteral("try"), QStringLiteral("app"), QStringLiteral("hub"),  QStringLiteral("hq"),
    QStringLiteral("now"), QStringLiteral("pro"), QStringLiteral("labs"), QStringLiteral("online")};

bool isAppendWord(const QString &line) {
    return !line.isEmpty() && line != QLatin1String(" ");
}

// With base "cloud", word "my" and every option on, this gives: mycloud.com, mycloud.net,
// my-cloud.com, my-cloud.net, cloudmy.com, cloudmy.net, cloud-my.com, cloud-my.net.
void appendCreatedNames(QStringList &out, const QString &base, const QString &word,
                        const CreatorOptions &options) {
    if (options.prefixes) {
        emitBoth(out, word + base, options);
        if (options.hyphens)
            emitBoth(out, word + QLatin1Char('-') + base, options);
    }
    if (options.suffixes) {
        emitBoth(out, base + word, options);
        if (options.hyphens)
            emitBoth(out, base + QLatin1Char('-') + word, options);
    }
}

QStringList createDomainNames(const QString &base, const QStringList &words,
                              const CreatorOptions &options) {
    QStringList out;
    // A word gives at most eight names (four forms, two endings), and the bare base adds two.
    out.reserve(words.size() * 8 + 2);
    // The word on its own is the first name a user wants to know about.
    if (options.bare && !QString(base).remove(QLatin1Char(' ')).isEmpty())
        emitBoth(out, base, options);
    for (const QString &word : words) {
        if (isAppendWord(word))
            appendCreatedNames(out, base, word, options);
    }
    return out;
}

QStringList AppendsFile::loadWords() const {
    QStringList lines;
    // A read failure is ignored here: whatever lines were read are still used.
    readLines(m_path, lines);
    QStringList words;
    for (const QString &line : std::as_const(lines)) {
        if (isAppendWord(line))
            words << line;
    }
    return words;
}

bool AppendsFile::addWord(const QString &text) const {
    return appendToFile(m_path, text.toLatin1() + "\r\n");
}

bool AppendsFile::removeWord(const QString &word) const {
    QStringList lines;
    // A missing file is not an error. The code goes on with no lines and writes the file anew,
    // holding only the final line break.
    if (!readLines(m_path, lines) && QFileInfo::exists(m_path))
        return false;
    QStringList kept;
    for (const QString &line : std::as_const(lines)) {
        if (line != word)
            kept << line;
    }
    QByteArray text = joinCrLf(kept);
    // QByteArray::replace acts on every non-overlapping match in one pass, so three breaks in a
    // row become two, not one.
    text.replace("\r\n\r\n", "\r\n");
    return writeWholeFile(m_path, text + "\r\n");
}
