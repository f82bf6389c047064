#pragma once
// The compiler's and the interpreter's logs as the runner's output list. Added entries are held
// back and given to the list widget in batches (one insertion per batch, each at least as long as
// the list already is); a replacement of an entry still held back costs nothing. flush() (called by the runner before its idle hook and at
// the end of a run) and the destructor hand over what is held back, so after RunConsoleProgram
// returns the widget holds every entry. The list keeps at most its last kMaxEntries entries: the
// oldest are dropped as new ones come, so a tool that prints without end keeps memory flat.
#include "tools/core/output_splitter.h"

#include <QPointer>
#include <QStringList>

class QListWidget;

class LogList final : public ConsoleOutput {
public:
    explicit LogList(QListWidget* list);
    ~LogList() override;
    LogList(const LogList&) = delete;
    LogList& operator=(const LogList&) = delete;

    void addEntry(const QString& text) override;
    void replaceLastEntry(const QString& text) override;
    int entryCount() const override;
    void flush() override;

    static constexpr int kMaxEntries = 250000;

private:
    static constexpr int kBatch = 4096;
    QPointer<QListWidget> list_;
    QStringList held_;
};
