#pragma once

#include "core/zone/ZoneImport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <atomic>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;
class QTimer;

// The zone window: imports a zone file into the working folder's zones
// folder, with its progress (bytes read, names, rate, time left), and offers
// the names that left the zone at the last import, filtered by length,
// digits, hyphens and a wildcard pattern, for a check.
//
// The import runs on a thread of its own (ZoneImport reads, indexes and
// writes there); a timer shows its progress, so the window and a running
// check go on meanwhile. Closing the window stops the import; the previous
// index stays in use.
class ZoneWindow : public QDialog {
    Q_OBJECT
public:
    ZoneWindow(const QString &zonesFolder, QWidget *parent = nullptr);
    ~ZoneWindow() override;

    // Imports `zoneFile`, unless an import is under way (false).
    bool import(const QString &zoneFile);
    bool isImporting() const { return m_thread != nullptr; }
    // How often the progress is shown (ms).
    void setTickInterval(int ms);
    // Reads the newest dropped lists again and shows how many names the
    // filter keeps.
    void showDroppedNames();
    // Whether a check may start now (none runs); the check button follows it.
    void setCheckAllowed(bool allowed);
    // The names the filter keeps of the dropped lists.
    QStringList namesToCheck() const { return m_toCheck; }

signals:
    // An import ended (ok or not); its outcome is shown.
    void importEnded(bool ok);
    // The names to check were written to `path`, one a line: the main
    // window checks that list.
    void checkRequested(const QString &path, qint64 count);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgress();
    void onImportEnded();
    void applyFilter();
    void checkDropped();

    QString m_folder;
    QThread *m_thread = nullptr;
    QTimer *m_tick;
    QElapsedTimer m_clock;
    QString m_file;
    std::atomic<bool> m_cancel{false};
    bool m_closeWhenDone = false;
    bool m_checkAllowed = true;
    mutable QMutex m_lock; // guards m_progress and m_result
    ZoneImport::Progress m_progress;
    ZoneImport::Result m_result;
    QStringList m_droppedLists;
    QStringList m_dropped;
    QStringList m_toCheck;

    QLabel *m_fileLabel;     // zoneFile
    QProgressBar *m_bar;     // zoneProgress
    QLabel *m_status;        // zoneStatus
    QPushButton *m_stop;     // zoneStop
    QGroupBox *m_droppedBox; // zoneDropped
    QLabel *m_droppedSource; // zoneDroppedSource
    QSpinBox *m_minLength;   // zoneMinLength
    QSpinBox *m_maxLength;   // zoneMaxLength
    QCheckBox *m_noDigits;   // zoneNoDigits
    QCheckBox *m_noHyphens;  // zoneNoHyphens
    QLineEdit *m_pattern;    // zonePattern
    QPushButton *m_check;    // zoneCheck
};
