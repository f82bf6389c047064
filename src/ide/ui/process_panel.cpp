#include "ide/ui/process_panel.h"

#include "ide/core/process_index.h"
#include "ide/core/process_list.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The editor's own bytes, without a copy.
class EditorBytes final : public ProcessIndex::Source {
public:
    explicit EditorBytes(const QsciScintilla* editor) : editor_(editor) {}
    int lineCount() const override { return int(editor_->SendScintilla(Sci::SCI_GETLINECOUNT)); }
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
        return line >= lineCount() ? editor_->SendScintilla(Sci::SCI_GETLENGTH)
                                   : editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    }
    const QsciScintilla* editor_;
};

// An editor's process index, told of every change of its text.
class ProcessTracker final : public QObject {
public:
    explicit ProcessTracker(QsciScintilla* editor) : QObject(editor), id(++lastId)
    {
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                [this, editor](int position, int type, const char*, int, int linesAdded) {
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
        return new ProcessTracker(const_cast<QsciScintilla*>(editor));
    }

    ProcessIndex index;
    const unsigned id;

private:
    static inline unsigned lastId = 0;
};

// The list's entries: a copy of the shown editor's, changed by the splices of its updates.
class ProcessListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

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

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(entries_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= entries_.size()
            || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return entries_[index.row()];
    }

    unsigned shown() const { return shown_; }

    void show(unsigned id, const QStringList& entries)
    {
        beginResetModel();
        shown_ = id;
        // A list of its own now, while the list is shown anyway: sharing the index's would copy
        // it at the index's first change, on the next key typed.
        entries_ = entries;
        entries_.detach();
        endResetModel();
    }

    void apply(const ProcessIndex::Splice& s)
    {
        const int common = std::min(s.removed, int(s.inserted.size()));
        for (int i = 0; i < common; ++i)
            entries_[s.row + i] = s.inserted[i];
        if (common > 0)
            emit dataChanged(index(s.row), index(s.row + common - 1));
        if (s.removed > common) {
            beginRemoveRows({}, s.row + common, s.row + s.removed - 1);
            entries_.remove(s.row + common, s.removed - common);
            endRemoveRows();
        } else if (s.inserted.size() > common) {
            const int extra = int(s.inserted.size()) - common;
            beginInsertRows({}, s.row + common, s.row + common + extra - 1);
            entries_.insert(s.row + common, extra, QString());
            std::copy(s.inserted.cbegin() + common, s.inserted.cend(), entries_.begin() + s.row + common);
            endInsertRows();
        }
    }

private:
    unsigned shown_ = 0;
    QStringList entries_;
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
    // Only what changed since the editor's last update is scanned again and spliced in.
    const QSignalBlocker block(procesos);
    const int selected = procesos->currentIndex();
    ProcessTracker* tracker = ProcessTracker::of(editor);
    const ProcessIndex::Splice splice = tracker->index.update(EditorBytes(editor));
    ProcessListModel* model = ProcessListModel::of(procesos);
    if (model->shown() != tracker->id)
        model->show(tracker->id, tracker->index.entries());
    else if (!splice.isEmpty())
        model->apply(splice);
    procesos->setCurrentIndex(selected < procesos->count() ? selected : -1);
}

bool jumpToProcess(QsciScintilla* editor, const QString& entry)
{
    // The text is searched where the editor keeps it: both sides of its gap, neither moved.
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    const long gap = std::clamp(editor->SendScintilla(Sci::SCI_GETGAPPOSITION), 0L, length);
    auto piece = [&](long from, long size) {
        if (size <= 0)
            return std::string_view();
        const auto* p = reinterpret_cast<const char*>(
            editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), size));
        return p ? std::string_view(p, std::size_t(size)) : std::string_view();
    };
    const std::optional<std::size_t> at = processEntryOffset(piece(0, gap), piece(gap, length - gap), entry);
    if (!at)
        return false;
    setTopLine(editor, int(editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(*at))));
    return true;
}

void processTextReplaced(const QsciScintilla* editor)
{
    if (ProcessTracker* t = ProcessTracker::find(editor))
        t->index.invalidate();
}

void clearProcessList(QComboBox* procesos)
{
    const QSignalBlocker block(procesos);
    ProcessListModel::of(procesos)->show(0, {});
}
