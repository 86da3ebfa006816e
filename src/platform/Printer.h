// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// The printer dialog. Tests answer it through a handler, usually with a PDF printer.
namespace Printer {

// A printer ready to print on, or nullptr when the dialog was cancelled.
using Handler = std::function<std::unique_ptr<QPrinter>()>;

// While a handler is set, it answers instead of the dialog; an empty handler restores it.
void setHandler(Handler handler);

// Lets the user pick a printer; nullptr when cancelled.
std::unique_ptr<QPrinter> choose(QWidget *parent);

// A printer that writes a PDF file.
std::unique_ptr<QPrinter> pdfPrinter(const QString &path);

} // namespace Printer
