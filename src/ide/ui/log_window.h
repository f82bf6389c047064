#pragma once
#include <QWidget>

// An empty log window; nothing ever shows it.
class TFLog : public QWidget {
    Q_OBJECT
public:
    TFLog();
};

extern TFLog* FLog;
