#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Harvests the .com and .net names of the web addresses on result pages.
//
// A page's text is split so that every "http://" begins a line (lines end at
// CR LF or a lone CR; a lone LF stays in the line). A line that begins with
// "http://", holds ".com" or ".net", holds no "org" and none of the excluded
// host fragments gives its host, cut at the first blank and the first "/",
// with one leading label removed when more than three characters follow the
// first dot ("www.example.com" gives "example.com"). The host is harvested
// when what follows its first dot is exactly "com", "Com", "COM", "net", "Net"
// or "NET", it holds no "<", ">" or "mailto:", and it does not occur anywhere
// in the names harvested before, ignoring letter case. Names keep the letter
// case of the page.
// Cuts the text after "http://" down to a host name: at its first blank and
// its first "/", then without its first label when more than three characters
// follow its first dot. A null string when no dot is left.
QString cutToHostName(QString text);

class NameHarvest {
public:
    explicit NameHarvest(const QStringList &excludedFragments = {});

    // Harvests one page; returns how many names were new.
    int harvestPage(const QString &page);

    const QStringList &names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    // The list file: each name followed by CR LF, then one more CR LF.
    QByteArray listFileBytes() const;

private:
    // The name a line gives, or a null string.
    QString nameOfLine(QString line) const;

    QStringList m_excluded;
    QStringList m_names;
    QString m_seen; // every harvested name in lower case, each followed by CR LF
};
