#include "gui/main/ResultListWidget.h"

#include "core/names/NameRules.h"
#include "core/results/SavedNames.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace {
// The drag's own record of the list it came from.
const QString kSourceListFormat = QStringLiteral("application/x-tarvello-result-list");
} // namespace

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

ResultListWidget::ResultListWidget(ResultList list, QWidget *parent)
    : QListWidget(parent), m_list(list) {
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // A drag copies: the source list keeps its entries.
    setDefaultDropAction(Qt::CopyAction);
    // Names are listed as asked, in ASCII; an international one is read in
    // its Unicode form.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    QListWidgetItem *entry = item(row);
                    if (entry && entry->text().contains(QLatin1String("xn--")))
                        entry->setToolTip(unicodeName(entry->text()));
                }
            });
}

void ResultListWidget::setDragSource(bool on) {
    setDragEnabled(on);
    setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

void ResultListWidget::setDropHandler(std::function<void(const QMimeData *)> handler) {
    m_onDrop = std::move(handler);
    setAcceptDrops(bool(m_onDrop));
    setDragDropMode(m_onDrop ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
}

QStringList ResultListWidget::mimeTypes() const {
    return {QStringLiteral("text/plain"), kSourceListFormat};
}

QMimeData *ResultListWidget::mimeData(const QList<QListWidgetItem *> &items) const {
    QList<int> rows;
    for (QListWidgetItem *item : items)
        rows << row(item);
    auto *mime = new QMimeData;
    mime->setText(dragText(rows));
    mime->setData(kSourceListFormat, QByteArray::number(int(listIndex(m_list))));
    return mime;
}

void ResultListWidget::dragEnterEvent(QDragEnterEvent *event) {
    if (!m_onDrop)
        return QListWidget::dragEnterEvent(event);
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
    m_onDrop(event->mimeData());
}

void ResultListWidget::setRemoveHandler(std::function<void()> handler) {
    m_onRemove = std::move(handler);
    auto *remove = new QAction(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("removeSelected"));
    connect(remove, &QAction::triggered, this, [this] {
        if (m_onRemove)
            m_onRemove();
    });
    addAction(remove);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ResultListWidget::keyPressEvent(QKeyEvent *event) {
    if (m_onRemove && event->key() == Qt::Key_Delete) {
        m_onRemove();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
