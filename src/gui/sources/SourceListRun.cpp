/*
 * Prepares the main window after a source window has written a list. It reselects the search type
 * only when the window currently reads a different list file, then sets the entry count and start
 * number 1.
 */
#include "gui/sources/SourceListRun.h"

#include "gui/main/MainWindow.h"
#include "core/sources/SearchTypes.h"

#include <QComboBox>
#include <QLineEdit>

void showSourceList(MainWindow *main, const QString &caption, qint64 entryCount) {
    const SearchType *type = searchTypeByCaption(caption);
    // An unknown caption skips the reselection but still updates both fields.
    if (type && main->listPath() != main->folder().path(type->listFile)) {
        main->Combo1->setCurrentIndex(type->index);
        main->selectSearchType();
    }
    main->txtWordMax->setText(QString::number(entryCount));
    main->txtWordNum->setText(QStringLiteral("1"));
}
