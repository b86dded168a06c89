#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <set>

// Finds the domain names a page mentions: .com and .net names anywhere in its
// text, and .org names on address lines that also hold a .com or .net.
//
// The page text is first broken into lines at fixed markers, so that every web
// address starts a line ("http://", any letter case) and every name ending
// closes one (".com" or ".net" followed by a space, "/", a double quote, "'",
// ":" or "?"); frame tags start a line too. A line ends at CR LF or at a lone
// CR; a lone LF stays inside its line. Each line then goes through one rule:
//  - a line that holds a frame tag with "src=" makes the next two lines the
//    frame's address (no name is taken from them);
//  - an address line ("http://" followed by a .com or .net host, no "@", none
//    of the excluded hosts) gives the host;
//  - any other line gives the name around its first ".com" (or, when it has
//    none, its first ".net").
// A candidate is cut at its first space and first "/", loses one leading label
// when more than three characters follow its first dot, and is recorded when
// its ending is "com", "net" or "org" in lower case, capitals or with a capital
// initial, it holds no markup or "mailto:", and it is not part of a name
// recorded before (compared without regard to letter case). Names keep the
// letter case they have on the page.
//
// The scanner remembers every name it has recorded (the seen names) until
// forgetSeenNames(). It works on the text in memory, in time linear in the
// length of the page.
class DomainScanner {
public:
    struct Page {
        QStringList names;  // the names recorded, in the order found
        QStringList frames; // the frame addresses built, in the order found
    };

    // Host fragments (any letter case) that keep a line from being an address
    // line, so only the text rule reads it: the home search engine, its image
    // servers and a domain marketplace.
    static const QStringList kExcludedHosts;

    Page scanPage(QStringView page);

    // Every recorded name, each followed by CR LF.
    const QString &seenNames() const { return m_seenText; }
    // Forgets the seen names, all but `keep` (which are recorded again).
    void forgetSeenNames(const QStringList &keep = QStringList());

private:
    bool isSeen(const QString &candidate) const;
    void takeAddress(QStringView line, Page &page);
    void takeText(QStringView line, Page &page);
    void accept(QString candidate, Page &page);
    void record(const QString &name);

    QString m_seenText;
    // The seen names case-folded and reversed: a candidate occurs in the seen
    // names exactly when it is the tail of one (both hold a single dot, three
    // characters from their end), so one ordered lookup answers.
    std::set<QString> m_seenReversed;
};

// The text with line breaks put in at the markers: CR LF before every
// "http://" (written in lower case) and every "<Frame" (any letter case,
// written so), and after every ".com" or ".net" followed by a space, "/", a
// double quote, "'", ":" or "?" (exact case).
QString markPageLines(QStringView page);
