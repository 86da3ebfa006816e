// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Printer.h"

#include "platform/NoWait.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

Printer::Handler &handler()
{
    static Printer::Handler h;
    return h;
}

} // namespace

namespace Printer {

void setHandler(Handler h)
{
    handler() = std::move(h);
}

std::unique_ptr<QPrinter> choose(QWidget *parent)
{
    NoWait::check("a print dialog");
    if (handler())
        return handler()();
    auto printer = std::make_unique<QPrinter>();
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

std::unique_ptr<QPrinter> pdfPrinter(const QString &path)
{
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

} // namespace Printer
