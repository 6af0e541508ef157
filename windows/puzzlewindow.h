// The puzzle window `pelk`: the board, the move label, Restart, Exit and the club logo.
#pragma once

#include "game/ports.h"
#include "programend.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace kp {

class FarewellWindow;
class ImageControl;
class PuzzleGame;

// Shows the game's board and label and forwards the player's clicks to it; it decides nothing
// itself. The window can't be closed: only the farewell window ends the program.
class PuzzleWindow final : public QWidget, public BoardDisplay {
    Q_OBJECT
public:
    // `game` must outlive the window. `endProgram` is handed to the farewell window.
    PuzzleWindow(PuzzleGame &game, EndProgram endProgram);
    ~PuzzleWindow() override;

    // BoardDisplay
    void showPicture(int cell, Picture picture) override;
    void showMoveLabel(const QString &text) override;

    // Deals the first game; run once, before the window is first shown.
    void Form_Load();
    // Always refuses: sets Cancel to true, whoever asks.
    static void Form_Unload(bool &Cancel);

    // The farewell window, once Exit has created it.
    FarewellWindow *farewell() const { return frmexit_.get(); }

    // The controls, front to back.
    QPushButton *CmdExit = nullptr;
    QPushButton *CmdRestart = nullptr;
    ImageControl *imgred = nullptr;
    QLabel *Label1 = nullptr;
    ImageControl *imgtmp = nullptr;
    ImageControl *Image2 = nullptr;
    std::array<ImageControl *, 9> ImgMain{};
    std::array<ImageControl *, 9> Image1{};

public slots:
    void CmdRestart_Click();
    void CmdExit_Click();
    void Image2_Click();
    void ImgMain_Click(int Index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PuzzleGame &game_;
    EndProgram endProgram_;
    std::unique_ptr<FarewellWindow> frmexit_;
};

// Puts `window` in the middle of the screen it is on.
void centreOnScreen(QWidget &window);

} // namespace kp
