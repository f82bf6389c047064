/*
 * Keeps the main window's process combo box in step with an editor. Each editor gets one
 * ProcessTracker, a child object that feeds every insertion and deletion into its ProcessIndex.
 * rebuildProcessList updates that index from the editor's bytes, read through EditorBytes without
 * a copy. A ProcessListModel on the combo box then reads entries straight from the shown tracker's
 * index, resetting when the editor changes or applying the returned splice as row changes.
 * jumpToProcess searches the buffer in place and scrolls the match to the top.
 */
#include "ide/ui/process_panel.h"

#include "ide/core/process_index.h"
#include "ide/core/process_list.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <QSignalBlocker>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The editor's own bytes, without a copy.
class EditorBytes final : public ProcessIndex::Source {
public:
    // The editor is not owned, and the returned views hold only until the editor's text next
    // changes.
    explicit EditorBytes(const QsciScintilla* editor) : editor_(editor) {}
    int lineCount() const override { return int(editor_->SendScintilla(Sci::SCI_GETLINECOUNT)); }
    // Returns bytes from the start of line `from` to the start of line `to`, line ends included;
    // for "a\nbb\nc\nd", lines(2, 4) runs from 5 to the length 8, giving "c\nd". A null pointer
    // from the editor gives an empty view.
    std::string_view lines(int from, int to) const override
    {
        const long start = lineStart(from);
        const long end = lineStart(to);
        const auto* p = reinterpret_cast<const char*>(
            editor_->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
        return p ? std::string_view(p, std::size_t(end - start)) : std::string_view();
    }

private:
    long lineStart(int line) const
    {
        // A line at or past the count maps to the document length, so `to` may equal lineCount to
        // reach the end.
        return line >= lineCount() ? editor_->SendScintilla(Sci::SCI_GETLENGTH)
                                   : editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    }
    const QsciScintilla* editor_;
};

// An editor's process index, told of every change of its text.
class ProcessTracker final : public QObject {
public:
    // Parented to the editor, so the tracker is deleted with it; ids come from a static counter
    // whose first value is 1, so 0 never names a tracker.
    explicit ProcessTracker(QsciScintilla* editor) : QObject(editor), id(++lastId)
    {
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                [this, editor](int position, int type, const char*, int, int linesAdded) {
                    // Style and other changes are ignored. The line is the one at the position
                    // where text went in or came out, and for deletions linesAdded is negative, so
                    // it is negated into a count of removed lines.
                    if (!(type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)))
                        return;
                    const int line = int(editor->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                               static_cast<unsigned long>(position)));
                    if (type & Sci::SC_MOD_INSERTTEXT)
                        index.textInserted(line, linesAdded);
                    else
                        index.textDeleted(line, -linesAdded);
                });
    }

    // Only the editor's direct children are searched, and the first tracker found is used.
    static ProcessTracker* find(const QsciScintilla* editor)
    {
        for (QObject* child : editor->children())
            if (auto* t = dynamic_cast<ProcessTracker*>(child))
                return t;
        return nullptr;
    }
    static ProcessTracker* of(const QsciScintilla* editor)
    {
        if (ProcessTracker* t = find(editor))
            return t;
        // The const_cast is needed because the new tracker connects to the editor and becomes its
        // child.
        return new ProcessTracker(const_cast<QsciScintilla*>(editor));
    }

    ProcessIndex index;
    // Compared by the list model to tell whether it already shows this editor's index.
    const unsigned id;

private:
    static inline unsigned lastId = 0;
};

// The list's entries, read from the shown editor's index. The model keeps only its row count,
// changed by the splices of the index's updates, so no entry is copied.
class ProcessListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Installs the model on first use, parented to the combo box; later calls find it again
    // through the box's model. Uniform item sizes spare the view from measuring each row.
    static ProcessListModel* of(QComboBox* procesos)
    {
        if (auto* m = dynamic_cast<ProcessListModel*>(procesos->model()))
            return m;
        auto* m = new ProcessListModel(procesos);
        procesos->setModel(m);
        if (auto* view = qobject_cast<QListView*>(procesos->view()))
            view->setUniformItemSizes(true);
        return m;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Both rows_ and the index's own count bound the row, since edits can change the index
        // before its splice reaches the model. A tracker deleted with its editor leaves every row
        // empty.
        if (!index.isValid() || !tracker_ || index.row() >= rows_ || index.row() >= tracker_->index.count()
            || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return tracker_->index.entry(index.row());
    }

    // Returns 0 when nothing is shown, which no tracker id equals.
    unsigned shown() const { return tracker_ ? tracker_->id : 0; }

    void show(ProcessTracker* tracker)
    {
        beginResetModel();
        tracker_ = tracker;
        rows_ = tracker ? tracker->index.count() : 0;
        endResetModel();
    }

    void apply(const ProcessIndex::Splice& s)
    {
        // The first min(removed, inserted) rows are reported as changed in place, and only the
        // surplus is removed or inserted. For example, row 5 with 3 removed and 1 inserted signals
        // a change of row 5 and removes rows 6 to 7, so rows_ drops by 2.
        const int common = std::min(s.removed, s.inserted);
        if (common > 0)
            emit dataChanged(index(s.row), index(s.row + common - 1));
        if (s.removed > common) {
            beginRemoveRows({}, s.row + common, s.row + s.removed - 1);
            rows_ -= s.removed - common;
            endRemoveRows();
        } else if (s.inserted > common) {
            beginInsertRows({}, s.row + common, s.row + s.inserted - 1);
            rows_ += s.inserted - common;
            endInsertRows();
        }
    }

private:
    // A QPointer, so a tracker deleted with its editor reads as null instead of dangling.
    QPointer<ProcessTracker> tracker_;
    int rows_ = 0;
};

} // namespace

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
        // A CR directly followed by LF ends one line only; "a\r\nb\rc" gives a, b and c.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // The text after the last line end is always added, so a trailing line end yields a final
    // empty entry, and empty text yields one empty line.
    lines << text.mid(start);
    return lines;
}

void setTopLine(QsciScintilla* editor, int line)
{
    // Taking the maximum with 0 keeps the clamp's upper bound from falling below its lower bound.
    const int last = std::max(0, editor->lines() - 1);
    const long doc = std::clamp(line, 0, last);
    // The document line is turned into a display line because folded or wrapped lines make the two
    // counts differ.
    const long visible = editor->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, doc);
    editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, visible);
}

void rebuildProcessList(QComboBox* procesos, const QsciScintilla* editor)
{
    // Only what changed since the editor's last update is scanned again and spliced in.
    const QSignalBlocker block(procesos);
    // The index is read before the model can reset; the blocker keeps resets and splices from
    // emitting the box's signals.
    const int selected = procesos->currentIndex();
    ProcessTracker* tracker = ProcessTracker::of(editor);
    const ProcessIndex::Splice splice = tracker->index.update(EditorBytes(editor));
    ProcessListModel* model = ProcessListModel::of(procesos);
    // A different editor's index (or none) is shown, so the model resets to this tracker.
    // Otherwise only the splice's rows change, and an empty splice touches nothing.
    if (model->shown() != tracker->id)
        model->show(tracker);
    else if (!splice.isEmpty())
        model->apply(splice);
    // The old selection is put back after a reset or splice. An index past the new end becomes -1,
    // and a previous -1 stays -1.
    procesos->setCurrentIndex(selected < procesos->count() ? selected : -1);
}

bool jumpToProcess(QsciScintilla* editor, const QString& entry)
{
    // The text is searched where the editor keeps it: both sides of its gap, neither moved.
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    // Scintilla keeps its text in a gap buffer; passing the parts before and after the gap as two
    // pieces means neither range spans the gap. The clamp keeps both sizes non-negative.
    const long gap = std::clamp(editor->SendScintilla(Sci::SCI_GETGAPPOSITION), 0L, length);
    auto piece = [&](long from, long size) {
        // An empty piece is never requested from the editor.
        if (size <= 0)
            return std::string_view();
        const auto* p = reinterpret_cast<const char*>(
            editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), size));
        return p ? std::string_view(p, std::size_t(size)) : std::string_view();
    };
    const std::optional<std::size_t> at = processEntryOffset(piece(0, gap), piece(gap, length - gap), entry);
    if (!at)
        return false;
    // The match's line goes through setTopLine, so it is clamped to the scrolling range.
    setTopLine(editor, int(editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(*at))));
    return true;
}

void processTextReplaced(const QsciScintilla* editor)
{
    // An editor that was never rebuilt has no tracker and is left alone.
    if (ProcessTracker* t = ProcessTracker::find(editor))
        t->index.invalidate();
}

void clearProcessList(QComboBox* procesos)
{
    const QSignalBlocker block(procesos);
    // Showing no tracker resets the model to zero rows, and the blocker keeps that reset from
    // emitting the box's signals.
    ProcessListModel::of(procesos)->show(nullptr);
}
