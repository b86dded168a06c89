#include "core/session/CheckSession.h"

#include "core/lists/UncheckedFile.h"
#include "core/results/ListSetFiles.h"
#include "core/util/SettingsStore.h"
#include "core/zone/ZoneImport.h"

CheckSession::CheckSession(const WorkingFolder &folder, SettingsStore *settings, QObject *parent)
    : QObject(parent), m_folder(folder), m_settings(settings), m_results(folder.root()),
      m_run(&m_results, settings) {
    m_results.setFullBackups(
        fullBackupsOn(m_settings->read(QStringLiteral("backup"), QStringLiteral("1"))));
    // Names of an imported zone are taken before anything is asked.
    m_run.setZoneFolder(ZoneImport::folderOf(folder.root()));
    connect(&m_results, &ResultLists::writeFailed, this, &CheckSession::writeFailed);
    connect(&m_run, &CheckRun::writeFailed, this, &CheckSession::writeFailed);
    connect(&m_results, &ResultLists::profileFilesKept, this, [this](const QStringList &kept) {
        m_keptFiles += kept;
        emit profileFilesKept(kept);
    });
    connect(&m_results, &ResultLists::overflowed, this, &CheckSession::overflowed);
    // Connected before any window or command, so their summaries see it.
    connect(&m_run, &CheckRun::stopped, this, [this](bool endOfList) { m_endOfList = endOfList; });
    attachRunServices();
}

CheckSession::~CheckSession() {
    m_run.stop();
}

// Services that follow every run of the session (each entry's end arrives
// as CheckRun::decided) are attached here, so the window and the command
// line both get them.
void CheckSession::attachRunServices() {}

bool CheckSession::startList(const QString &path, const QString &positionKey,
                             const WhoisEndpoint &endpoint, qint64 firstEntry, qint64 entryCount) {
    if (m_run.isRunning())
        return false;
    m_run.setEndpoint(endpoint);
    m_run.setListPath(path);
    m_run.setUncheckedPath(m_folder.path(UncheckedFile::kFileName));
    m_run.setPositionKey(positionKey);
    m_endOfList = false;
    // Entry 0 names no entry: the list starts at 1.
    return m_run.start(qMax<qint64>(firstEntry, 1), entryCount);
}

RunSummary CheckSession::summary() const {
    RunSummary s;
    s.totals = m_run.totals();
    s.endOfList = m_endOfList;
    s.uncheckedPath = m_run.uncheckedPath();
    s.keptOpen = m_run.keptOpen();
    s.nextEntry = m_run.nextEntry();
    s.firstUnfinished = m_run.safePosition();
    s.savedPosition = m_run.savedPosition();
    s.fileProblem = m_run.fileProblem();
    s.stoppedUnreachable = m_run.stoppedUnreachable();
    s.keptFiles = m_keptFiles;
    return s;
}
