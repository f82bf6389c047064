#pragma once
// The About box `TFAcercaDe`: banner with the version, credits, thanks and three links. Every
// showing grows the box from the size the caller set to its full outer size, first in width,
// then in height, one pixel per pass of the event loop.
#include "platform/ui/deferred_dialog.h"

class QFrame;
class QLabel;
class QTimer;
class QToolButton;

class TFAcercaDe : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFAcercaDe(QWidget* parent = nullptr);

    static constexpr int kFullWidth = 384;
    static constexpr int kFullHeight = 351;

    // What the links show and what they hand to the shell.
    static const QString kMailText;
    static const QString kMailAddress;
    static const QString kWebText;
    static const QString kWebAddress;
    static const QString kWebTarqoText;
    static const QString kWebTarqoAddress;

    // The window's size with its frame.
    QSize outerSize() const;
    void setOuterSize(int width, int height);
    // Whether the grow animation is under way.
    bool isGrowing() const;

    QLabel* Image1 = nullptr;
    QLabel* lblVersion = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Mail = nullptr;
    QLabel* Web = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* label10 = nullptr;
    QLabel* Web_Tarqo = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QTimer* Timer = nullptr;

    void FormCreate();
    void FormShow();
    void TimerTimer();
    void MailMouseMove(QLabel* link);
    void Panel1MouseMove();
    void FormMouseMove();
    void MailClick();
    void WebClick();
    void Web_TarqoClick();
    void SpeedButton1Click();

protected:
    void buildControls() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void growStep();
    void stopGrowing();

    QTimer* grow_ = nullptr;
    int step_ = 0;
};

extern TFAcercaDe* FAcercaDe;
