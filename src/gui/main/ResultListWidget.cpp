#include "gui/main/ResultListWidget.h"

#include "core/results/SavedNames.h"

#include <QDropEvent>
#include <QMimeData>

ResultListWidget::ResultListWidget(QWidget *parent) : QListWidget(parent) {
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // A drag copies: the source list keeps its entries.
    setDefaultDropAction(Qt::CopyAction);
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
    return {QStringLiteral("text/plain")};
}

QMimeData *ResultListWidget::mimeData(const QList<QListWidgetItem *> &items) const {
    QList<int> rows;
    for (QListWidgetItem *item : items)
        rows << row(item);
    auto *mime = new QMimeData;
    mime->setText(dragText(rows));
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
