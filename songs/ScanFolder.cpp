// The folder scan: every song file of the tree in the walk's order
// (songs/SongFileWalk.h), skipped when the list has its name already,
// added otherwise. A worker walks the tree and probes the files a little
// ahead of the scan (songs/ScanPrefetch.h).
#include "songs/ScanFolder.h"

#include <cstddef>
#include <optional>
#include <utility>

#include <QString>

#include "core/GlobalState.h"
#include "core/HeapReserve.h"
#include "core/Progress.h"
#include "core/SongList.h"
#include "songs/AddSong.h"
#include "songs/FileExtension.h"
#include "songs/ScanIndex.h"
#include "songs/ScanPrefetch.h"
#include "songs/SongFileWalk.h"
#include "songs/TagText.h"
#include "store/InsertBatch.h"

void ScanFolder(GlobalState& state, const std::string& folderPath, SongList& list,
                const std::string& extensions)
{
    if (state.Gadgets.LibraryView == nullptr)
        return;
    ScanIndex index(list);
    const std::vector<std::string> items = SplitExtensions(extensions);
    ScanPrefetch ahead(folderPath, items);
    // Anything may have happened before the scan: its first song reads the
    // watches afresh.
    ++state.Turn;
    const bool outerScanRunning = std::exchange(state.ScanRunning, true);
    const struct ScanOver {
        GlobalState& state;
        bool outer;
        ~ScanOver() { state.ScanRunning = outer; }
    } scanOver{state, outerScanRunning};
    const DeferredProgressText deferred(state);
    InsertBatch batch(state);
    int unreadableNames = 0;
    // Each added song takes about a kilobyte and a half of fresh memory (its
    // record, its row, its stored texts): it is made ready ahead, a few
    // thousand songs' worth at a time, whenever the last reserve is used up.
    constexpr int SongsBetweenLooks = 64;
    constexpr std::size_t ReserveBytes = std::size_t{8} << 20;
    std::optional<HeapReserve> memory;
    int sinceLook = 0;
    const auto handle = [&](const ScanPrefetch::SongFile& file) {
        if (++sinceLook == SongsBetweenLooks) {
            sinceLook = 0;
            if (!memory || memory->UsedUp())
                memory.emplace(ReserveBytes);
        }
        // A name that is not UTF-8 could be neither shown, nor stored, nor
        // found again at the next start: it is left out and counted.
        if (!file.ValidName) {
            ++unreadableNames;
            return;
        }
        if (index.HasFileName(file.Name)) {
            ShowProgress(state, QStringLiteral("Skip Song: ") + QString::fromStdString(file.Name),
                         [&] { batch.Commit(); });
            return;
        }
        AddSong(state, list, file.Folder, file.Name, FileExtension(file.Name),
                *state.Gadgets.LibraryView.Seam(), 0, &batch, true,
                ahead.UsableProbe(file, state.Turn));
    };
    if (ahead.Running()) {
        while (const std::optional<ScanPrefetch::SongFile> file = ahead.Next())
            handle(*file);
    } else {
        WalkSongFiles(folderPath, items, [&](const std::string& folder, const std::string& name) {
            handle({folder, name, IsValidUtf8(folder + name), {}});
            return true;
        });
    }
    // The box paints the window: the songs it may show are committed first.
    batch.Commit();
    if (unreadableNames > 0)
        ShowMessage(state, QStringLiteral("%1 song file(s) were not added: their names are not "
                                          "valid UTF-8 text. Rename them and drop them again.")
                               .arg(unreadableNames));
}
