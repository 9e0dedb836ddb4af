// The table behind a song list view: each row's texts kept exactly as they
// were written (one '\n'-separated UTF-8 text per row, in one allocation of
// its own size, as a library holds a row per song), so running numbers stay
// as written; one small colour mask per row instead of per-cell items.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTimer>

class RowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowModel(QObject* parent = nullptr);

    // What the view has been told about; rows appended at the end are
    // announced in batches (see FlushAppends) so that a long import does not
    // make the view lay out every row once per song.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Without the base class's checks through the virtual counts: the view
    // asks for every row's index each time it lays the list out again,
    // which it does after any row is removed.
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // All rows, announced or not.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Inserts a row whose fields are separated by '\n'; field i fills column i
    // and fields beyond the last column are kept but not shown. A position at
    // or past the end appends.
    void InsertRow(int position, const QString& rowText);
    void InsertRowUtf8(int position, std::string_view rowText);
    // Rewrites an existing row's texts; its place and cell colours stay.
    void SetRowText(int row, const QString& rowText);
    void SetRowTextUtf8(int row, std::string_view rowText);
    QString RowText(int row) const;
    QString CellText(int row, int column) const;
    // A view's rows are removed through SongListView::RemoveRow, which keeps
    // the selection on the row the user chose.
    void RemoveRow(int row);
    void RemoveAllRows();

    // The views colour whole rows with one pair of colours; the last pair set
    // is the one shown for every coloured cell. Columns the view does not
    // have are skipped.
    void SetCellColors(int row, int column, const QColor& text, const QColor& background);
    QColor CellTextColor(int row, int column) const;  // invalid when never set
    QColor CellBackgroundColor(int row, int column) const;

    void AddColumn(const QString& title);
    void RemoveLastColumn();
    QString ColumnTitle(int column) const;

    // Tells the view about rows appended since the last call.
    void FlushAppends();

private:
    bool CellColored(int row, int column) const;

    struct Row {
        explicit Row(std::string_view text);
        std::string_view Text() const { return {text_.get(), size_}; }

        std::unique_ptr<char[]> text_;
        uint32_t size_ = 0;
        uint16_t ColoredColumns = 0;  // bit c: column c has the cell colours
    };
    std::vector<Row> rows_;
    int announced_ = 0;  // rows the view knows; the rest were appended since
    QStringList titles_;
    QColor textColor_;
    QColor backgroundColor_;
    // Runs while appends are being batched; the first append after a quiet
    // spell is shown at once.
    QTimer flushTimer_;
};
