#include "ide/ui/log_list.h"

#include <QListWidget>

LogList::LogList(QListWidget* list) : list_(list) {}

LogList::~LogList() { flush(); }

void LogList::addEntry(const QString& text)
{
    held_.append(text);
    // Batches grow with the list, so the widget's own storage is copied a bounded number of times.
    if (held_.size() >= kBatch && held_.size() >= (list_ ? list_->count() : 0))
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
    if (list_)
        list_->addItems(held_);
    held_.clear();
}
