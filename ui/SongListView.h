// A list view in report form over a row model that keeps each row's texts as
// they were written (running numbers included): one selected row, whole-row
// selection, a header, cell colours, no per-row widgets.
#pragma once

#include <QPoint>
#include <QString>
#include <QTreeView>

#include "core/SongRows.h"
#include "ui/RowModel.h"

class QMimeData;

class SongListView : public QTreeView, public SongRows {
    Q_OBJECT
public:
    explicit SongListView(QWidget* parent = nullptr);

    // SongRows, for the layers below the window (ui/ListRows does the work).
    void AddSongRow(const SongRecord& song, int32_t position, bool extended,
                    bool numbered) override;
    void ScrollRowToTopAndSelect(int32_t row) override;

    // What may be dropped on the view (always with the copy action).
    enum class DropKind { None, Files, Text };
    void AcceptDrops(DropKind kind);

    // The rows behind the view: their texts, cell colours and columns (see
    // RowModel). Rows are inserted, rewritten and read there.
    RowModel& Rows() { return *model_; }
    const RowModel& Rows() const { return *model_; }

    // Removes the row; the selection stays on the row the user chose, and
    // goes with it when it is the one removed. Rows are removed here rather
    // than in the model, which does not know the selection.
    void RemoveRow(int row);

    bool IsRowSelected(int row) const;
    int SelectedRowIndex() const;  // the selected row (the view allows one), -1 when none
    void SelectRow(int row);       // selects and focuses, replacing any selection; no event
    // Scrolls so that the row is the first one shown, in full (as far as the
    // rows below it allow).
    void ShowRowAtTop(int row);
    // The first row shown in full; -1 when there is none.
    int TopVisibleRow() const;

    // Adds a column at the right with its header title and width in the
    // layout's pixels (times the layout scale); Rows().RemoveLastColumn()
    // takes the last one away again.
    void AddColumn(const QString& title, int width);
    // The window's layout scale (ui/LayoutScale.h), 1 unless set.
    void SetLayoutScale(double scale) { layoutScale_ = scale; }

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
    // Enter on the selected row counts as a double-click on it; the first
    // arrow, Home or End in a view with no row selected selects one.
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Rows appended while hidden (a library load) are all there when shown.
    void showEvent(QShowEvent* event) override;

private:
    // Down, Up, Home or End while the view has rows and none is selected:
    // the key selects the current row (the first when there is none)
    // instead of moving on from it.
    bool ChoosesTheCurrentRow(int key) const;
    void ChooseCurrentRow();
    bool Accepts(const QMimeData* data) const;
    // Accepts the drag or drop as a copy when its data is welcome, else
    // ignores it; true when accepted.
    bool AcceptAsCopy(QDropEvent* event) const;

    RowModel* model_;
    DropKind dropKind_ = DropKind::None;
    double layoutScale_ = 1;
    bool dragArmed_ = false;  // a left press on a row, not yet a drag
    QPoint pressPoint_;
};
