// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

// Installs Qt's German translations on the running application and checks that lookups made
// afterwards, by QFileDialog and by a standard button, give German text.
TEST(TranslationsTest, QtDialogsSpeakGerman)
{
    // The test owns the translator; destroying it also removes it from the application.
    std::unique_ptr<QTranslator> translator(InstallGermanQtTranslations(*QCoreApplication::instance()));
    ASSERT_NE(translator, nullptr) << "Qt's German translations (qt6-translations-l10n) are missing";
    EXPECT_EQ(QFileDialog::tr("Save As"), QStringLiteral("Speichern unter"));
    EXPECT_EQ(QFileDialog::tr("Look in:"), QStringLiteral("Suchen in:"));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}
