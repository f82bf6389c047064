/*
 * The progress window and ProgressDisplay, the adapter through which the setup writer drives it.
 * ProgressDisplay only counts copied bytes in unshown_ and moves the bars in flush, which runs
 * when a file starts and each time the writer lets pending messages be processed. Cancel is the
 * global Cancelar_Inst: the button sets it and cancelRequested reads it back. The window keeps
 * 64-bit byte counts and maps them to the bars' int range through barUnits.
 */
#include "distribution/ui/progress_window.h"

#include "distribution/ui/setup_builder.h"
#include "platform/ui/window_frame.h"
#include "platform/ui/guard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TFProgreso_Inst* FProgreso_Inst = nullptr;

namespace {

// A bar's value for done of total bytes: the bar counts in units small enough to fit an int.
int barUnits(qint64 bytes, qint64 total)
{
    // Shifts right until total fits an int and shifts bytes by the same amount, so both share one
    // unit; a total of 5 GiB (5·2^30) needs a shift of 2, giving units of 4 bytes, while a total
    // of zero or less needs none.
    int shift = 0;
    while ((total >> shift) > std::numeric_limits<int>::max())
        ++shift;
    return int(bytes >> shift);
}

} // namespace

TFProgreso_Inst::TFProgreso_Inst(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FProgreso_Inst"));
    setUpToolWindow(this, QStringLiteral("Creating Setup...    "), scaleX(545), scaleY(107));

    QFont bold = font();
    bold.setBold(true);
    Info1 = placeControl<QLabel>(this, QStringLiteral("Info1"), QStringLiteral("Origin:"), scaled(QRect(4, 6, 52, 16)));
    Info1->setFont(bold);
    lblOrigen = placeControl<QLabel>(this, QStringLiteral("lblOrigen"), QString(), scaled(QRect(58, 6, 484, 16)));
    Info2 = placeControl<QLabel>(this, QStringLiteral("Info2"), QStringLiteral("Destin.:"), scaled(QRect(4, 24, 52, 16)));
    Info2->setFont(bold);
    lblDestino = placeControl<QLabel>(this, QStringLiteral("lblDestino"), QString(), scaled(QRect(58, 24, 484, 16)));

    ProgresoArchivo = new QProgressBar(this);
    ProgresoArchivo->setObjectName(QStringLiteral("ProgresoArchivo"));
    ProgresoArchivo->setGeometry(scaled(QRect(2, 44, 540, 8)));
    ProgresoArchivo->setTextVisible(false);
    // The per-file bar lies under the total bar's place and stays hidden; startFile and advance
    // still keep it up to date.
    ProgresoArchivo->hide();
    ProgresoTotal = new QProgressBar(this);
    ProgresoTotal->setObjectName(QStringLiteral("ProgresoTotal"));
    ProgresoTotal->setGeometry(scaled(QRect(2, 44, 540, 30)));
    ProgresoTotal->setTextVisible(false);

    Info3 = placeControl<QLabel>(this, QStringLiteral("Info3"), QStringLiteral("Writing Data...    "), scaled(QRect(4, 84, 300, 16)));
    Button1 = placeControl<QPushButton>(this, QStringLiteral("Button1"), QStringLiteral("Cancel  "), scaled(QRect(462, 78, 80, 25)));
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Button1Click(); }));

    centreOnScreen(this);
}

// Sets the global flag that ProgressDisplay::cancelRequested returns to the writer.
void TFProgreso_Inst::Button1Click() { Cancelar_Inst = true; }

void TFProgreso_Inst::startTotal(qint64 total)
{
    total_ = total;
    totalDone_ = 0;
    ProgresoTotal->setRange(0, barUnits(total, total));
    ProgresoTotal->setValue(0);
}

void TFProgreso_Inst::startFile(qint64 size)
{
    file_ = size;
    fileDone_ = 0;
    ProgresoArchivo->setRange(0, barUnits(size, size));
    ProgresoArchivo->setValue(0);
}

void TFProgreso_Inst::advance(qint64 bytes)
{
    totalDone_ += bytes;
    fileDone_ += bytes;
    // Clamped at each total, so more bytes reported than announced never push a bar past its
    // maximum.
    ProgresoTotal->setValue(barUnits(std::min(totalDone_, total_), total_));
    ProgresoArchivo->setValue(barUnits(std::min(fileDone_, file_), file_));
}

void ProgressDisplay::step(const QString& text) { w_->lblOrigen->setText(text); }

void ProgressDisplay::packageStarted() { w_->Info1->setText(QStringLiteral("Origen:")); }

void ProgressDisplay::copyStarted(qint64 total) { w_->startTotal(total); }

void ProgressDisplay::fileStarted(const QString& source, qint64 size)
{
    // Flushes first, so the previous file's last bytes reach the bars before the file counters are
    // reset.
    flush();
    w_->lblOrigen->setText(source);
    w_->startFile(size);
    w_->Info3->setText(QStringLiteral("Escribiendo archivos.."));
}

// Only counted; the bars move in flush, which keeps this call cheap for every block.
void ProgressDisplay::advanced(qint64 bytes) { unshown_ += bytes; }

void ProgressDisplay::flush()
{
    if (unshown_ > 0)
        w_->advance(unshown_);
    unshown_ = 0;
}

// Moves the bars before the window system runs, so what is drawn is current and a pending Cancel
// click is handled before the next block.
void ProgressDisplay::processPending()
{
    flush();
    QCoreApplication::processEvents();
}

bool ProgressDisplay::cancelRequested() { return Cancelar_Inst; }
