/*
 * Runs a zone file import on a worker thread while the dialog stays responsive, then offers the
 * names that left the zone for a check. The worker's ZoneImport writes its progress and result
 * into members guarded by m_lock and polls the atomic m_cancel. A GUI timer copies the progress
 * out under the lock into the bar and status line, and the thread's finished signal brings
 * onImportEnded() back on the GUI thread. At construction and after each import, the newest
 * dropped lists are read and the filter widgets narrow them to m_toCheck, which checkDropped()
 * writes to a file and announces by signal.
 */
#include "gui/dialogs/ZoneWindow.h"

#include "core/util/FileHelpers.h"
#include "core/zone/DroppedFilter.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The bar counts in thousandths of the file, so each step is a tenth of a percent.
constexpr int kBarSteps = 1000;

// Formats seconds as h:mm:ss with unpadded hours; for example, 3725 gives 1:02:05.
QString clock(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Decimal megabytes with one decimal place; for example, 1,234,567 bytes gives 1.2.
QString megabytes(qint64 bytes) {
    return QString::number(bytes / 1e6, 'f', 1);
}

} // namespace

ZoneWindow::ZoneWindow(const QString &zonesFolder, QWidget *parent)
    : QDialog(parent), m_folder(zonesFolder), m_tick(new QTimer(this)) {
    setObjectName(QStringLiteral("ZoneWindow"));
    setWindowTitle(QStringLiteral("Import zone file"));
    setWindowIcon(applicationIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(460);

    auto *layout = new QVBoxLayout(this);
    m_fileLabel = makeLabel(this, QStringLiteral("zoneFile"), QString());
    m_fileLabel->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("zoneProgress"));
    m_bar->setRange(0, kBarSteps);
    m_bar->setValue(0);
    m_status = makeLabel(this, QStringLiteral("zoneStatus"), QString());
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stop = new QPushButton(QStringLiteral("&Stop import"), this);
    m_stop->setObjectName(QStringLiteral("zoneStop"));
    m_stop->setEnabled(false);
    auto *stopRow = new QHBoxLayout;
    stopRow->addStretch();
    stopRow->addWidget(m_stop);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_bar);
    layout->addWidget(m_status);
    layout->addLayout(stopRow);

    m_droppedBox = new QGroupBox(QStringLiteral("Names that left the zone"), this);
    m_droppedBox->setObjectName(QStringLiteral("zoneDropped"));
    auto *grid = new QGridLayout(m_droppedBox);
    m_droppedSource = makeLabel(m_droppedBox, QStringLiteral("zoneDroppedSource"), QString());
    m_droppedSource->setWordWrap(true);
    grid->addWidget(m_droppedSource, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Length from"), m_droppedBox), 1, 0);
    m_minLength = new QSpinBox(m_droppedBox);
    m_minLength->setObjectName(QStringLiteral("zoneMinLength"));
    m_minLength->setRange(1, 63);
    // Starting at 1 and 63, the two limits let every length through at first.
    m_minLength->setValue(1);
    grid->addWidget(m_minLength, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), m_droppedBox), 1, 2);
    m_maxLength = new QSpinBox(m_droppedBox);
    m_maxLength->setObjectName(QStringLiteral("zoneMaxLength"));
    m_maxLength->setRange(1, 63);
    m_maxLength->setValue(63);
    grid->addWidget(m_maxLength, 1, 3);
    m_noDigits = new QCheckBox(QStringLiteral("No &digits"), m_droppedBox);
    m_noDigits->setObjectName(QStringLiteral("zoneNoDigits"));
    m_noHyphens = new QCheckBox(QStringLiteral("No &hyphens"), m_droppedBox);
    m_noHyphens->setObjectName(QStringLiteral("zoneNoHyphens"));
    grid->addWidget(m_noDigits, 2, 0, 1, 2);
    grid->addWidget(m_noHyphens, 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Pattern"), m_droppedBox), 3, 0);
    m_pattern = new QLineEdit(m_droppedBox);
    m_pattern->setObjectName(QStringLiteral("zonePattern"));
    m_pattern->setPlaceholderText(QStringLiteral("* any letters, ? one letter"));
    grid->addWidget(m_pattern, 3, 1, 1, 3);
    m_check = new QPushButton(m_droppedBox);
    m_check->setObjectName(QStringLiteral("zoneCheck"));
    grid->addWidget(m_check, 4, 0, 1, 4);
    layout->addWidget(m_droppedBox);
    layout->addStretch();

    connect(m_tick, &QTimer::timeout, this, &ZoneWindow::showProgress);
    m_tick->setInterval(200);
    // Stop only raises the flag. The worker notices it at its next poll, and the window learns of
    // the end through onImportEnded().
    connect(m_stop, &QPushButton::clicked, this, [this] { m_cancel = true; });
    connect(m_minLength, &QSpinBox::valueChanged, this, &ZoneWindow::applyFilter);
    connect(m_maxLength, &QSpinBox::valueChanged, this, &ZoneWindow::applyFilter);
    connect(m_noDigits, &QCheckBox::toggled, this, &ZoneWindow::applyFilter);
    connect(m_noHyphens, &QCheckBox::toggled, this, &ZoneWindow::applyFilter);
    connect(m_pattern, &QLineEdit::textChanged, this, &ZoneWindow::applyFilter);
    connect(m_check, &QPushButton::clicked, this, &ZoneWindow::checkDropped);
    // Filled at once, so the dropped box shows its counts before any import runs.
    showDroppedNames();
}

ZoneWindow::~ZoneWindow() {
    if (m_thread) {
        // ZoneImport looks at the flag every few thousand names.
        m_cancel = true;
        // The worker's lambdas capture this and write its members, so the thread must end before
        // it is deleted and the members go.
        m_thread->wait();
        delete m_thread;
    }
}

void ZoneWindow::setTickInterval(int ms) {
    m_tick->setInterval(ms);
}

bool ZoneWindow::import(const QString &zoneFile) {
    // m_thread is set here and cleared in onImportEnded(), so a second import started while one
    // runs is refused, not queued.
    if (m_thread)
        return false;
    m_file = zoneFile;
    m_cancel = false;
    {
        // The reset goes through the lock that the timer and the worker share. The file size is
        // taken here so the bar can scale from the first tick; a missing file gives 0, and the bar
        // then stays where it is.
        QMutexLocker locker(&m_lock);
        m_progress = ZoneImport::Progress();
        m_progress.fileSize = QFileInfo(zoneFile).size();
        m_result = ZoneImport::Result();
    }
    m_fileLabel->setText(QStringLiteral("Importing %1").arg(QDir::toNativeSeparators(zoneFile)));
    m_bar->setValue(0);
    m_status->clear();
    m_stop->setEnabled(true);
    // The dropped box stays disabled until onImportEnded() reads the lists again.
    m_droppedBox->setEnabled(false);
    m_clock.start();
    // The ZoneImport is built and run on the worker thread. Its progress callback copies each
    // report under the lock, and its cancel callback reads the atomic flag, so neither touches a
    // widget.
    m_thread = QThread::create([this, zoneFile] {
        ZoneImport import(m_folder);
        import.setProgress([this](const ZoneImport::Progress &p) {
            QMutexLocker locker(&m_lock);
        m_progress = p;
    });
        import.setCancel([this] { return m_cancel.load();
});
// The result is stored under the lock before the thread function returns, so it is in place when
// finished reaches onImportEnded().
const ZoneImport::Result result = import.run(zoneFile);
QMutexLocker locker(&m_lock);
m_result = result;
});
// finished is emitted from the worker thread, so this connection is queued and onImportEnded()
// runs on the GUI thread.
connect(m_thread, &QThread::finished, this, &ZoneWindow::onImportEnded);
m_thread->start();
m_tick->start();
showProgress();
return true;
}

void ZoneWindow::showProgress() {
    ZoneImport::Progress p;
    {
        QMutexLocker locker(&m_lock);
        p = m_progress;
    }
    // Elapsed time has a floor of 1 ms so the rates below never divide by zero.
    const double seconds = qMax(0.001, m_clock.elapsed() / 1000.0);
    if (p.fileSize > 0)
        m_bar->setValue(int(qMin<qint64>(kBarSteps, p.bytesRead * kBarSteps / p.fileSize)));
    const double rate = p.bytesRead / seconds;
    // Time left assumes the average rate so far holds. At 100 MB in 10 s the rate is 10 MB/s, so
    // 900 MB more takes 90 s, shown as 0:01:30. Until some bytes are read and the size is known,
    // it shows -:--:--.
    const QString left = rate > 0 && p.fileSize > 0 && p.bytesRead > 0
                             ? clock(qint64((p.fileSize - p.bytesRead) / rate + 0.5))
                             : QStringLiteral("-:--:--");
    m_status->setText(QStringLiteral("%1 of %2 MB read, %3 names, %4 MB/s of zone text, %5 left")
                          .arg(megabytes(p.bytesRead), megabytes(p.fileSize))
                          .arg(p.names)
                          .arg(QString::number(p.textBytes / 1e6 / seconds, 'f', 1), left));
}

void ZoneWindow::onImportEnded() {
    // The timer stops first so no tick reads progress after the end. The thread is deleted later
    // because this slot runs from its own finished signal. Clearing m_thread lets import() and
    // closeEvent() go ahead.
    m_tick->stop();
    m_thread->deleteLater();
    m_thread = nullptr;
    ZoneImport::Result r;
    {
        QMutexLocker locker(&m_lock);
        r = m_result;
    }
    m_stop->setEnabled(false);
    m_droppedBox->setEnabled(true);
    const QString shown = QDir::toNativeSeparators(m_file);
    if (!r.ok) {
        m_fileLabel->setText(QStringLiteral("%1 was not imported.").arg(shown));
        QString text = r.error;
        // The reason gets a note that the old index remains in use, unless it already mentions it.
        if (!text.contains(QLatin1String("previous index")))
            text += QStringLiteral(". The previous index stays in use.");
        m_status->setText(text);
    } else {
        m_bar->setValue(kBarSteps);
        m_fileLabel->setText(QStringLiteral("%1 is imported.").arg(shown));
        QStringList lines;
        lines << QStringLiteral("%1 names of .%2 (serial %3) in %4, %5 s.")
                     .arg(r.names)
                     .arg(QString::fromLatin1(r.tld),
                          r.serial.isEmpty() ? QStringLiteral("none")
                                             : QString::fromLatin1(r.serial),
                          QDir::toNativeSeparators(r.indexPath),
                          QString::number(m_clock.elapsed() / 1000.0, 'f', 1));
        // The dropped and added counts appear only when the result names a dropped-list path.
        if (!r.droppedPath.isEmpty())
            lines << QStringLiteral("%1 names left the zone, %2 names are new.")
                         .arg(r.dropped)
                         .arg(r.added);
        // The note is shown as a sentence, with its first letter upper-cased and a period added.
        if (!r.note.isEmpty())
            lines << r.note.at(0).toUpper() + r.note.mid(1) + QLatin1Char('.');
        m_status->setText(lines.join(QLatin1Char('\n')));
    }
    // The lists are read again because the import may have written a new dropped list.
    showDroppedNames();
    emit importEnded(r.ok);
    // Set by closeEvent() when the user closed the window during the import; with m_thread now
    // null, this close goes through.
    if (m_closeWhenDone)
        close();
}

void ZoneWindow::showDroppedNames() {
    m_droppedLists = DroppedFilter::newestLists(m_folder);
    m_dropped.clear();
    QString error;
    // A read failure clears both lists, so the filter keeps nothing and the check button turns
    // off; the error takes the place of the source line.
    if (!DroppedFilter::readLists(m_droppedLists, &m_dropped, &error)) {
        m_droppedLists.clear();
        m_dropped.clear();
        m_droppedSource->setText(error);
    } else if (m_droppedLists.isEmpty()) {
        m_droppedSource->setText(QStringLiteral("No names left the zone yet: the list is "
                                                "written when the zone of a later day is "
                                                "imported over an earlier one."));
    } else {
        QStringList files;
        for (const QString &path : std::as_const(m_droppedLists))
            files << QFileInfo(path).fileName();
        m_droppedSource->setText(QStringLiteral("%1 names in %2. Check only these:")
                                     .arg(m_dropped.size())
                                     .arg(files.join(QStringLiteral(", "))));
    }
    applyFilter();
}

void ZoneWindow::setCheckAllowed(bool allowed) {
    m_checkAllowed = allowed;
    applyFilter();
}

void ZoneWindow::applyFilter() {
    DroppedFilter filter;
    filter.minLength = m_minLength->value();
    filter.maxLength = m_maxLength->value();
    filter.digits = !m_noDigits->isChecked();
    filter.hyphens = !m_noHyphens->isChecked();
    // When wildcard() yields no pattern, filter.pattern keeps its default.
    if (const auto pattern = DroppedFilter::wildcard(m_pattern->text().trimmed()))
        filter.pattern = *pattern;
    m_toCheck = filter.filtered(m_dropped);
    m_check->setText(QStringLiteral("Check the %1 names that left the zone").arg(m_toCheck.size()));
    // The button needs a check to be allowed and at least one name kept; the tooltip says why when
    // a check is running.
    m_check->setEnabled(m_checkAllowed && !m_toCheck.isEmpty());
    m_check->setToolTip(m_checkAllowed ? QString()
                                       : QStringLiteral("A check is running: stop it first."));
}

void ZoneWindow::checkDropped() {
    if (m_toCheck.isEmpty() || !m_checkAllowed)
        return;
    const QString path = DroppedFilter::toCheckPath(m_folder);
    QString error;
    // The names are written one per line with CRLF endings. On failure the status line says why
    // and no check is requested.
    if (!writeWholeFile(path, joinCrLf(m_toCheck), &error)) {
        m_status->setText(QStringLiteral("%1 could not be written: %2")
                              .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    emit checkRequested(path, m_toCheck.size());
}

void ZoneWindow::closeEvent(QCloseEvent *event) {
    if (m_thread) {
        // The import stops at its next look at the flag; the window closes then.
        m_cancel = true;
        m_closeWhenDone = true;
        // The close is ignored for now; onImportEnded() closes the window once the worker has
        // stopped.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
