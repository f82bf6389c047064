#pragma once
// A window created at start-up and kept hidden until a command shows it. Its frame (caption,
// flags, size) is set when it is created; its controls are built the first time it is shown,
// or earlier by a caller that reads or sets one of them, so start-up pays only for the frame.
#include <QDialog>

namespace platform {

class DeferredDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Builds the controls unless they are built already. Every control pointer of the window is
    // null before this.
    void ensureBuilt();

    void setVisible(bool visible) override;

protected:
    // Creates the controls and applies what creation left for them.
    virtual void buildControls() = 0;

private:
    bool built_ = false;
};

} // namespace platform
