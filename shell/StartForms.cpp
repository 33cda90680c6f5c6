#include "StartForms.h"

#include "platform/core/Reporting.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace texts {
const char *const kSplashTitle = "OXTAL 4.0.9d";
const char *const kNoticeCaption = "OXTAL 4.0.9d Notice";
const char *const kNoticeHeading = "NOTICE";
const char *const kNoticeText =
    "The emission estimating equations on which this program is based were developed by the "
    "American Petroleum Institute (API).  The API retains the rights to these equations and has "
    "allowed their non-exclusive, non-commercial distribution to governmental and regulatory "
    "agencies, while retaining the rights to all commercial duplication and distribution of its "
    "material.  Therefore, this program is available for public use, but cannot be sold without "
    "the written permission of the American Petroleum Institute, the XKA and the program's "
    "developers.";
const char *const kAboutCaption = "About OXTAL (Version 4.0.9d)";
const char *const kAboutPara1 =
    "     The OXTAL program is designed to estimate emissions of organic chemicals from storage "
    "tanks.  The calculations are perfromed according to XKA's KX-17.  After the user provides "
    "specific information concerning a storage tank and its liquid contents, the system produces "
    "a report which estimates the chemical emissions for the tank on an annual or partial year "
    "basis.  If the user identifies each chemical component in a stored mixture, then the system "
    "will use a speciation methodology to provide a breakdown of the storage tank emissions by "
    "chemical component.";
const char *const kAboutPara2 =
    "     The OXTAL program relies on a chemical database of over 100 organic liquids and a "
    "meteorological database which includes over 175 cities in the United States; users may add "
    "new chemicals and cities to these databases by providing specific information.  An on-line "
    "help system provides documentation and user assistance for each screen of the program.";
const char *const kAboutPara3 =
    "     The OXTAL program was written in C++ 20 with Qt 6 and is intended for distribution by "
    "the XKA through the XKA's internet site.";
const char *const kAboutPara4 =
    "     The equations used in this program are documented in KX-17 Section 7.1, Organic Liquid "
    "Storage Tanks.";
} // namespace texts

namespace {
int g_splashInterval = 5000;
const QColor kDarkBlue(0, 0, 128);

QPixmap logoPixmap()
{
    // A plain emblem: a tank outline on the splash's blue.
    QPixmap pm(96, 96);
    pm.fill(kDarkBlue);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(QRectF(16, 14, 64, 16));
    p.drawLine(QPointF(16, 22), QPointF(16, 74));
    p.drawLine(QPointF(80, 22), QPointF(80, 74));
    p.drawArc(QRectF(16, 66, 64, 16), 180 * 16, 180 * 16);
    return pm;
}
} // namespace

frmstart::frmstart(QWidget *parent) : ui::Form(parent, QStringLiteral("frmstart"))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // No title bar shows it, but a screen reader names the window by the title it shows.
    setAccessibleName(QString::fromLatin1(texts::kSplashTitle));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDarkBlue);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    picWOKTlogo = new ui::Label(this, QStringLiteral("picWOKTlogo"));
    picWOKTlogo->setPixmap(logoPixmap());
    picWOKTlogo->Click = [this] { picWOKTlogo_Click(); };

    lblTitle = new ui::Label(this, QStringLiteral("lblTitle"), QString::fromLatin1(texts::kSplashTitle));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("MS Serif"), 24, QFont::Bold);
    f.setStyleHint(QFont::Serif);
    lblTitle->setFont(f);
    lblTitle->setPalette(pal);
    lblTitle->Click = [this] { Form_Click(); };

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    layout->addWidget(picWOKTlogo);
    layout->addWidget(lblTitle, 1);
    setMinimumSize(420, 160);

    tmrStart = new QTimer(this);
    tmrStart->setObjectName(QStringLiteral("tmrStart"));
    tmrStart->setInterval(g_splashInterval);
    connect(tmrStart, &QTimer::timeout, this, &frmstart::tmrStart_Timer);
}

void frmstart::setTimerInterval(int ms) { g_splashInterval = ms; }
int frmstart::timerInterval() { return g_splashInterval; }

void frmstart::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    centerOnScreen();
    if (!tmrStart->isActive())
        tmrStart->start();
}

void frmstart::closeSplash()
{
    try {
        tmrStart->stop();
        unload();
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmStart."), e);
    }
}

void frmstart::tmrStart_Timer() { closeSplash(); }
void frmstart::Form_Click() { closeSplash(); }
void frmstart::picWOKTlogo_Click() { closeSplash(); }

void frmstart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Form_Click();
    else
        ui::Form::mousePressEvent(event);
}

frmNotice::frmNotice(QWidget *parent) : ui::Form(parent, QStringLiteral("frmNotice"))
{
    setCaption(QString::fromLatin1(texts::kNoticeCaption));
    lblNotice = new ui::Label(this, QStringLiteral("lblNotice"), QString::fromLatin1(texts::kNoticeHeading));
    lblNotice->setAlignment(Qt::AlignCenter);
    QFont bold = lblNotice->font();
    bold.setBold(true);
    lblNotice->setFont(bold);
    lblNoticeText = new ui::Label(this, QStringLiteral("lblNoticeText"), QString::fromLatin1(texts::kNoticeText));
    lblNoticeText->setWordWrap(true);
    cmdOK = new ui::CommandButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    cmdOK->Click = [this] { cmdOK_Click(); };
    setDefaultButton(cmdOK);
    setCancelButton(cmdOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNotice);
    layout->addWidget(lblNoticeText);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addStretch();
    layout->addLayout(row);
    setMinimumWidth(460);
}

void frmNotice::cmdOK_Click() { unload(); }

void frmNotice::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    centerOnScreen();
}

frmoverview::frmoverview(QWidget *parent) : ui::Form(parent, QStringLiteral("frmoverview"))
{
    setCaption(QString::fromLatin1(texts::kAboutCaption));
    auto *shpBox = new QFrame(this);
    shpBox->setObjectName(QStringLiteral("shpBox"));
    shpBox->setFrameShape(QFrame::Box);
    auto *box = new QVBoxLayout(shpBox);
    auto para = [&](const char *name, const char *text) {
        auto *l = new ui::Label(shpBox, QString::fromLatin1(name), QString::fromLatin1(text));
        l->setWordWrap(true);
        box->addWidget(l);
        return l;
    };
    lblPara1 = para("lblPara1", texts::kAboutPara1);
    lblPara2 = para("lblPara2", texts::kAboutPara2);
    lblPara3 = para("lblPara3", texts::kAboutPara3);
    lblPara4 = para("lblPara4", texts::kAboutPara4);
    cmdOK = new ui::CommandButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    cmdOK->Click = [this] { cmdOK_Click(); };
    setDefaultButton(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(shpBox);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    layout->addLayout(row);
    setMinimumWidth(520);
}

void frmoverview::cmdOK_Click() { unload(); }

void frmoverview::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    centerOnScreen();
}

} // namespace shell
