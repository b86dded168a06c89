#pragma once

#include <QListWidget>
#include <functional>

class QMimeData;

// A result list of the main window. As a drag source it hands out the drag
// text of its selection (positions joined by "|", as plain text) and never
// loses entries to a drag; as a drop target it passes whatever is dropped to
// its drop handler.
class ResultListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit ResultListWidget(QWidget *parent = nullptr);

    void setDragSource(bool on);
    // Makes the list a drop target; `handler` gets the dropped data.
    void setDropHandler(std::function<void(const QMimeData *)> handler);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::function<void(const QMimeData *)> m_onDrop;
};
