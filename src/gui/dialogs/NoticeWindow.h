#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The notice that a list reached the overflow limit and the lists were saved
// to the overflow folder and cleared. Closes with its "Ok" button.
class NoticeWindow : public QDialog {
    Q_OBJECT
public:
    // The notice's text, naming the product.
    static QString text(const QString &productName);

    explicit NoticeWindow(const QString &productName, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
