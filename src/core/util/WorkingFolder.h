#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The working folder: where the program keeps its list files and folders.
// It is $TARVELLO_HOME when set; else the program's folder when the program
// runs from its build folder and that folder can be written; else (an
// installed program, or a read-only folder) the per-user data folder,
// "Tarvello" in the user's data folder (~/.local/share/Tarvello).
//
// What ships with the program (word lists, Help.rtf) lies beside it in a build
// folder, and in ../share/tarvello relative to it once installed.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &root);

    // The folder to use for this process (see above), created when missing.
    // Needs a QCoreApplication.
    static QString locate();
    // The same for a program living in `programDir`.
    static QString locate(const QString &programDir);
    // The per-user data folder (not created).
    static QString userDataFolder();
    // Where an installed program's shipped files lie, relative to its folder.
    static const QString kInstalledDataPath; // "../share/tarvello"
    // A file shipped with the program in `programDir` (default: this
    // process's), `relative` as "Help.rtf" or "wordlists/FullWordList.txt":
    // the path of the copy beside the program or in the installed data folder,
    // or an empty text when there is none.
    static QString shippedFile(const QString &relative, const QString &programDir = QString());

    QString root() const { return m_root; }
    // A path inside the working folder. Accepts "\" or "/" separators and
    // finds existing files and folders whatever their letter case.
    QString path(const QString &relative) const;

    // A shipped word list ("FullWordList.txt" ...): the copy in the working
    // folder's "wordlists" when there is one, else the one shipped with the
    // program (see shippedFile()).
    QString wordList(const QString &fileName) const;

    // The four files the program creates at start-up when they are missing,
    // each holding one empty line, and the four folders.
    static const QStringList kStartupFiles;
    static const QStringList kStartupFolders;
    // Creates what is missing; existing files keep their contents. Returns the
    // paths that could not be created.
    // A file named in `initial` is created with that content instead of an
    // empty line.
    QStringList createMissingFiles(const QHash<QString, QByteArray> &initial = {}) const;
    QStringList createMissingFolders() const;

private:
    QString m_root;
};
