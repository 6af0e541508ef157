// The puzzle window `pelk`: the board, the move label, Restart, Exit and the club logo.
#include "puzzlewindow.h"

#include "assets/catalogue.h"
#include "captions.h"
#include "controls.h"
#include "farewellwindow.h"
#include "imagecontrol.h"
#include "layout.h"
#include "game/puzzlegame.h"
#include "services/weblinks.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace kp {

PuzzleWindow::PuzzleWindow(PuzzleGame &game, EndProgram endProgram)
    : game_(game), endProgram_(std::move(endProgram))
{
    setObjectName(QStringLiteral("pelk"));
    setWindowTitle(captions::kPuzzleCaption);
    setWindowIcon(assets::windowIcon());
    setUpFixedWindow(*this, layout::kPuzzleClient,
                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Created back to front, so each control lies in front of those made before it.

    // The piece holders lie below the client area: never seen, they only keep the pictures.
    for (int k = 0; k < 9; ++k) {
        Image1[k] = makeImage(this, "Image1", layout::holderRect(k));
        Image1[k]->setProperty("index", k);
        Image1[k]->setPixmap(assets::tile(k));
    }
    for (int k = 0; k < 9; ++k) {
        ImgMain[k] = makeImage(this, "ImgMain", layout::cellRect(k), true);
        ImgMain[k]->setProperty("index", k);
        connect(ImgMain[k], &ImageControl::clicked, this, [this, k] { ImgMain_Click(k); });
    }

    Image2 = makeImage(this, "Image2", layout::kImage2);
    Image2->setPixmap(assets::logo());
    Image2->setCursor(assets::handCursor());
    Image2->setToolTip(captions::kLogoToolTip);
    connect(Image2, &ImageControl::clicked, this, &PuzzleWindow::Image2_Click);

    imgtmp = makeImage(this, "imgtmp", layout::kImgtmp);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(layout::kLabel1);
    setUpRedLabel(*Label1, layout::kMoveLabelFont);
    Label1->setAlignment(Qt::AlignCenter);

    imgred = makeImage(this, "imgred", layout::kImgred);
    imgred->setPixmap(assets::blank());

    CmdRestart = new QPushButton(this);
    CmdRestart->setObjectName(QStringLiteral("CmdRestart"));
    CmdRestart->setGeometry(layout::kCmdRestart);
    setUpFlatButton(*CmdRestart, captions::kRestart, layout::kPuzzleButtonFace, layout::kPuzzleButtonFont);
    connect(CmdRestart, &QPushButton::clicked, this, &PuzzleWindow::CmdRestart_Click);

    CmdExit = new QPushButton(this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setGeometry(layout::kCmdExit);
    setUpFlatButton(*CmdExit, captions::kExit, layout::kPuzzleButtonFace, layout::kPuzzleButtonFont);
    connect(CmdExit, &QPushButton::clicked, this, &PuzzleWindow::CmdExit_Click);

    setTabOrder(CmdRestart, CmdExit);

    game_.attach(*this);
}

PuzzleWindow::~PuzzleWindow()
{
    game_.detach();
}

void PuzzleWindow::showPicture(int cell, Picture picture)
{
    // A cell shows the very picture its holder keeps: a piece from Image1, the blank from imgred.
    const int k = static_cast<int>(picture);
    if (picture == Picture::Blank)
        ImgMain[cell]->setPixmap(imgred->pixmap());
    else if (k >= 0 && k < 9)
        ImgMain[cell]->setPixmap(Image1[k]->pixmap());
    else
        ImgMain[cell]->clear();
}

void PuzzleWindow::showMoveLabel(const QString &text)
{
    // The label sizes itself to its text around the middle of its place, so even the longest
    // count ("Moves 32767") stays between the board and the window's right edge.
    Label1->setText(text);
    Label1->adjustSize();
    Label1->move(layout::kLabel1.center().x() - Label1->width() / 2, layout::kLabel1.top());
}

void PuzzleWindow::Form_Load()
{
    game_.load();
}

void PuzzleWindow::Form_Unload(bool &Cancel)
{
    Cancel = true;
}

void PuzzleWindow::closeEvent(QCloseEvent *event)
{
    // The title bar's close, the system menu and Alt+F4 all end here, and so does the
    // farewell window's request: the window stays, with its game as it was.
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

void PuzzleWindow::CmdRestart_Click()
{
    game_.startgame();
}

void PuzzleWindow::CmdExit_Click()
{
    // The window only hides: its game goes on (a running win pause still ends in its message
    // and a new deal), but nothing shows it again.
    hide();
    if (!frmexit_) {
        frmexit_ = std::make_unique<FarewellWindow>(*this, endProgram_);
        centreOnScreen(*frmexit_);
    }
    frmexit_->show();
}

void PuzzleWindow::Image2_Click()
{
    OpenWebPage(this, kClubSiteAddress);
}

void PuzzleWindow::ImgMain_Click(int Index)
{
    game_.ImgMain_Click(Index);
}

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is not known before the first show; the client area is centred instead,
    // which is off by half the title bar at most. (move() would place the frame's corner.)
    window.setGeometry(QRect(area.center() - window.rect().center(), window.size()));
}

} // namespace kp
