#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// Host names: which names this program can check (.com and .net, the only
// endings the registry answers for), the registrable form of a host name, the
// names a page's text holds, and the set of names already seen.
//
// A host name is made of labels joined by dots; a label holds ASCII letters,
// digits and "-" (1 to 63 of them, no "-" at either end). Its registrable
// form is its last two labels: "cdn.fastpixel.net" gives "fastpixel.net". A
// label with "-" as its 3rd and 4th characters must be a valid "xn--" label.
// The limits and endings are those of NameRules.

// True for the characters a host name can hold: ASCII letters, digits, "-", ".".
bool isHostCharacter(QChar c);

// The registrable .com/.net name of a host name: its last two labels, letter
// case kept, when the host is well formed and ends in "com" or "net" as a page
// writes it (isWrittenComOrNet()); a null string otherwise ("shop.com.au",
// "example.org", "a..b.com", "-x.com", "a.cOm").
QString registrableName(QStringView host);

// The .com and .net names of a web page (or of plain text), in the order they
// appear, in registrable form, repeats included. The page is read as a
// visitor reads it (pageScanText(): character references decoded, invisible
// characters removed, inline elements joined, only addresses taken from
// scripts and styles), then percent escapes are decoded. A host name is a
// longest run of host characters (letters of any script count, for
// international names); it counts when it stands on its own:
//  - on its left: the start of the text, an address's "//", an e-mail "@", or
//    any character that is neither a letter, a digit, "%", "_", "\" nor a
//    single "/" (a path segment that looks like a name is not one). A label
//    starting with "_" ("_spf.example.net") is no part of a host: the name
//    starts after its dot;
//  - on its right: the end of the text or any character that is neither a
//    letter, a digit, "_" nor "@" (the part before an "@" is a mailbox).
// Punctuation and blanks of any script end a name; so does text of a script
// written without blanks (Chinese, Japanese, Korean, Thai). Dots at either end
// of a run are not part of it ("Visit a.com." gives "a.com"). A name with
// other letters than ASCII is given in its ASCII (IDNA) form ("bücher.com"
// gives "xn--bcher-kva.com"); one IDNA refuses gives nothing. A host holding
// any of the `excluded` fragments (any letter case) gives nothing.
QStringList findHostNames(QStringView text, const QStringList &excluded = {});

// The names recorded so far, compared without regard to letter case. Lookups
// and insertions take constant time however many names there are.
class SeenNames {
public:
    // Records the name; false when it was seen already.
    bool insert(const QString &name);
    bool contains(const QString &name) const;
    void clear() { m_folded.clear(); }
    qsizetype size() const { return m_folded.size(); }

private:
    QSet<QString> m_folded;
};
