#pragma once
// The template editor `TFCodigo_Inicial`: its memo Codigo_Inicial is the initial-code template.
// Created once at start, when it reads the stored template from Ruta_Config; the memo is built
// when the window is first shown or the template first used.
#include "platform/ui/deferred_dialog.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

class QPlainTextEdit;
class QPushButton;

class TFCodigo_Inicial : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFCodigo_Inicial(QWidget* parent = nullptr);

    QPlainTextEdit* Codigo_Inicial = nullptr;
    QPushButton* Button2 = nullptr;   // "Load Code    "
    QPushButton* Button1 = nullptr;   // "Accept "

    // The template's lines (a final line break adds no empty line).
    QStringList templateLines();
    void setTemplateLines(const QStringList& lines);

    // New's use of the template: ends the memo's text with a line break (the memo keeps it) and
    // returns the new file's text for the clock.
    QString newFileText(const QDateTime& clock);

    void FormCreate();
    // Replaces the memo's text by a chosen file's text, asking first when the memo holds text.
    // Throws platform::Error when the file cannot be read (the memo keeps its text).
    void Button2Click();
    void Button1Click();

protected:
    void buildControls() override;

private:
    QString lastFile_;
    std::optional<QStringList> stored_;
};

extern TFCodigo_Inicial* FCodigo_Inicial;
