#pragma once

#include <QSqlDatabase>
#include <QString>

// One connection to a working folder's history (`history.sqlite`, SQLite in
// WAL mode). The writer creates the table and its indexes; readers open what
// is there. Each object has a connection of its own, closed with it.
class HistoryDatabase {
public:
    static constexpr const char *kFileName = "history.sqlite";
    enum class Mode { Write, Read };

    HistoryDatabase() = default;
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    static QString pathIn(const QString &workDir);

    // Opens (for Write: creates) the database at `path`. False with error()
    // when it cannot be opened or is no history.
    bool open(const QString &path, Mode mode);
    void close();
    bool isOpen() const { return !m_name.isEmpty(); }
    QSqlDatabase db() const;
    QString path() const { return m_path; }
    // "cannot open /w/history.sqlite: file is not a database"
    QString error() const { return m_error; }

private:
    bool fail(const QString &cause);

    QString m_name; // the connection's name, "" when closed
    QString m_path;
    QString m_error;
};
