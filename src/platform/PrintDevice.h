// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QtPlugin>

#include <memory>

class QPagedPaintDevice;
class QWidget;

// What the printing module offers. Qt's printing library is only needed when the user prints, so
// it lives in a module of its own that is loaded with the first print; an idle client never
// carries it.
class PrintDevice
{
public:
    virtual ~PrintDevice() = default;

    // The print dialog for a new printer; nullptr when cancelled.
    virtual std::unique_ptr<QPagedPaintDevice> choose(QWidget *parent) = 0;
    // The system's default printer.
    virtual std::unique_ptr<QPagedPaintDevice> standard() = 0;
    // A printer that writes a PDF file.
    virtual std::unique_ptr<QPagedPaintDevice> pdf(const QString &path) = 0;
    // True when printing on the device failed.
    virtual bool failed(const QPagedPaintDevice *device) = 0;
};

#define KovraPrintDevice_iid "org.quelmo.kovra.PrintDevice/1"
Q_DECLARE_INTERFACE(PrintDevice, KovraPrintDevice_iid)
