#pragma once

#include <QDialog>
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

    // Check-box values (0, 1, 2 grey) of the option flags 0..37, by flag index.
    std::array<int, 38> OptionChecks{};
    QString Text5; // automatic log folder

    QStringList List2; // autocorrect lines: word Tab " => " Tab replacement
    QStringList WordMatch;
    QStringList Reject;

    QStringList Combo3; // sound events
    int Combo3Index = 0;
    int Check4 = 0;     // sound of the selected event on
    QString Text1;      // sound file of the selected event

    QString txtProxyHost;
    QString txtProxyPort;
    QString txtProxyID;
    int cProxy1 = 0; // use the proxy
    int cProxy2 = 0; // not for local connections

    std::array<int, 7> PerCheck{};
    std::array<QString, 7> PersonalsText;
    std::array<QStringList, 7> PersonalsItems;

    QStringList Layouts;
    QString LayoutsText;

    QString ScriptText;
    QStringList ServerCombo; // the server box: names, then "Serverliste..."
    QString ServerComboText;
};
