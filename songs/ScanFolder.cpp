// The folder scan: every song file of the tree in the walk's order
// (songs/SongFileWalk.h), skipped when the list has its name already,
// added otherwise. A worker walks the tree and probes the files a little
// ahead of the scan (songs/SongFileWalker.h); their probes go to the probe
// cache when the scan ends.
#include "songs/ScanFolder.h"

#include <optional>

#include <QString>

#include "core/GlobalState.h"
#include "core/Progress.h"
#include "core/SongList.h"
#include "engine/ProbeAhead.h"
#include "songs/AddSong.h"
#include "songs/FileExtension.h"
#include "songs/ScanIndex.h"
#include "songs/SongFileWalk.h"
#include "songs/SongFileWalker.h"
#include "store/DatabaseSlot.h"
#include "store/ImportedProbes.h"
#include "store/InsertBatch.h"

ScanChoice ChooseForSongFile(const ScanIndex& index, const std::string& name, bool validName,
                             bool tooLong)
{
    if (!validName)
        return ScanChoice::LeaveOutName;
    if (tooLong)
        return ScanChoice::LeaveOutLongPath;
    return index.HasFileName(name) ? ScanChoice::Skip : ScanChoice::Add;
}

QString TooLongPathsText(int count)
{
    return QStringLiteral("%1 song file(s) were not added: their paths are longer than the "
                          "system allows. Move them to a shorter path and drop them again.")
        .arg(count);
}

void ScanFolder(GlobalState& state, const std::string& folderPath, SongList& list,
                const std::string& extensions)
{
    if (state.Seams.LibraryView == nullptr)
        return;
    ScanIndex index(list);
    const std::vector<std::string> items = SplitExtensions(extensions);
    SongFileWalker walker(folderPath, items);
    const DeferredProgressText deferred(state);
    InsertBatch batch(state);
    ImportedProbes probes;
    int unreadableNames = 0;
    int tooLongPaths = 0;
    const auto handle = [&](const SongFileWalker::SongFile& file) {
        switch (ChooseForSongFile(index, file.Name, file.ValidName, file.TooLong)) {
        case ScanChoice::LeaveOutName:
            ++unreadableNames;
            return;
        case ScanChoice::LeaveOutLongPath:
            ++tooLongPaths;
            return;
        case ScanChoice::Skip:
            ShowProgress(state, QStringLiteral("Skip Song: ") + QString::fromStdString(file.Name),
                         [&] { batch.Commit(); });
            return;
        case ScanChoice::Add:
            break;
        }
        // A file the walker did not probe in time is probed here, rather
        // than in AddSong, so that the probe cache learns its stamp too.
        const ProbedFile* probed = walker.UsableProbe(file) != nullptr ? &file.Probed : nullptr;
        ProbedFile ownProbe;
        if (probed == nullptr) {
            ownProbe = ProbeAhead(file.Folder + file.Name);
            probed = &ownProbe;
        }
        AddSong(state, list, file.Folder, file.Name, FileExtension(file.Name),
                *state.Seams.LibraryView, 0, &batch, true,
                probed->Probed ? &probed->Result : nullptr);
        probes.Add(file.Folder, file.Name, *probed);
    };
    // A termination signal, which a poll of the scan takes in, ends the scan
    // after the song in hand: the songs added so far are stored, and the
    // program closes within a second however large the tree. So does a
    // database found damaged: nothing more could be stored.
    while (!state.Queue.TerminationRequested() &&
           !(state.Database && IsDamaged(state, *state.Database))) {
        const std::optional<SongFileWalker::SongFile> file = walker.Next();
        if (!file)
            break;
        handle(*file);
    }
    // The box paints the window: the songs it may show are committed first.
    batch.Commit();
    probes.Merge();
    if (unreadableNames > 0)
        ShowMessage(state, QStringLiteral("%1 song file(s) were not added: their names are not "
                                          "valid UTF-8 text. Rename them and drop them again.")
                               .arg(unreadableNames));
    if (tooLongPaths > 0)
        ShowMessage(state, TooLongPathsText(tooLongPaths));
}
