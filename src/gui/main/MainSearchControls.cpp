// The main window's search controls: choosing a search type, and starting and
// stopping a check run.
#include "gui/main/MainWindow.h"

#include "core/lists/StartNumber.h"
#include "core/sources/SearchTypes.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

void MainWindow::showStartRow(bool visible) {
    for (QWidget *w : {static_cast<QWidget *>(wLabel1), static_cast<QWidget *>(txtWordNum),
                       static_cast<QWidget *>(wLabel2), static_cast<QWidget *>(txtWordMax),
                       static_cast<QWidget *>(cmdDoSearch)})
        w->setVisible(visible);
}

void MainWindow::showSearchRow(bool visible) {
    for (QWidget *w : {static_cast<QWidget *>(sLabel1), static_cast<QWidget *>(txtSearch),
                       static_cast<QWidget *>(SLabel2), static_cast<QWidget *>(Combo2),
                       static_cast<QWidget *>(cmdCreate)})
        w->setVisible(visible);
}

void MainWindow::clampStartNumber() {
    const QString clamped = ::clampStartNumber(txtWordNum->text(), txtWordMax->text());
    if (clamped != txtWordNum->text())
        txtWordNum->setText(clamped);
}

void MainWindow::setStartNumber(const QString &text) {
    txtWordNum->setEnabled(true);
    txtWordNum->setText(text);
    clampStartNumber(); // also when the text did not change
}

void MainWindow::selectSearchType() {
    const SearchType *type = searchTypeByCaption(Combo1->currentText());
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
            const QString chosen = m_chooseListFile(m_folder.path(QStringLiteral("wordlists")));
            if (!chosen.isEmpty())
                m_listPath = chosen;
        }
        txtWordMax->setText(QString::number(CandidateList(m_listPath).countListEntries()));
        cmdDoSearch->setEnabled(true);
        Command3->setEnabled(false);
        txtSearch->setEnabled(false);
        Combo2->setEnabled(false);
        cmdCreate->setEnabled(false);
        setStartNumber(type->source == S::WordList
                           ? m_settings->read(type->positionKey, QStringLiteral("1"))
                           : QStringLiteral("1"));
        break;
    }
    case S::SearchEngine:
        showStartRow(false);
        showSearchRow(true);
        m_listPath = m_folder.path(type->listFile);
        cmdDoSearch->setEnabled(true);
        Command3->setEnabled(false);
        txtSearch->setEnabled(true);
        Combo2->setEnabled(true);
        cmdCreate->setEnabled(!txtSearch->text().isEmpty());
        setStartNumber(QStringLiteral("1"));
        break;
    case S::Creator:
        showStartRow(false);
        showSearchRow(false);
        m_listPath = m_folder.path(type->listFile);
        cmdDoSearch->setEnabled(true);
        Command3->setEnabled(false);
        setStartNumber(QStringLiteral("1"));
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
    const QString caption = Combo1->currentText();
    const bool searchEngine =
        caption == QLatin1String("Yahoo Search") || caption == QLatin1String("Google Search");
    qint64 first = 1;
    qint64 count = 0;
    if (!searchEngine && !parseStartNumber(txtWordNum->text(), &first)) {
        showMessage(QStringLiteral("Start Number"),
                    QStringLiteral("The start number must be a whole number from 1 to "
                                   "2147483647. No search was started."));
        return;
    }
    parseStartNumber(txtWordMax->text(), &count);
    const WhoisEndpoint endpoint = WhoisEndpoint::parse(m_settings->whoisHost());
    if (!endpoint.isValid()) {
        showMessage(QStringLiteral("WHOIS Server"),
                    QStringLiteral("The WhoisHost setting \"%1\" is not a host name or "
                                   "host:port. No search was started.")
                        .arg(m_settings->whoisHost()));
        return;
    }
    if (!m_listPath.isEmpty() && !QFileInfo(m_listPath).isFile()) {
        showMessage(QStringLiteral("List File"),
                    QStringLiteral("The list file %1 cannot be read. No search was started.")
                        .arg(QDir::toNativeSeparators(m_listPath)));
        return;
    }

    cmdDoSearch->setEnabled(false);
    Combo1->setEnabled(false);
    txtWordNum->setEnabled(false);
    Combo2->setEnabled(false);
    cmdCreate->setEnabled(false);
    txtSearch->setEnabled(false);
    if (searchEngine)
        txtWordNum->setText(QStringLiteral("1"));
    Command3->setEnabled(true);

    m_run.setEndpoint(endpoint);
    m_run.setListPath(m_listPath);
    m_run.setUncheckedPath(m_folder.path(UncheckedFile::kFileName));
    m_run.setPositionKey(positionKeyFor(caption));
    // Entry 0 names no entry: the list starts at 1.
    m_run.start(qMax<qint64>(first, 1), count);
}

void MainWindow::stopRun() {
    m_run.stop();
}

void MainWindow::onRunStopped() {
    Combo1->setEnabled(true);
    const SearchType *type = searchTypeByCaption(Combo1->currentText());
    using S = SearchType::Source;
    if (!type || type->source == S::Custom || type->source == S::Creator ||
        type->source == S::PageWatcher) {
        cmdDoSearch->setEnabled(true);
        Command3->setEnabled(false);
        txtSearch->setEnabled(false);
        Combo2->setEnabled(false);
        cmdCreate->setEnabled(false);
        setStartNumber(m_settings->read(QStringLiteral("CustWordNum"), QStringLiteral("1")));
    } else {
        selectSearchType();
    }
    const qint64 unchecked = m_run.totals().unchecked;
    if (unchecked > 0)
        m_panels[2]->setText(QStringLiteral("Connection Status - %1 without verdict, listed in %2")
                                 .arg(unchecked)
                                 .arg(UncheckedFile::kFileName));
}
