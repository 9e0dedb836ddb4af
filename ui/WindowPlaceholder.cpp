// Placeholder until the window lands: a bare window that closes on request.
#include <QCloseEvent>

#include "app/GlobalState.h"
#include "ui/MainWindow.h"
#include "ui/SongListView.h"
#include "ui/SplashWindow.h"

SplashWindow::SplashWindow(const QString& title) { setWindowTitle(title); resize(400, 200); }
MainWindow::MainWindow(GlobalState& state, const QString& title) : state_(state) { setWindowTitle(title); resize(890, 550); }
void MainWindow::RegisterShortcuts() {}
// The window is the parent of both views and deletes them with itself, so the pointers kept in the
// state must not be used after that.
bool MainWindow::BuildListViews() { state_.Gadgets.LibraryView = new SongListView(this); state_.Gadgets.PlaylistView = new SongListView(this); return true; }
void MainWindow::BuildGadgets() {}
void MainWindow::StartTickTimer() {}
void MainWindow::BuildMenu() {}
// Ignoring the event keeps the window open; the request goes on as a CloseWindowEvent, to be acted
// on by whatever reads the queue.
void MainWindow::closeEvent(QCloseEvent* event) { event->ignore(); Event close; close.Kind = CloseWindowEvent; state_.Queue.Post(close); }
void MainWindow::timerEvent(QTimerEvent*) {}
SongListView::SongListView(QWidget* parent) : QTreeView(parent) {}
int SongListView::RowCount() const { return 0; }
void SongListView::RemoveAllRows() {}
