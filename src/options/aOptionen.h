#pragma once

#include "mainwin/SettingsTables.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The options dialog, which is also the login dialog. The state of its controls is kept in
// plain members named after the controls, so loaders, writers and pages share one model.
class aOptionen : public QDialog
{
    Q_OBJECT

public:
    explicit aOptionen(QWidget *parent = nullptr);
    ~aOptionen() override;

    // Start state after the loaders have filled the controls.
    void SetStart();
    // Reads the layout named by LayoutsText; applies it when `apply`, else marks the design page changed.
    void LayoutLoad(bool apply);
    // Writes the layout named by LayoutsText and makes it the current one.
    void LayoutSave();
    // Deletes the layout named by LayoutsText.
    void DeleteLayout();
    // Loads the event-script text from the main window's script path.
    void LoadingFile();
    void LoadServerList();
    void Compile();

    // Settings writers.
    void SaveOptions();
    void SaveProxy();
    void SaveSound();
    void SaveShortTexts();
    void RefreshPersonals();
    void SaveAutokorrektur();
    void SaveWordmatch();
    void SaveReject();

    // Quick-text page: refills the category box for the kind in Combo1Index.
    void FjnHalt();
    // Number of named categories 1..10 of the channel (true) or dialog (false) kind.
    int GetMax(bool channelKind) const;

    // Marks a page changed (once start-up is done and no page is being filled) and enables Apply.
    void SetChanged(int index);

    // Check-box values (0, 1, 2 grey) of the option flags 0..37, by flag index.
    std::array<int, kOptionCheckCount> OptionChecks{};
    QString Text5; // automatic log folder

    QStringList List2; // autocorrect lines: word Tab " => " Tab replacement
    QStringList WordMatch;
    QStringList Reject;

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
    std::array<QString, 7> PersonalsText;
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
    };
    std::array<StyleLine, 30> Style;
    std::array<qint32, 5> LayfrmBackColor{}; // preview view backgrounds
    qint32 MarkedBackColor = 0;              // background of style 4, the marked user-list row
    std::array<int, 3> Check1{};             // "Userliste links", "Einzelmarkierung", "Operatorpunkte"

    // Font of each view as last applied; layouts are saved with these.
    struct ViewFont
    {
        QString FontName;
        int FontSize = 0;
    };
    std::array<ViewFont, 5> ViewLayout;

    std::array<int, 16> PageChanged{};
    bool OButton2Enabled = false; // "&Übernehmen"
    bool FillingPage = false;

    QString ScriptText;
    bool ScriptChanged = false;
    QStringList ServerCombo; // the server box: names, then "Serverliste..."
    QString ServerComboText;

private:
    // The editor's start values: the design of a first "Standard" layout.
    void InitDesignDefaults();
    void ShowCategoryEntries();
    // Gives styles first+1..last the font of style first.
    void CopyGroupFont(int first, int last);
    // Copies the working copy's view fonts into ViewLayout.
    void ApplyDesign();
};
