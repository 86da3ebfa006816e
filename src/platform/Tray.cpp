// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Tray.h"

#include <QApplication>
#include <QStyle>

Tray::Tray(QObject *parent) : QObject(parent) {}

Tray::~Tray() = default;

bool Tray::available() const
{
    return m_probe ? m_probe() : QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::setAvailabilityProbe(std::function<bool()> probe)
{
    m_probe = std::move(probe);
}

bool Tray::add(const QIcon &icon, const QString &tip)
{
    if (!available())
        return false;
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, &Tray::activate);
    }
    // An icon without a picture would not be shown at all.
    QIcon picture = icon;
    if (picture.isNull())
        picture = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon->setIcon(picture);
    m_icon->setToolTip(tip);
    m_icon->show();
    m_shown = true;
    return true;
}

void Tray::remove()
{
    if (m_icon)
        m_icon->hide();
    m_shown = false;
}

QString Tray::tip() const
{
    return m_icon ? m_icon->toolTip() : QString();
}

void Tray::activate(QSystemTrayIcon::ActivationReason reason)
{
    // Right clicks, double clicks and middle clicks leave the window where it is.
    if (reason == QSystemTrayIcon::Trigger && m_shown)
        emit leftButtonReleased();
}
