// A list view in report form over a row model that keeps each row's texts as
// they were written (running numbers included): one selected row, whole-row
// selection, a header, cell colours, no per-row widgets.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QTreeView>

#include "core/SongRows.h"

class QMimeData;
class RowModel;

class SongListView : public QTreeView, public SongRows {
    Q_OBJECT
public:
    explicit SongListView(QWidget* parent = nullptr);

    // SongRows, for the Parts below the window (ui/ListRows does the work).
    void AddSongRow(const SongRecord& song, int32_t position, bool extended,
                    bool numbered) override;
    void ScrollRowToTopAndSelect(int32_t row) override;

    // What may be dropped on the view (always with the copy action).
    enum class DropKind { None, Files, Text };
    void AcceptDrops(DropKind kind);

    int RowCount() const;
    // Inserts a row whose fields are separated by '\n'; field i fills column i
    // and fields beyond the last column are kept but not shown. A position at
    // or past the end appends.
    void InsertRow(int position, const QString& rowText);
    // Rewrites an existing row's texts; its place and cell colours stay.
    void SetRowText(int row, const QString& rowText);
    QString RowText(int row) const;
    QString CellText(int row, int column) const;
    // Removes the row; the selection stays on the row the user chose, and
    // goes with it when it is the one removed.
    void RemoveRow(int row);
    void RemoveAllRows();
    // Colours of one cell; columns the view does not have are skipped.
    void SetCellColors(int row, int column, const QColor& text, const QColor& background);
    QColor CellTextColor(int row, int column) const;  // invalid when never set
    QColor CellBackgroundColor(int row, int column) const;

    bool IsRowSelected(int row) const;
    int SelectedRowIndex() const;  // the selected row (the view allows one), -1 when none
    void SelectRow(int row);       // selects and focuses, replacing any selection; no event
    // Scrolls so that the row is the first one shown, in full (as far as the
    // rows below it allow).
    void ShowRowAtTop(int row);
    // The first row shown in full; -1 when there is none.
    int TopVisibleRow() const;

    void AddColumn(const QString& title, int width);
    void RemoveLastColumn();
    int ColumnCount() const;
    QString ColumnTitle(int column) const;

signals:
    // Raised for the program's events: a double-click (or Enter on the
    // selected row), a row drag beginning.
    void DoubleClicked();
    void RowDragStarted();
    // Dropped files (paths joined by '\n') or text.
    void Dropped(bool isFiles, const QString& payload);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Enter on the selected row counts as a double-click on it.
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Accepts(const QMimeData* data) const;
    // Accepts the drag or drop as a copy when its data is welcome, else
    // ignores it; true when accepted.
    bool AcceptAsCopy(QDropEvent* event) const;

    RowModel* model_;
    DropKind dropKind_ = DropKind::None;
    bool dragArmed_ = false;  // a left press on a row, not yet a drag
    QPoint pressPoint_;
};
