// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

// The program's icon in the desktop's notification area.
class Tray : public QObject
{
    Q_OBJECT

public:
    explicit Tray(QObject *parent = nullptr);
    ~Tray() override;

    // False when the desktop has no notification area.
    bool available() const;
    // Puts another answer in place of the desktop's (tests); an empty function restores it.
    void setAvailabilityProbe(std::function<bool()> probe);

    // Shows the icon with its tip; false (and nothing shown) without a notification area.
    bool add(const QIcon &icon, const QString &tip);
    void remove();
    bool isShown() const { return m_shown; }
    QString tip() const;

    // What the icon reports of a click; public so that tests can click.
    void activate(QSystemTrayIcon::ActivationReason reason);

signals:
    // A single left click on the icon (released).
    void leftButtonReleased();

private:
    std::function<bool()> m_probe;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    bool m_shown = false;
};
