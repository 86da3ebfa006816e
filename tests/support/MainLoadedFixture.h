// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "support/ProgramFixture.h"

#include "mainwin/MainMdi.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"

// A program whose main window has loaded its settings, as at start-up; over ProgramFixture or a
// fixture derived from it.
template <class Base = ProgramFixture> class MainLoadedFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_TRUE(main().MDIForm_Load());
    }

    MainMdi &main() { return this->prog().mainMdi(); }
    aOptionen &options() { return this->prog().options(); }
};
