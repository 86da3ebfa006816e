#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class VexRichText;

// The window of one private dialog: its chat text and an input line. It owns its dialog slot
// until it closes.
class mDialog : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int AntiFlicker MEMBER AntiFlicker)

public:
    explicit mDialog(QWidget *parent = nullptr);
    ~mDialog() override;

    // The dialog slot of this window; set by the opener.
    int DialogIndex = 0;
    int AntiFlicker = 0;

    void IsKorrektur() {}
    void SetNewAreas() {}
    void NeueWerte();
    // Adds one line in the style `colour`.
    void GetCanvas(const QString &text, int colour);
    Q_INVOKABLE void FormResize(int mode);
    // Gives up the task entry and frees the slot (once).
    void FormUnload();

    VexRichText *VexRTF() const { return m_view; }
    QLineEdit *Text1() const { return m_input; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    VexRichText *m_view = nullptr;
    QLineEdit *m_input = nullptr;
    bool m_unloaded = false;
};
