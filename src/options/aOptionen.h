// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/options/SettingsTables.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QCheckBox;
class Session;
class QLabel;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStackedWidget;

// The options dialog, which is also the login dialog. The frame (page list, pages, buttons) and
// the login page are widgets; the other pages keep their state in plain members named after
// their controls, so loaders, writers and pages share one model.
class aOptionen : public QDialog
{
    Q_OBJECT

public:
    // The dialog edits the settings of `session`.
    explicit aOptionen(Session &session, QWidget *parent = nullptr);
    ~aOptionen() override;

    static constexpr int kPageRows = 14;
    static constexpr int kFrameCount = 11;
    static constexpr int kScriptFrame = 10;

    // Frame number shown for a row of the page list; -1 for a separator row.
    static int DerXTrick(int row);
    // Shows the page of the row and selects the row; a separator row is only deselected. `row`
    // comes back as the frame number (-1 for a separator). Callers show the dialog first.
    void SetFrame(int &row);
    // The frame shown now.
    int currentFrame() const;
    // Apply: compiles a changed script, then stores the marked pages in their fixed order.
    void CaseZwei();
    // The four buttons below the pages: end the program, OK, apply, cancel.
    void OButton_Click(int index);
    // Esc closes the dialog as its close box does: applies and hides.
    void reject() override;
    // The page of a frame, built the first time it is asked for.
    QWidget *ensurePage(int frame);
    // Builds every page not built yet.
    void buildAllPages();
    bool pageBuilt(int frame) const;

    // ---- login page ----
    // (Re)builds the server box and the server table from the server text; selects the remembered server.
    void LoadServerList();
    // Checks the nickname and starts the login.
    void TryConnection();
    // False when the nickname contains a word of the filter list.
    static bool Erlaubt(const QString &nick);
    // Deletes the saved profile named by the nickname box and saves the profiles.
    void DelNickFromList();
    // Enables the delete button when the nickname box holds a saved nick.
    void Aktiver();
    // Replaces the nickname box's list; the box keeps showing its text.
    void SetNickList(const QStringList &nicks);
    // Shows (or hides) that a saved password is only obscured in Users.ini: there is no secret
    // store on this desktop.
    void ShowPasswordNotProtected(bool shown);

    std::array<QComboBox *, 2> Com2{}; // 0 nickname box, 1 server box
    QLineEdit *Com3 = nullptr;         // password box
    QCheckBox *Check2 = nullptr;       // "Usernamen speichern"
    QCheckBox *Check3 = nullptr;       // "Kennwort speichern"
    QLabel *PasswordNote = nullptr;    // says that saved passwords are only obscured
    QPushButton *Command8 = nullptr;   // delete the profile
    // Buttons of the pages by their index; 0 is the login page's connect button.
    std::array<QPushButton *, 13> com1{};
    // ---- end login page ----

    QListWidget *List1 = nullptr;
    std::array<QWidget *, kFrameCount> Optionen{};
    std::array<QPushButton *, 4> OButton{};

    // Start state after the loaders have filled the controls.
    void SetStart();
    // Reads the layout named by LayoutsText; applies it when `apply`, else marks the design page changed.
    void LayoutLoad(bool apply);
    // Writes the layout named by LayoutsText and makes it the current one.
    void LayoutSave();
    // Deletes the layout named by LayoutsText.
    void DeleteLayout();
    // ---- script page (ScriptPage.cpp) ----
    // Loads a script file into the editor; only then does it become the script path. False (and
    // a console line) when the file cannot be read.
    bool LoadingFile(const QString &path);
    // Compiles the editor's script into the triggers, saves it and fires the [compile] section.
    void Compile();
    // Writes the editor's script to the path (the script folder's "temp.kov" when it is empty
    // and `useFallback`; else the save dialog) and makes it the script path; false when not saved.
    bool SaveScriptFile(const QString &path, bool useFallback);
    // The editor's text with every line ending in CR LF, as the script file holds it.
    QString scriptText() const;
    QPlainTextEdit *Text2 = nullptr;
    // ---- end script page ----

    // Settings writers.
    void SaveOptions();
    void SaveProxy();
    void SaveSound();
    void SaveShortTexts();
    void RefreshPersonals();
    void SaveAutokorrektur();
    void SaveWordmatch();
    void SaveReject();
    // The option check boxes and the log folder box take the stored option flags.
    void TakeOptionFlags();
    // The proxy page takes the stored proxy settings.
    void TakeProxy();

    // Quick-text page: refills the category box for the kind in Combo1Index.
    void FjnHalt();
    // Number of named categories 1..10 of the channel (true) or dialog (false) kind.
    int GetMax(bool channelKind) const;

    // Marks a page changed (once start-up is done and no page is being filled) and enables Apply.
    void SetChanged(int index);
    // Every page takes the values of its members again (after the loaders, a reload or a change
    // made from outside the dialog); the filling marks nothing.
    void FillPages();

    // Word lists: validates and adds a word-match word; removes one, ignoring case.
    void AddMatch(const QString &word);
    void RemoveWordString(const QString &word);
    void RemoveWordAt(int index);
    // The "Dialog" page's reject list: adds the typed word / removes the row.
    void AddReject(const QString &word);
    void RemoveRejectAt(int index);
    // Autocorrect pairs: a refused pair gives the message, "" when it was added.
    QString AddCorrection(const QString &word, const QString &replacement);
    void RemoveCorrectionAt(int index);

    // Quick-text page: store the boxes into the table, add and remove a category (behind the
    // category box's selection), switch kind or category.
    void RefreshShortTexts();
    void AddCategory();
    void RemoveCategory();
    void SelectKind(int kind);
    void SelectCategory(int index);

    // Copies the proxy page into the proxy settings; a number out of range is refused and keeps
    // the old value.
    void ProxyFromDialog();
    // Sound page: shows the file and switch of the event in that row of the sound list.
    void SelectSoundEvent(int row);

    // What the pages edit: a copy of the session's option flags and personal texts, taken when the
    // dialog takes its values (TakeOptionFlags, MainMdi::LoadPersonals). OK and Apply put it back
    // into the session's tables and save; Cancel takes it again, so the tables stay as they were.
    struct PendingTables
    {
        std::array<bool, kOptionFlagCount> OptionFlags{};
        std::array<PersonalEntry, 7> PersonalsTable;
    };
    PendingTables Pending;
    QString Text5; // automatic log folder

    QStringList Combo3;      // sound events
    QList<int> Combo3Events; // the sound event number of each Combo3 row
    int Combo3Index = 0;
    int Check4 = 0; // sound of the selected event on
    QString Text1;  // sound file of the selected event

    QString txtProxyHost;
    QString txtProxyPort;
    QString txtProxyID;
    int cProxy1 = 0; // use the proxy
    int cProxy2 = 0; // not for local connections

    std::array<int, 7> PerCheck{};
    std::array<QStringList, 7> PersonalsItems;

    // Quick-text page: kind (0 "Channel", 1 "Dialog"), category box and the eight entry boxes.
    int Combo1Index = 0;
    QStringList Combo2;
    QString Combo2Text;
    int Combo2Index = -1;
    std::array<QString, 8> nName;
    std::array<QString, 8> nInhalt;

    QStringList Layouts;
    QString LayoutsText;

    // Design editor working copy: one preview line per text style 0..29.
    struct StyleLine
    {
        qint32 ForeColor = 0;
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        QString FontName;
        double FontSize = 0;
        // Place of the preview line in its view, in pixels.
        double Top = 0;
        double Height = 0;
    };
    std::array<StyleLine, 30> Style;
    std::array<qint32, 5> LayfrmBackColor{}; // preview view backgrounds
    qint32 MarkedBackColor = 0;              // background of style 4, the marked user-list row
    std::array<int, 3> Check1{};             // "Userliste links", "Einzelmarkierung", "Operatorpunkte"

    // ---- design page ----
    // Copies the working copy into the program's applied design and refreshes every open window.
    void ApplyDesign();
    // The reverse: the working copy takes the applied design.
    void EditAppliedDesign();
    // Gives styles first+1..last the font of style first and restacks their preview lines.
    void CopyGroupFont(int first, int last);
    // Gives the group of first the font of tFont/tSize and its view the background of TextColor1.
    void ApplyGroupFont(int first, int last);
    // Height of one preview line in the font of the style, in pixels.
    int MeasureStyleLine(int code) const;
    void ShowStyleGroup(int code);
    void StoreSwatches();
    void ChooseFont();
    // The edited style: window (Combo6) times 20 plus the row of Combo7.
    int EditedStyle() const;
    void Combo6_Click();
    void Combo7_Click();
    void CFarbe_Click();
    void Check1_Click(int index);
    void Style_Click(int index);
    void Layfrm_Click(int index);
    void TextColor1_Click();
    void TextColor2_Click();
    void VScroll_Change(int view);
    // Picking a scheme in the box loads it into the editor.
    void Layouts_Click();
    // Shows the working copy and the scheme list in the page's controls and preview.
    void RefreshDesignPage();

    QComboBox *Combo6 = nullptr; // "Fenster:"
    QComboBox *Combo7 = nullptr; // "Text:"
    QComboBox *LayoutsBox = nullptr;
    std::array<QCheckBox *, 3> CFarbe{};    // "K", "F", "U"
    std::array<QCheckBox *, 3> Check1Box{}; // the three user-list options
    QPushButton *TextColor1Button = nullptr;
    QPushButton *TextColor2Button = nullptr;
    QLabel *tFontLabel = nullptr;
    QLabel *tSizeLabel = nullptr;
    std::array<QLabel *, 30> StyleLabel{};
    std::array<QWidget *, 5> Layfrm{};
    std::array<QWidget *, 2> LayMainFrm{};
    QScrollBar *VScroll2 = nullptr; // channel text preview
    QScrollBar *VScroll1 = nullptr; // dialog text preview
    qint32 TextColor1 = 0;          // "Hintergrund:" swatch
    qint32 TextColor2 = 0;          // "Text:" swatch
    QString tFont = QStringLiteral("Arial");
    QString tSize = QStringLiteral("9");
    bool CFarbeStrike = false; // offered by the font dialog, stored nowhere
    bool EditorBusy = false;
    // False until the first ApplyDesign.
    bool DesignApplied = false;
    // ---- end design page ----

    std::array<int, 16> PageChanged{};
    bool OButton2Enabled = false; // "&Übernehmen"
    bool FillingPage = false;

    bool ScriptChanged = false;

    // The server box's rows, as a list.
    class ComboItems
    {
    public:
        explicit ComboItems(const aOptionen *owner) : m_owner(owner) {}
        void append(const QString &text);
        void clear();
        qsizetype size() const;
        QString at(qsizetype i) const;
        QString constFirst() const { return at(0); }
        operator QStringList() const;

    private:
        const aOptionen *m_owner;
    };
    // The server box's text: a row's text selects that row.
    class ComboText
    {
    public:
        explicit ComboText(const aOptionen *owner) : m_owner(owner) {}
        ComboText &operator=(const QString &text);
        operator QString() const;

    private:
        const aOptionen *m_owner;
    };
    ComboItems ServerCombo{this};
    ComboText ServerComboText{this};
    // Hands the server picked in the server box to the session, for the automatic reconnect.
    void tellChosenServer();

    Session &session() const { return m_session; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Every showing brings the dialog above the main window, the login page with the nickname box
    // focused.
    void showEvent(QShowEvent *event) override;
    // The hidden dialog lets go of its pixels (1.5 MiB of window memory while the user chats).
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_pixelsReleased = false;
    void buildFrame();
    QStackedWidget *m_pages = nullptr;
    static QLabel *headerLabel(const QString &text, QWidget *page);
    QWidget *buildPlaceholderPage(int frame);
    void List1_Click();
    // Discard: reloads the marked pages from their files.
    void ReloadSettings();
    void setApplyEnabled(bool on);
    // The page of a frame; frames without one get a page with only their header.
    QWidget *buildPage(int frame);
    std::vector<class OptionsPage *> m_filledPages;
    // Stores the shown category's boxes into the quick-text table.
    void storeCategoryBoxes();

    // Script page.
    QWidget *buildScriptPage();
    // The editor takes the script text held while the page was not built.
    void StartScriptEditor();
    // The script's text (its lines ended by LF) while the editor is not built.
    QString m_scriptText;
    void SaveScriptAs();
    void OpenScript();

    // Login page.
    QWidget *buildLoginPage();
    void wireConnection();
    // Fills password and save flag from the profile of the typed nick; true when a profile was
    // found. Without one, only a password this page filled in itself is taken back: what the user
    // typed stays.
    bool FillFromProfile();
    // The nick the password box was last filled for, so that it is filled only on a change.
    QString m_filledNick;
    QString m_filledPassword;
    void nickChanged();
    void Com2_Click(int index);
    void Check3_Click();
    void Command8_Click();
    void com1_0_Click();
    void onConnectedChanged(bool connected);
    // Starts the connection to the selected server.
    void connectToServer();

    // The editor's start values: the design of a first "Standard" layout.
    void InitDesignDefaults();
    void ShowCategoryEntries();
    QWidget *buildDesignPage();
    // Height the design page needs (its preview has a fixed size), measured without building it.
    int designPageHeight();
    // Width the "Dialog" page needs, from a copy of it built and dropped again (a few controls).
    int dialogPageWidth();
    // The design page's controls take the working copy, once the page is built.
    void StartDesignEditor();
    // Where the preview's scroll bar of a scrolling group stands after the group's lines changed.
    void updatePreviewScroll(int first, int last);
    void restackPreview(int first, int last);
    // Runs the colour dialog for a swatch and stores the choice into the edited style.
    void pickSwatch(qint32 &swatch);
    Session &m_session;
};

// Host and port of the server selected in the login page's server box; "" and 0 when no row with
// a server is selected. `session` holds the server table the box shows.
QString GetServerHost(Session &session);
quint16 GetServerPort(Session &session);

// The running program's options dialog, made on first use; hasOptionsDialog() is false before it is
// made and without a program.
aOptionen &optionsDialog();
bool hasOptionsDialog();
