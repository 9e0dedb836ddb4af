// Genre names of the published ID3v1 list (0..79) and the comment display text.
#include "core/SongRecord.h"

#include <array>

namespace {

// The position is the genre number, so the order must stay: entry 17 is "Rock". The size is
// written out, so an entry removed without changing the 80 would leave a null pointer at the end,
// from which GenreName cannot build a string.
constexpr std::array<const char*, 80> GenreNames = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
};

}  // namespace

std::string GenreName(const SongRecord& record)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. 79 gives "Hard
    // Rock", 80 and 255 give "Unknown", and a new record, whose Genre is 0, reads "Blues".
    if (record.Genre >= 0 && record.Genre < static_cast<int32_t>(GenreNames.size()))
        return GenreNames[static_cast<std::size_t>(record.Genre)];
    return "Unknown";
}

std::string CommentText(const SongRecord& record)
{
    // The placeholder is only returned, never written to the record, whose comment stays empty.
    if (record.Comment.Empty())
        return "No Information";
    return std::string(record.Comment.Text());
}
