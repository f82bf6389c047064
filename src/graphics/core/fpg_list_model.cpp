/*
 * Table model over the listing's headers. setHeaders swaps in the whole vector inside a model
 * reset, and only the first rows_ headers become rows, each cell's text made by listCell when
 * asked for. Headers past rows_ stay reachable through header(row) but are never shown.
 */
#include "graphics/core/fpg_list_model.h"

#include "graphics/core/fpg_listing.h"

#include <algorithm>

FpgListModel::FpgListModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& FpgListModel::captions()
{
    // The captions are built once and keep their trailing blanks.
    static const QStringList c = {QStringLiteral("Name  "), QStringLiteral("file name"), QStringLiteral("id"),
                                  QStringLiteral("wide "), QStringLiteral("stop")};
    return c;
}

void FpgListModel::setHeaders(std::vector<TCabecera_Fpg_Map> headers, int rows)
{
    beginResetModel();
    headers_ = std::move(headers);
    headers_.shrink_to_fit();
    // With 5 headers and rows 8, five rows are shown; a negative count shows none.
    rows_ = std::clamp(rows, 0, int(headers_.size()));
    endResetModel();
}

void FpgListModel::clear()
{
    setHeaders({}, 0);
}

int FpgListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : rows_;
}

int FpgListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(captions().size());
}

QVariant FpgListModel::data(const QModelIndex& index, int role) const
{
    // The row test keeps headers_ indexing inside the shown rows. A column outside 0 to 4 gets an
    // empty text from listCell.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_)
        return {};
    return listCell(headers_[std::size_t(index.row())], index.column());
}

QVariant FpgListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= captions().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return captions()[section];
}

Qt::ItemFlags FpgListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
