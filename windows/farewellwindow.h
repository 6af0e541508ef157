// The farewell window `frmexit`: the whole emblem, the author credit and the Exit that ends it all.
#pragma once

#include "platform/programend.h"

#include <QWidget>

class QPushButton;

namespace kp {

class Announcer;
class ClickableLabel;
class ImageControl;

// The program's end, all of it: Exit asks the puzzle window to unload (its Form_Unload
// refuses), closes this window and ends the program; a close from the window manager ends it
// too. Tests reach its controls by their object names.
class FarewellWindow final : public QWidget {
    Q_OBJECT
public:
    // `puzzleWindow` is asked to unload on Exit (and refuses); it must outlive this window.
    FarewellWindow(QWidget &puzzleWindow, EndProgram endProgram);

protected:
    bool event(QEvent *event) override;
    // The window shows no close button, but a window manager may still close it (Alt+F4, a
    // task switcher). That ends the program too, or a hidden process would be left behind.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void cmdreturn_Click();
    void Label1_Click();

private:
    QWidget &puzzleWindow_;
    EndProgram endProgram_;
    bool unloading_ = false;  // Exit is closing the window itself

    // Loads the picture and the hand drawn for the window's device pixel ratio, unless they
    // are already drawn for it.
    void loadPictures();
    qreal picturesRatio_ = 0;

    // The controls, front to back.
    QPushButton *cmdreturn = nullptr;
    ClickableLabel *Label1 = nullptr;
    ImageControl *Image1 = nullptr;
    Announcer *announcer_ = nullptr;  // tells a screen reader what the window is
};

} // namespace kp
