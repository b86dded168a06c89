#pragma once

// Finding a window's controls by their objectName, as the tests do.
#include "core/results/Classification.h"
#include "gui/main/ResultListWidget.h"

#include <QAction>
#include <QLabel>
#include <QObject>
#include <QToolButton>

// The child of `window` named `name`; the test program stops when there is none.
template <typename T> T *child(const QObject *window, const QString &name) {
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control named %s", qPrintable(name));
    return found;
}

// The controls of a main-window result list (Label1..5, cmdCopy1..5, cmdClear1..5).
inline QLabel *captionOf(const QObject *window, ResultList list) {
    return child<QLabel>(window, QStringLiteral("Label%1").arg(objectNumber(list)));
}
inline QToolButton *copyButtonOf(const QObject *window, ResultList list) {
    return child<QToolButton>(window, QStringLiteral("cmdCopy%1").arg(objectNumber(list)));
}
inline QToolButton *clearButtonOf(const QObject *window, ResultList list) {
    return child<QToolButton>(window, QStringLiteral("cmdClear%1").arg(objectNumber(list)));
}

// A menu item: "mnuEditItem" and 3 give "mnuEditItem3".
inline QAction *menuItem(const QObject *window, const QString &name, int index) {
    return child<QAction>(window, name + QString::number(index));
}
