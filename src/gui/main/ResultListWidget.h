#pragma once

#include "core/results/Classification.h"

#include <QListWidget>
#include <functional>

class QMimeData;

// The number in the objectNames of a result list's widgets (List1..List5,
// Label1..Label5, cmdCopy1..5, cmdClear1..5): Low 1, Registered 2, High 3,
// Mid 4, Saved 5.
int objectNumber(ResultList list);

// The result list a drag started from, as the drag's data tells it; false when
// it came from elsewhere.
bool dragSourceList(const QMimeData *data, ResultList *list);

// A result list of the main window. As a drag source it hands out the drag
// text of its selection (positions joined by "|", as plain text) with the
// list it came from, and never loses entries to a drag; as a drop target it
// passes whatever is dropped to its drop handler. Delete and the context menu
// run the remove handler, when it has one. An international name (listed in
// its ASCII form, "xn--bcher-kva.com") shows its Unicode form as its tooltip.
class ResultListWidget : public QListWidget {
    Q_OBJECT
public:
    ResultListWidget(ResultList list, QWidget *parent = nullptr);

    ResultList list() const { return m_list; }

    void setDragSource(bool on);
    // Makes the list a drop target; `handler` gets the dropped data.
    void setDropHandler(std::function<void(const QMimeData *)> handler);
    // Makes Delete and the context menu's "Remove" run `handler`.
    void setRemoveHandler(std::function<void()> handler);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ResultList m_list;
    std::function<void(const QMimeData *)> m_onDrop;
    std::function<void()> m_onRemove;
};
