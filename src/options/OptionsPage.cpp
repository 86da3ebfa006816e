// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPage.h"

#include "common/ToolWindowKeys.h"
#include "common/WebOpen.h"
#include "core/options/SettingsTables.h"
#include "options/aOptionen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Provides the common base of the options pages: it creates their controls and ties each bound one
// to a value that lives outside the page. A bind helper registers a filler that copies the value
// into the widget, and for check boxes and line edits also connects a signal that writes user
// edits back and calls changed(). fill() runs the fillers in the order they were registered. The
// values are captured by reference, so they must outlive the page and stay at the same place in
// memory.
class NoticeLabel : public QLabel
{
public:
    NoticeLabel(Session &session, const QString &text, QWidget *parent)
        : QLabel(text, parent), m_session(session)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        OpenURL(m_session, kCommunityHost + QStringLiteral("/hilfe/agb.php"));
    }

private:
    Session &m_session;
};

} // namespace

// Accepts the ASCII digits 0 to 9 only, so "-10.80" becomes "1080" and digits of other scripts are
// dropped.
QString DigitsOnly(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

QLabel *buddyLabel(const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    // A combo box would be named by its content, and its line edit not at all.
    nameField(field, QString(text).remove(u'&'));
    return label;
}

QLabel *noticeLabel(Session &session, const QString &text, QWidget *parent)
{
    auto *label = new NoticeLabel(session, text, parent);
    label->setWordWrap(true);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

OptionsPage::OptionsPage(aOptionen &owner, const QString &header, int changeIndex)
    : QWidget(&owner), o(owner), m_changeIndex(changeIndex)
{
    m_column = new QVBoxLayout(this);
    if (!header.isEmpty()) {
        auto *title = new QLabel(header, this);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        m_column->addWidget(title);
    }
}

void OptionsPage::fill()
{
    for (const auto &filler : m_fillers)
        filler();
}

// A negative index marks nothing, which suits a page whose edits are stored directly.
void OptionsPage::changed()
{
    if (m_changeIndex >= 0)
        o.SetChanged(m_changeIndex);
}

QCheckBox *OptionsPage::optionBox(QBoxLayout *layout, int flag, const char *caption)
{
    auto *box = new QCheckBox(QString::fromUtf8(caption), this);
    layout->addWidget(box);
    box->setProperty("optionFlag", flag);
    return bindCheck(box, o.Pending.OptionFlags[size_t(flag)]);
}

// Filling shows 2 as grey and other non-zero values as checked, but a click writes just 0 or 1.
// The clicked signal is used because setCheckState does not emit it, so a refill does not write
// back or mark the page.
QCheckBox *OptionsPage::bindCheck(QCheckBox *box, int &value)
{
    onFill([box, &value] {
        box->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
    });
    connect(box, &QCheckBox::clicked, this, [this, box, &value] {
        value = box->isChecked() ? 1 : 0;
        changed();
    });
    return box;
}

QCheckBox *OptionsPage::bindCheck(QCheckBox *box, bool &value)
{
    onFill([box, &value] { box->setCheckState(value ? Qt::Checked : Qt::Unchecked); });
    connect(box, &QCheckBox::clicked, this, [this, box, &value] {
        value = box->isChecked();
        changed();
    });
    return box;
}

QLineEdit *OptionsPage::bindText(QLineEdit *box, QString &value)
{
    onFill([box, &value] {
        // Setting equal text again would move the cursor to the end and drop the undo history, so
        // a refill while the user types leaves the box alone.
        if (box->text() != value)
            box->setText(value);
    });
    connect(box, &QLineEdit::textEdited, this, [this, box, &value] {
        value = box->text();
        changed();
    });
    return box;
}

QListWidget *OptionsPage::bindList(QListWidget *box, const QStringList &items)
{
    onFill([box, &items] {
        // The row is read before clear() resets it. If the last of five rows was selected and four
        // items come back, row 4 no longer exists and is not restored.
        const int row = box->currentRow();
        box->clear();
        box->addItems(items);
        if (row >= 0 && row < box->count())
            box->setCurrentRow(row);
    });
    return box;
}

QGroupBox *OptionsPage::group(QBoxLayout *layout, const char *title)
{
    auto *frame = new QGroupBox(QString::fromUtf8(title), this);
    layout->addWidget(frame);
    return frame;
}

QLabel *OptionsPage::label(QBoxLayout *layout, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), this);
    layout->addWidget(l);
    return l;
}

QPushButton *OptionsPage::button(QBoxLayout *layout, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), this);
    // In a QDialog, push buttons are auto-default, and Enter in a line edit could otherwise click
    // one of them.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}
