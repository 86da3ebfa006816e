// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/platform/NoWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What the check reports, recorded instead of stopping the program.
class NoWaitTest : public ::testing::Test
{
protected:
    // Every scope violation in a test lands in m_reports as "where: what", such as "the handler:
    // an event loop".
    void SetUp() override
    {
        // The lambda points into this fixture, so TearDown() has to take it out before the object
        // dies.
        NoWait::setReporter([this](const char *where, const char *what) {
            m_reports.push_back(std::string(where) + ": " + what);
        });
    }
    void TearDown() override
    {
        NoWait::setReporter({});
        // WithTheCheckOffNothingIsReported leaves the check off; the tests after it need it on
        // again.
        NoWait::setChecking(true);
    }

    std::vector<std::string> m_reports;
};

TEST_F(NoWaitTest, ANestedLoopInsideAScopeIsReported)
{
    struct Row
    {
        const char *name;
        std::function<void()> wait;
        std::string report;
    };
    const Row rows[] = {
        {"processEvents", [] { QCoreApplication::processEvents(); }, "the handler: an event loop"},
        {"local loop",
         [] {
             QEventLoop loop;
             // The zero timer fires as soon as the loop runs and ends it; without it exec() would
             // not return.
             QTimer::singleShot(0, &loop, &QEventLoop::quit);
             loop.exec();
         },
         "the handler: an event loop"},
    };
    for (const Row &row : rows) {
        m_reports.clear();
        {
            const NoWait::Scope scope("the handler");
            EXPECT_TRUE(NoWait::active());
            row.wait();
        }
        // front() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(m_reports.empty()) << row.name;
        // Only the first report is pinned; one wait may give several.
        EXPECT_EQ(m_reports.front(), row.report) << row.name;

        // Outside every scope the same is allowed.
        m_reports.clear();
        EXPECT_FALSE(NoWait::active());
        row.wait();
        EXPECT_TRUE(m_reports.empty()) << row.name;
    }
}

TEST_F(NoWaitTest, WithTheCheckOffNothingIsReported)
{
    NoWait::setChecking(false);
    {
        const NoWait::Scope scope("the handler");
        QCoreApplication::processEvents();
        // The explicit check is silenced as well, not just the one for event loops.
        NoWait::check("a file dialog");
    }
    EXPECT_TRUE(m_reports.empty());
}
