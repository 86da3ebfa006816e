// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/OptionsPages.h"

#include "options/aOptionen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Builds the proxy page: two switches, a host box and two number boxes, bound to the dialog's
// members. The number boxes keep digits only and show a red note while the value is outside 0 to
// 65535, but the digits go into the member either way. The session's proxy settings are not
// touched here; ProxyFromDialog takes the values over.
const QString kOutOfRange = QStringLiteral("Nur Zahlen von 0 bis 65535 sind möglich.");

bool inPortRange(const QString &digits)
{
    bool ok = false;
    // Empty counts as in range. ok must be tested after the conversion: a number too big for 32
    // bits, such as 99999999999, converts to 0 and would otherwise pass.
    return digits.isEmpty() || (digits.toUInt(&ok) <= 65535 && ok);
}

} // namespace

PageProxy::PageProxy(aOptionen &owner)
    : OptionsPage(owner, QStringLiteral("Proxy Einstellungen für Socks4"), 5)
{
    cProxy[0] = bindCheck(new QCheckBox(QStringLiteral("Proxyserver verwenden."), this), o.cProxy1);
    cProxy[1] =
        bindCheck(new QCheckBox(QStringLiteral("Für lokale Verbindungen nicht verwenden."), this), o.cProxy2);
    m_column->addWidget(cProxy[0]);
    m_column->addWidget(cProxy[1]);

    auto *grid = new QGridLayout;
    m_column->addLayout(grid);
    txtProxyHost = bindText(new QLineEdit(this), o.txtProxyHost);
    auto *portRefused = new QLabel(kOutOfRange, this);
    auto *idRefused = new QLabel(kOutOfRange, this);
    txtProxyPort = numberBox(o.txtProxyPort, portRefused);
    txtProxyID = numberBox(o.txtProxyID, idRefused);
    grid->addWidget(buddyLabel(QStringLiteral("Serverhost/Ip-Adresse"), txtProxyHost), 0, 0);
    grid->addWidget(txtProxyHost, 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("Port"), txtProxyPort), 1, 0);
    grid->addWidget(txtProxyPort, 1, 1);
    grid->addWidget(portRefused, 2, 1);
    grid->addWidget(buddyLabel(QStringLiteral("User ID"), txtProxyID), 3, 0);
    grid->addWidget(txtProxyID, 3, 1);
    grid->addWidget(idRefused, 4, 1);
    grid->setColumnStretch(1, 1);
    m_column->addStretch(1);
    m_column->addWidget(noticeLabel(
        o.session(),
        QStringLiteral("! Diese Einstellungen sollten nur von erfahrenen Nutzern vorgenommen werden !"),
        this));
}

// Both handlers keep value by reference, so it must outlive the box; here it is a member of the
// dialog.
QLineEdit *PageProxy::numberBox(QString &value, QLabel *refusal)
{
    auto *box = new QLineEdit(this);
    QPalette red = refusal->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    refusal->setPalette(red);
    const auto showRange = [box, refusal] { refusal->setVisible(!inPortRange(box->text())); };
    onFill([box, &value, showRange] {
        box->setText(value);
        showRange();
    });
    connect(box, &QLineEdit::textEdited, this, [this, box, &value, showRange] {
        // Only digits stay; the caret keeps its place among them.
        const int caret = box->cursorPosition();
        const QString text = box->text();
        const QString digits = DigitsOnly(text);
        if (digits != text) {
            // setText moves the caret to the end, so its new place is worked out first: with
            // "80a5" and the caret at 3, one character is dropped before it and it goes to 2.
            const int removedBefore = int(text.left(caret).size() - DigitsOnly(text.left(caret)).size());
            box->setText(digits);
            box->setCursorPosition(caret - removedBefore);
        }
        value = digits;
        showRange();
        changed();
    });
    return box;
}
