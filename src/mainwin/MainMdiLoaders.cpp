// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "common/MsgBox.h"
#include "common/TextServices.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/common/Settings.h"
#include "core/options/SettingsStore.h"
#include "core/platform/Registry.h"
#include "mainwin/ProgramFolder.h"
#include "options/aOptionen.h"
#include "platform/Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>

#include <cmath>

namespace {

// Logs go into the program folder ($XDG_DATA_HOME/kovra) unless the user's logs are already in
// ~/Kovra, where earlier versions put them.
QString defaultLogFolder(const QString &programFolder)
{
    // An earlier log folder wins over the program folder only when it holds something. A missing
    // folder and an empty one both count as empty for QDir, so either leads to the new place,
    // while a single hidden file is enough to stay with the old one.
    const QString earlier = QDir::homePath() + QStringLiteral("/Kovra/");
    if (!QDir(earlier).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return earlier;
    // The name is appended without a separator, so the caller's folder has to end in a slash.
    return programFolder + QStringLiteral("Logs/");
}

// A window stored where no screen is any more (a monitor unplugged, a hand-edited file) comes back
// into the middle of the main screen.
QRect onScreen(QRect g)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Only the centre decides: a window that hangs over a screen's edge stays where it was as long
    // as its middle is on a screen.
    if (!screen || QGuiApplication::screenAt(g.center()))
        return g;
    const QRect free = screen->availableGeometry();
    // Shrink first, then centre, because moveCenter works from the final size. A window of
    // 3000x800 on a free area of 1920x1040 becomes 1920x800.
    g.setSize(g.size().boundedTo(free.size()));
    g.moveCenter(free.center());
    return g;
}

// Window state (0 normal, 1 minimised, 2 maximised) and, when normal, the size and position in twips.
// Missing or unusable values leave what they would set as it is.
void restoreWindow(QWidget *window, const SettingsStore::WindowPlace &place)
{
    // A negative state leaves the window wholly untouched, even if a size or position came with
    // it.
    if (place.state < 0)
        return;
    static const Qt::WindowState kStates[] = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    window->setWindowState(kStates[place.state]);
    if (place.state != 0)
        return;
    // Reports success apart from the result, so that a position of 0 is told from a missing value;
    // out is written only on success.
    const auto pixels = [](const std::optional<double> &twips, int *out) {
        if (!twips)
            return false;
        // The limit is tested while the value is still a double, so a huge number is turned down
        // before the cast to int could overflow.
        const double px = std::round(*twips / kTwipsPerPixel);
        if (std::abs(px) > QWIDGETSIZE_MAX)
            return false;
        *out = int(px);
        return true;
    };
    // Starting from the present geometry lets each missing value keep its current counterpart.
    QRect g = window->geometry();
    int v = 0;
    if (pixels(place.width, &v) && v > 0)
        g.setWidth(v);
    if (pixels(place.height, &v) && v > 0)
        g.setHeight(v);
    // Unlike the size, a position may be zero or negative, as on a screen to the left of the main
    // one. moveLeft and moveTop keep the size set above.
    if (pixels(place.left, &v))
        g.moveLeft(v);
    if (pixels(place.top, &v))
        g.moveTop(v);
    // The geometry of a child window is relative to its parent, so the check against the screens
    // makes sense for top-level windows only.
    window->setGeometry(window->isWindow() ? onScreen(g) : g);
}

} // namespace

void MainMdi::LoadTextbase()
{
    // A word passes the check when CheckWordEntry returns an empty text.
    m_session.settings().loadTextbase(
        [this](const QString &word) { return CheckWordEntry(m_session, word).isEmpty(); });
}

// Needs setupMenuBar to have run, since the Autokorrekt entry and the acceptance entries marked
// here are created there.
void MainMdi::LoadOptionen()
{
    SettingsTables &t = m_session.tables();
    m_session.settings().loadOptions(shippedProgramFolder(QCoreApplication::applicationDirPath()) +
                                         QStringLiteral("/inis/optionen.ini"),
                                     defaultLogFolder(m_session.folder()));
    // The dialog takes the loaded flags before MirrorAcceptance, which reads the dialog's Pending
    // flags and not the session's table.
    if (hasOptionsDialog())
        optionsDialog().TakeOptionFlags();
    // setChecked does not emit triggered, so Autokorrekt_Click does not run and nothing is written
    // back while loading.
    Autokorrekt->setChecked(t.OptionFlags[OptionAutocorrect]);
    MirrorAcceptance();

    AlignTaskbar(t.OptionFlags[OptionTaskbarTop]);
    if (t.OptionFlags[OptionBoldStatusBar])
        SetStatusBarFont(QStringLiteral("Arial Black"));

    const SettingsStore store = m_session.settings();
    nStatus &console = ::console();
    // Inside the MDI area the console sits in a subwindow, and that frame carries the state and
    // geometry; without one the console itself is restored.
    QWidget *consoleFrame = qobject_cast<QMdiSubWindow *>(console.parentWidget());
    restoreWindow(consoleFrame ? consoleFrame : &console, store.loadWindowPlace(QStringLiteral("OptionX")));
    // storeFrameGeometry writes this same entry, but only once LoadComplete is set.
    restoreWindow(this, store.loadWindowPlace(QStringLiteral("OptionY")));
}

void MainMdi::LoadLayoutList()
{
    aOptionen &options = optionsDialog();
    options.Layouts = m_session.settings().layoutNames();

    QString wanted;
    // With no layouts at all a stored name is not even looked up, and the first layout is saved as
    // "Standard".
    if (!options.Layouts.isEmpty())
        wanted = m_session.registry().getValue(QStringLiteral("Layout"));
    if (wanted.isEmpty())
        wanted = QStringLiteral("Standard");
    // Set before LayoutSave and RefreshDesignPage, so both already find the name in place.
    options.LayoutsText = wanted;

    // A first start writes the editor's current design as the first layout.
    if (options.Layouts.isEmpty())
        options.LayoutSave();
    options.RefreshDesignPage();
}

void MainMdi::LoadSounds()
{
    // The session loads its sounds even without a dialog; only the copy for the dialog's list
    // depends on it.
    const SettingsStore::SoundRows rows = m_session.settings().loadSounds();
    if (!hasOptionsDialog())
        return;
    aOptionen &options = optionsDialog();
    options.Combo3 = rows.names;
    options.Combo3Events = rows.events;
    // Index -1 stands for no selection, since an empty list has no row 0.
    options.Combo3Index = options.Combo3.isEmpty() ? -1 : 0;
}

void MainMdi::LoadProxy()
{
    m_session.settings().loadProxy();
    if (hasOptionsDialog())
        optionsDialog().TakeProxy();
}

void MainMdi::LoadFixTexts()
{
    if (!m_session.settings().loadShortTexts()) {
        MsgBoxY(KindMessage, Icon3, BarOk, QStringLiteral("ACHTUNG!"),
                QStringLiteral("Fehler beim Laden der ShortTexte!!"));
        // After a failed load the dialog keeps the texts it had.
        return;
    }
    if (hasOptionsDialog())
        optionsDialog().FjnHalt();
}

void MainMdi::LoadPersonals()
{
    const SettingsStore::PersonalsExtra extra = m_session.settings().loadPersonals();
    if (!hasOptionsDialog())
        return;
    aOptionen &options = optionsDialog();
    options.Pending.PersonalsTable = m_session.tables().PersonalsTable;
    for (int i = 0; i < int(extra.checks.size()); ++i) {
        // A check of 2 in the dialog survives loading, while 0 and 1 are replaced: 2 stays 2
        // against a stored 0, but 1 becomes 0. The item text below is taken over in either case.
        if (options.PerCheck[i] != 2)
            options.PerCheck[i] = extra.checks[i];
        options.PersonalsItems[i] = extra.items[i];
    }
}

void MainMdi::AlignTaskbar(bool top)
{
    TaskbarTop = top;
    placeTaskbar(top);
}

void MainMdi::SetStatusBarFont(const QString &family)
{
    // Works on a copy of the present font, so only the family changes and the size stays.
    QFont font = statusBar()->font();
    font.setFamily(family);
    statusBar()->setFont(font);
    for (QLabel *panel : m_panels)
        panel->setFont(font);
}
