// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QWidget;

// The printer dialog and printers, from the printing module (loaded with the first print). Tests
// answer the dialog through a handler, usually with a PDF printer.
namespace Printer {

// A printer ready to print on, or nullptr when the dialog was cancelled.
using Handler = std::function<std::unique_ptr<QPagedPaintDevice>()>;

// While a handler is set, it answers instead of the dialog; an empty handler restores it.
void setHandler(Handler handler);

// Lets the user pick a printer; nullptr when cancelled or when the printing module is missing
// (which is reported).
std::unique_ptr<QPagedPaintDevice> choose(QWidget *parent);

// The system's default printer; nullptr without the printing module.
std::unique_ptr<QPagedPaintDevice> standard();

// A printer that writes a PDF file; nullptr without the printing module.
std::unique_ptr<QPagedPaintDevice> pdfPrinter(const QString &path);

// True when printing on the printer failed.
bool failed(const QPagedPaintDevice *printer);

} // namespace Printer
