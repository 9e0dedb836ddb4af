// Row texts as written, served to the list view column by column.
#include "ui/RowModel.h"

#include <algorithm>

#include <QByteArray>

namespace {

// How long appended rows may wait before the view hears of them: long enough
// to batch an import's rows, short enough to look immediate (the first row
// after a quiet spell is shown at once). Each batch makes the view lay out
// all its rows again and repaint, so big views wait longer (a millisecond
// more per 500 rows, 220 ms at 110,000) and the layouts stay a small share
// of the import.
constexpr int AppendBatchMilliseconds = 100;
// Works against a floor of 100 ms: total / 500 exceeds it only above 50,000 rows, so smaller lists
// keep the plain 100 ms.
constexpr int RowsPerExtraMillisecond = 500;
// One bit per column in a row's 16-bit ColoredColumns; columns from 16 on cannot be coloured.
constexpr int ColourColumns = 16;

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A row's text holds its columns separated by line feeds. In "a\nbc\nd", column 1 starts at 2, the
// next line feed is at 4, and the two characters give "bc". A row with too few fields yields an
// empty string.
QString Field(std::string_view text, int column)
{
    std::size_t start = 0;
    for (int i = 0; i < column; ++i) {
        const std::size_t lineFeed = text.find('\n', start);
        if (lineFeed == std::string_view::npos)
            return {};
        start = lineFeed + 1;
    }
    // For the last field find() returns npos; npos - start is still larger than the rest, and
    // substr stops at the end of the text.
    return FromUtf8(text.substr(start, text.find('\n', start) - start));
}

}  // namespace

// The buffer has exactly the text's size, with no zero fill and no terminator, so size_ must
// always go with it.
RowModel::Row::Row(std::string_view text)
    : text_(std::make_unique_for_overwrite<char[]>(text.size())),
      size_(static_cast<uint32_t>(text.size()))
{
    std::copy(text.begin(), text.end(), text_.get());
}

RowModel::RowModel(QObject* parent) : QAbstractTableModel(parent)
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(AppendBatchMilliseconds);
    connect(&flushTimer_, &QTimer::timeout, this, &RowModel::FlushAppends);
}

// Counts only the rows the view has been told of. Appended rows still waiting in rows_ stay out
// until FlushAppends raises announced_.
int RowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : announced_;
}

int RowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QModelIndex RowModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= announced_ || column < 0 || column >= titles_.size())
        return {};
    return createIndex(row, column);
}

QVariant RowModel::data(const QModelIndex& index, int role) const
{
    // Stops an index that outlived its row from reading past the announced rows.
    if (!index.isValid() || index.row() >= announced_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Field(rows_[static_cast<std::size_t>(index.row())].Text(), index.column());
    case Qt::ForegroundRole:
        return CellColored(index.row(), index.column()) ? QVariant(textColor_) : QVariant();
    case Qt::BackgroundRole:
        return CellColored(index.row(), index.column()) ? QVariant(backgroundColor_) : QVariant();
    default:
        return {};
    }
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ColumnTitle(section);
    return {};
}

Qt::ItemFlags RowModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void RowModel::InsertRow(int position, const QString& rowText)
{
    const QByteArray utf8 = rowText.toUtf8();
    InsertRowUtf8(position, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Appends are batched, other inserts are announced at once. A negative position becomes 0, and one
// past the end appends.
void RowModel::InsertRowUtf8(int position, std::string_view rowText)
{
    if (position < 0)
        position = 0;
    if (position >= RowCount()) {
        rows_.emplace_back(rowText);
        // An idle timer means a quiet spell, so this row is shown now; while it runs, the row
        // waits for the timeout.
        if (!flushTimer_.isActive()) {
            FlushAppends();
            // Without an argument, start() reuses the interval that FlushAppends has just set.
            flushTimer_.start();
        }
        return;
    }
    // Waiting rows must be announced first. With 10 announced and 3 waiting, an insert at 12 would
    // otherwise name a position the view does not have yet.
    FlushAppends();
    beginInsertRows(QModelIndex(), position, position);
    rows_.emplace(rows_.begin() + position, rowText);
    ++announced_;
    endInsertRows();
}

void RowModel::SetRowText(int row, const QString& rowText)
{
    const QByteArray utf8 = rowText.toUtf8();
    SetRowTextUtf8(row, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void RowModel::SetRowTextUtf8(int row, std::string_view rowText)
{
    if (row < 0 || row >= RowCount())
        return;
    Row& written = rows_[static_cast<std::size_t>(row)];
    // Assigning a new Row replaces the colour mask too, so it is carried over by hand.
    const uint16_t colored = written.ColoredColumns;
    written = Row(rowText);
    written.ColoredColumns = colored;
    // A row still waiting needs no signal: the view reads its new text once it is announced.
    if (row < announced_ && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString RowModel::RowText(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    return FromUtf8(rows_[static_cast<std::size_t>(row)].Text());
}

QString RowModel::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount())
        return {};
    return Field(rows_[static_cast<std::size_t>(row)].Text(), column);
}

void RowModel::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    // Makes announced_ equal the stored count, so the removed row is one the view knows and the
    // decrement is right.
    FlushAppends();
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    --announced_;
    endRemoveRows();
}

// Waiting rows go too, without being announced; a timer still running then finds nothing to flush.
// Columns stay.
void RowModel::RemoveAllRows()
{
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    announced_ = 0;
    endResetModel();
}

// Each cell stores just a bit; the two colours belong to the whole model, so the latest call sets
// them for every coloured cell.
void RowModel::SetCellColors(int row, int column, const QColor& text, const QColor& background)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= columnCount() ||
        column >= ColourColumns)
        return;
    textColor_ = text;
    backgroundColor_ = background;
    rows_[static_cast<std::size_t>(row)].ColoredColumns |= static_cast<uint16_t>(1u << column);
    if (row < announced_)
        emit dataChanged(index(row, column), index(row, column));
}

bool RowModel::CellColored(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColourColumns)
        return false;
    return (rows_[static_cast<std::size_t>(row)].ColoredColumns & (1u << column)) != 0;
}

QColor RowModel::CellTextColor(int row, int column) const
{
    return CellColored(row, column) ? textColor_ : QColor();
}

QColor RowModel::CellBackgroundColor(int row, int column) const
{
    return CellColored(row, column) ? backgroundColor_ : QColor();
}

void RowModel::AddColumn(const QString& title)
{
    const int column = columnCount();
    beginInsertColumns(QModelIndex(), column, column);
    titles_.push_back(title);
    endInsertColumns();
}

// Row texts keep their field for the removed column, so adding a column again shows it.
void RowModel::RemoveLastColumn()
{
    const int column = columnCount() - 1;
    if (column < 0)
        return;
    beginRemoveColumns(QModelIndex(), column, column);
    titles_.removeLast();
    // Colours belong to cells: a column added again later starts without them.
    const auto keep = static_cast<uint16_t>(~(1u << column));
    if (column < ColourColumns)
        for (Row& row : rows_)
            row.ColoredColumns &= keep;
    endRemoveColumns();
}

QString RowModel::ColumnTitle(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    return titles_[column];
}

void RowModel::FlushAppends()
{
    const int total = RowCount();
    // Nothing is waiting, so the timer is not restarted and the next append shows at once.
    if (announced_ >= total)
        return;
    // The range is inclusive: 10 announced of 13 gives rows 10 to 12. The rows are already in
    // rows_, but rowCount hides them until announced_ changes between the begin and end calls.
    beginInsertRows(QModelIndex(), announced_, total - 1);
    announced_ = total;
    endInsertRows();
    // Rows still coming in a burst wait for the next batch.
    flushTimer_.start(std::max(AppendBatchMilliseconds, total / RowsPerExtraMillisecond));
}
