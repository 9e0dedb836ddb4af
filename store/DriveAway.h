// Whether a song's missing file is on a drive that is away (unmounted, or a
// removable one taken out) rather than deleted: the load keeps the rows of
// the first and forgets those of the second.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Where the system lists its drives, and the folders that hold removable
// drives' mount points (which vanish with the drive).
struct DriveTables {
    std::string Fstab = "/etc/fstab";
    std::string Mounts = "/proc/self/mounts";
    std::vector<std::string> RemovableRoots;
};

// The system's: /media, /media/<user>, /run/media/<user> and /mnt.
DriveTables SystemDriveTables();

// The tables the library load uses from now on; nullopt gives back the
// system's. For tests.
void UseDriveTables(std::optional<DriveTables> tables);
DriveTables CurrentDriveTables();

// Reads the tables once, when first asked.
class DriveAwayCheck {
public:
    explicit DriveAwayCheck(DriveTables tables) : tables_(std::move(tables)) {}

    // `missingPath` names nothing. Its drive is away when the nearest folder
    // above it that exists is where a drive would be mounted: an empty
    // folder (a mount point without its drive), a mount point of the fstab
    // that is not mounted now, or one of the removable drives' folders.
    bool IsAway(const std::string& missingPath);

private:
    void ReadTables();

    DriveTables tables_;
    bool read_ = false;
    std::set<std::string> unmounted_;  // fstab mount points not mounted now
};
