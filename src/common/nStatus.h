#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QPlainTextEdit;

// The status console: the program-wide status output and a command line after a prompt.
class nStatus : public QWidget
{
    Q_OBJECT

public:
    explicit nStatus(QWidget *parent = nullptr);
    ~nStatus() override;

    // Appends one line in front of the prompt.
    void GetCanvas(const QString &text);
    // Runs one console command line.
    void Verarbeite(const QString &line);
    // True while status lines about this user may still be shown.
    bool AddUserAblehnen(const QString &nick);
    void FormResize(int mode);

    // The whole console text, for tests and saving.
    QString text() const;
    QPlainTextEdit *textBox() const { return m_text; }

    int AntiFlicker = 0;
    QString Prompt;
    bool MConsole = false;
    bool TextMode = false;
    bool AntiFlood = false;
    bool PreDiaFlag = false;
    bool CommandInTask = false;
    bool TimeStamp = false;
    int TaskNumber = -1;

    static constexpr int kTextLimit = 32000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ClearConsole();
    void CaretBeforePrompt();
    int toDocPosition(int textPosition) const;
    QString typedText() const;

    QPlainTextEdit *m_text = nullptr;
    int m_inputStart = 0;
    struct FloodReject
    {
        QString nick;
        int count = 0;
    };
    std::array<FloodReject, 11> m_floodRejects;
};

// Appends one line to the status console of the running program; does nothing without one.
void GetCanvas(const QString &text);
