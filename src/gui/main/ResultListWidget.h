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
// The positions of the dragged entries in that list, as the program's own
// drag format carries them ("0|3|4"); empty when the drag came from elsewhere.
QString dragPositions(const QMimeData *data);

// A result list of the main window. As a drag source it hands out the
// selected names as plain text, one a line, so they can be dropped into any
// text box, beside the program's own format (the list it came from and the
// positions of the entries), and never loses entries to a drag; as a drop
// target it passes whatever is dropped to its drop handler. Ctrl+C copies the
// selected names. The context menu copies, saves, checks again or looks up
// the selection through the handlers it has; Delete runs the remove handler.
// An international name (listed in its ASCII form, "xn--bcher-kva.com")
// shows its Unicode form as its tooltip.
class ResultListWidget : public QListWidget {
    Q_OBJECT
public:
    ResultListWidget(ResultList list, QWidget *parent = nullptr);

    ResultList list() const { return m_list; }
    // The selected names, in list order.
    QStringList selectedNames() const;

    void setDragSource(bool on);
    // Makes the list a drop target; `handler` gets the dropped data.
    void setDropHandler(std::function<void(const QMimeData *)> handler);
    // Makes Delete and the context menu's "Remove" run `handler`.
    void setRemoveHandler(std::function<void()> handler);
    // What the context menu's "Save selected as…", "Check again" and "Look up
    // WHOIS record" do with the selected names.
    void setSaveHandler(std::function<void(const QStringList &)> handler);
    void setCheckAgainHandler(std::function<void(const QStringList &)> handler);
    void setLookUpHandler(std::function<void(const QString &)> handler);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *addMenuAction(const QString &name, const QString &text, std::function<void()> action);
    void copySelection() const;
    // The rows of `items`, in list order, and the names in those rows.
    QList<int> sortedRows(const QList<QListWidgetItem *> &items) const;
    QStringList namesAt(const QList<int> &rows) const;

    ResultList m_list;
    QAction *m_removeSeparator = nullptr;
    std::function<void(const QMimeData *)> m_onDrop;
    std::function<void()> m_onRemove;
    std::function<void(const QStringList &)> m_onSave;
    std::function<void(const QStringList &)> m_onCheckAgain;
    std::function<void(const QString &)> m_onLookUp;
};
