// The statement texts on the Music table. Values always enter as bound
// parameters; a song is its folder and file name together.
#pragma once

inline constexpr const char* CreateMusicTableSql =
    "CREATE TABLE Music "
    "(filename CHAR(255),path CHAR(255),format CHAR(10),"
    "song CHAR(255),band CHAR(255),album CHAR(255),likes INT,genre INT,year INT,comment CHAR(255))";

// The columns that name a song, indexed so that deleting or liking one song
// finds its rows at once instead of reading the whole table. The folder
// comes first: an import stores a folder's songs one after another, so
// their keys land side by side at a few places of the index. Keyed by file
// name first they landed all over it, and every commit of a large import
// rewrote most of the index's pages. Files made before this index get it
// when they are opened, and lose the file-name-first one (MusicSong) that
// it replaces; nothing is dropped unless the new index was made.
inline constexpr const char* CreateSongIndexSql =
    "CREATE INDEX IF NOT EXISTS MusicFolderSong ON Music (path,filename);"
    "DROP INDEX IF EXISTS MusicSong";

// Whether the Music table has every one of its ten columns (one row: 1 or 0).
// A table of other columns is not one the program writes to.
inline constexpr const char* HasMusicColumnsSql =
    "SELECT count(*)=10 FROM pragma_table_info('Music') WHERE lower(name) IN "
    "('filename','path','format','song','band','album','likes','genre','year','comment')";

inline constexpr const char* InsertSongSql =
    "INSERT INTO Music (filename,path,format,song,band,album,likes,genre,year,comment) "
    "VALUES (?,?,?,?,?,?,?,?,?,?)";

// Parameters: file name, folder path.
inline constexpr const char* DeleteSongSql = "DELETE FROM Music WHERE filename=? AND path=?";

// Parameters: likes, file name, folder path.
inline constexpr const char* StoreLikesSql = "UPDATE Music SET likes=? WHERE filename=? AND path=?";

inline constexpr const char* SelectAllSql = "SELECT * FROM Music";
