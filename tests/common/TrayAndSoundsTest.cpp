// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/MainLoadedFixture.h"

#include "common/TrayAndSounds.h"
#include "core/common/Settings.h"
#include "mainwin/MainMdi.h"
#include "platform/Sound.h"
#include "platform/Tray.h"

#include <QEvent>
#include <QFile>

namespace {

// Follows sounds and the tray icon from the program's calls down to the steps they cause. For
// sounds, a recorder stores each stop, close, open and play with its path in order, and the tests
// compare that record with the expected one. For the tray, a probe decides whether a tray is
// available, and an event filter on the main window notes the state of the icon at the moment the
// window hides. One test checks instead that a missing file does not load the sound module.
struct Played
{
    Sound::Op op;
    QString path;
    bool operator==(const Played &) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Played.
void PrintTo(const Played &p, std::ostream *os)
{
    // Indexed by the numeric value of Sound::Op, so the order here must follow the order of that
    // enumeration.
    static const char *const kOps[] = {"stop", "close", "open", "play"};
    *os << kOps[int(p.op)] << ' ' << p.path.toStdString();
}

// Notes whether the tray icon was already shown when the window was hidden.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(Tray &tray) : m_tray(tray) {}
    bool hidden = false;
    bool iconShownAtHide = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            hidden = true;
            // Read during the event, because after TrayIcon returns the order of showing and
            // hiding can no longer be told.
            iconShownAtHide = m_tray.isShown();
        }
        // False passes the event on, so watching does not change how the window hides.
        return false;
    }

private:
    Tray &m_tray;
};

} // namespace

class TrayAndSoundsTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The lambda writes to a member of the test. The base SetUp has to run first, since prog()
        // is used here.
        prog().sound().setRecorder([this](Sound::Op op, const QString &path) {
            played.push_back({op, path});
        });
    }
    // Keeps only the Open steps, because each new sound also records a stop and a close that most
    // tests do not care about.
    std::vector<Played> opened()
    {
        std::vector<Played> out;
        for (const Played &p : played) {
            if (p.op == Sound::Op::Open)
                out.push_back(p);
        }
        return out;
    }
    void setTray(bool available)
    {
        // The flag is captured by value, as the probe is called long after this function has
        // returned.
        prog().tray().setAvailabilityProbe([available] { return available; });
    }

    std::vector<Played> played;
};

TEST_F(TrayAndSoundsTest, ANewSoundEndsThePreviousOne)
{
    PlaySoundMci(QStringLiteral("/tmp/a.wav"));
    PlaySoundMci(QStringLiteral("/tmp/b.wav"));
    // Stop and Close come even before the very first sound, with an empty path because nothing was
    // open. The second sound's Stop and Close carry the path of the first one, which shows that
    // the old file is ended before the new one is opened.
    const std::vector<Played> expected = {
        {Sound::Op::Stop, {}},
        {Sound::Op::Close, {}},
        {Sound::Op::Open, QStringLiteral("/tmp/a.wav")},
        {Sound::Op::Play, QStringLiteral("/tmp/a.wav")},
        {Sound::Op::Stop, QStringLiteral("/tmp/a.wav")},
        {Sound::Op::Close, QStringLiteral("/tmp/a.wav")},
        {Sound::Op::Open, QStringLiteral("/tmp/b.wav")},
        {Sound::Op::Play, QStringLiteral("/tmp/b.wav")},
    };
    EXPECT_EQ(played, expected);
}

TEST_F(TrayAndSoundsTest, SoundNamesResolveAgainstTheProgramFolder)
{
    const QString absolute = m_dir->filePath(QStringLiteral("elsewhere.wav"));
    QFile file(absolute);
    // The file must really exist: its name starts with a slash just like "/sounds/x.wav", yet it
    // has to stay as it is instead of being looked up in the program folder.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = prog().folder();
    struct Case
    {
        QString name;
        QString expected;
    };
    // A leading slash or backslash points into the program folder, and backslashes in such a name
    // become slashes. folder() ends in a slash, so "sounds/x.wav" is appended directly. A drive
    // path, a bare name and an empty name come back unchanged.
    const Case cases[] = {
        {QStringLiteral("\\sounds\\x.wav"), folder + QStringLiteral("sounds/x.wav")},
        {QStringLiteral("/sounds/x.wav"), folder + QStringLiteral("sounds/x.wav")},
        {absolute, absolute},
        {QStringLiteral("C:\\x.wav"), QStringLiteral("C:\\x.wav")},
        {QStringLiteral("x.wav"), QStringLiteral("x.wav")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(SoundFilePath(session(), c.name), c.expected);
    }
    PlaySoundFile(session(), QStringLiteral("\\sounds\\x.wav"));
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0].path, folder + QStringLiteral("sounds/x.wav"));
}

TEST_F(TrayAndSoundsTest, EventsPlayOnlyWhenEnabled)
{
    auto &table = prog().tables().SoundTable;
    // Events are numbered from 1 and the table from 0, hence the - 1.
    table[SoundNewMail - 1] = {true, QStringLiteral("/sounds/mail.wav")};
    table[SoundOpGained - 1] = {false, QStringLiteral("/sounds/op.wav")};
    table[SoundOwnNick - 1] = {true, QString()};

    EXPECT_EQ(PlaySoundEvent(session(), SoundOpGained), 0);
    EXPECT_TRUE(played.empty());
    // Numbers outside the table must be turned away before the lookup: event 0 would otherwise
    // read index -1.
    for (int outside : {0, -1, 12, 1000})
        EXPECT_EQ(PlaySoundEvent(session(), outside), 0);
    EXPECT_TRUE(played.empty());

    PlaySoundEvent(session(), SoundNewMail);
    PlaySoundEvent(session(), SoundOwnNick); // an empty name opens nothing that exists, silently
    const std::vector<Played> expected = {
        {Sound::Op::Open, prog().folder() + QStringLiteral("sounds/mail.wav")},
        {Sound::Op::Open, QString()},
    };
    EXPECT_EQ(opened(), expected);
}

TEST_F(TrayAndSoundsTest, TheSoundFileSetsUpTheEvents)
{
    const QString file = path(QStringLiteral("inis/sounds.ini"));
    // Section n holds event n + 1.
    WriteIni(file, QStringLiteral("7"), QStringLiteral("Enable"), QStringLiteral("1"));
    // The file is written before MDIForm_Load, which reads it into the sound table. Sections 7 and
    // 10 stand for events 8 and 11, and "1" and "True" both have to count as enabled.
    WriteIni(file, QStringLiteral("7"), QStringLiteral("Syntax"), QStringLiteral("\\sounds\\mail.wav"));
    WriteIni(file, QStringLiteral("10"), QStringLiteral("Enable"), QStringLiteral("True"));
    WriteIni(file, QStringLiteral("10"), QStringLiteral("Syntax"), QStringLiteral("/sounds/nick.wav"));
    ASSERT_TRUE(prog().mainMdi().MDIForm_Load());

    // Plays every event in turn, so the two Open steps also prove that events without a section
    // stay silent.
    for (int event = 1; event <= kSoundEventCount; ++event)
        PlaySoundEvent(session(), event);
    const std::vector<Played> expected = {
        {Sound::Op::Open, prog().folder() + QStringLiteral("sounds/mail.wav")},
        {Sound::Op::Open, prog().folder() + QStringLiteral("sounds/nick.wav")},
    };
    EXPECT_EQ(opened(), expected);
}

TEST_F(TrayAndSoundsTest, MissingFilesPlaySilently)
{
    // A separate object without a recorder, so its calls run through the real code. Playing,
    // stopping and closing must cope with a file that could not be opened.
    Sound real;
    real.open(m_dir->filePath(QStringLiteral("none.wav")));
    real.play();
    real.stop();
    real.close();
    real.open(QString());
    real.play();
    // A failed open must not leave its path behind as the opened file.
    EXPECT_TRUE(real.openedFile().isEmpty());
}

using SoundIdleTest = MainLoadedFixture<>;

// The audio libraries are large: a client that has loaded its settings, even one asked to play a
// file that is not there, carries neither the sound module nor them.
TEST_F(SoundIdleTest, TheModuleIsLoadedOnlyWithTheFirstSound)
{
    // A loaded module stays in the process, so after an earlier sound this test could no longer
    // tell who loaded it.
    if (Sound::isModuleLoaded())
        GTEST_SKIP() << "an earlier test in this process loaded the module (ctest runs each alone)";
    PlaySoundMci(m_dir->filePath(QStringLiteral("none.wav")));
    EXPECT_FALSE(Sound::isModuleLoaded());
    // Linux lists here the libraries mapped into the running process, which also catches one
    // pulled in by some other way than the module.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libcanberra"));
}

TEST_F(TrayAndSoundsTest, StopSoundStopsAndCloses)
{
    StopSound();
    // Both steps are recorded although nothing was playing; their path is then empty.
    const std::vector<Played> expected = {{Sound::Op::Stop, {}}, {Sound::Op::Close, {}}};
    EXPECT_EQ(played, expected);
}

TEST_F(TrayAndSoundsTest, WindowHidesOnlyAfterItsIconIsShown)
{
    setTray(true);
    MainMdi &main = prog().mainMdi();
    // The title has 8 + 80 = 88 characters, more than the 63 that the tip keeps.
    main.setWindowTitle(QStringLiteral("Kovra - ") + QString(80, u'x'));
    main.show();
    // Installed after show() and before TrayIcon, so the one hide it sees is the one under test.
    HideWatcher watcher(prog().tray());
    main.installEventFilter(&watcher);

    // The first argument puts the icon up or takes it away; the second, on removal, tells whether
    // the window comes back.
    TrayIcon(true, false);
    EXPECT_TRUE(watcher.hidden);
    EXPECT_TRUE(watcher.iconShownAtHide);
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(prog().tray().tip(), main.windowTitle().left(63));

    TrayIcon(false, true);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(prog().tray().isShown());
    main.removeEventFilter(&watcher);
}

TEST_F(TrayAndSoundsTest, WithoutATrayTheWindowStaysVisible)
{
    setTray(false);
    MainMdi &main = prog().mainMdi();
    main.show();
    // With no tray there would be no icon to bring the window back, so the request must leave it
    // visible.
    TrayIcon(true, false);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(prog().tray().isShown());
    // The flag has to be released on this path too; if it stayed set, later TrayIcon calls would
    // do nothing.
    EXPECT_FALSE(frameState().TrayBusy);
}

TEST_F(TrayAndSoundsTest, OnlyALeftClickOnTheIconBringsTheWindowBack)
{
    setTray(true);
    MainMdi &main = prog().mainMdi();
    main.show();
    TrayIcon(true, false);
    ASSERT_FALSE(main.isVisible());

    for (auto reason :
         {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick}) {
        prog().tray().activate(reason);
        EXPECT_FALSE(main.isVisible());
        EXPECT_TRUE(prog().tray().isShown());
    }
    // Trigger is Qt's name for a single click with the main button. It removes the icon and shows
    // the window in one go.
    prog().tray().activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(prog().tray().isShown());
}

TEST_F(TrayAndSoundsTest, ATrayCallDuringAnotherDoesNothing)
{
    setTray(true);
    MainMdi &main = prog().mainMdi();
    main.show();
    // Set by hand to imitate a TrayIcon call that is still running, as when events are handled in
    // the middle of it.
    frameState().TrayBusy = true;
    TrayIcon(true, false);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(prog().tray().isShown());
}

TEST_F(TrayAndSoundsTest, RemovingOnQuitLeavesTheWindowAlone)
{
    setTray(true);
    MainMdi &main = prog().mainMdi();
    main.show();
    TrayIcon(true, false);
    // The same removal as in TrayIcon(false, true), but the window stays hidden, so it does not
    // flash up while the program ends.
    TrayIcon(false, false);
    EXPECT_FALSE(prog().tray().isShown());
    EXPECT_FALSE(main.isVisible());
}
