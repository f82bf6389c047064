#include "ide/ui/process_panel.h"

#include "ide/core/process_list.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

QStringList editorLines(const QsciScintilla* editor)
{
    // One copy of the text, split where the editor splits lines: CR LF, LF or a lone CR.
    const QString text = editor->text();
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

void setTopLine(QsciScintilla* editor, int line)
{
    const int last = std::max(0, editor->lines() - 1);
    const long doc = std::clamp(line, 0, last);
    const long visible = editor->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, doc);
    editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, visible);
}

void rebuildProcessList(QComboBox* procesos, const QsciScintilla* editor)
{
    const QSignalBlocker block(procesos);
    const int selected = procesos->currentIndex();
    procesos->clear();
    procesos->addItems(processEntries(editorLines(editor)));
    procesos->setCurrentIndex(selected < procesos->count() ? selected : -1);
}

bool jumpToProcess(QsciScintilla* editor, const QString& entry)
{
    const std::optional<int> line = processEntryLine(editorLines(editor), entry);
    if (!line)
        return false;
    setTopLine(editor, *line);
    return true;
}

void clearProcessList(QComboBox* procesos)
{
    const QSignalBlocker block(procesos);
    procesos->clear();
}
