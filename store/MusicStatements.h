// The statement texts on the Music table. Values always enter as bound
// parameters; a song is its folder and file name together.
#pragma once

inline constexpr const char* CreateMusicTableSql =
    "CREATE TABLE Music "
    "(filename CHAR(255),path CHAR(255),format CHAR(10),"
    "song CHAR(255),band CHAR(255),album CHAR(255),likes INT,genre INT,year INT,comment CHAR(255))";

// The columns that name a song, indexed so that deleting or liking one song
// finds its rows at once instead of reading the whole table. Files made
// before the index existed get it when they are opened.
inline constexpr const char* CreateSongIndexSql =
    "CREATE INDEX IF NOT EXISTS MusicSong ON Music (filename,path)";

inline constexpr const char* InsertSongSql =
    "INSERT INTO Music (filename,path,format,song,band,album,likes,genre,year,comment) "
    "VALUES (?,?,?,?,?,?,?,?,?,?)";

// Parameters: file name, folder path.
inline constexpr const char* DeleteSongSql = "DELETE FROM Music WHERE filename=? AND path=?";

// Parameters: likes, file name, folder path.
inline constexpr const char* StoreLikesSql = "UPDATE Music SET likes=? WHERE filename=? AND path=?";

inline constexpr const char* SelectAllSql = "SELECT * FROM Music";
