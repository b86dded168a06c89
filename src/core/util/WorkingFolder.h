#pragma once

#include <QString>
#include <QStringList>

// The working folder: where the program keeps its list files and folders.
// It is the program's folder, or $TARVELLO_HOME when set; when the program's
// folder cannot be written, the per-user data folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &root);

    // The folder to use for this process (see above). Needs a QCoreApplication.
    static QString locate();

    QString root() const { return m_root; }
    // A path inside the working folder. Accepts "\" or "/" separators and
    // finds existing files and folders whatever their letter case.
    QString path(const QString &relative) const;

    // A shipped word list ("FullWordList.txt" ...): the copy in the working
    // folder's "wordlists" when there is one, else the one beside the program.
    QString wordList(const QString &fileName) const;

    // The four files the program creates at start-up when they are missing,
    // each holding one empty line, and the four folders.
    static const QStringList kStartupFiles;
    static const QStringList kStartupFolders;
    // Creates what is missing; existing files keep their contents. Returns the
    // paths that could not be created.
    QStringList createMissingFiles() const;
    QStringList createMissingFolders() const;

private:
    QString m_root;
};
