// The congratulation box: modal, one OK button, no message icon, above the other windows.
#pragma once

#include "game/ports.h"

namespace kp {

class QtMessageBox final : public MessageBox {
public:
    void show(const QString &title, const QString &prompt) override;
};

} // namespace kp
