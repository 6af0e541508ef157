// The farewell window `frmexit`: the whole emblem, the author credit and the Exit that ends it all.
#include "farewellwindow.h"

#include "accessibility.h"
#include "announcer.h"
#include "assets/catalogue.h"
#include "captions.h"
#include "controls.h"
#include "frames.h"
#include "imagecontrol.h"
#include "layout.h"
#include "platform/weblinks.h"
#include "platform/windowpresence.h"

#include <QCloseEvent>
#include <QPushButton>

namespace kp {

FarewellWindow::FarewellWindow(QWidget &puzzleWindow, EndProgram endProgram)
    : puzzleWindow_(puzzleWindow), endProgram_(std::move(endProgram))
{
    // Before the title, as for the puzzle window.
    installAccessibility();
    setObjectName(QStringLiteral("frmexit"));
    setWindowTitle(captions::kFarewellCaption);
    setUpFixedWindow(*this, layout::kFarewellClient, Qt::WindowTitleHint);
    showProgramIcon(*this);

    // Created back to front: the picture, the credit over its lowest rows, the button.
    Image1 = makeImage(this, "Image1", layout::kFarewellPicture, QAccessible::Graphic, false,
                       layout::kFarewellPictureShift);

    Label1 = new ClickableLabel(this, QAccessible::Link);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(layout::kCredit.topLeft());
    setUpRedLabel(*Label1, layout::kCreditFont);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setText(captions::credit());
    Label1->adjustSize();
    Label1->setToolTip(captions::creditToolTip());
    connect(Label1, &ClickableLabel::clicked, this, &FarewellWindow::Label1_Click);

    cmdreturn = new QPushButton(this);
    cmdreturn->setObjectName(QStringLiteral("cmdreturn"));
    cmdreturn->setGeometry(layout::kFarewellExitButton);
    setUpFlatButton(*cmdreturn, captions::kExit, layout::kFarewellButtonFace, layout::kFarewellButtonFont);
    connect(cmdreturn, &QPushButton::clicked, this, &FarewellWindow::cmdreturn_Click);

    // The credit is a link the keyboard reaches too, by Tab alone: a click opens the page, and
    // would otherwise leave the focus mark around the credit. Exit has the focus first. A screen
    // reader reads the credit as the window opens.
    Label1->setFocusPolicy(Qt::TabFocus);
    cmdreturn->setFocus();
    announcer_ = new Announcer(this);
    announcer_->introduce(captions::credit());

    loadPictures();
}

void FarewellWindow::loadPictures()
{
    const qreal ratio = devicePixelRatioF();
    if (qFuzzyCompare(ratio, picturesRatio_))
        return;
    picturesRatio_ = ratio;
    Image1->setPixmap(assets::picture(u"farewell", ratio));
    Label1->setCursor(assets::handCursor(ratio));
}

bool FarewellWindow::event(QEvent *event)
{
    if (mayChangePixelRatio(*event))
        loadPictures();
    return QWidget::event(event);
}

void FarewellWindow::cmdreturn_Click()
{
    puzzleWindow_.close();  // refused: the puzzle window never unloads
    unloading_ = true;
    close();
    endProgram_();
}

void FarewellWindow::Label1_Click()
{
    announcer_->say(captions::linkUsed(OpenWebPage(kAuthorHomeAddress)));
}

void FarewellWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!unloading_)
        endProgram_();
}

} // namespace kp
