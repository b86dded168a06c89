#pragma once

#include "core/names/HostNames.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Finds the domain names a page mentions and the frames it is made of.
//
// The names are the .com and .net host names of the page's text, in links,
// attributes, e-mail addresses and running text alike, each in registrable
// form ("www.example.com" gives "example.com"), by the rules of
// findHostNames(). A name is recorded once: a name recorded before, in any
// letter case, is not recorded again (until forgetSeenNames()). Names keep the
// letter case they have on the page. Hosts holding one of the excluded
// fragments are never recorded.
//
// The frames are the "src" addresses of the page's frame tags (<frame ...>,
// any letter case), as written; resolving them is left to the caller.
//
// The scanner works on the text in memory, in time linear in the length of
// the page.
class DomainScanner {
public:
    struct Page {
        QStringList names;  // the names recorded, in the order found
        QStringList frames; // the frame addresses, in the order found
    };

    // Host fragments (any letter case) whose hosts are never recorded: the
    // home search engine, its image servers and a domain marketplace.
    static const QStringList kExcludedHosts;

    Page scanPage(QStringView page);

    // Every recorded name, each followed by CR LF.
    const QString &seenNames() const { return m_seenText; }
    // Forgets the seen names, all but `keep` (which are recorded again).
    void forgetSeenNames(const QStringList &keep = QStringList());

private:
    void record(const QString &name);

    QString m_seenText;
    SeenNames m_seen;
};

// The "src" values of the frame tags of a page, in order, with "&amp;" read
// as "&". A tag without a "src" gives nothing.
QStringList findFrameSources(QStringView page);
