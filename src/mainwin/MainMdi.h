// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class Taskbar;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class Session;
class QToolBar;
class nStatus;
struct TaskEntry;

// The main frame: start-up, the settings loaders, the child windows and the program end.
class MainMdi : public QMainWindow
{
    Q_OBJECT

public:
    // The main window of `session`.
    explicit MainMdi(Session &session, QWidget *parent = nullptr);
    ~MainMdi() override;

    // The whole start-up. False when the program has to end at once (missing settings files).
    bool MDIForm_Load();
    // The quit question; ends the program on "&Ja".
    void AskQuit();
    // The end after a "&Ja" to the quit question, without asking: also for the session's end and
    // the signals that ask a program to end. A second call while the program ends does nothing.
    void EndWithoutAsking();
    // The menu item "&Beenden": ends without asking.
    void bBeenden_Click();
    // Closes every channel and dialog window.
    void CloseWindows(bool quitting);

    // Settings loaders, one per file.
    void LoadTextbase();
    void LoadOptionen();
    void LoadLayoutList();
    void LoadSounds();
    void LoadProxy();
    void LoadFixTexts();
    void LoadPersonals();
    void LoadUsers();

    // Option 0 puts the task bar at the top of the frame, else at the bottom.
    void AlignTaskbar(bool top);
    // Option 24 shows the status bar in "Arial Black", else in "Arial".
    void SetStatusBarFont(const QString &family);

    // Adds a child window to the frame.
    QMdiSubWindow *addChild(QWidget *widget);
    // The window menu's shortcuts work in the child window also when it stands on its own, and
    // in a channel or dialog window the text popup's shortcuts work too.
    void AddMenuShortcuts(QWidget *child);
    QMdiArea *mdiArea() const { return m_mdi; }
    QLabel *statusPanel(int index) const { return m_panels.at(index); }

    // The position of the active window: the task table's, where the protocol reads it.
    qint16 &w;
    QString ServernameX;

    bool InternetFound = false;
    QString OSName;
    bool TaskbarTop = false;

    // ---- timers, connection control, toolbar (MainMdiTimers.cpp, MainMdiToolbar.cpp) ----
    // Builds the toolbar and the timers; the constructor calls it.
    void SetupTimers();
    // Wires the timers to the connection object and starts the master tick (start-up).
    void StartTimers();
    // Drops any connection and connects to the selected server, or to the proxy when it is on.
    void GoConnect();
    // Sets the toolbar's away button to match the away mode.
    void SetAwayButton(bool on);
    bool AwayButtonPressed() const;
    // The timers' tick handlers.
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void ForbidReconnect_Timer();
    void KeepAlive_Timer();
    void AutoAway_Timer();
    // Arms the automatic away for the moment the last own input is more than 360 s old.
    void ArmAutoAway();
    // A task-bar entry got an activity mark: the master tick runs again to pulse it.
    void WakeMasterTick();
    // The strip beside the toolbar takes the colour of a window kind (task kinds 0..4); every
    // activation of a child window sets it.
    void ShowWindowKind(int wTyp);
    // A toolbar button was clicked (checkable buttons have already changed their state).
    void Tool1_ButtonClick(QAction *button);
    // "Verbinden" (tool bar and menu): brings the login dialog forward while it is shown, else
    // tries the connection with its values.
    void Verbinden();
    // The toolbar button with that tag, nullptr when there is none.
    QAction *ToolButton(const QString &tag) const;
    // One colour-pulse step of a task-bar entry; true when its button has to be redrawn.
    static bool StepTaskPulse(TaskEntry &entry, qint16 &step);

    QToolBar *Tool1 = nullptr;
    QWidget *Tool2 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    // The session's connection keeper's timers (reconnect, its pause, keep-alive, automatic away).
    QTimer *Timer3 = nullptr;
    QTimer *ForbidReconnect = nullptr;
    QTimer *KeepAlive = nullptr;
    QTimer *AutoAway = nullptr;
    // State of the master tick.
    int ProbeTicks = 0;
    bool NoInternetShown = false;
    bool MainWasActive = false;
    std::array<qint16, 23> PulseStep{};
    // Asks the system whether there is an internet connection (tests replace it).
    std::function<bool()> InternetProbe;
    // ---- end timers ----

    // ---- wiring between units (MainMdiWiring.cpp) ----
    // Connects the program's units to each other once the server object exists.
    void ConnectUnits();
    // ---- end wiring ----

    // ---- user profiles (MainMdiProfiles.cpp) ----
    // The saved logins are in the settings tables (SettingsTables::ProfileTable); the store
    // reads and writes Users.ini.
    // Takes the login page's nick and password into the table as its check boxes say and writes
    // the whole table to Users.ini.
    void SaveUsers();
    // ---- end profiles ----

    // ---- task bar, window menu, context menus (MainMdiTaskbar.cpp, MainMdiMenus.cpp) ----
    // Lays the task bar's buttons out again and repaints it (after every change of the window table).
    void ReSizeTask();
    // The window table added (+1) or removed (-1) the entry at `position`: the pressed button
    // stays on the same window and the task bar is laid out again.
    void TaskMoved(int position, int delta);
    // Redraws button t in its current caption colour (the activity pulse).
    void RePrint(int t);
    // Caption colour (RGB value) of the inactive button at that position.
    qint64 GetShownColor(int taskId) const;
    // Makes entry v the active button; with activate its window is brought to the front first.
    // Every child window calls it when it is activated.
    void setForeGround(int v, bool activate, bool reSet, int wTyp, int wIndex);
    // Activate the next / previous task-bar entry, wrapping around.
    void WindowNext();
    void WindowLast();
    Taskbar *taskbar() const { return m_taskbar; }
    // Puts the task bar on its own row at the top or the bottom of the frame.
    void placeTaskbar(bool top);
    // Position of the task button right-clicked last.
    qint16 PopupTaskTarget = 0;

    // The window menu "&Fenster".
    QMenu *Fenster = nullptr;
    QAction *wNeben = nullptr;
    QAction *wÜber = nullptr;
    QAction *wUnter = nullptr;
    QAction *nVWindow = nullptr;
    QAction *nNWindow = nullptr;
    QAction *Aktivclose = nullptr;
    QAction *CloseAll = nullptr;
    QAction *CloseChans = nullptr;
    QAction *CloseDia = nullptr;
    QAction *setForeGroundmnu = nullptr;
    // The task-bar button popup; acts on PopupTaskTarget.
    QMenu *PopupTask = nullptr;
    QAction *Wiederherstellen = nullptr;
    QAction *Verschieben = nullptr;
    QAction *Größeändern = nullptr;
    QAction *Minimieren = nullptr;
    QAction *Maximieren = nullptr;
    QAction *Schließen = nullptr;
    // The console's context menu.
    QMenu *Popupconsole = nullptr;
    QAction *cKopieren = nullptr;
    QAction *cEinfügen = nullptr;
    // ---- end task bar ----

    // ---- menu bar (MainMdiMenuBar.cpp) ----
    // Enables the file commands for the kind of the window just activated: 1 console, 2 channel
    // list, 3 web reader, 4 dialog, 5 channel; other kinds change nothing.
    void SetMenüTyp(int Typ);
    // The menu kind of a task-bar window kind; 0 for none.
    static int menuTypeOfTask(int wTyp);
    // "Dialoge annehmen" (game false) and "Module annehmen" (game true): entry 0..4 toggles its
    // mark, sets the matching acceptance box of the options and applies them.
    void hva_Click(int Index, bool game = false);
    // The marks of both acceptance menus from the options' eight acceptance boxes.
    void MirrorAcceptance();
    // F5: switches the automatic correction and stores the choice at once.
    void Autokorrekt_Click();
    // The prompted commands of "&Kommandos" and "&Neu".
    void SChantext_Click();
    void channelCommand(int command);
    void friendCommand(int command);
    void hChannel_Click();
    // The channel names of the open channel windows, each followed by "#".
    QString GetChannelNames() const;
    // The nicks of the channel's window, "#"-joined; "" without a window.
    QString GetChannelSelectedNick(const QString &Channel) const;
    QMenu *hDatei = nullptr;
    QAction *hVerbinden = nullptr;
    QAction *hTrennen = nullptr;
    QMenu *Neu = nullptr;
    QAction *hDialog = nullptr;
    QAction *hChannel = nullptr;
    QAction *Speichern = nullptr;
    QAction *Speichernunter = nullptr;
    QAction *Drucken = nullptr;
    QAction *Optionenchan = nullptr;
    QAction *bBeenden = nullptr;
    QMenu *hAnzeigen = nullptr;
    QMenu *hDialoge = nullptr;
    std::array<QAction *, 5> hva{};
    QMenu *spielean = nullptr;
    std::array<QAction *, 5> hvb{};
    QAction *GetList = nullptr;
    QAction *Reader = nullptr;
    QAction *KovsX = nullptr;
    QAction *VormeldungX = nullptr;
    QAction *Chanexplore = nullptr;
    QAction *Hoov = nullptr;
    QAction *KovraHome = nullptr;
    QAction *Suchmaschine = nullptr;
    QMenu *hCommands = nullptr;
    QAction *SChantext = nullptr;
    QAction *SetTopic = nullptr;
    QAction *SetUrl = nullptr;
    QAction *hKickban = nullptr;
    QAction *hKick = nullptr;
    QAction *hMute = nullptr;
    QAction *hOp = nullptr;
    QAction *hDeop = nullptr;
    QAction *AddBuddy = nullptr;
    QAction *DelBuddy = nullptr;
    QAction *GetUserinfo = nullptr;
    QAction *hIgnore = nullptr;
    QAction *hUnignore = nullptr;
    QAction *Autokorrekt = nullptr;
    QMenu *Hilfe = nullptr;
    QAction *OnWeb = nullptr;
    QAction *FAQ = nullptr;
    QAction *Vex = nullptr;
    QAction *hInfo = nullptr;
    // ---- end menu bar ----

    // ---- frame layout, tray, geometry, status-bar panels (MainMdiFrame.cpp) ----
    // Builds the status bar's history arrows, watches the frame's size and state and shows the
    // server object's status messages and panel texts; start-up calls it once.
    void SetupFrame();
    // The frame changed size or state: task-bar relayout, options dialog, child windows, status
    // bar, geometry keys (once start-up is complete) and the tray.
    void MDIForm_Resize();
    // Writes the frame's state, size and position to optionen.ini (once start-up is complete).
    void storeFrameGeometry();
    // Writes a status-bar panel (1 messages, 2 lag, 3 traffic, 4 user count) as plain text, with
    // what a click on it does.
    void SetStatusPanel(int panel, const QString &text, const struct StatusTag &tag);
    void SetStatusPanel(int panel, const QString &text);
    struct StatusTag StatusPanelTag(int panel) const;
    // Carries out the action of the clicked panel's tag.
    void StatusBar1_PanelClick(int panel);
    // The history arrows: value 3 steps forward, 1 back; the value then returns to 2.
    void HScroll1_Change(int value);
    class QScrollBar *HScroll1 = nullptr;
    // True while the options dialog is hidden because the frame is minimised.
    bool OptionsHiddenByMinimise = false;

signals:
    // Status-bar click actions that other windows carry out.
    void statusUrlRequested(const QString &url);     // open the address (OpenURL)
    void statusDialogRequested(const QString &nick); // open or activate the dialog with nick
    void statusListsRequested(int tab);              // the friends and ignore window on that tab
    void statusReaderRequested(const QString &url);  // the web reader on that address

public:
    // ---- end frame ----

    // ---- saving, printing, text popup (MainMdiSave.cpp, MainMdiTextPopup.cpp) ----
    // Saves the active chat window's text again to the file of its last save; without one, asks.
    void DoSave();
    // Asks for a file and a format and saves the active chat window's text.
    void SaveChatText();
    // Prints the active chat window's text on a printer the user picks.
    void DoPrint();
    // The text view of the active task-bar entry when it is a channel or dialog window whose
    // slot is in use; nullptr otherwise.
    class VexRichText *ActiveChatView() const;
    // The text views' popup menu, made on first use; its text entries act on the active task.
    QMenu *TextPopup();
    QMenu *PopupChanneltext = nullptr;
    QAction *Greet = nullptr;
    QAction *Copyin = nullptr;
    QAction *Einfügen = nullptr;
    QAction *Saveas = nullptr;
    QAction *Autologing = nullptr;
    QAction *Clearit = nullptr;
    QAction *Rejoinchan = nullptr;
    QAction *Optionen = nullptr;
    QAction *Informationen2 = nullptr;
    QAction *Cloose = nullptr;
    // ---- end saving ----

    // ---- nick popup (MainMdiNickPopup.cpp) ----
    // The nick popup "PopupUserlist", made on first use; its entries act on PopupTarget.
    QMenu *NickPopup();
    // Prepares the nick popup for PopupTarget. Mode 1: a channel's nick list or text (Status is
    // the own operator level there: 0 none, 1 administrator, 2 operator); 2: a user list with no
    // channel; 3: a friend list. The channel commands then act on the channel activated last.
    void SetPopupMode(int Mode, int Status);
    // Prepares the text views' popup for the window of the active task: IsChannel true (-1) for a
    // channel window, 0 for a dialog window. Its dialog-partner entries are added on first use.
    void SetPopupModeDia(int IsChannel);
    // Stores the nicks (each followed by "#"), prepares the nick popup and shows it at `at` (a
    // menu asked for by keyboard), else at the mouse.
    void ShowNickPopup(int Mode, int Status, const QString &nicks, std::optional<QPoint> at = {});
    // A channel window's nick list and the nicks in its text open the nick popup; the channel
    // commands then act on that window's channel.
    void ConnectNickPopup(class mChannel *window);
    QMenu *popuser = nullptr;
    QAction *diastart = nullptr;
    QAction *myMail = nullptr;
    QAction *AddFriend = nullptr;
    QAction *DelFriend = nullptr;
    QAction *Nickcopy = nullptr;
    QMenu *Extras = nullptr;
    QAction *Friendop = nullptr;
    QAction *ReSet = nullptr;
    QAction *Opssave = nullptr;
    QAction *tLine16 = nullptr;
    QAction *Kickban = nullptr;
    QAction *Ban = nullptr;
    QAction *Mute = nullptr;
    QAction *DeMute = nullptr;
    QAction *tLine17 = nullptr;
    QAction *Kick = nullptr;
    QAction *oppen = nullptr;
    QAction *deopen = nullptr;
    QAction *DiaIgnore = nullptr;
    QAction *Ignore = nullptr;
    QAction *Unignore = nullptr;
    QMenu *SetColor = nullptr;
    QAction *Standard = nullptr;
    QAction *NewColor = nullptr;
    QAction *Localizer = nullptr;
    QAction *Informationen = nullptr;
    // The text views' popup entries for the dialog partner and the scroll block.
    QAction *myMail2 = nullptr;
    QAction *BuddyAdd = nullptr;
    QAction *BuddyDel = nullptr;
    QMenu *Games = nullptr;
    QAction *Nickcopy2 = nullptr;
    QAction *Kovat = nullptr;
    QAction *scrollblock = nullptr;
    QAction *Ignr = nullptr;
    QAction *DiaIgnore2 = nullptr;
    // The colour chosen last for "&Farbe zuweisen..."; -1 while none was chosen.
    qint64 PickedColour = -1;
    // ---- end nick popup ----

    // Shown after the login dialog, the frame shows the dialog once more (see the definition).
    void setVisible(bool visible) override;
    Session &session() const { return m_session; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QMdiArea *m_mdi = nullptr;
    std::array<QLabel *, 5> m_panels{};

    // ---- private: timers, connection control, toolbar ----
    void SetupToolbar();
    void SetConnectButton(bool b);
    // True while a task-bar entry pulses.
    bool StepTaskPulses();
    void AwayToggle(bool pressed);
    void setButtonImage(QAction *button, int image);
    // ---- end private timers ----

    // ---- private: user profiles ----
    void writeProfiles();
    // Users.ini alone, from the table: a password the secret store holds leaves its field empty.
    void writeProfileFile();
    // Saved passwords go to the desktop's secret store when it is there; without one they stay
    // in Users.ini, enciphered (only obscured). Every store call answers later: nothing here waits.
    enum class StoreState { Unknown, Present, Absent };
    void readStoredPasswords(const QStringList &nicks);
    void syncStore();
    void setStoreState(StoreState state);
    StoreState m_storeState = StoreState::Unknown;
    // Per nick (lower case): the password the store holds, and the one being written to it.
    QHash<QString, QString> m_stored;
    QHash<QString, QString> m_storing;
    // Nicks (lower case) whose password is still being read from the store.
    QSet<QString> m_reading;
    // Asks the store once whether it is there, when "save password" is ticked and nothing has
    // asked it yet: a client without a saved password does not load the store until then.
    void askStoreWhenSaving();
    // ---- end private profiles ----

    // ---- private: task bar, window menu, context menus ----
    void setupTaskbar();
    void setupWindowMenus();
    void setupMenuBar();
    // The console is created after the frame; its menu is wired when it registers.
    void wireConsoleMenu();
    void TaskbarHitTest(int x, int y, Qt::MouseButton button);
    void ActivateTaskEntry(int i);
    void onSubWindowActivated(QMdiSubWindow *sub);
    // Restores a minimised window, brings it to the front and gives it the focus.
    void bringToFront(QWidget *window);
    // The pressed button must not stay on a window that just became an icon.
    void onSubWindowMinimised(QMdiSubWindow *sub);
    // Tiles the framed child windows side by side (true) or one below the other (false).
    void tileChildren(bool sideBySide);
    void minimizeActiveChild();
    void closeTaskTarget();
    void setAlwaysOnTop(bool on);
    void copyConsoleSelection();
    void pasteIntoConsole();
    Taskbar *m_taskbar = nullptr;
    QToolBar *m_taskbarHost = nullptr;
    bool m_consoleMenuWired = false;
    // ---- end private task bar ----

    // ---- private: frame layout, tray, geometry, status-bar panels ----
    class MainMdiFrame &frame();
    class MainMdiFrame *m_frame = nullptr; // a child object: panel tags and the frame's watcher
    // ---- end private frame ----

    // ---- private: saving, printing, text popup ----
    // The text entries' actions, by TextActionCode (4 copy, 6 paste, 7 save, 8 clear, 9 rejoin,
    // 10 greet, 11 user information); other codes do nothing.
    void DoTextAction(int code);
    // The popup's window entries: autosave switch, the options' "Messages" page, close.
    void Autologing_Click();
    void Optionen_Click();
    void Cloose_Click();
    // The active task-bar entry when it is a channel or dialog window: its kind, its slot (in
    // the slot table of its kind, whether in use or not) and its window's text view.
    struct ActiveChat
    {
        int wTyp = -1;
        int wIndex = -1;
        struct ChatSlot *slot = nullptr;
        class VexRichText *view = nullptr;
    };
    ActiveChat activeChat() const;
    // ---- end private saving ----

    // ---- private: nick popup ----
    // Every nick popup entry but "&Dialog mit..." and "Nicknamen &kopieren", by UserActionCode.
    void DoUserAction(int Code);
    // Codes 1..16 for one nick; other codes do nothing.
    void DoNickAction(const QString &Nick, int Code);
    // The channel window the nick popup acts on: the one it was opened from, else the active
    // task's channel window; nullptr when neither.
    class mChannel *popupChannelWindow(int *slot) const;
    // Adds the dialog-partner entries to the text views' popup (once).
    void addDialogEntries();
    // The text popup's entries for the partner of the active dialog window.
    void dialogPartnerAction(int Code);
    // Channel slot of the window the nick popup was opened from; -1 for other lists.
    int m_popupChannel = -1;
    // ---- end private nick popup ----
    Session &m_session;
};

// The running program's main window, made on first use; hasMainMdi() is false before it is made
// and without a program.
MainMdi &mainMdi();
bool hasMainMdi();
