#pragma once

#include "core/check/WhoisEndpoint.h"

#include <QDialog>

class QTextEdit;
class WhoisLookup;

// The WHOIS information window: looks up one name as it opens and shows the
// server's whole answer, as received. While the lookup is under way the box
// says so; when it fails, the box says why.
class WhoisWindow : public QDialog {
    Q_OBJECT
public:
    WhoisWindow(const QString &whoisName, const WhoisEndpoint &endpoint, int timeoutMs,
                QWidget *parent = nullptr);

    QString whoisName() const { return m_name; }
    QString text() const;

    QTextEdit *text1 = nullptr;

signals:
    // The lookup ended and the box shows its result.
    void lookupDone();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showFailure(const QString &reason, const QString &partialAnswer);

    QString m_name;
    WhoisLookup *m_lookup;
};
