// The main window's search controls: choosing a search type, and starting and
// stopping a check run.
#include "gui/main/MainWindow.h"

#include "core/lists/StartNumber.h"
#include "core/sources/SearchEngines.h"
#include "core/sources/SearchTypes.h"
#include "gui/main/RunStatusTexts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <climits>

namespace {

// Drives the top strip's two rows and the life of a check run. selectSearchType reads the combo's
// caption and, by the type's source, shows the start row or the search row, sets m_listPath and
// the buttons, and picks a start number. startRun checks the start number, the WHOIS host and the
// list file, locks the controls and hands the list to m_session. While a run goes, CheckRun
// signals feed showRunProgress and tellDuringRun; onRunStopped then frees the controls and puts
// the summary in the third panel. kSpeedRefreshMs is the least time between two speed updates.
constexpr qint64 kSpeedRefreshMs = 250;

} // namespace

void MainWindow::showStartRow(bool visible) {
    for (QWidget *w : {static_cast<QWidget *>(m_startLabel), static_cast<QWidget *>(m_startNumber),
                       static_cast<QWidget *>(m_ofLabel), static_cast<QWidget *>(m_entryCount),
                       static_cast<QWidget *>(m_startButton)})
        w->setVisible(visible);
}

void MainWindow::showSearchRow(bool visible) {
    for (QWidget *w :
         {static_cast<QWidget *>(m_searchTextLabel), static_cast<QWidget *>(m_searchText),
          static_cast<QWidget *>(m_getLabel), static_cast<QWidget *>(m_wantedCount),
          static_cast<QWidget *>(m_searchButton)})
        w->setVisible(visible);
}

// Sets the text only when the clamp changed it, because setText emits textChanged, which is
// connected back to this method.
void MainWindow::clampStartNumber() {
    const QString clamped = ::clampStartNumber(m_startNumber->text(), m_entryCount->text());
    if (clamped != m_startNumber->text())
        m_startNumber->setText(clamped);
}

// Enables the box first because startRun disables it; the explicit clamp matters when the entry
// count changed but the start text did not.
void MainWindow::setStartNumber(const QString &text) {
    m_startNumber->setEnabled(true);
    m_startNumber->setText(text);
    clampStartNumber(); // also when the text did not change
}

void MainWindow::selectSearchType() {
    // Returns without change when the combo's text names no search type, such as the initial
    // "Start here!" prompt.
    const SearchType *type = searchTypeByCaption(m_searchType->currentText());
    if (!type)
        return;
    using S = SearchType::Source;
    switch (type->source) {
    case S::WordList:
    case S::Custom: {
        showSearchRow(false);
        showStartRow(true);
        if (type->source == S::WordList) {
            m_listPath = m_folder.wordList(type->listFile);
        } else {
            // A cancelled dialog keeps the list chosen before.
            const QString chosen = m_chooseListFile(m_folder.root());
            if (!chosen.isEmpty())
                m_listPath = chosen;
        }
        // The entry count is read from the list file each time a type is chosen.
        m_entryCount->setText(QString::number(CandidateList(m_listPath).countListEntries()));
        // Which list Start will check.
        m_entryCount->setToolTip(QStringLiteral("The number of entries on your list (%1).")
                                     .arg(QDir::toNativeSeparators(m_listPath)));
        // Panel 1 names the list file only for Custom lists.
        if (type->source == S::Custom && !m_listPath.isEmpty())
            m_panels[0]->setText(QStringLiteral("List: ") + QFileInfo(m_listPath).fileName());
        m_startButton->setEnabled(true);
        m_stopButton->setEnabled(false);
        m_searchText->setEnabled(false);
        m_wantedCount->setEnabled(false);
        m_searchButton->setEnabled(false);
        // A list checked to its end starts again at its first entry.
        QString position = type->source == S::WordList
                               ? m_settings->read(type->positionKey, QStringLiteral("1"))
                               : QStringLiteral("1");
        qint64 next = 0;
        qint64 count = 0;
        // The saved position is reset only when both numbers parse and it lies past the end.
        // Example: a stored 501 with 500 entries becomes 1, while 500 stays 500.
        if (parseStartNumber(position, &next) && parseStartNumber(m_entryCount->text(), &count) &&
            next > count)
            position = QStringLiteral("1");
        setStartNumber(position);
        break;
    }
    case S::SearchEngine:
        showStartRow(false);
        showSearchRow(true);
        // Search-engine types check a working file named by the type; the Search button is enabled
        // only once there is search text.
        m_listPath = m_folder.path(type->listFile);
        m_startButton->setEnabled(true);
        m_stopButton->setEnabled(false);
        m_searchText->setEnabled(true);
        m_wantedCount->setEnabled(true);
        m_searchButton->setEnabled(!m_searchText->text().isEmpty());
        setStartNumber(QStringLiteral("1"));
        break;
    case S::Creator:
        showStartRow(false);
        showSearchRow(false);
        m_listPath = m_folder.path(type->listFile);
        m_startButton->setEnabled(true);
        m_stopButton->setEnabled(false);
        setStartNumber(QStringLiteral("1"));
        // Creator and page-watcher types hand over through signals; the page watcher leaves
        // m_listPath and the buttons as they were.
        emit creatorRequested();
        break;
    case S::PageWatcher:
        showStartRow(false);
        showSearchRow(false);
        emit pageWatcherRequested();
        break;
    }
}

void MainWindow::startRun() {
    if (m_run.isRunning())
        return;
    const QString caption = m_searchType->currentText();
    // Search-engine types are known by these exact captions; they skip the start-number check and
    // keep first at 1.
    const bool searchEngine =
        caption == QLatin1String("Yahoo Search") || caption == QLatin1String("Google Search");
    qint64 first = 1;
    qint64 count = 0;
    if (!searchEngine && !parseStartNumber(m_startNumber->text(), &first)) {
        showMessage(QStringLiteral("Start Number"),
                    QStringLiteral("The start number must be a whole number from 1 to "
                                   "2147483647. No search was started."));
        return;
    }
    parseStartNumber(m_entryCount->text(), &count);
    const WhoisEndpoint endpoint = WhoisEndpoint::parse(m_settings->whoisHost());
    // An invalid WhoisHost stops the start before any control is locked.
    if (!endpoint.isValid()) {
        showMessage(QStringLiteral("WHOIS Server"),
                    QStringLiteral("The WhoisHost setting \"%1\" is not a host name or "
                                   "host:port. No search was started.")
                        .arg(m_settings->whoisHost()));
        return;
    }
    // An empty path passes here; only a path that is not an existing file stops the start.
    if (!m_listPath.isEmpty() && !QFileInfo(m_listPath).isFile()) {
        showMessage(QStringLiteral("List File"),
                    QStringLiteral("The list file %1 cannot be read. No search was started.")
                        .arg(QDir::toNativeSeparators(m_listPath)));
        return;
    }

    // Controls are locked before the session is asked to start; onRunStopped frees them again.
    m_startButton->setEnabled(false);
    m_searchType->setEnabled(false);
    m_startNumber->setEnabled(false);
    m_wantedCount->setEnabled(false);
    m_searchButton->setEnabled(false);
    m_searchText->setEnabled(false);
    if (searchEngine)
        m_startNumber->setText(QStringLiteral("1"));
    m_stopButton->setEnabled(true);

    // onRunStarted runs only when startList reports success, and first is raised to at least 1 for
    // the progress display.
    if (m_session->startList(m_listPath, positionKeyFor(caption), endpoint, first, count))
        onRunStarted(qMax<qint64>(first, 1), count);
}

void MainWindow::onRunStarted(qint64 firstEntry, qint64 entryCount) {
    m_runFirstEntry = firstEntry;
    m_runClock.start();
    m_speedShownAt = 0;
    m_panels[2]->clear(); // the last run's summary
    m_panels[2]->setToolTip(QString());
    m_runNotes.clear();
    // The range and value are bounded to int. The maximum is at least 1, so a zero count still
    // gives a valid bar, and the value begins with the entries before the start. Example: first
    // 101 of 500 shows "100 of 500".
    m_progress->setRange(0, int(qBound(qint64(1), entryCount, qint64(INT_MAX))));
    m_progress->setValue(int(qBound(qint64(0), firstEntry - 1, qint64(INT_MAX))));
    m_progress->setFormat(QStringLiteral("%v of %m"));
    m_runEntryCount = entryCount;
    m_panels[0]->setText(QStringLiteral("%1 of %2").arg(m_progress->value()).arg(entryCount));
    m_speed->setText(QString());
    m_progress->show();
    m_speed->show();
}

void MainWindow::showRunProgress() {
    const CheckRun::Totals t = m_run.totals();
    // Every name that ended counts, whether free, taken or unchecked, and is added to the entries
    // before the start. Example: first 101 with 25 done sets 125, capped at the bar's maximum.
    const qint64 done = t.free + t.taken + t.unchecked;
    m_progress->setValue(
        int(qBound(qint64(0), m_runFirstEntry - 1 + done, qint64(m_progress->maximum()))));
    m_panels[0]->setText(QStringLiteral("%1 of %2").arg(m_progress->value()).arg(m_runEntryCount));
    // The speed changes a few times a second at most, however fast names end.
    const qint64 ms = m_runClock.elapsed();
    // Example: 300 names done after 2000 ms shows "150.0 names/s"; a call less than 250 ms after
    // the last update leaves the old speed showing.
    if (ms <= 0 || ms - m_speedShownAt < kSpeedRefreshMs)
        return;
    m_speedShownAt = ms;
    m_speed->setText(QStringLiteral("%1 names/s").arg(done * 1000.0 / ms, 0, 'f', 1));
}

void MainWindow::stopRun() {
    m_run.stop();
}

void MainWindow::onRunStopped(bool endOfList) {
    // Idle panels are empty; panel 3 gets the run's summary.
    m_panels[0]->clear();
    m_panels[1]->clear();
    m_progress->hide();
    m_speed->hide();
    m_searchType->setEnabled(true);
    const SearchType *type = searchTypeByCaption(m_searchType->currentText());
    using S = SearchType::Source;
    // Custom, creator, page-watcher and unknown types get fixed controls and a start number from
    // CustWordNum; word-list and search-engine types run selectSearchType again, which works out
    // their start number afresh.
    if (!type || type->source == S::Custom || type->source == S::Creator ||
        type->source == S::PageWatcher) {
        m_startButton->setEnabled(true);
        m_stopButton->setEnabled(false);
        m_searchText->setEnabled(false);
        m_wantedCount->setEnabled(false);
        m_searchButton->setEnabled(false);
        setStartNumber(m_settings->read(QStringLiteral("CustWordNum"), QStringLiteral("1")));
    } else {
        selectSearchType();
    }
    // A list checked to its end starts again at its first entry.
    if (endOfList)
        setStartNumber(QStringLiteral("1"));
    // Built after the start number is set, so the summary quotes the number the next Start would
    // use; the run's notes follow, each once.
    QStringList summary = {runSummaryText(m_session->summary(), m_startNumber->text())};
    const QString text = (summary << m_runNotes).join(QLatin1Char(' '));
    m_panels[2]->setText(text);
    m_panels[2]->setToolTip(text); // the whole of it, when the panel is too narrow
}

void MainWindow::showStatusNote(const QString &note) {
    m_panels[2]->setText(note);
    m_panels[2]->setToolTip(note);
}

void MainWindow::tellDuringRun(const QString &note) {
    // The panel shows only the latest note, while m_runNotes gathers them all for the end-of-run
    // summary.
    m_panels[2]->setText(note);
    if (!m_runNotes.contains(note)) // a write that fails again is told once
        m_runNotes << note;
}

void MainWindow::chooseSearchType(const QString &caption) {
    m_searchType->setCurrentText(caption);
    selectSearchType();
}

SearchRequest MainWindow::searchRequest() const {
    // The wanted count goes by the combo's index, not by its edited text.
    return {m_searchType->currentText(), m_searchText->text(),
            targetCountFor(m_wantedCount->currentIndex())};
}

void MainWindow::checkListFile(const QString &path, qint64 entryCount) {
    if (m_run.isRunning())
        return;
    // Selects Custom List by index without calling selectSearchType, so no file dialog opens; the
    // list and its count are set directly, and the run starts at entry 1.
    const SearchType *custom = searchTypeByCaption(QStringLiteral("Custom List"));
    if (custom)
        m_searchType->setCurrentIndex(custom->index);
    showSearchRow(false);
    showStartRow(true);
    m_listPath = path;
    m_entryCount->setText(QString::number(entryCount));
    m_entryCount->setToolTip(QStringLiteral("The number of entries on your list (%1).")
                                 .arg(QDir::toNativeSeparators(m_listPath)));
    m_panels[0]->setText(QStringLiteral("List: ") + QFileInfo(m_listPath).fileName());
    setStartNumber(QStringLiteral("1"));
    startRun();
}

void MainWindow::runSourceList(const SourceList &list) {
    // A check that runs by now (another list the user started) is left alone.
    if (m_run.isRunning())
        return;
    const SearchType *type = searchTypeByCaption(list.caption);
    // selectSearchType runs only when the list path differs; the count and the start number 1 set
    // afterwards override what it chose.
    if (type && m_listPath != list.path) {
        m_searchType->setCurrentIndex(type->index);
        selectSearchType();
    }
    m_entryCount->setText(QString::number(list.entryCount));
    m_startNumber->setText(QStringLiteral("1"));
    startRun();
}
