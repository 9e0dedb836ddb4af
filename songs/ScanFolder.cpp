// The folder scan: every song file of the tree in the walk's order
// (songs/SongFileWalk.h), skipped when the list has its name already,
// added otherwise. A worker probes the files a little ahead of the scan.
#include "songs/ScanFolder.h"

#include <QString>

#include "core/GlobalState.h"
#include "core/Progress.h"
#include "core/SongList.h"
#include "songs/AddSong.h"
#include "songs/FileExtension.h"
#include "songs/ScanIndex.h"
#include "songs/ScanPrefetch.h"
#include "songs/SongFileWalk.h"
#include "songs/TagText.h"

void ScanFolder(GlobalState& state, const std::string& folderPath, SongList& list,
                const std::string& extensions)
{
    if (state.Gadgets.LibraryView == nullptr)
        return;
    ScanIndex index(list);
    const std::vector<std::string> items = SplitExtensions(extensions);
    ScanPrefetch ahead(folderPath, items);
    const DeferredProgressText deferred(state);
    int unreadableNames = 0;
    WalkSongFiles(folderPath, items, [&](const std::string& folder, const std::string& name) {
        const std::string path = folder + name;
        // A name that is not UTF-8 could be neither shown, nor stored, nor
        // found again at the next start: it is left out and counted.
        if (!IsValidUtf8(path)) {
            ++unreadableNames;
            return true;
        }
        std::optional<ProbeResult> probed = ahead.Next(path);
        if (index.HasFileName(name)) {
            ShowProgress(state, QStringLiteral("Skip Song: ") + QString::fromStdString(name));
            return true;
        }
        AddSong(state, list, folder, name, FileExtension(name), *state.Gadgets.LibraryView.Seam(),
                0, true, true, probed ? &*probed : nullptr);
        return true;
    });
    if (unreadableNames > 0)
        ShowMessage(state, QStringLiteral("%1 song file(s) were not added: their names are not "
                                          "valid UTF-8 text. Rename them and drop them again.")
                               .arg(unreadableNames));
}
