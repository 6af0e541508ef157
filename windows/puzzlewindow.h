// The puzzle window `pelk`: the board, the move label, Restart, Exit and the club logo.
#pragma once

#include "game/ports.h"
#include "farewellwindow.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace kp {

class Announcer;
class FarewellWindow;
class ImageControl;
class PuzzleGame;

// Shows the game's board and label and forwards the player's clicks and keys to it; it decides
// nothing itself. The window can't be closed: only the farewell window ends the program.
// Tests and tools reach its controls by their object names (and the cells' "index" property).
class PuzzleWindow final : public QWidget, public BoardDisplay {
    Q_OBJECT
public:
    // `game` must outlive the window. `endProgram` is handed to the farewell window.
    PuzzleWindow(PuzzleGame &game, EndProgram endProgram);
    ~PuzzleWindow() override;

    // BoardDisplay
    void showPicture(int cell, Picture picture) override;
    void showMoveLabel(const QString &text) override;
    void pieceMoved(Picture piece, int cell, int moves) override;
    void moveRefused(int cell, Refusal why) override;
    void gameDealt() override;

    // Deals the first game; run once, before the window is first shown.
    void Form_Load();

    // The farewell window, once Exit has created it.
    FarewellWindow *farewell() const { return frmexit_.get(); }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void CmdRestart_Click();
    void CmdExit_Click();
    void Image2_Click();
    void ImgMain_Click(int Index);

private:
    // Always refuses: sets Cancel to true, whoever asks.
    static void Form_Unload(bool &Cancel);
    // Plays a key as the click it stands for; false when the key is not the board's.
    bool playKey(const QKeyEvent &key);
    // Loads the pictures drawn for the window's device pixel ratio, unless they are already
    // drawn for it, and shows the board with them.
    void loadPictures();
    // Puts on what the first frame doesn't show: the window's icon and the logo's hand cursor.
    void finishLook();

    PuzzleGame &game_;
    EndProgram endProgram_;
    std::unique_ptr<FarewellWindow> frmexit_;

    // The controls, front to back.
    QPushButton *CmdExit = nullptr;
    QPushButton *CmdRestart = nullptr;
    QLabel *Label1 = nullptr;
    ImageControl *Image2 = nullptr;
    std::array<ImageControl *, 9> ImgMain{};
    Announcer *announcer_ = nullptr;  // tells a screen reader what changed

    // The pictures the cells show: Image1[k] piece k, imgred the blank; drawn for picturesRatio_.
    std::array<QPixmap, 9> Image1;
    QPixmap imgred;
    qreal picturesRatio_ = 0;
    bool lookFinished_ = false;
};

} // namespace kp
