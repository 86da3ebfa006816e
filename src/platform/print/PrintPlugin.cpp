// SPDX-License-Identifier: GPL-2.0-or-later
// The printing module: the only code that links Qt's printing library, loaded with the first print.
#include "platform/PrintDevice.h"

#include <QObject>
#include <QPrintDialog>
#include <QPrinter>

// Hands out QPrinter objects as paged paint devices that the caller owns: picked in a dialog, with
// default settings, or writing to a PDF file. The same device can be passed back later to ask
// whether its printing failed.
class PrintPlugin : public QObject, public PrintDevice
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KovraPrintDevice_iid)
    Q_INTERFACES(PrintDevice)

public:
    std::unique_ptr<QPagedPaintDevice> choose(QWidget *parent) override
    {
        auto printer = std::make_unique<QPrinter>();
        QPrintDialog dialog(printer.get(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        return printer;
    }

    std::unique_ptr<QPagedPaintDevice> standard() override { return std::make_unique<QPrinter>(); }

    std::unique_ptr<QPagedPaintDevice> pdf(const QString &path) override
    {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    }

    bool failed(const QPagedPaintDevice *device) override
    {
        // The cast gives null for a null device and for one that is not a QPrinter; both count as
        // not failed.
        const auto *printer = dynamic_cast<const QPrinter *>(device);
        return printer && printer->printerState() == QPrinter::Error;
    }
};

#include "PrintPlugin.moc"
