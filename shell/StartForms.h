#pragma once
// The splash shown at start-up, the notice that follows it, and the About box.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class QTimer;

namespace shell {

// Splash: closes at a click on it or its logo, or when its timer fires.
class frmstart : public ui::Form {
    Q_OBJECT
public:
    explicit frmstart(QWidget *parent = nullptr);
    // Interval of the closing timer for every splash made afterwards (5000 ms; tests shorten it).
    static void setTimerInterval(int ms);
    static int timerInterval();

    ui::Label *picWOKTlogo = nullptr;
    ui::Label *lblTitle = nullptr;
    QTimer *tmrStart = nullptr;

    void tmrStart_Timer();
    void Form_Click();
    void picWOKTlogo_Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void closeSplash();
};

class frmNotice : public ui::Form {
    Q_OBJECT
public:
    explicit frmNotice(QWidget *parent = nullptr);
    ui::Label *lblNotice = nullptr;
    ui::Label *lblNoticeText = nullptr;
    ui::CommandButton *cmdOK = nullptr;
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent *event) override;
};

class frmoverview : public ui::Form {
    Q_OBJECT
public:
    explicit frmoverview(QWidget *parent = nullptr);
    ui::Label *lblPara1 = nullptr;
    ui::Label *lblPara2 = nullptr;
    ui::Label *lblPara3 = nullptr;
    ui::Label *lblPara4 = nullptr;
    ui::CommandButton *cmdOK = nullptr;
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// The texts the forms show.
namespace texts {
extern const char *const kSplashTitle;
extern const char *const kNoticeCaption;
extern const char *const kNoticeHeading;
extern const char *const kNoticeText;
extern const char *const kAboutCaption;
extern const char *const kAboutPara1;
extern const char *const kAboutPara2;
extern const char *const kAboutPara3;
extern const char *const kAboutPara4;
} // namespace texts

} // namespace shell
