// The list views in report form: a QTreeView without tree decoration over a
// RowModel, turning mouse gestures and drops into signals for the window.
#include "ui/SongListView.h"

#include <algorithm>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QShowEvent>
#include <QStringList>
#include <QUrl>

#include "ui/LayoutScale.h"
#include "ui/ListRows.h"
#include "ui/RowModel.h"

SongListView::SongListView(QWidget* parent) : QTreeView(parent), model_(new RowModel(this))
{
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragEnabled(false);
    setDropIndicatorShown(false);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // Widgets paint through Qt's backing store, which is double-buffered
    // already; nothing more is needed against flicker.

    // The selection stays visible, in the same colours, without the focus.
    QPalette colours = palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

void SongListView::AddSongRow(const SongRecord& song, int32_t position, bool extended,
                              bool numbered)
{
    ::AddSongRow(song, position, extended, *this, numbered);
}

void SongListView::ScrollRowToTopAndSelect(int32_t row)
{
    ScrollRowToTop(*this, row);
    SelectRow(row);
}

void SongListView::AcceptDrops(DropKind kind)
{
    dropKind_ = kind;
    setAcceptDrops(kind != DropKind::None);
    viewport()->setAcceptDrops(kind != DropKind::None);
}

void SongListView::RemoveRow(int row)
{
    const int selected = SelectedRowIndex();
    model_->RemoveRow(row);
    // When the current row goes, Qt makes its neighbour current and selects
    // it: a row the user never chose, which the next Delete would remove.
    const int wanted = selected == row ? -1 : selected > row ? selected - 1 : selected;
    if (SelectedRowIndex() == wanted)
        return;
    if (wanted < 0)
        clearSelection();
    else
        selectionModel()->select(model_->index(wanted, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool SongListView::IsRowSelected(int row) const
{
    model_->FlushAppends();
    if (row < 0 || row >= model_->rowCount())
        return false;
    return selectionModel()->isRowSelected(row, QModelIndex());
}

int SongListView::SelectedRowIndex() const
{
    model_->FlushAppends();
    int selected = -1;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        selected = std::max(selected, index.row());
    return selected;
}

void SongListView::SelectRow(int row)
{
    model_->FlushAppends();
    if (row < 0 || row >= model_->rowCount())
        return;
    selectionModel()->setCurrentIndex(
        model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SongListView::ShowRowAtTop(int row)
{
    model_->FlushAppends();
    if (row < 0 || row >= model_->rowCount())
        return;
    executeDelayedItemsLayout();
    scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

int SongListView::TopVisibleRow() const
{
    model_->FlushAppends();
    const_cast<SongListView*>(this)->executeDelayedItemsLayout();
    const QModelIndex top = indexAt(QPoint(1, 0));
    if (!top.isValid())
        return -1;
    // A row cut off by the top edge is not shown in full; the next one is.
    if (visualRect(top).top() < 0)
        return top.row() + 1 < model_->rowCount() ? top.row() + 1 : -1;
    return top.row();
}

void SongListView::showEvent(QShowEvent* event)
{
    // Announced on the append timer, the window would first show only the
    // load's first row.
    model_->FlushAppends();
    QTreeView::showEvent(event);
}

void SongListView::AddColumn(const QString& title, int width)
{
    model_->AddColumn(title);
    setColumnWidth(model_->columnCount() - 1, Scaled(width, layoutScale_));
}

void SongListView::mousePressEvent(QMouseEvent* event)
{
    dragArmed_ = false;
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        dragArmed_ = true;
        pressPoint_ = event->position().toPoint();
    }
    QTreeView::mousePressEvent(event);
}

void SongListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragArmed_) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    // A press on a row followed by a move is a row drag, never a change of
    // selection: the dragged row is the one that was selected by the press.
    if ((event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPoint_).manhattanLength() >=
            QApplication::startDragDistance()) {
        dragArmed_ = false;
        emit RowDragStarted();
    }
}

void SongListView::mouseReleaseEvent(QMouseEvent* event)
{
    dragArmed_ = false;
    QTreeView::mouseReleaseEvent(event);
}

void SongListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    setFocus(Qt::MouseFocusReason);
    emit DoubleClicked();
}

void SongListView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && SelectedRowIndex() >= 0) {
        // One press is one double-click, however long the key is held.
        if (!event->isAutoRepeat())
            emit DoubleClicked();
        event->accept();
        return;
    }
    if (modifiers == Qt::NoModifier && ChoosesTheCurrentRow(event->key())) {
        ChooseCurrentRow();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool SongListView::ChoosesTheCurrentRow(int key) const
{
    if (key != Qt::Key_Down && key != Qt::Key_Up && key != Qt::Key_Home && key != Qt::Key_End)
        return false;
    // SelectedRowIndex first: it takes in rows still waiting to be appended.
    return SelectedRowIndex() < 0 && model_->rowCount() > 0;
}

void SongListView::ChooseCurrentRow()
{
    // Qt makes the first row current, unselected, when the focus comes in
    // by the keyboard, and Down would move on from there and select the
    // second: the first key chooses the row the focus stands on instead,
    // the first one when there is none.
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // Made current anew, so that Qt tells screen readers about the row as
    // it does for every move of the current row.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    SelectRow(row);
    scrollTo(model_->index(row, 0));
}

bool SongListView::Accepts(const QMimeData* data) const
{
    if (data == nullptr)
        return false;
    switch (dropKind_) {
    case DropKind::Files:
        if (!data->hasUrls())
            return false;
        for (const QUrl& url : data->urls())
            if (!url.isLocalFile())
                return false;
        return true;
    case DropKind::Text:
        // A dropped file comes as a URL list, which Qt also reports as text
        // (and file managers add its paths as plain text): it is no text.
        return data->hasText() && !data->hasUrls();
    case DropKind::None:
        break;
    }
    return false;
}

bool SongListView::AcceptAsCopy(QDropEvent* event) const
{
    if (!Accepts(event->mimeData())) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void SongListView::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptAsCopy(event);
}

void SongListView::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptAsCopy(event);
}

void SongListView::dropEvent(QDropEvent* event)
{
    if (!AcceptAsCopy(event))
        return;
    const QMimeData* data = event->mimeData();
    if (dropKind_ == DropKind::Files) {
        QStringList paths;
        for (const QUrl& url : data->urls())
            paths << url.toLocalFile();
        emit Dropped(true, paths.join(u'\n'));
    } else {
        emit Dropped(false, data->text());
    }
}
