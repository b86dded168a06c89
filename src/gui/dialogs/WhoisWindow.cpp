/*
 * Opens a dialog holding one plain-text box and starts a WHOIS lookup of the given name at the
 * given endpoint, with the given timeout. When the lookup ends, the box's progress line is
 * replaced by the answer or by a failure message. Both outcomes end by emitting lookupDone(), so a
 * caller can wait for that signal and then read text().
 */
#include "gui/dialogs/WhoisWindow.h"

#include "core/check/WhoisLookup.h"
#include "gui/widgets/Twips.h"
#include "gui/widgets/WidgetHelpers.h"

#include <QTextEdit>
#include <QVBoxLayout>

WhoisWindow::WhoisWindow(const QString &whoisName, const WhoisEndpoint &endpoint, int timeoutMs,
                         QWidget *parent)
    : QDialog(parent), m_name(whoisName), m_lookup(new WhoisLookup(this)) {
    setUpFixedWindow(this, QStringLiteral("frmWhois"), QStringLiteral("WHOIS Information"),
                     Qt::Dialog, 8235, 6555);
    setWindowIcon(applicationIcon());
    setFont(dialogFont());

    text1 = new QTextEdit(this);
    text1->setObjectName(QStringLiteral("text1"));
    text1->setAcceptRichText(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text1);

    // Both outcome signals are connected before start(), so an outcome is never emitted with
    // nobody listening.
    connect(m_lookup, &WhoisLookup::finished, this, [this](const QString &answer) {
        text1->setPlainText(answer);
        emit lookupDone();
    });
    connect(m_lookup, &WhoisLookup::failed, this, &WhoisWindow::showFailure);

    text1->setPlainText(QStringLiteral("Looking up %1 at %2 ...").arg(m_name, endpoint.toString()));
    m_lookup->setEndpoint(endpoint);
    m_lookup->setTimeout(timeoutMs);
    m_lookup->start(m_name);
}

QString WhoisWindow::text() const {
    return text1->toPlainText();
}

// Any partial answer received before the failure is kept below the reason instead of being
// dropped.
void WhoisWindow::showFailure(const QString &reason, const QString &partialAnswer) {
    QString text = QStringLiteral("The WHOIS lookup of %1 at %2 failed: %3.")
                       .arg(m_name, m_lookup->endpoint().toString(), reason);
    if (!partialAnswer.isEmpty())
        text += QStringLiteral("\n\nReceived before that:\n\n") + partialAnswer;
    text1->setPlainText(text);
    emit lookupDone();
}

void WhoisWindow::showEvent(QShowEvent *event) {
    // Centred on the screen each time it opens.
    centerOnScreen(this);
    QDialog::showEvent(event);
}
