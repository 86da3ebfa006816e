// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/TrayAndSounds.h"

#include "core/Session.h"
#include "mainwin/FrameState.h"
#include "mainwin/MainMdi.h"
#include "platform/Sound.h"
#include "platform/Tray.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The tray tip field holds 63 characters of the caption.
constexpr int kTipLength = 63;

} // namespace

int PlaySoundEvent(Session &session, int event)
{
    if (event < 1 || event > kSoundEventCount)
        return 0;
    const SoundEntry &entry = session.tables().SoundTable.at(event - 1);
    if (entry.Enabled)
        PlaySoundFile(session, entry.File);
    return 0;
}

QString SoundFilePath(Session &session, const QString &file)
{
    if (!file.startsWith(u'\\') && !file.startsWith(u'/'))
        return file;
    QString inFolder = file.mid(1);
    inFolder.replace(u'\\', u'/');
    inFolder.prepend(session.folder());
    // On this system an absolute path also begins with "/"; a file there is meant as it stands.
    if (file.startsWith(u'/') && !QFileInfo(inFolder).isFile() && QFileInfo(file).isFile())
        return file;
    return inFolder;
}

int PlaySoundFile(Session &session, const QString &file)
{
    PlaySoundMci(SoundFilePath(session, file));
    return 0;
}

void PlaySoundMci(const QString &path)
{
    Sound &sound = programSound();
    sound.stop();
    sound.close();
    sound.open(path);
    sound.play();
}

void StopSound()
{
    Sound &sound = programSound();
    sound.stop();
    sound.close();
}

void TrayIcon(bool add, bool restore)
{
    if (frameState().TrayBusy)
        return;
    frameState().TrayBusy = true;
    MainMdi &main = mainMdi();
    Tray &tray = programTray();
    if (add) {
        // The window disappears only once its icon is there to bring it back.
        if (tray.add(main.windowIcon(), main.windowTitle().left(kTipLength)))
            main.hide();
    } else {
        tray.remove();
        if (restore) {
            main.show();
            RestoreMainWindow();
            if (QMdiSubWindow *child = main.mdiArea()->activeSubWindow()) {
                if (QWidget *widget = child->widget())
                    widget->setFocus();
            }
        }
    }
    frameState().TrayBusy = false;
}

void RestoreMainWindow()
{
    // The frame keeps its maximised state under the minimised one, so the former size comes back.
    MainMdi &main = mainMdi();
    BringWindowToFront(&main);
    if (frameState().LastChildState == 2)
        main.setWindowState(main.windowState() | Qt::WindowMaximized);
}

bool BringWindowToFront(QWidget *window)
{
    if (!window)
        return false;
    if (window->isMinimized()) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    window->raise();
    window->activateWindow();
    return true;
}
