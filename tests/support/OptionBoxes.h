// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "options/aOptionen.h"

#include <QCheckBox>

// The box of an option flag on the options dialog's pages, its page shown as the user picks it
// in the list; nullptr when no page has the box.
inline QCheckBox *showOptionBox(aOptionen &options, int flag)
{
    options.buildAllPages();
    for (QWidget *page : options.Optionen) {
        for (QCheckBox *box : page->findChildren<QCheckBox *>()) {
            if (box->property("optionFlag") != flag)
                continue;
            for (int row = 0; row < aOptionen::kPageRows; ++row) {
                if (aOptionen::DerXTrick(row) >= 0 &&
                    options.Optionen[size_t(aOptionen::DerXTrick(row))] == page) {
                    int shown = row;
                    options.SetFrame(shown);
                }
            }
            return box;
        }
    }
    return nullptr;
}
