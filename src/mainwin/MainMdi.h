#pragma once

#include <QMainWindow>
#include <QString>

#include <array>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class nStatus;

// The main frame: start-up, the settings loaders, the child windows and the program end.
class MainMdi : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainMdi(QWidget *parent = nullptr);
    ~MainMdi() override;

    // The whole start-up. False when the program has to end at once (missing settings files).
    bool MDIForm_Load();
    // The quit question; ends the program on "&Ja".
    void AskQuit();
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

    struct Split
    {
        QString before;
        QString after;
    };
    static Split SplitAtHash(const QString &text);

    // Option 0 puts the task bar at the top of the frame, else at the bottom.
    void AlignTaskbar(bool top);
    // Option 24 shows the status bar in "Arial Black", else in "Arial".
    void SetStatusBarFont(const QString &family);

    // Adds a child window to the frame.
    QMdiSubWindow *addChild(QWidget *widget);
    QMdiArea *mdiArea() const { return m_mdi; }
    QLabel *statusPanel(int index) const { return m_panels.at(index); }

    qint16 w = 0;
    QString UsersPfad;
    QString SoundsPfad;
    QString FixTextsPfad;
    QString PersonalsPfad;
    QString ScriptPfad;
    QString LayoutPfad;
    QString BrowserPfad;
    QString TextbasePfad;
    QString OptionsPfad;
    QString ProxyPfad;
    QString ServernameX;

    bool InternetFound = false;
    QString OSName;
    bool TaskbarTop = false;
    // Check mark of the menu item "Autokorrekt".
    bool AutokorrektChecked = false;

    // ---- timers, connection control, toolbar, profiles (MainMdiTimers.cpp, MainMdiProfiles.cpp) ----
    // Sets the toolbar's away button to match the away mode.
    void SetAwayButton(bool on);
    // ---- end timers ----

    // ---- task bar, frame layout, tray, status bar, menus (MainMdiTaskbar.cpp, MainMdiFrame.cpp) ----
    // ---- end task bar ----

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMdiArea *m_mdi = nullptr;
    std::array<QLabel *, 5> m_panels{};

    // ---- private: timers, connection control, toolbar, profiles ----
    // ---- end private timers ----

    // ---- private: task bar, frame layout, tray, status bar, menus ----
    // ---- end private task bar ----
};
