#include "ide/ui/log_list.h"

#include <QListWidget>

#include <algorithm>

LogList::LogList(QListWidget* list) : list_(list) {}

LogList::~LogList() { flush(); }

void LogList::addEntry(const QString& text)
{
    held_.append(text);
    if (held_.size() > kMaxEntries)
        held_.removeFirst();
    // Batches grow with the list (up to a 64th of the cap), so the widget's own storage is
    // copied a bounded number of times.
    const int listed = list_ ? std::min(list_->count(), kMaxEntries / 64) : 0;
    if (held_.size() >= kBatch && held_.size() >= listed)
        flush();
}

void LogList::replaceLastEntry(const QString& text)
{
    if (!held_.isEmpty()) {
        held_.last() = text;
        return;
    }
    if (!list_)
        return;
    if (const int n = list_->count())
        list_->item(n - 1)->setText(text);
    else
        list_->addItem(text);
}

int LogList::entryCount() const { return int(held_.size()) + (list_ ? list_->count() : 0); }

void LogList::flush()
{
    if (held_.isEmpty())
        return;
    if (list_) {
        // The oldest entries make room first, all in one removal.
        const int excess = list_->count() + int(held_.size()) - kMaxEntries;
        if (excess > 0)
            list_->model()->removeRows(0, std::min(excess, list_->count()));
        list_->addItems(held_);
    }
    held_.clear();
}
