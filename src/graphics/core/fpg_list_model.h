#pragma once
// The FPG utility's list as a model over the listing's headers: a row's texts are made from its
// 64-byte header when the row is shown, so a listing costs its index and headers alone.
#include "graphics/core/formats.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class FpgListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FpgListModel(QObject* parent = nullptr);

    // The columns' captions: "Name  ", "file name", "id", "wide ", "stop".
    static const QStringList& captions();

    // Shows the first rows headers (the listed maps); the rest are kept unshown.
    void setHeaders(std::vector<TCabecera_Fpg_Map> headers, int rows);
    void clear();
    const TCabecera_Fpg_Map& header(int row) const { return headers_[std::size_t(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<TCabecera_Fpg_Map> headers_;
    int rows_ = 0;
};
