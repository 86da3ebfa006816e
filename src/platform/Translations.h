// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (file, colour, font and print dialogs, standard buttons) in German, to match the
// program's texts. The translator belongs to the application; nullptr when the catalog is not
// installed (the dialogs then stay in English).
QTranslator *InstallGermanQtTranslations(QCoreApplication &app);
