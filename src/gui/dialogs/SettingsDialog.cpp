/*
 * Builds one tab per settings group with a row for each setting: an editor of its kind, its
 * default and a hidden reason label, kept in m_rows under the Setting's integer value. Every edit
 * calls recheck(), which passes each row's shown value to settingRefusal, shows the refusal under
 * the row and enables Ok only when no row is refused. restoreDefaults() changes only what is
 * shown. accept() stores values that differ from the store and then syncs.
 */
#include "gui/dialogs/SettingsDialog.h"

#include "core/check/RunOptions.h"
#include "core/check/SettingChecks.h"
#include "core/util/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString shownDefault(const SettingInfo &info) {
    // A switch's default reads "on" only for exactly "1"; any other text, empty included, reads
    // "off".
    if (info.kind == SettingKind::Switch)
        return info.defaultValue == QLatin1String("1") ? QStringLiteral("on")
                                                       : QStringLiteral("off");
    return info.defaultValue.isEmpty() ? QStringLiteral("(empty)") : info.defaultValue;
}

} // namespace

SettingsDialog::SettingsDialog(SettingsStore *settings, QWidget *parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("Settings"));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("settingsPages"));
    QHash<QString, QGridLayout *> pages;
    for (const SettingInfo &info : settingsTable()) {
        // Kept settings get no row, so recheck(), restoreDefaults() and accept() never touch them.
        if (info.kind == SettingKind::Kept)
            continue;
        // A group's tab is made when its first setting comes up, so the tabs follow the order in
        // which groups first appear in settingsTable().
        QGridLayout *grid = pages.value(info.group);
        if (!grid) {
            auto *page = new QWidget(tabs);
            grid = new QGridLayout(page);
            // Only the editor column takes extra width.
            grid->setColumnStretch(1, 1);
            tabs->addTab(page, info.group);
            pages.insert(info.group, grid);
        }
        Row row;
        QWidget *editor = editorFor(info, &row);
        editor->setObjectName(info.name);
        editor->setToolTip(info.help);
        // Wide enough to read a server address or a search pattern whole.
        editor->setMinimumWidth(editor->fontMetrics().averageCharWidth() * 36);
        auto *label = new QLabel(info.caption + QLatin1Char(':'), grid->parentWidget());
        label->setBuddy(editor);
        auto *fallback =
            new QLabel(QStringLiteral("default: ") + shownDefault(info), grid->parentWidget());
        fallback->setObjectName(info.name + QStringLiteral("Default"));
        fallback->setEnabled(false); // the palette's quiet text
        fallback->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row.reason = new QLabel(grid->parentWidget());
        row.reason->setObjectName(info.name + QStringLiteral("Reason"));
        row.reason->setWordWrap(true);
        QFont bold = row.reason->font();
        bold.setBold(true);
        row.reason->setFont(bold);
        row.reason->hide();
        // Each setting takes two grid rows: label, editor and default in row r, and the reason
        // spanning the editor and default columns in r + 1, so the next setting starts below its
        // reason.
        const int r = grid->rowCount();
        grid->addWidget(label, r, 0);
        grid->addWidget(editor, r, 1);
        grid->addWidget(fallback, r, 2);
        grid->addWidget(row.reason, r + 1, 1, 1, 2);
        // The row must be in m_rows before setShownValue, which looks it up by key. The value it
        // sets fires the editor's signal and so recheck() while m_ok is still null, which is why
        // recheck() checks m_ok.
        m_rows.insert(int(info.key), row);
        setShownValue(info.key, m_settings->value(info.key));
    }
    for (QGridLayout *grid : std::as_const(pages))
        grid->setRowStretch(grid->rowCount(), 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton *restore =
        buttons->addButton(QStringLiteral("Restore defaults"), QDialogButtonBox::ResetRole);
    restore->setObjectName(QStringLiteral("restoreDefaults"));
    connect(restore, &QPushButton::clicked, this, &SettingsDialog::restoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto *where = new QLabel(QStringLiteral("Stored in %1").arg(m_settings->fileName()), this);
    where->setObjectName(QStringLiteral("settingsFile"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setWordWrap(true);
    layout->addWidget(where);
    layout->addWidget(buttons);
    // Run once m_ok exists, so Ok starts disabled when a stored value is already refused.
    recheck();
}

QWidget *SettingsDialog::editorFor(const SettingInfo &info, Row *row) {
    switch (info.kind) {
    case SettingKind::Switch:
        row->check = new QCheckBox(this);
        connect(row->check, &QCheckBox::toggled, this, &SettingsDialog::recheck);
        return row->check;
    case SettingKind::Choice:
        row->choice = new QComboBox(this);
        row->choice->addItems(info.choices);
        connect(row->choice, &QComboBox::currentTextChanged, this, &SettingsDialog::recheck);
        return row->choice;
    default:
        // Any kind other than Switch and Choice is edited as text, with the default shown as a
        // placeholder while the field is empty.
        row->edit = new QLineEdit(this);
        row->edit->setPlaceholderText(info.defaultValue);
        connect(row->edit, &QLineEdit::textChanged, this, &SettingsDialog::recheck);
        return row->edit;
    }
}

QString SettingsDialog::shownValue(Setting key) const {
    const Row &row = m_rows[int(key)];
    // A check box reads as "1" or "0", the same text setShownValue and the switch defaults use.
    if (row.check)
        return row.check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (row.choice)
        return row.choice->currentText();
    return row.edit->text();
}

void SettingsDialog::setShownValue(Setting key, const QString &value) {
    Row &row = m_rows[int(key)];
    if (row.check) {
        // A value the program reads as neither is shown as the default.
        const std::optional<bool> on = RunOptions::switchFromText(value);
        row.check->setChecked(on.value_or(settingInfo(key).defaultValue == QLatin1String("1")));
    } else if (row.choice) {
        // The value is trimmed and lowered before the lookup, so " Fast " finds the item "fast".
        // With no match, the default's item is selected.
        const int at = row.choice->findText(value.trimmed().toLower());
        row.choice->setCurrentIndex(at >= 0 ? at
                                            : row.choice->findText(settingInfo(key).defaultValue));
    } else {
        // Text is shown as stored, surrounding spaces included; accept() trims it before
        // comparing.
        row.edit->setText(value);
    }
}

QString SettingsDialog::refusal(Setting key) const {
    return settingRefusal(key, shownValue(key));
}

void SettingsDialog::recheck() {
    bool allGood = true;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const QString why = refusal(Setting(it.key()));
        // A refusal "too long" shows as "Not saved: too long."
        it->reason->setText(why.isEmpty() ? QString()
                                          : QStringLiteral("Not saved: ") + why + QLatin1Char('.'));
        it->reason->setVisible(!why.isEmpty());
        allGood = allGood && why.isEmpty();
    }
    if (m_ok)
        m_ok->setEnabled(allGood);
}

void SettingsDialog::restoreDefaults() {
    // Each change fires recheck(), so the reasons and Ok follow the defaults, but nothing is
    // stored until accept().
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        setShownValue(Setting(it.key()), settingInfo(Setting(it.key())).defaultValue);
}

void SettingsDialog::accept() {
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        // A refused value keeps the dialog open and writes nothing, even when accept() is reached
        // some way other than the Ok button.
        if (!refusal(Setting(it.key())).isEmpty())
            return;
    }
    // Only what changed is written: a key the file never held keeps
    // following the program's default.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const Setting key = Setting(it.key());
        const QString value = shownValue(key).trimmed();
        // Both sides are trimmed, so a value that differs from the stored one only in surrounding
        // spaces is not written.
        if (value != m_settings->value(key).trimmed())
            m_settings->setValue(key, value);
    }
    // Called once after all the writes and before the dialog closes.
    m_settings->sync();
    QDialog::accept();
}
