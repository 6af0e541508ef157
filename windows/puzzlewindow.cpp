// The puzzle window `pelk`: the board, the move label, Restart, Exit and the club logo.
#include "puzzlewindow.h"

#include "accessibility.h"
#include "announcer.h"
#include "assets/catalogue.h"
#include "captions.h"
#include "controls.h"
#include "farewellwindow.h"
#include "frames.h"
#include "imagecontrol.h"
#include "keyclick.h"
#include "layout.h"
#include "game/board.h"
#include "game/puzzlegame.h"
#include "platform/weblinks.h"
#include "platform/windowpresence.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace kp {

PuzzleWindow::PuzzleWindow(PuzzleGame &game, EndProgram endProgram)
    : game_(game), endProgram_(std::move(endProgram))
{
    // Before the title: from Qt 6.8 on, a title makes the window's accessible at once, and
    // the window would keep Qt's plain one for good.
    installAccessibility();
    setObjectName(QStringLiteral("pelk"));
    setWindowTitle(captions::kPuzzleCaption);
    setUpFixedWindow(*this, layout::kPuzzleClient,
                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Created back to front, so each control lies in front of those made before it.
    for (int k = 0; k < 9; ++k) {
        ImgMain[k] = makeImage(this, "ImgMain", layout::cellRect(k), QAccessible::Button, true);
        ImgMain[k]->setProperty("index", k);
        connect(ImgMain[k], &ImageControl::clicked, this, [this, k] { ImgMain_Click(k); });
    }

    Image2 = makeImage(this, "Image2", layout::kLogo, QAccessible::Link);
    Image2->setToolTip(captions::kLogoToolTip);
    Image2->setAccessibleName(captions::kLogoName);
    connect(Image2, &ImageControl::clicked, this, &PuzzleWindow::Image2_Click);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(layout::kMoveLabel);
    setUpRedLabel(*Label1, layout::kMoveLabelFont);
    Label1->setAlignment(Qt::AlignCenter);

    CmdRestart = new QPushButton(this);
    CmdRestart->setObjectName(QStringLiteral("CmdRestart"));
    CmdRestart->setGeometry(layout::kRestartButton);
    setUpFlatButton(*CmdRestart, captions::kRestart, layout::kPuzzleButtonFace, layout::kPuzzleButtonFont);
    connect(CmdRestart, &QPushButton::clicked, this, &PuzzleWindow::CmdRestart_Click);

    CmdExit = new QPushButton(this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setGeometry(layout::kExitButton);
    setUpFlatButton(*CmdExit, captions::kExit, layout::kPuzzleButtonFace, layout::kPuzzleButtonFont);
    connect(CmdExit, &QPushButton::clicked, this, &PuzzleWindow::CmdExit_Click);

    announcer_ = new Announcer(this);
    announcer_->introduce(captions::puzzleHelp());

    // The logo joins the buttons, after them: the focus starts on Restart, as it always has.
    // By Tab alone: a click opens the page, and would otherwise leave the focus mark around the
    // logo for the rest of the session.
    Image2->setFocusPolicy(Qt::TabFocus);
    setTabOrder(CmdRestart, CmdExit);
    setTabOrder(CmdExit, Image2);
    CmdRestart->setFocus();
    loadPictures();

    // The board's keys act whichever control has the focus. A push button would take the
    // arrows to move the focus, so the window sees every key before its controls do.
    installEventFilter(this);
    for (QWidget *control : findChildren<QWidget *>())
        control->installEventFilter(this);

    // Decoding the icon's many sizes and loading the cursor's image reader take longer than
    // anything else the window builds; nobody sees either before the window is there.
    afterFirstFrame(*this, [this] { finishLook(); });

    game_.attach(*this);
}

PuzzleWindow::~PuzzleWindow()
{
    game_.detach();
}

void PuzzleWindow::loadPictures()
{
    const qreal ratio = devicePixelRatioF();
    if (qFuzzyCompare(ratio, picturesRatio_))
        return;
    picturesRatio_ = ratio;
    for (int k = 0; k < 9; ++k)
        Image1[k] = assets::picture(QStringLiteral("tile%1").arg(k), ratio);
    imgred = assets::picture(u"blank", ratio);
    Image2->setPixmap(assets::picture(u"logo", ratio));
    if (lookFinished_)
        Image2->setCursor(assets::handCursor(ratio));
    for (int cell = 0; cell < kCells; ++cell)
        showPicture(cell, game_.board().cells[cell].picture);
}

void PuzzleWindow::finishLook()
{
    lookFinished_ = true;
    showProgramIcon(*this);
    Image2->setCursor(assets::handCursor(picturesRatio_));
}

void PuzzleWindow::showPicture(int cell, Picture picture)
{
    const int k = static_cast<int>(picture);
    if (picture == Picture::Blank)
        ImgMain[cell]->setPixmap(imgred);
    else if (k >= 0 && k < 9)
        ImgMain[cell]->setPixmap(Image1[k]);
    else
        ImgMain[cell]->clear();
    // A screen reader hears of a new picture through the name, which says what the cell shows.
    // Qt announces every name it is given, so an unchanged one is not given again.
    const QString name = captions::cellName(cell, picture);
    if (ImgMain[cell]->accessibleName() != name)
        ImgMain[cell]->setAccessibleName(name);
}

void PuzzleWindow::showMoveLabel(const QString &text)
{
    // The label sizes itself to its text around the middle of its place, so even the longest
    // count ("Moves 32767") stays between the board and the window's right edge.
    Label1->setText(text);
    Label1->adjustSize();
    Label1->move(layout::kMoveLabel.center().x() - Label1->width() / 2, layout::kMoveLabel.top());
}

void PuzzleWindow::pieceMoved(Picture piece, int cell, int moves)
{
    announcer_->say(captions::pieceMoved(piece, cell, moves));
}

void PuzzleWindow::moveRefused(int cell, Refusal why)
{
    announcer_->say(captions::moveRefused(game_.board().cells[cell].picture, why));
}

void PuzzleWindow::gameDealt()
{
    announcer_->say(captions::kGameDealt);
}

void PuzzleWindow::Form_Load()
{
    game_.load();
}

void PuzzleWindow::Form_Unload(bool &Cancel)
{
    Cancel = true;
}

bool PuzzleWindow::event(QEvent *event)
{
    if (mayChangePixelRatio(*event))
        loadPictures();
    return QWidget::event(event);
}

void PuzzleWindow::closeEvent(QCloseEvent *event)
{
    // The title bar's close, the system menu and Alt+F4 all end here, and so does the
    // farewell window's request: the window stays, with its game as it was.
    bool Cancel = false;
    Form_Unload(Cancel);
    if (Cancel)
        event->ignore();
}

bool PuzzleWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && playKey(*static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool PuzzleWindow::playKey(const QKeyEvent &key)
{
    if (!isPlainKey(key))
        return false;
    const int pressed = key.key();
    if (pressed == captions::kReadBoardKey) {
        announcer_->say(captions::wholeBoard(game_.board(), game_.movecount()));
        return true;
    }
    // Keys 1 to 9 click the cells in reading order.
    if (pressed >= Qt::Key_1 && pressed <= Qt::Key_9) {
        ImgMain_Click(pressed - Qt::Key_1);
        return true;
    }
    Slide slide;
    switch (pressed) {
    case Qt::Key_Left: slide = Slide::Left; break;
    case Qt::Key_Right: slide = Slide::Right; break;
    case Qt::Key_Up: slide = Slide::Up; break;
    case Qt::Key_Down: slide = Slide::Down; break;
    default: return false;
    }
    // An arrow clicks the piece it slides into the blank. With no piece on that side it does
    // nothing, and it never moves the focus either.
    const int cell = game_.board().cellToSlide(slide);
    if (cell >= 0)
        ImgMain_Click(cell);
    else
        announcer_->say(captions::kNoPieceThatSide);
    return true;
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
    askForFocus(*frmexit_);
}

void PuzzleWindow::Image2_Click()
{
    announcer_->say(captions::linkUsed(OpenWebPage(kClubSiteAddress)));
}

void PuzzleWindow::ImgMain_Click(int Index)
{
    game_.ImgMain_Click(Index);
}

} // namespace kp
