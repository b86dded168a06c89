/*
 * Gives each result column its context menu, its keys and its drag and drop. The main window's
 * handlers decide what Save, Check again, Look up, Remove and drops do; an action whose handler is
 * unset does nothing. A drag carries the selected names as text and two private formats: the
 * source list's index and the row positions. dragSourceList and dragPositions read those formats
 * back where the drop lands. The Remove action and its separator are added on the first
 * setRemoveHandler call only.
 */
#include "gui/main/ResultListWidget.h"

#include "core/names/NameRules.h"
#include "core/results/SavedNames.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <algorithm>

namespace {
// The drag's own record of the list it came from, and of the positions of
// its entries there.
const QString kSourceListFormat = QStringLiteral("application/x-tarvello-result-list");
const QString kPositionsFormat = QStringLiteral("application/x-tarvello-positions");
} // namespace

// Any value outside the five cases gives 0, which matches no widget's objectName.
int objectNumber(ResultList list) {
    switch (list) {
    case ResultList::Low:
        return 1;
    case ResultList::Registered:
        return 2;
    case ResultList::High:
        return 3;
    case ResultList::Mid:
        return 4;
    case ResultList::Saved:
        return 5;
    }
    return 0;
}

// Reads the index that mimeData wrote. A non-number or an index outside 0..kResultListCount-1 is
// refused before kResultLists is indexed, and `list` is left unchanged on false.
bool dragSourceList(const QMimeData *data, ResultList *list) {
    if (!data || !data->hasFormat(kSourceListFormat))
        return false;
    bool ok = false;
    const int index = data->data(kSourceListFormat).toInt(&ok);
    if (!ok || index < 0 || index >= int(kResultListCount))
        return false;
    *list = kResultLists[std::size_t(index)];
    return true;
}

// Latin-1 matches the toLatin1 the writer uses; the text is returned as carried, unchecked.
QString dragPositions(const QMimeData *data) {
    if (!data || !data->hasFormat(kPositionsFormat))
        return QString();
    return QString::fromLatin1(data->data(kPositionsFormat));
}

ResultListWidget::ResultListWidget(ResultList list, QWidget *parent)
    : QListWidget(parent), m_list(list) {
    // Drags and drops both stay off until setDragSource or setDropHandler turns one side on.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // A drag copies: the source list keeps its entries.
    setDefaultDropAction(Qt::CopyAction);
    // Names are listed as asked, in ASCII; an international one is read in
    // its Unicode form.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // Only the rows of this insertion are visited. For example, a row
                // "xn--bcher-kva.com" gets its Unicode form as tooltip, and plain ASCII names get
                // none.
                for (int row = first; row <= last; ++row) {
                    QListWidgetItem *entry = item(row);
                    if (entry && entry->text().contains(QLatin1String("xn--")))
                        entry->setToolTip(unicodeName(entry->text()));
                }
            });
    // The menu lists the added actions in order: Copy, Save, Check again, Look up, then the
    // separator and Remove once a remove handler is set.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addMenuAction(QStringLiteral("copySelected"), QStringLiteral("&Copy"), [this] {
        copySelection();
    })->setShortcut(QKeySequence::Copy);
    addMenuAction(QStringLiteral("saveSelected"), QStringLiteral("&Save selected as…"), [this] {
        if (m_onSave)
            m_onSave(selectedNames());
    });
    addMenuAction(QStringLiteral("checkSelectedAgain"), QStringLiteral("C&heck again"), [this] {
        if (m_onCheckAgain)
            m_onCheckAgain(selectedNames());
    });
    addMenuAction(QStringLiteral("lookUpSelected"), QStringLiteral("&Look up WHOIS record"),
                  [this] {
                      // Look up uses the current item rather than the selection, and does nothing
                      // when no item is current.
                      if (m_onLookUp && currentItem())
                          m_onLookUp(currentItem()->text());
                  });
}

QAction *ResultListWidget::addMenuAction(const QString &name, const QString &text,
                                         std::function<void()> action) {
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    // Shortcuts act while the list has the focus only.
    a->setShortcutContext(Qt::WidgetShortcut);
    connect(a, &QAction::triggered, this, std::move(action));
    addAction(a);
    return a;
}

// selectedItems comes in selection order. Sorting puts the rows in list order, so picking row 4
// then row 0 gives 0, 4.
QList<int> ResultListWidget::sortedRows(const QList<QListWidgetItem *> &items) const {
    QList<int> rows;
    for (const QListWidgetItem *entry : items)
        rows << row(entry);
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList ResultListWidget::namesAt(const QList<int> &rows) const {
    QStringList names;
    for (int r : rows)
        names << item(r)->text();
    return names;
}

QStringList ResultListWidget::selectedNames() const {
    return namesAt(sortedRows(selectedItems()));
}

void ResultListWidget::copySelection() const {
    const QStringList names = selectedNames();
    // An empty selection leaves the clipboard as it was.
    if (!names.isEmpty())
        copyLinesToClipboard(names);
}

void ResultListWidget::setDragSource(bool on) {
    setDragEnabled(on);
    // This and setDropHandler set the same drag-drop mode, so whichever is called later decides
    // it.
    setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

void ResultListWidget::setDropHandler(std::function<void(const QMimeData *)> handler) {
    m_onDrop = std::move(handler);
    // An empty handler turns drops off again.
    setAcceptDrops(bool(m_onDrop));
    setDragDropMode(m_onDrop ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
}

void ResultListWidget::setSaveHandler(std::function<void(const QStringList &)> handler) {
    m_onSave = std::move(handler);
}

void ResultListWidget::setCheckAgainHandler(std::function<void(const QStringList &)> handler) {
    m_onCheckAgain = std::move(handler);
}

void ResultListWidget::setLookUpHandler(std::function<void(const QString &)> handler) {
    m_onLookUp = std::move(handler);
}

QStringList ResultListWidget::mimeTypes() const {
    // Listing text/plain lets the names be dropped into ordinary text boxes.
    return {QStringLiteral("text/plain"), kSourceListFormat, kPositionsFormat};
}

QMimeData *ResultListWidget::mimeData(const QList<QListWidgetItem *> &items) const {
    const QList<int> rows = sortedRows(items);
    auto *mime = new QMimeData;
    // One name per line with a closing newline: "a.com\nb.com\n".
    mime->setText(namesAt(rows).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    mime->setData(kSourceListFormat, QByteArray::number(int(listIndex(m_list))));
    // The rows here are the sorted ones, so the positions match the order of the text lines.
    mime->setData(kPositionsFormat, dragText(rows).toLatin1());
    return mime;
}

void ResultListWidget::dragEnterEvent(QDragEnterEvent *event) {
    if (!m_onDrop)
        return QListWidget::dragEnterEvent(event);
    // Any drag is accepted, whatever it carries; the handler sorts out foreign data. Copy is
    // forced so the source list never removes its entries.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ResultListWidget::dragMoveEvent(QDragMoveEvent *event) {
    if (!m_onDrop)
        return QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ResultListWidget::dropEvent(QDropEvent *event) {
    if (!m_onDrop)
        return QListWidget::dropEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The handler runs only after the drop is accepted.
    m_onDrop(event->mimeData());
}

void ResultListWidget::setRemoveHandler(std::function<void()> handler) {
    m_onRemove = std::move(handler);
    // The separator doubles as a guard: later calls only swap the handler, so "Remove" is never
    // added twice.
    if (!m_removeSeparator) {
        m_removeSeparator = new QAction(this);
        m_removeSeparator->setSeparator(true);
        addAction(m_removeSeparator);
        addMenuAction(QStringLiteral("removeSelected"), QStringLiteral("&Remove"), [this] {
            if (m_onRemove)
                m_onRemove();
        });
    }
}

void ResultListWidget::keyPressEvent(QKeyEvent *event) {
    // Delete is taken only when a remove handler exists; otherwise it goes on to QListWidget.
    if (m_onRemove && event->key() == Qt::Key_Delete) {
        m_onRemove();
        event->accept();
        return;
    }
    // The copy keys are handled here as well; every other key goes to QListWidget for navigation
    // and selection.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
