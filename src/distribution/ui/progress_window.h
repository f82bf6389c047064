#pragma once
// The setup progress window `TFProgreso_Inst`: shown while a setup program is written; its Cancel
// button requests the cancel that the writer looks at during the copying.
#include "distribution/core/setup_writer.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TFProgreso_Inst : public QDialog {
    Q_OBJECT
public:
    explicit TFProgreso_Inst(QWidget* parent = nullptr);

    QLabel* Info1 = nullptr;
    QLabel* lblOrigen = nullptr;
    QLabel* Info2 = nullptr;
    QLabel* lblDestino = nullptr;
    QProgressBar* ProgresoArchivo = nullptr;
    QProgressBar* ProgresoTotal = nullptr;
    QLabel* Info3 = nullptr;
    QPushButton* Button1 = nullptr;

    void Button1Click();

    // Both bars over byte counts of any size (a bar holds an int).
    void startTotal(qint64 total);
    void startFile(qint64 size);
    void advance(qint64 bytes);

private:
    qint64 total_ = 0, totalDone_ = 0, file_ = 0, fileDone_ = 0;
};

extern TFProgreso_Inst* FProgreso_Inst;

// The progress window as the writer drives it. The writer looks at it a few dozen times a second
// (kSetupLookInterval); the bars move and pending messages are processed then, so the window
// stays responsive and a cancel takes effect before the next block.
class ProgressDisplay final : public SetupProgress {
public:
    explicit ProgressDisplay(TFProgreso_Inst* window) : w_(window) {}

    void step(const QString& text) override;
    void packageStarted() override;
    void copyStarted(qint64 total) override;
    void fileStarted(const QString& source, qint64 size) override;
    void advanced(qint64 bytes) override;
    void processPending() override;
    bool cancelRequested() override;
    // Moves the bars by what was copied since they last moved.
    void flush();

private:
    TFProgreso_Inst* w_;
    qint64 unshown_ = 0;
};
