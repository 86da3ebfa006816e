// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Printer.h"

#include "core/platform/NoWait.h"
#include "platform/Modules.h"
#include "platform/PrintDevice.h"

#include <QPagedPaintDevice>

namespace {

Printer::Handler &handler()
{
    static Printer::Handler h;
    return h;
}

// Loaded once; when that fails nothing can be printed, as if every dialog were cancelled.
PrintDevice *device()
{
    static bool tried = false;
    static PrintDevice *module = nullptr;
    if (!tried) {
        // Set before the load, so a failed one is neither retried nor reported again.
        tried = true;
        module = Modules::load<PrintDevice>(QStringLiteral("kovra_print"), nullptr);
    }
    return module;
}

} // namespace

namespace Printer {

void setHandler(Handler h)
{
    handler() = std::move(h);
}

std::unique_ptr<QPagedPaintDevice> choose(QWidget *parent)
{
    // Ahead of the handler, so a choice answered by one is checked like the real dialog.
    NoWait::check("a print dialog");
    // A handler's nullptr is passed on as a cancelled dialog; this path does not load the module.
    if (handler())
        return handler()();
    PrintDevice *module = device();
    return module ? module->choose(parent) : nullptr;
}

std::unique_ptr<QPagedPaintDevice> standard()
{
    // The handler is not asked here; it stands in for the dialog alone.
    PrintDevice *module = device();
    return module ? module->standard() : nullptr;
}

std::unique_ptr<QPagedPaintDevice> pdfPrinter(const QString &path)
{
    PrintDevice *module = device();
    return module ? module->pdf(path) : nullptr;
}

bool failed(const QPagedPaintDevice *printer)
{
    PrintDevice *module = device();
    // Without a module or printer the answer is false, so false alone does not prove that anything
    // was printed.
    return module && printer && module->failed(printer);
}

} // namespace Printer
